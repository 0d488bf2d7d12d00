/*
 * Opens a qlm file for window n through the Spr unit. The header's type decides between a package,
 * which is unpacked into the window's slot, and service data, which is returned whole. Every
 * outcome, exceptions included, comes back as a QlmOpenResult instead of a throw.
 */
#include "tavoservice/recording/QlmFileOpener.h"

#include "Spr.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace tavoservice {

const char* const QlmFileOpener::kNotServiceFileText =
    "Inhalt der Datei kein Servicepaket und keine Servicedaten des Corvane!";

QString QlmFileOpener::PackageFolder(int windowNumber)
{
    // For window 2 this is the temp folder, "spr2/", the slot's extraction folder, then "/spr/".
    return Spr::getTempDir() + QStringLiteral("spr") + QString::number(windowNumber) + u'/'
           + Spr::getExtractDir(windowNumber) + QStringLiteral("/spr/");
}

QlmOpenResult QlmFileOpener::OpenQlmFile(const QString& path, int n, QBuffer& packageStream,
                                         const std::function<void()>& unpacking)
{
    // The kind starts as Error, so the early return after a failed open reports Error with the
    // open's message.
    QlmOpenResult result;
    try {
        // Read as it is unpacked: a package of any size opens in bounded
        // memory.
        // A pipe, a device or a folder is refused, not waited on.
        QFile file;
        if (!tavo::OpenRegularFile(file, path, &result.Error))
            return result;
        if (!Spr::readQlmHeader(file, n)) {
            result.kind = QlmOpenResult::Kind::NotServiceFile;
            return result;
        }
        result.Type = Spr::getType(n);
        if (result.Type == QLatin1String("SERVICE_ARCHIVE")) {
            if (unpacking)
                unpacking();
            Spr::setDateTimeTag(n);
            packageStream.close();
            packageStream.setData(QByteArray());
            Spr::unpackPackage(file, n);
            Spr::decryptFileList(n);
            result.kind = QlmOpenResult::Kind::Package;
        } else if (result.Type == QLatin1String("SERVICE_DATA")) {
            // Reading the header moved the position, so the file is rewound to return it from its
            // first byte.
            if (!file.seek(0)) {
                result.Error = file.errorString();
                return result;
            }
            result.File = file.readAll();
            result.kind = QlmOpenResult::Kind::ServiceData;
        } else {
            result.kind = QlmOpenResult::Kind::UnknownType;
        }
    } catch (const Spr::SprError& e) {
        result.kind = QlmOpenResult::Kind::Error;
        result.Error = e.message();
    } catch (const std::exception& e) {
        result.kind = QlmOpenResult::Kind::Error;
        result.Error = QString::fromLocal8Bit(e.what());
    }
    return result;
}

}  // namespace tavoservice

/*
 * Reads one part of an unpacked service package and turns a qlm file's bytes into plain text. Read
 * refuses a path that does not exist, is a link, resolves outside the extraction folder or is not
 * a plain file, then hands the bytes to Decrypt. Decrypt checks the qlm header against the window
 * number and decrypts the body into PartFile::Plain. Every failure comes back as a PartFile status
 * and message, never as an exception.
 */
#include "tavoservice/servicedata/PartFile.h"

#include "platform/RegularFile.h"
#include "spr/Spr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace tavoservice {

PartView PartFiles::ViewOf(const QString& parentFolder)
{
    // Lowercased once, so "DATA", "Data" and "data" all pick the same view.
    const QString folder = parentFolder.toLower();
    if (folder == QLatin1String("data"))
        return PartView::Data;
    if (folder == QLatin1String("gx"))
        return PartView::Gx;
    if (folder == QLatin1String("devinfo") || folder == QLatin1String("devlog") || folder == QLatin1String("devparam"))
        return PartView::Text;
    if (folder == QLatin1String("db"))
        return PartView::Db;
    return PartView::None;
}

PartFile PartFiles::Read(const QString& root, const QString& path, int windowNumber, bool keepZeroBytes)
{
    PartFile part;
    const QFileInfo info(path);
    // Both paths are canonical, so links and ".." steps are resolved before the containment test;
    // an empty result means the path could not be resolved.
    const QString base = QFileInfo(root).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    if (!info.exists() || real.isEmpty()) {
        part.Error = QStringLiteral("The part %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return part;
    }
    if (info.isSymLink()) {
        part.Error = QStringLiteral("The part %1 is a link.").arg(QDir::toNativeSeparators(path));
        return part;
    }
    // The "/" after base keeps a sibling from passing: with root "/t/a", the part "/t/ab/p" starts
    // with "/t/a" but not with "/t/a/".
    if (base.isEmpty() || !real.startsWith(base + u'/')) {
        part.Error = QStringLiteral("The part %1 lies outside the service package.").arg(QDir::toNativeSeparators(path));
        return part;
    }
    if (!info.isFile()) {
        part.Error = QStringLiteral("The part %1 is no file.").arg(QDir::toNativeSeparators(path));
        return part;
    }
    // Checked again on the opened file: a name swapped for a pipe since the
    // checks above is refused, not waited on.
    QFile file;
    QString error;
    if (!tavo::OpenRegularFile(file, real, &error)) {
        part.Error = QStringLiteral("The part %1 cannot be opened: %2").arg(QDir::toNativeSeparators(path), error);
        return part;
    }
    return Decrypt(file.readAll(), windowNumber, keepZeroBytes);
}

PartFile PartFiles::Decrypt(const QByteArray& qlmFile, int windowNumber, bool keepZeroBytes)
{
    PartFile part;
    try {
        QBuffer in;
        in.setData(qlmFile);
        in.open(QIODevice::ReadOnly);
        if (!Spr::readQlmHeader(in, windowNumber)) {
            part.status = PartFile::Status::NotAccepted;
            return part;
        }
        QBuffer out(&part.Plain);
        out.open(QIODevice::WriteOnly);
        Spr::decryptStream(in, out, keepZeroBytes);
        part.status = PartFile::Status::Read;
    } catch (const Spr::SprError& e) {
        // Reset so neither a half-written Plain nor a status set before the exception leaves with
        // the error.
        part = PartFile();
        part.Error = e.message();
    } catch (const std::exception& e) {
        part = PartFile();
        part.Error = QString::fromLocal8Bit(e.what());
    }
    return part;
}

}  // namespace tavoservice

/*
 * Reads a create file whole into memory, then checks its qlm header and decrypts its body through
 * Spr into a CreateFileLoad. An open, read or decryption error comes back as a status and a
 * message rather than as an exception. base64Encode only forwards to Base64Encode.
 */
#include "CreateFile.h"

#include "Spr.h"
#include "platform/RegularFile.h"
#include "spr/Base64.h"

#include <QBuffer>
#include <QFile>

namespace nastrel {

namespace {

constexpr qint64 CopyBufferBytes = 1024 * 1024;

}  // namespace

CreateFileLoad loadQlmFile(const QString& path)
{
    CreateFileLoad result;
    // A pipe, a device or a folder is refused, not waited on.
    QFile file;
    QString error;
    // When opening fails, opened stays false and status stays Failed.
    if (!tavo::OpenRegularFile(file, path, &error)) {
        result.error = QStringLiteral("cannot open %1: %2").arg(path, error);
        return result;
    }
    result.opened = true;
    // The whole file is copied into this in-memory buffer before the header is read.
    QBuffer input;
    input.open(QIODevice::ReadWrite);
    QByteArray buffer(CopyBufferBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        // A read error after a successful open reports Failed with opened true.
        if (got < 0) {
            result.error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return result;
        }
        if (got == 0)
            break;
        input.write(buffer.constData(), got);
    }
    file.close();

    try {
        // The 1 is the header's type slot that readQlmHeader checks.
        if (!Spr::readQlmHeader(input, 1)) {
            result.status = CreateFileLoad::Status::HeaderInvalid;
            return result;
        }
        QBuffer output;
        output.open(QIODevice::ReadWrite);
        Spr::decryptBlob(input, output, true);
        result.bytes = output.data();
        result.status = CreateFileLoad::Status::Loaded;
    } catch (const Spr::SprError& e) {
        // Either kind of exception leaves status Failed, with only error set.
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}

QByteArray base64Encode(const QByteArray& bytes)
{
    return Base64Encode(bytes);
}

}  // namespace nastrel

#pragma once
// The create file a unit fetches: read whole, its qlm header checked, its
// body decrypted, every plain byte kept; and the base64 text of the reply.

#include <QByteArray>
#include <QString>

namespace nastrel {

struct CreateFileLoad {
    enum class Status {
        Loaded,          // bytes hold the plain text (empty for a body under 16 bytes)
        HeaderInvalid,   // no complete qlm header: "File decryption error!"
        Failed,          // the file could not be read or decrypted; error says why
    };
    Status status = Status::Failed;
    bool opened = false;  // false: the file could not be opened (Failed, error says why)
    QByteArray bytes;
    QString error;
};

// Reads the file through a 1 MiB buffer, checks its header (type slot 1)
// and decrypts its body with the service-package key. A name that is no
// regular file (a pipe, a device, a folder) fails at once.
CreateFileLoad loadQlmFile(const QString& path);

// Base64 of RFC 4648 section 4: no line breaks, "=" padding.
QByteArray base64Encode(const QByteArray& bytes);

}  // namespace nastrel

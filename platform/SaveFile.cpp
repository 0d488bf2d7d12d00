#include "platform/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tavo {
namespace {

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

}  // namespace

bool OpenForSave(QSaveFile& file, QString* reason)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    SetReason(reason, file.errorString());
    return false;
}

bool WriteAll(QSaveFile& file, const char* data, qint64 size, QString* reason)
{
    // A write the disk takes only in part reports the bytes it took; the
    // next one tells why the rest did not go.
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0) {
            SetReason(reason, file.errorString());
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    return true;
}

bool CommitSave(QSaveFile& file, QString* reason)
{
    if (!file.flush()) {
        SetReason(reason, file.errorString());
        file.cancelWriting();
        return false;
    }
    // Where the file system holds data back until the sync (delayed
    // allocation, network file systems), the sync is where a full disk
    // shows. A file system without syncs has nothing held back.
    const int synced = ::fsync(static_cast<int>(file.handle()));
    const int error = errno;
    if (synced != 0 && error != EINVAL && error != EROFS && error != ENOTSUP) {
        SetReason(reason, QString::fromLocal8Bit(std::strerror(error)));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        SetReason(reason, file.errorString());
        return false;
    }
    return true;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* reason, bool* opened)
{
    QSaveFile file(path);
    if (opened)
        *opened = false;
    if (!OpenForSave(file, reason))
        return false;
    if (opened)
        *opened = true;
    return WriteAll(file, bytes, reason) && CommitSave(file, reason);
}

}  // namespace tavo

#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

int LeaseWaitMs()
{
    // The system takes a lease back after this many seconds (45 unless
    // set otherwise); a few more for the holder to see it gone.
    int seconds = 45;
    if (FILE* f = std::fopen("/proc/sys/fs/lease-break-time", "re")) {
        int read = 0;
        if (std::fscanf(f, "%d", &read) == 1 && read >= 0)
            seconds = std::min(read, 24 * 60 * 60);
        std::fclose(f);
    }
    return (seconds + 5) * 1000;
}

int OpenRegularFileDescriptor(const QString& path, QString* error, int leaseWaitMs)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    if (path.isEmpty())
        return fail(qt_error_string(ENOENT));
    // O_NONBLOCK: a pipe without a writer opens at once instead of waiting;
    // O_NOCTTY: a terminal named here never becomes the program's own.
    //
    // A program holding a lease on the file (a file server for its client)
    // makes an open that does not wait fail with EWOULDBLOCK; the open has
    // asked it to let go, as a waiting open would. It is opened again, each
    // time without waiting, so a pipe put in its place meanwhile is refused
    // too, until the holder lets go or the system takes the lease back.
    const QByteArray name = QFile::encodeName(path);
    const auto start = std::chrono::steady_clock::now();
    int pauseMs = 1;
    int fd;
    for (;;) {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            break;
        const int code = errno;
        if (code == EINTR)
            continue;
        if (code == EWOULDBLOCK && leaseWaitMs < 0)
            leaseWaitMs = LeaseWaitMs();
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start).count();
        if (code != EWOULDBLOCK || waited >= leaseWaitMs)
            return fail(qt_error_string(code));
        const long pause = std::min<long>(pauseMs, leaseWaitMs - waited);
        const timespec interval{pause / 1000, (pause % 1000) * 1000000L};
        ::nanosleep(&interval, nullptr);
        pauseMs = std::min(pauseMs * 2, 50);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(qt_error_string(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(info.st_mode) ? QStringLiteral("file to open is a directory")
                                          : QStringLiteral("not a regular file"));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(qt_error_string(code));
    }
    return fd;
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error)
{
    const int fd = OpenRegularFileDescriptor(path, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

}  // namespace tavo

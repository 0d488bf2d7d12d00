/*
 * Copies a regular file through POSIX descriptors and replaces a regular file already at the
 * target. Copy opens and checks the source, then clears the target name and creates the target
 * exclusively with Mode. It streams 64 KiB blocks through writeAll, sets Mode again and closes.
 * The Fd guards close whatever is still open on each early return, and fail puts the reason into
 * the caller's error. Each failure after the target has been created also unlinks it.
 */
#include "ProgramCopy.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

QString systemReason(int err)
{
    // strerror's text is in the local 8-bit encoding, so it is decoded with fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(err));
}

// Always returns false, so callers can write "return fail(...)".
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Hands the descriptor over and leaves -1, so the destructor no longer closes it.
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // write may take fewer bytes than asked; the loop moves on by n and retries on EINTR until
        // size reaches 0.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

bool ProgramCopy::Copy(const QString& source, const QString& target, QString* error)
{
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);

    Fd in;
    // O_CLOEXEC keeps the descriptor out of processes started later.
    in.fd = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return fail(error, QStringLiteral("cannot read %1: %2").arg(source, systemReason(errno)));
    struct stat srcInfo {};
    // fstat runs on the opened descriptor, so the check applies to the very file that will be
    // read.
    if (::fstat(in.fd, &srcInfo) != 0 || !S_ISREG(srcInfo.st_mode))
        return fail(error, QStringLiteral("cannot read %1: not a regular file").arg(source));

    struct stat old {};
    // lstat does not follow a link, so a link at the target is seen as a link rather than as what
    // it points to.
    if (::lstat(dst.constData(), &old) == 0) {
        if (S_ISLNK(old.st_mode))
            return fail(error, QStringLiteral("%1 is a link; it is not replaced").arg(target));
        if (!S_ISREG(old.st_mode))
            return fail(error, QStringLiteral("%1 is not a regular file; it is not replaced").arg(target));
        if (::unlink(dst.constData()) != 0)
            return fail(error, QStringLiteral("cannot replace %1: %2").arg(target, systemReason(errno)));
    } else if (errno != ENOENT) {
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(target, systemReason(errno)));
    }

    Fd out;
    // O_EXCL with O_NOFOLLOW fails if anything has appeared under the name since the unlink above.
    out.fd = ::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
    if (out.fd < 0)
        return fail(error, QStringLiteral("cannot create %1: %2").arg(target, systemReason(errno)));

    // err is passed in before close and unlink can change errno; release keeps Fd from closing the
    // descriptor a second time.
    auto abandon = [&](int err) {
        ::close(out.release());
        ::unlink(dst.constData());
        return fail(error, QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, systemReason(err)));
    };

    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        // A read of 0 bytes is the end of the source.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        if (!writeAll(out.fd, buffer, n))
            return abandon(errno);
    }
    // The umask may have taken the run bit away.
    if (::fchmod(out.fd, Mode) != 0)
        return abandon(errno);
    // A program cannot be started while a descriptor open for writing is
    // left on it, so the copy is closed here, before anyone starts it.
    if (::close(out.release()) != 0) {
        // errno is saved before unlink, which may overwrite it.
        const int err = errno;
        ::unlink(dst.constData());
        return fail(error, QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, systemReason(err)));
    }
    return true;
}

}  // namespace toolbox

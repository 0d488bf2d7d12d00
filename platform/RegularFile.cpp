#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

namespace {

int OpenAgain(const std::string& name, int flags)
{
    int fd;
    do
        fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A waiting open of a file another program holds a lease on, run beside
// the caller: the system lets it in the moment the holder lets go. The
// caller gives up on it after its bound; it then closes what it opened
// once the system lets it in (at the latest when the system takes the
// lease back).
struct WaitingOpen {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int fd = -1;
    int code = 0;
};

// The file behind found (an O_PATH descriptor, handed over) opened for
// reading; -1 with errno, or with *held set when the holder did not let go
// within waitMs.
int OpenWaiting(const std::string& name, int found, int waitMs, bool* held)
{
    *held = false;
    auto state = std::make_shared<WaitingOpen>();
    try {
        std::thread([state, name, found] {
            const int fd = OpenAgain(name, O_RDONLY);
            const int code = errno;
            ::close(found);
            const std::lock_guard<std::mutex> hold(state->lock);
            if (state->abandoned) {
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            state->fd = fd;
            state->code = code;
            state->finished = true;
            state->done.notify_one();
        }).detach();
    } catch (const std::system_error& e) {
        ::close(found);
        errno = e.code().value();
        return -1;
    }
    std::unique_lock<std::mutex> hold(state->lock);
    if (!state->done.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return state->finished; })) {
        state->abandoned = true;
        *held = true;
        return -1;
    }
    errno = state->code;
    return state->fd;
}

}  // namespace

int OpenRegularFileDescriptor(const QString& path, QString* error, int leaseWaitMs)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    if (path.isEmpty())
        return fail(qt_error_string(ENOENT));
    // O_PATH finds the file without opening it: a pipe is not waited on, a
    // device not started, a lease holder not disturbed.
    int found;
    do
        found = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    while (found < 0 && errno == EINTR);
    if (found < 0)
        return fail(qt_error_string(errno));
    struct stat info {};
    if (::fstat(found, &info) != 0) {
        const int code = errno;
        ::close(found);
        return fail(qt_error_string(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(found);
        return fail(S_ISDIR(info.st_mode) ? QStringLiteral("file to open is a directory")
                                          : QStringLiteral("not a regular file"));
    }
    // The file found, opened through its descriptor: whatever the name
    // names by now, it is this regular file. Not waiting first: a program
    // holding a lease on it makes that fail with EWOULDBLOCK, having asked
    // the holder to let go, and only then is the open waited for, within
    // its bound. The waiting open tells a lease from a file system that
    // answers EAGAIN, which it gives at once.
    const std::string name = "/proc/self/fd/" + std::to_string(found);
    int fd = OpenAgain(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0 && errno == EWOULDBLOCK) {
        bool held = false;
        fd = OpenWaiting(name, found, leaseWaitMs, &held);
        if (held)
            return fail(QStringLiteral("another program holds the file"));
        return fd >= 0 ? fd : fail(qt_error_string(errno));
    }
    const int code = errno;
    ::close(found);
    if (fd < 0)
        return fail(qt_error_string(code));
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

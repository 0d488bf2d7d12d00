#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether name still names the file found, looked up without opening it.
bool NamesFile(const std::string& name, const struct stat& found)
{
    const int fd = OpenAgain(name, O_PATH);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool same = ::fstat(fd, &info) == 0 && SameFile(info, found);
    ::close(fd);
    return same;
}

// What a waiting open came to.
struct Waited {
    int fd = -1;
    int code = 0;           // the system's, when it did not open
    bool held = false;      // the holder did not let go within the bound
    bool replaced = false;  // the name names another file by now
};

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
// reading through /proc/self/fd.
Waited OpenWaiting(const std::string& name, int found, int waitMs)
{
    Waited waited;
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
        waited.code = e.code().value();
        return waited;
    }
    std::unique_lock<std::mutex> hold(state->lock);
    if (!state->done.wait_for(hold, std::chrono::milliseconds(waitMs), [&] { return state->finished; })) {
        state->abandoned = true;
        waited.held = true;
        return waited;
    }
    waited.fd = state->fd;
    waited.code = state->code;
    return waited;
}

// The answer of the child process that opens by name.
struct ByNameReply {
    int code;
    bool replaced;
};

[[noreturn]] void OpenByNameInChild(const std::string& name, const struct stat& found, int reply, pid_t parent)
{
    // Only async-signal-safe calls here: the program has other threads.
    // It ends when its program ends, and keeps nothing of the program's
    // open.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(1);
    if (reply > 0)
        ::close_range(0, unsigned(reply) - 1, 0);
    ::close_range(unsigned(reply) + 1, ~0U, 0);
    ByNameReply answer{0, false};
    int fd = -1;
    if (!NamesFile(name, found)) {
        answer.replaced = true;
    } else {
        fd = OpenAgain(name, O_RDONLY);
        answer.code = fd < 0 ? errno : 0;
    }
    iovec data{&answer, sizeof answer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    }
    while (::sendmsg(reply, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

// Where /proc is not there only the name can be opened again, and a pipe
// or a device put in the file's place just before that open would hold a
// waiting open for as long as nobody writes or no carrier comes. The open
// is therefore made by a child process, which is ended after the bound
// whatever it waits on, and what it opened with it; an opened file comes
// over a socket.
Waited OpenWaitingByName(const std::string& name, const struct stat& found, int waitMs)
{
    Waited waited;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        waited.code = errno;
        return waited;
    }
    const pid_t parent = ::getpid();
    // The child starts with every signal blocked: the program's handlers
    // (Ctrl+C in a terminal reaches it too) are not its business.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0)
        OpenByNameInChild(name, found, pair[1], parent);
    const int forkCode = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(pair[1]);
    if (child < 0) {
        ::close(pair[0]);
        waited.code = forkCode;
        return waited;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    pollfd ready{pair[0], POLLIN, 0};
    int polled;
    do {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        polled = ::poll(&ready, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    } while (polled < 0 && errno == EINTR);
    if (polled > 0) {
        ByNameReply answer{0, false};
        iovec data{&answer, sizeof answer};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got;
        do
            got = ::recvmsg(pair[0], &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
        while (got < 0 && errno == EINTR);
        const cmsghdr* rights = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
        if (rights && rights->cmsg_level == SOL_SOCKET && rights->cmsg_type == SCM_RIGHTS)
            std::memcpy(&waited.fd, CMSG_DATA(rights), sizeof waited.fd);
        if (got == ssize_t(sizeof answer)) {
            waited.code = answer.code;
            waited.replaced = answer.replaced;
        }
        if (waited.fd >= 0 && (waited.code != 0 || waited.replaced)) {
            ::close(waited.fd);
            waited.fd = -1;
        }
        // A child ended from outside sends nothing.
        if (waited.fd < 0 && waited.code == 0 && !waited.replaced)
            waited.code = EIO;
    } else {
        // Ended in whatever it waits on; a file it opened meanwhile is
        // closed with the socket.
        ::kill(child, SIGKILL);
        waited.held = true;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(pair[0]);
    return waited;
}

}  // namespace

int OpenRegularFileDescriptor(const QString& path, QString* error, int leaseWaitMs)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    const QString replaced = QStringLiteral("file was replaced while being opened");
    if (path.isEmpty())
        return fail(qt_error_string(ENOENT));
    // O_PATH finds the file without opening it: a pipe is not waited on, a
    // device not started, a lease holder not disturbed.
    const std::string encoded = QFile::encodeName(path).toStdString();
    const int found = OpenAgain(encoded, O_PATH);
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
    // names by now, it is this regular file. Where /proc is not there (a
    // chroot, a minimal container, a sandbox) only the name can be opened
    // again; what it opens is taken only when it is the file found (a pipe
    // put in its place meanwhile opens at once without waiting, to be
    // refused).
    //
    // Not waiting first: a program holding a lease on the file makes that
    // fail with EWOULDBLOCK, having asked the holder to let go, and only
    // then is the open waited for, within its bound. The waiting open tells
    // a lease from a file system that answers EAGAIN, which it gives at once.
    std::string name = "/proc/self/fd/" + std::to_string(found);
    bool byName = false;
    int fd = OpenAgain(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        byName = true;
        name = encoded;
        fd = OpenAgain(name, O_RDONLY | O_NONBLOCK);
    }
    if (fd < 0 && errno == EWOULDBLOCK) {
        Waited waited;
        if (byName) {
            ::close(found);
            waited = OpenWaitingByName(name, info, leaseWaitMs);
        } else {
            waited = OpenWaiting(name, found, leaseWaitMs);
        }
        if (waited.held)
            return fail(byName && !NamesFile(name, info) ? replaced : QStringLiteral("another program holds the file"));
        if (waited.replaced)
            return fail(replaced);
        if (waited.fd < 0)
            return fail(qt_error_string(waited.code));
        fd = waited.fd;
    } else {
        const int code = errno;
        ::close(found);
        if (fd < 0)
            return fail(qt_error_string(code));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(qt_error_string(code));
    }
    if (!SameFile(opened, info)) {
        ::close(fd);
        return fail(replaced);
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

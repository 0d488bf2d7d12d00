#pragma once
// For a test program that plays a file system without locks (a network
// file system without its lock service, some FUSE file systems): while a
// NoLocks lives, every flock() of the program (and of the libraries it
// uses) answers ENOLCK, as such a file system does (or the error it was
// given: EWOULDBLOCK plays locks that another program always holds);
// otherwise the call goes to the system. Include it in one source file
// only.

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/file.h>

namespace tavo::testing {

inline std::atomic<int> g_locksRefused{0};
inline std::atomic<int> g_lockError{ENOLCK};

class NoLocks {
public:
    explicit NoLocks(int error = ENOLCK)
    {
        g_lockError = error;
        ++g_locksRefused;
    }
    ~NoLocks() { --g_locksRefused; }
    NoLocks(const NoLocks&) = delete;
    NoLocks& operator=(const NoLocks&) = delete;
};

}  // namespace tavo::testing

extern "C" int flock(int fd, int operation)
{
    if (tavo::testing::g_locksRefused > 0) {
        errno = tavo::testing::g_lockError;
        return -1;
    }
    using FlockFunction = int (*)(int, int);
    static const auto next = reinterpret_cast<FlockFunction>(::dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}

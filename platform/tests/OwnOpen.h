#pragma once
// For a test program that plays a file system or another program through
// its own open(): every open() of the program (and of the libraries it
// uses) comes to OwnOpen(), which the test program defines and which makes
// the system's open through Next(). Include it in one source file only.

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace tavo::test {

int OwnOpen(const char* path, int flags, mode_t mode);

// The system's open().
inline int Next(const char* path, int flags, mode_t mode)
{
    using OpenFunction = int (*)(const char*, int, ...);
    static const auto next = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}

}  // namespace tavo::test

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return tavo::test::OwnOpen(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

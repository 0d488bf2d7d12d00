#pragma once
// For a test program that plays what happens around a rename: another
// program putting a file at a name, or doing something else, at the worst
// moment (right before that name is renamed away, or right before a file
// is renamed to it), a file system that offers neither rename flags nor
// hard links (many FUSE file systems), and the process killed right after
// a rename. This program's own rename(), renameat2(), link() and linkat()
// play them; otherwise the calls go to the system. Include it in one
// source file only.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <stdio.h>
#include <unistd.h>
#include <vector>

namespace tavo::testing {

namespace rename_seam {
// A replacement (or another step of another program) waiting for the
// rename from (or to) its name.
struct Armed {
    bool to;
    QByteArray name, replacement;
    std::function<void()> step;
};
inline std::mutex g_mutex;
inline std::vector<Armed> g_armed;
inline int g_done = 0;
inline std::atomic<int> g_plain{0};
inline std::atomic<bool> g_killAfter{false};

inline int Next(const char* from, const char* to)
{
    using RenameFunction = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}

// Puts the first replacement waiting for the rename from -> to in place
// (or takes the step waiting for it).
inline void Before(const char* from, const char* to)
{
    std::function<void()> step;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = g_armed.begin(); it != g_armed.end(); ++it) {
            if (std::strcmp(it->to ? to : from, it->name.constData()) != 0)
                continue;
            if (it->step)
                step = std::move(it->step);
            else if (Next(it->replacement.constData(), it->name.constData()) == 0)
                ++g_done;
            g_armed.erase(it);
            break;
        }
    }
    if (step)
        step();
}

inline int After(int result)
{
    if (g_killAfter)
        ::raise(SIGKILL);
    return result;
}
}  // namespace rename_seam

// The next rename of name away is preceded by replacement renamed over
// name, once.
inline void ReplaceBeforeRename(const QString& name, const QString& replacement)
{
    using namespace rename_seam;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_armed.push_back({false, QFile::encodeName(name), QFile::encodeName(replacement), {}});
}

// The next rename of name away is preceded by step (another program's,
// which renames nothing), once.
inline void RunBeforeRename(const QString& name, std::function<void()> step)
{
    using namespace rename_seam;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_armed.push_back({false, QFile::encodeName(name), QByteArray(), std::move(step)});
}

// The next rename of a file to name is preceded by replacement renamed
// over name, once.
inline void ReplaceBeforeRenameTo(const QString& name, const QString& replacement)
{
    using namespace rename_seam;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_armed.push_back({true, QFile::encodeName(name), QFile::encodeName(replacement), {}});
}

// How many times a replacement was put in place.
inline int ReplacedBeforeRename()
{
    using namespace rename_seam;
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_done;
}

// Forgets the replacements still waiting.
inline void ForgetReplacements()
{
    using namespace rename_seam;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_armed.clear();
}

// The process is killed right after its next rename (for a child process).
inline void KillAfterNextRename()
{
    rename_seam::g_killAfter = true;
}

// While it lives, a rename with flags answers EINVAL and a hard link of a
// named file EPERM, as on a file system that offers neither.
class NoRenameFlagsNorLinks {
public:
    NoRenameFlagsNorLinks() { ++rename_seam::g_plain; }
    ~NoRenameFlagsNorLinks() { --rename_seam::g_plain; }
    NoRenameFlagsNorLinks(const NoRenameFlagsNorLinks&) = delete;
    NoRenameFlagsNorLinks& operator=(const NoRenameFlagsNorLinks&) = delete;
};

}  // namespace tavo::testing

extern "C" int rename(const char* from, const char* to)
{
    using namespace tavo::testing::rename_seam;
    Before(from, to);
    return After(Next(from, to));
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    using namespace tavo::testing::rename_seam;
    if (flags != 0 && g_plain > 0) {
        errno = EINVAL;
        return -1;
    }
    Before(from, to);
    using Renameat2Function = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = reinterpret_cast<Renameat2Function>(::dlsym(RTLD_NEXT, "renameat2"));
    return After(next(fromDir, from, toDir, to, flags));
}

extern "C" int link(const char* from, const char* to)
{
    if (tavo::testing::rename_seam::g_plain > 0) {
        errno = EPERM;
        return -1;
    }
    using LinkFunction = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<LinkFunction>(::dlsym(RTLD_NEXT, "link"));
    return next(from, to);
}

// A file opened without a name (O_TMPFILE, as a save's new file may be)
// still gets one: such a file system has no such files, and a save there
// writes a named one instead.
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    const bool unnamed = (flags & AT_EMPTY_PATH) != 0 || std::strncmp(from, "/proc/self/fd/", 14) == 0;
    if (tavo::testing::rename_seam::g_plain > 0 && !unnamed) {
        errno = EPERM;
        return -1;
    }
    using LinkatFunction = int (*)(int, const char*, int, const char*, int);
    static const auto next = reinterpret_cast<LinkatFunction>(::dlsym(RTLD_NEXT, "linkat"));
    return next(fromDir, from, toDir, to, flags);
}

#pragma once
// Where /proc is not there (a chroot, a minimal container, a sandbox): a
// test's body run on a thread of its own, in a mount namespace of that
// thread's own with an empty file system over /proc. The rest of the test
// program, and the system, still see /proc; threads and processes the body
// starts see what it sees. A test runs its body both ways through Procs.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <thread>

namespace tavo::test {

// Empty, or why /proc could not be hidden (a mount namespace needs root or
// CAP_SYS_ADMIN); the body has then not run.
inline std::string WithoutProc(const std::function<void()>& body)
{
    std::string failed;
    std::thread([&] {
        auto fail = [&](const char* step) { failed = std::string(step) + ": " + std::strerror(errno); };
        if (::unshare(CLONE_NEWNS) != 0)
            return fail("unshare(CLONE_NEWNS)");
        // Private first: the mount over /proc must not reach the system's
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return fail("mount --make-rprivate /");
        if (::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k") != 0)
            return fail("mount -t tmpfs none /proc");
        body();
    }).join();
    return failed;
}

// The parameter of a test that runs with /proc there and without it.
enum class Proc { Mounted, Hidden };

inline std::string ProcName(const ::testing::TestParamInfo<Proc>& info)
{
    return info.param == Proc::Mounted ? "ProcMounted" : "ProcHidden";
}

inline void PrintTo(Proc proc, std::ostream* out)
{
    *out << (proc == Proc::Mounted ? "/proc mounted" : "/proc hidden");
}

class Procs : public ::testing::TestWithParam<Proc> {
protected:
    // Runs body as the parameter says; skips, saying why, where /proc
    // cannot be hidden.
    void Run(const std::function<void()>& body)
    {
        if (GetParam() == Proc::Mounted) {
            body();
            return;
        }
        const std::string failed = WithoutProc(body);
        if (!failed.empty())
            GTEST_SKIP() << "/proc cannot be hidden here: " << failed;
    }
};

}  // namespace tavo::test

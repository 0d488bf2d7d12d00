// The ports the tests' servers take: from 10000 up, outside the system's
// range for binds to port 0, each free port found. Each case runs in a
// child process in a network namespace of its own, whose range it sets,
// so that no other program's ports are touched or counted.

#include "platform/tests/FreePort.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a child said: empty where all went well.
std::string ChildSays(int fd)
{
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    return said;
}

// Runs check in a child process, in a network namespace of its own whose
// range for binds to port 0 is range ("low high"). check writes what went
// wrong to its file descriptor; a line beginning with "skip: " skips.
std::string InNetworkNamespace(const char* range, const std::function<void(FILE*)>& check)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        FILE* said = ::fdopen(out[1], "w");
        if (::unshare(CLONE_NEWNET) != 0) {
            std::fprintf(said, "skip: no network namespace of the test's own (%s)", std::strerror(errno));
            std::fclose(said);
            ::_exit(0);
        }
        FILE* setting = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "w");
        if (!setting || std::fputs(range, setting) < 0 || std::fclose(setting) != 0) {
            std::fprintf(said, "skip: the namespace's port range cannot be set (%s)", std::strerror(errno));
            std::fclose(said);
            ::_exit(0);
        }
        check(said);
        std::fclose(said);
        ::_exit(0);
    }
    ::close(out[1]);
    const std::string said = ChildSays(out[0]);
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not end well; it said: " + said;
    return said;
}

#define EXPECT_IN_NAMESPACE(range, check)                                   \
    do {                                                                    \
        const std::string said = InNetworkNamespace(range, check);          \
        if (said.rfind("skip: ", 0) == 0)                                   \
            GTEST_SKIP() << said.substr(6);                                 \
        EXPECT_EQ(said, "");                                                \
    } while (false)

}  // namespace

// Where the system's range ends below 10000 (older or small systems), the
// ports above it are taken, and never one below 10000 (the job port 8101
// among them); each call gives another port.
TEST(FreePort, NeverBelow10000WhateverTheSystemsRange)
{
    const struct {
        const char* range;
        int low, high;
    } cases[] = {
        {"1024 5000", 1024, 5000},
        {"1024 9999", 1024, 9999},
        {"32768 60999", 32768, 60999},
        {"5000 40000", 5000, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_IN_NAMESPACE(c.range, [&c](FILE* said) {
            QSet<quint16> given;
            for (int call = 0; call < 500; ++call) {
                const int port = tavo::test::FreePort();
                if (port < 10000 || (port >= c.low && port <= c.high) || given.contains(quint16(port))) {
                    std::fprintf(said, "call %d gave port %d\n", call, port);
                    return;
                }
                given.insert(quint16(port));
            }
        });
    }
}

// With one candidate free among hundreds held by servers, every call finds
// it (each call in a process of its own, which lets go of its claim at its
// end); with none free, the call says so with 0.
TEST(FreePort, FindsTheOneFreePort)
{
    // Candidates: 65001 to 65535.
    EXPECT_IN_NAMESPACE("10000 65000", [](FILE* said) {
        constexpr quint16 kFree = 65300;
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (int port = 65001; port <= 65535; ++port) {
            if (port == kFree)
                continue;
            held.push_back(std::make_unique<QTcpServer>());
            if (!held.back()->listen(QHostAddress::Any, quint16(port))) {
                std::fprintf(said, "port %d could not be held\n", port);
                return;
            }
        }
        const auto portOfAProcess = [] {
            const pid_t call = ::fork();
            if (call == 0)
                ::_exit(tavo::test::FreePort() == kFree ? 0 : 1);
            int status = 0;
            return call > 0 && ::waitpid(call, &status, 0) == call && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        for (int call = 0; call < 20; ++call)
            if (!portOfAProcess()) {
                std::fprintf(said, "call %d did not give the free port %d\n", call, int(kFree));
                return;
            }
        // Taken by this process: none is left.
        if (tavo::test::FreePort() != kFree || tavo::test::FreePort() != 0)
            std::fprintf(said, "the last free port was not given once, then 0\n");
    });
}

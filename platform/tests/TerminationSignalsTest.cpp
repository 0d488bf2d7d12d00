// The program's end asked for by SIGTERM, SIGHUP or SIGINT: the signal
// becomes a call on the thread that installed the handlers, which tells
// the signal; a signal the program was started to ignore (nohup) stays
// ignored; and the program can then end by the signal, as its caller
// would have seen it without the handlers.

#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo {
namespace {

// An application object for the notifier, and the calls made.
struct Installed {
    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    int calls = 0;
    TerminationSignals handlers{[this] { ++calls; }};

    // Waits for a call; false when none came within the bound.
    bool WaitForCall()
    {
        QElapsedTimer clock;
        clock.start();
        while (calls == 0 && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return calls > 0;
    }
};

// The actions restored by the handlers' end: what was there before.
bool IsDefault(int signal)
{
    struct sigaction action = {};
    return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

TEST(TerminationSignals, EachSignalBecomesACallThatTellsIt)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        {
            Installed installed;
            ASSERT_TRUE(installed.handlers.Installed());
            EXPECT_EQ(installed.handlers.Signal(), 0);
            ASSERT_EQ(::raise(signal), 0);
            ASSERT_TRUE(installed.WaitForCall());
            EXPECT_EQ(installed.handlers.Signal(), signal);
            // A second signal calls again; the first one is kept.
            ASSERT_EQ(::raise(signal == SIGTERM ? SIGINT : SIGTERM), 0);
            installed.calls = 0;
            ASSERT_TRUE(installed.WaitForCall());
            EXPECT_EQ(installed.handlers.Signal(), signal);
        }
        EXPECT_TRUE(IsDefault(signal));
    }
}

// nohup starts a program with SIGHUP ignored: a hang-up does not end it.
TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    ASSERT_NE(::signal(SIGHUP, SIG_IGN), SIG_ERR);
    {
        Installed installed;
        ASSERT_TRUE(installed.handlers.Installed());
        // The bytes arrive in order: the SIGTERM is the first that came.
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(installed.WaitForCall());
        EXPECT_EQ(installed.handlers.Signal(), SIGTERM);
    }
    struct sigaction action = {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

// The program ends by the signal, even with its handler still installed
// and the signal blocked.
TEST(TerminationSignals, EndBySignalEndsTheProgramByIt)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct sigaction action = {};
            action.sa_handler = [](int) {};
            ::sigaction(signal, &action, nullptr);
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, signal);
            ::sigprocmask(SIG_BLOCK, &set, nullptr);
            EndBySignal(signal);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

}  // namespace
}  // namespace tavo

// The program's end asked for by SIGTERM, SIGHUP or SIGINT: the signal
// becomes a call on the thread that installed the handlers, which tells
// the signal; a signal the program was started to ignore (nohup) stays
// ignored; and the program can then end by the signal, as its caller
// would have seen it without the handlers. Under the bounded end a program
// blocked in a write that never returns still ends by the signal, after
// the grace or at a second signal.

#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The threads of this process.
int Threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Without a signal the bounded end leaves nothing behind: nothing that
// could end the program later, the signals' actions as they were.
TEST(TerminationSignals, TheBoundedEndWithoutASignalRestoresEverything)
{
    const int threads = Threads();
    {
        Installed installed;
        ASSERT_TRUE(installed.handlers.EndWithin(50));
        EXPECT_FALSE(installed.handlers.EndWithin(50));
    }
    EXPECT_EQ(Threads(), threads);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGALRM})
        EXPECT_TRUE(IsDefault(signal)) << signal;
}

// A line of /proc/PID/status or of another /proc file, after its name.
QByteArray ProcField(pid_t pid, const char* file, const QByteArray& name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    return {};
}

// Polls a condition until it holds or the bound (which only catches a hang)
// passes.
template <typename Condition>
bool Eventually(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000)
            return false;
        ::usleep(2000);
    }
    return true;
}

// A child that asks for the bounded end and then writes into a pipe nobody
// reads; the signals are sent once it sits in that write, each one once
// the child has taken the one before. Signals raised before the bounded end
// is switched on count as if it had been on: the first of them is the one
// that ends the program, within the grace.
TEST(TerminationSignals, TheBoundedEndEndsAProgramStuckInAWrite)
{
    const struct {
        const char* name;
        int graceMs;
        std::vector<int> sent;
        int endedBy;
        std::vector<int> before = {};  // raised after the handlers were installed, before the bounded end
        int ignored = 0;               // ignored from the start
    } cases[] = {
        {"SIGTERM, the grace runs out", 200, {SIGTERM}, SIGTERM},
        {"SIGHUP, the grace runs out", 200, {SIGHUP}, SIGHUP},
        {"SIGINT, the grace runs out", 200, {SIGINT}, SIGINT},
        // Ten minutes of grace: only the second signal can end it in time.
        {"SIGTERM twice", 600000, {SIGTERM, SIGTERM}, SIGTERM},
        {"SIGTERM, then SIGINT: ended by the first", 600000, {SIGTERM, SIGINT}, SIGTERM},
        {"SIGTERM before the bounded end, the grace runs out", 200, {}, SIGTERM, {SIGTERM}},
        {"SIGTERM before the bounded end, then SIGINT: ended by the first", 600000, {SIGINT}, SIGTERM, {SIGTERM}},
        {"SIGHUP and SIGINT before the bounded end, the grace runs out", 200, {}, SIGHUP, {SIGHUP, SIGINT}},
        // The grace does not take SIGALRM from the rest of the program.
        {"SIGALRM ignored at the start goes unheard, SIGTERM's grace runs out", 200, {SIGALRM, SIGTERM}, SIGTERM, {},
         SIGALRM},
        {"SIGALRM not ignored ends it as without the handlers", 600000, {SIGALRM}, SIGALRM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        ASSERT_EQ(::fcntl(pipe[0], F_SETPIPE_SZ, 4096), 4096);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            if (c.ignored != 0)
                ::signal(c.ignored, SIG_IGN);
            Installed installed;
            if (!installed.handlers.Installed())
                ::_exit(100);
            for (const int signal : c.before)
                ::raise(signal);
            if (!installed.handlers.EndWithin(c.graceMs))
                ::_exit(100);
            const char block[512] = {};
            while (::write(pipe[1], block, sizeof block) > 0) {
            }
            ::_exit(101);
        }
        ::close(pipe[1]);
        // Reaped here, or killed and reaped when the case fails.
        struct Child {
            pid_t pid;
            int status = 0;
            bool reaped = false;
            bool Reap() { return reaped = reaped || ::waitpid(pid, &status, WNOHANG) == pid; }
            ~Child()
            {
                if (!reaped) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                }
            }
        } running{child};
        const QByteArray inWrite = QByteArray::number(SYS_write) + ' ';
        ASSERT_TRUE(Eventually([&] { return running.Reap() || ProcField(child, "syscall", {}).startsWith(inWrite); }));
        // A grace that began before the write may have run out already.
        if (c.before.empty()) {
            ASSERT_FALSE(running.reaped) << running.status;
        }
        for (const int signal : c.sent) {
            ASSERT_EQ(::kill(child, signal), 0);
            // Taken: no longer pending for the process.
            ASSERT_TRUE(Eventually([&] {
                bool ok = false;
                const qulonglong pending = ProcField(child, "status", "ShdPnd:").toULongLong(&ok, 16);
                return running.Reap() || (ok && (pending & (1ULL << (signal - 1))) == 0);
            }));
            if (running.reaped)
                break;
        }
        ASSERT_TRUE(Eventually([&] { return running.Reap(); }));
        ::close(pipe[0]);
        const int status = running.status;
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.endedBy);
    }
}

}  // namespace
}  // namespace tavo

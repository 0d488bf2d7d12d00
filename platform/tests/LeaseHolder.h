#pragma once
// A child process that holds a write lease on a file, as a file server does
// for a client's exclusive use, for the tests of the readers that must not
// wait long on one. It reports on a pipe: 'L' once it holds the lease, 'B'
// when an open first asked it to let go, 'U' once it first let go. It lets
// go letGoMs after being asked, never (Never), or at once and takes the
// lease back at once, again and again (TakesBack). It ends with the object.

#include <QFile>
#include <QString>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo::test {

class LeaseHolder {
public:
    static constexpr int Never = -1;
    static constexpr int TakesBack = -2;

    LeaseHolder(const QString& path, int letGoMs)
    {
        if (::pipe2(m_report, O_CLOEXEC) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        // The notice comes as SIGIO, blocked so that the child waits for it.
        sigset_t io, old;
        sigemptyset(&io);
        sigaddset(&io, SIGIO);
        ::pthread_sigmask(SIG_BLOCK, &io, &old);
        m_pid = ::fork();
        if (m_pid == 0)
            Hold(name, letGoMs, io);
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::close(m_report[1]);
    }
    ~LeaseHolder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_report[0]);
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    // The next report; 0 when none came within waitMs.
    char Next(int waitMs = 60000)
    {
        pollfd p{m_report[0], POLLIN, 0};
        char c = 0;
        if (m_pid > 0 && ::poll(&p, 1, waitMs) == 1 && ::read(m_report[0], &c, 1) == 1)
            return c;
        return 0;
    }

private:
    [[noreturn]] void Hold(const QByteArray& name, int letGoMs, const sigset_t& io)
    {
        const int fd = ::open(name.constData(), O_RDONLY);
        const bool leased = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
        Report(leased ? 'L' : 'E');
        int signal = 0;
        if (leased && ::sigwait(&io, &signal) == 0) {
            Report('B');
            if (letGoMs == TakesBack) {
                for (bool first = true;; first = false) {
                    ::fcntl(fd, F_SETLEASE, F_UNLCK);
                    if (first)
                        Report('U');
                    // Back as soon as no other program has the file open.
                    const timespec pause{0, 1000000L};
                    while (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
                        ::nanosleep(&pause, nullptr);
                    ::sigwait(&io, &signal);
                }
            }
            if (letGoMs >= 0) {
                const timespec pause{letGoMs / 1000, (letGoMs % 1000) * 1000000L};
                ::nanosleep(&pause, nullptr);
                ::fcntl(fd, F_SETLEASE, F_UNLCK);
                Report('U');
            }
        }
        for (;;)
            ::pause();
    }
    void Report(char c) { [[maybe_unused]] const ssize_t written = ::write(m_report[1], &c, 1); }

    int m_report[2] = {-1, -1};
    pid_t m_pid = -1;
};

}  // namespace tavo::test

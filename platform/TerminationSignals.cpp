#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Shared with the handlers: only lock-free atomics are safe there.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// [0] is written by the handler, [1] read on the GUI thread.
int g_pair[2] = {-1, -1};
std::atomic<int> g_writeEnd{-1};
struct sigaction g_previous[std::size(kSignals)];

// The bounded end: the first signal under it, and the timer it starts.
std::atomic<bool> g_graceOn{false};
std::atomic<int> g_first{0};
timer_t g_graceTimer;
long g_graceMs = 0;
struct sigaction g_previousAlarm;

extern "C" void OnTerminationSignal(int signal)
{
    // Async-signal-safe only: errno kept for the code interrupted.
    const int saved = errno;
    if (g_graceOn.load()) {
        int first = 0;
        if (!g_first.compare_exchange_strong(first, signal))
            EndBySignal(first);
        itimerspec when = {};
        when.it_value.tv_sec = g_graceMs / 1000;
        when.it_value.tv_nsec = (g_graceMs % 1000) * 1000000;
        ::timer_settime(g_graceTimer, 0, &when, nullptr);
    }
    const char byte = static_cast<char>(signal);
    if (const int fd = g_writeEnd.load(); fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = saved;
}

extern "C" void OnGraceOver(int)
{
    // Another's SIGALRM, before any end was asked for, ends the program as
    // it would have without this handler.
    const int first = g_first.load();
    EndBySignal(first != 0 ? first : SIGALRM);
}

// The handlers run one at a time on a thread: which signal came first is
// then the order in which they were taken.
sigset_t HandlerMask()
{
    sigset_t mask;
    sigemptyset(&mask);
    for (const int signal : kSignals)
        sigaddset(&mask, signal);
    sigaddset(&mask, SIGALRM);
    return mask;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onRequest, QObject* parent)
    : QObject(parent), m_onRequest(std::move(onRequest))
{
    if (g_pair[0] >= 0)
        return;  // another instance holds the handlers
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    g_pair[0] = pair[0];
    g_pair[1] = pair[1];
    g_writeEnd = pair[0];
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    action.sa_mask = HandlerMask();
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0
            || (g_previous[i].sa_handler != SIG_IGN && ::sigaction(kSignals[i], &action, nullptr) != 0))
            m_installed = false;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // A signal came under the bounded end: the program is ending by it, and
    // whatever it does until then, the handlers and the timer still end it.
    if (g_first.load() == 0) {
        if (g_graceOn.exchange(false)) {
            ::timer_delete(g_graceTimer);
            ::sigaction(SIGALRM, &g_previousAlarm, nullptr);
        }
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_writeEnd = -1;
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

bool TerminationSignals::EndWithin(int graceMs)
{
    if (!m_installed || !m_notifier || g_graceOn.load())
        return false;
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &event, &g_graceTimer) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = OnGraceOver;
    action.sa_mask = HandlerMask();
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGALRM, &action, &g_previousAlarm) != 0) {
        ::timer_delete(g_graceTimer);
        return false;
    }
    g_graceMs = std::max(1, graceMs);
    g_graceOn = true;
    return true;
}

void TerminationSignals::Drain()
{
    char bytes[64];
    ssize_t got;
    while ((got = ::read(g_pair[1], bytes, sizeof bytes)) > 0)
        if (m_signal == 0)
            m_signal = static_cast<unsigned char>(bytes[0]);
    // Under the bounded end the handlers decided which came first.
    if (g_graceOn.load() && g_first.load() != 0)
        m_signal = g_first.load();
    if (m_onRequest)
        m_onRequest();
}

void EndBySignal(int signal)
{
    // Async-signal-safe: the handlers of the bounded end call it too.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A signal whose default is not to end the program.
    ::_exit(128 + signal);
}

}  // namespace tavo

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
#include <semaphore.h>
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

// The first signal since the handlers were installed, in the order the
// handlers took them.
std::atomic<int> g_first{0};

// The bounded end: a thread of its own waits for the first signal and ends
// the program by it once the grace has passed. The handlers wake it through
// a semaphore, so the grace takes no signal from the rest of the program (a
// SIGALRM it was started to ignore stays ignored).
std::atomic<bool> g_graceOn{false};
std::atomic<bool> g_graceCancelled{false};
sem_t g_graceStart;
pthread_t g_graceThread;
long g_graceMs = 0;

extern "C" void OnTerminationSignal(int signal)
{
    // Async-signal-safe only: errno kept for the code interrupted.
    const int saved = errno;
    int first = 0;
    const bool isFirst = g_first.compare_exchange_strong(first, signal);
    if (g_graceOn.load()) {
        if (!isFirst)
            EndBySignal(first);
        ::sem_post(&g_graceStart);
    }
    const char byte = static_cast<char>(signal);
    if (const int fd = g_writeEnd.load(); fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = saved;
}

void* EndAfterGrace(void*)
{
    while (::sem_wait(&g_graceStart) != 0 && errno == EINTR) {
    }
    if (g_graceCancelled.load())
        return nullptr;
    timespec deadline {};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += g_graceMs / 1000;
    deadline.tv_nsec += (g_graceMs % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    EndBySignal(g_first.load());
}

// The handlers run one at a time on a thread: which signal came first is
// then the order in which they were taken.
sigset_t HandlerMask()
{
    sigset_t mask;
    sigemptyset(&mask);
    for (const int signal : kSignals)
        sigaddset(&mask, signal);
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
    // whatever it does until then, the handlers and the grace still end it.
    if (g_graceOn.load() && g_first.load() != 0) {
        ::pthread_detach(g_graceThread);
    } else {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        if (g_graceOn.exchange(false)) {
            g_graceCancelled = true;
            ::sem_post(&g_graceStart);
            ::pthread_join(g_graceThread, nullptr);
            ::sem_destroy(&g_graceStart);
        }
        g_first = 0;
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
    if (::sem_init(&g_graceStart, 0, 0) != 0)
        return false;
    g_graceMs = std::max(1, graceMs);
    g_graceCancelled = false;
    // The thread takes no signal: the handlers run on the program's own.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const int failed = ::pthread_create(&g_graceThread, nullptr, EndAfterGrace, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (failed != 0) {
        ::sem_destroy(&g_graceStart);
        return false;
    }
    g_graceOn = true;
    // A signal that came since the handlers were installed is the first:
    // its end is held to the grace, and the next signal ends at once.
    if (g_first.load() != 0)
        ::sem_post(&g_graceStart);
    return true;
}

void TerminationSignals::Drain()
{
    char bytes[64];
    ssize_t got;
    while ((got = ::read(g_pair[1], bytes, sizeof bytes)) > 0)
        if (m_signal == 0)
            m_signal = static_cast<unsigned char>(bytes[0]);
    // The handlers tell which came first.
    if (g_first.load() != 0)
        m_signal = g_first.load();
    if (m_onRequest)
        m_onRequest();
}

void EndBySignal(int signal)
{
    // Async-signal-safe: the handler and the grace of the bounded end call
    // it too.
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

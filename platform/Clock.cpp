/*
 * Holds a process-wide time scale and optional test replacements for wall-clock and monotonic
 * time. The scale is read once from TAVO_TIME_SCALE, can be changed while running, and shortens
 * delays through ScaledMs. NowDays and MonotonicSeconds call the installed function when one is
 * set and otherwise read the system clock, with one mutex guarding both replacements.
 */
#include "platform/Clock.h"

#include "platform/DateTime.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace tavo {
namespace {

double initialScale()
{
    // A text that is not a number, or a value that is zero, negative or not finite, leaves the
    // scale at 1.
    if (const char* env = std::getenv("TAVO_TIME_SCALE")) {
        char* end = nullptr;
        const double v = std::strtod(env, &end);
        if (end != env && v > 0 && std::isfinite(v))
            return v;
    }
    return 1.0;
}

std::atomic<double>& scale()
{
    // The variable is read once, on first use.
    static std::atomic<double> s{initialScale()};
    return s;
}

std::mutex g_nowLock;
std::function<double()> g_now;
std::function<double()> g_monotonic;

}  // namespace

double TimeScale() { return scale().load(); }

void SetTimeScale(double s)
{
    scale().store(s > 0 && std::isfinite(s) ? s : 1.0);
}

int ScaledMs(int ms)
{
    if (ms <= 0)
        return ms;
    const double v = std::round(ms * TimeScale());
    // Example: 1 ms at a scale of 0.1 rounds to 0, which becomes 1, so a positive delay never
    // turns into zero.
    if (v < 1)
        return 1;
    if (v > 2147483647.0)
        return 2147483647;
    return static_cast<int>(v);
}

double NowDays()
{
    {
        std::lock_guard lock(g_nowLock);
        if (g_now)
            return g_now();
    }
    return ToDays(QDateTime::currentDateTime());
}

void SetNowForTests(std::function<double()> now)
{
    std::lock_guard lock(g_nowLock);
    g_now = std::move(now);
}

double MonotonicSeconds()
{
    {
        std::lock_guard lock(g_nowLock);
        if (g_monotonic)
            return g_monotonic();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetMonotonicForTests(std::function<double()> seconds)
{
    std::lock_guard lock(g_nowLock);
    g_monotonic = std::move(seconds);
}

}  // namespace tavo

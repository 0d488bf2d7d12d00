/*
 * Checks the time scale that shortens or stretches waits, and the hooks that let tests replace the
 * wall clock and the monotonic clock.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, ScaledMs)
{
    // A nonzero wait never scales below 1 ms (0.001 × 300 = 0.3 gives 1), zero stays zero, and 1e9
    // × 60000 is capped at 2147483647, the largest int.
    struct Case { double scale; int ms; int expected; } cases[] = {
        {1.0, 300, 300}, {0.01, 3000, 30}, {0.01, 300, 3}, {0.001, 300, 1}, {0.0001, 1, 1},
        {0.5, 0, 0}, {10, 60000, 600000}, {1e9, 60000, 2147483647},
    };
    for (const Case& c : cases) {
        tavo::SetTimeScale(c.scale);
        EXPECT_EQ(tavo::ScaledMs(c.ms), c.expected) << c.scale << " " << c.ms;
    }
    tavo::SetTimeScale(-3);  // refused: back to real time
    EXPECT_EQ(tavo::ScaledMs(300), 300);
    // Puts the scale back to real time so later tests are not scaled.
    tavo::SetTimeScale(1);
}

TEST(Clock, InjectedNow)
{
    const double real = tavo::NowDays();
    EXPECT_GT(real, 40000.0);
    tavo::SetNowForTests([] { return 12345.5; });
    EXPECT_EQ(tavo::NowDays(), 12345.5);
    // A null hook brings back the real clock.
    tavo::SetNowForTests(nullptr);
    EXPECT_GE(tavo::NowDays(), real);
}

TEST(Clock, MonotonicSecondsMoveForwardAndCanBeInjected)
{
    const double first = tavo::MonotonicSeconds();
    EXPECT_GE(tavo::MonotonicSeconds(), first);
    tavo::SetMonotonicForTests([] { return 43200.0; });
    EXPECT_EQ(tavo::MonotonicSeconds(), 43200.0);
    tavo::SetMonotonicForTests(nullptr);
    EXPECT_GE(tavo::MonotonicSeconds(), first);
}

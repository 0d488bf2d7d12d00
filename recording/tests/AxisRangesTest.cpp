/*
 * Checks that the start ranges put the bottom axis at the start of the current day and one minute
 * wide, with fixed left and right ranges.
 */
#include "recording/AxisRanges.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(AxisRanges, StartRangesSpanOneMinuteOfToday)
{
    const double now = 45000.75;  // 18:00 on some day
    const AxisRanges r = AxisRanges::Start(now);
    EXPECT_DOUBLE_EQ(r.Bottom.Minimum, 45000.0);
    EXPECT_NEAR((r.Bottom.Maximum - r.Bottom.Minimum) * kSecondsPerDay, 60.0, 1e-6);
    EXPECT_EQ(r.Left, (AxisRange{-61, 41}));
    EXPECT_EQ(r.Right, (AxisRange{-110, 1000}));
    // A time exactly at the day's start keeps that day as its minimum.
    EXPECT_DOUBLE_EQ(AxisRanges::Start(45000.0).Bottom.Minimum, 45000.0);
}

}  // namespace
}  // namespace tavo

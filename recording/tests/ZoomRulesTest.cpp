// The zoom rules and the time window's entry.

#include "recording/ZoomRules.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Zoom, TooFarIsUndone)
{
    // The unit of one second is passed in, so the same rules serve a date axis and, further down,
    // a numeric axis with unit 1.
    const double u = kOneSecond;
    const Range stored{45000, 45000.1};
    const Range wide{45000, 45000.01};
    const Range left{-10, 40};
    struct Case {
        const char* what;
        Range bottom;
        Range left;
        int visiblePoints;
        Range stored;
        bool undone;
    };
    // Read together, the rows show that two or three visible points undo the zoom while one, none
    // or four keep it, and a left range 0.004 wide is undone but 0.006 is kept.
    const Case cases[] = {
        {"four points stay", wide, left, 4, stored, false},
        {"two points", wide, left, 2, stored, true},
        {"three points", wide, left, 3, stored, true},
        {"one point", wide, left, 1, stored, false},
        {"no active series", wide, left, 0, stored, false},
        {"left 0.004 wide", wide, {20, 20.004}, 10, stored, true},
        {"left 0.006 wide", wide, {20, 20.006}, 10, stored, false},
        {"bottom two seconds", {45000, 45000 + 2 * u}, left, 10, stored, true},
        {"bottom empty", {45000, 45000}, left, 10, stored, true},
        {"nothing stored", wide, left, 2, {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomWentTooFar(c.bottom, c.left, c.visiblePoints, u, c.stored), c.undone) << c.what;
    // Numeric time axis: the unit is 1.
    EXPECT_TRUE(ZoomWentTooFar({0, 2}, left, 10, 1, {1, 100}));
    // On the numeric axis a bottom range 2 wide is undone and 3 wide is kept.
    EXPECT_FALSE(ZoomWentTooFar({0, 3}, left, 10, 1, {1, 100}));
}

TEST(Zoom, StartRangesAreStoredOnlyForAUsableView)
{
    const double u = kOneSecond;
    EXPECT_TRUE(ShouldStoreZoomStart({0, 3 * u}, {0, 0.06}, u));
    // A bottom range only two seconds wide is not stored, even with a wide left range.
    EXPECT_FALSE(ShouldStoreZoomStart({0, 2 * u}, {0, 10}, u));
    EXPECT_FALSE(ShouldStoreZoomStart({0, 1}, {0, 0.05}, u));
}

TEST(TimeWindow, TenToSevenHundredTwentyMinutes)
{
    struct Case {
        const char* text;
        TimeWindowEntry entry;
    };
    // The bounds 10 and 720 are both accepted, surrounding spaces are tolerated, and a decimal
    // comma counts as not a number.
    const Case cases[] = {{"9", TimeWindowEntry::OutOfRange},   {"10", TimeWindowEntry::Accepted},
                          {"720", TimeWindowEntry::Accepted},   {"721", TimeWindowEntry::OutOfRange},
                          {" 30 ", TimeWindowEntry::Accepted},  {"", TimeWindowEntry::NotANumber},
                          {"3x", TimeWindowEntry::NotANumber},  {"12,5", TimeWindowEntry::NotANumber}};
    for (const Case& c : cases) {
        // Only the returned entry is checked; the value left in minutes is not.
        int minutes = -1;
        EXPECT_EQ(ParseTimeWindowMinutes(QString::fromLatin1(c.text), minutes), c.entry) << c.text;
    }
}

}  // namespace
}  // namespace tavo

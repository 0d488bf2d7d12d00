/*
 * Checks conversion between QDateTime and a day count from 30.12.1899, whose fraction is the time
 * of day, and the formatting and parsing built on that count.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

using namespace tavo;

TEST(DateTime, DaysRoundTrip)
{
    // Before day zero the fraction still counts forward as the time of day: -1.25 is 29.12.1899
    // 06:00, where plain arithmetic would give 28.12. 18:00.
    struct Case { QDateTime dt; double days; } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        {QDateTime(QDate(1900, 1, 1), QTime(6, 0)), 2.25},
        {QDateTime(QDate(2026, 12, 13), QTime(13, 45, 30)), 46369.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ToDays(c.dt), c.days, 1e-9) << c.dt.toString().toStdString();
        EXPECT_EQ(FromDays(c.days), c.dt) << c.days;
    }
}

TEST(DateTime, OneSecondAndRounding)
{
    const double t0 = ToDays(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59)));
    // One second past 23:59:59 on 29 February 2020 rolls over into 1 March.
    EXPECT_EQ(FromDays(t0 + kOneSecond), QDateTime(QDate(2020, 3, 1), QTime(0, 0)));
    // a value a hair below midnight rounds to the next day, not to 24:00
    EXPECT_EQ(FromDays(46000.0 - 1e-12), QDateTime(QDate::fromJulianDay(QDate(1899, 12, 30).toJulianDay() + 46000), QTime(0, 0)));
}

TEST(DateTime, DayCountsBeyondTheCalendar)
{
    // Values such as a damaged recording holds: no date, and no undefined
    // arithmetic on the way there.
    for (double days : {1e300, -1e300, 9.3e18, -9.3e18, 9.2233720368547748e18, 1e13}) {
        // The formatted result is not checked; the call only has to return for these values.
        EXPECT_FALSE(FromDays(days).isValid()) << days;
        FormatDays("dd.mm.yyyy hh:nn:ss", days);
    }
    // The last day of year 9999 still converts.
    EXPECT_TRUE(FromDays(2958465.5).isValid());  // 31.12.9999 12:00
}

TEST(DateTime, Formats)
{
    const double d = ToDays(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3, 42)));
    // mm is the month and nn the minutes, zzz gives milliseconds, and text in either kind of
    // quotes is copied as it stands.
    struct Case { const char* pattern; const char* expected; } cases[] = {
        {"dd.mm.yyyy", "07.03.2026"}, {"hh:nn:ss", "09:05:03"}, {"d.m.yy", "7.3.26"},
        {"h:n:s.zzz", "9:5:3.042"}, {"yyyymmdd_hhnnss", "20260307_090503"},
        {"dd\"d\" 'at' hh", "07d at 09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDays(c.pattern, d), c.expected) << c.pattern;
    EXPECT_EQ(DateTimeToStr(d), "07.03.2026 09:05:03");
}

TEST(DateTime, Parse)
{
    double d = 0;
    ASSERT_TRUE(ParseDays("07.03.2026 09:05:03", d));
    EXPECT_EQ(DateTimeToStr(d), "07.03.2026 09:05:03");
    // A time alone gives a fraction of day zero, and a date alone gives whole days: 31.12.1899 is
    // 1.
    ASSERT_TRUE(ParseDays("12:00:00", d));
    EXPECT_DOUBLE_EQ(d, 0.5);
    ASSERT_TRUE(ParseDays("31.12.1899", d));
    EXPECT_DOUBLE_EQ(d, 1.0);
    // Empty text, an impossible date, an hour past 23, an incomplete date and text without numbers
    // are all refused.
    for (const char* bad : {"", "31.02.2026", "25:00:00", "1.2", "x"})
        EXPECT_FALSE(ParseDays(bad, d)) << bad;
}

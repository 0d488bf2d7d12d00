/*
 * Checks the pure chart rules by feeding values directly to the functions. These rules cover the
 * value-axis fit from series extents, half-even rounding to a multiple, the legend text layout and
 * pad width, the cursor readout, and the mark-text filter. Case tables carry a label that is
 * printed when a comparison fails.
 */
#include "tavoservice/datawindow/GraphRules.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tavoservice;

namespace {

SeriesExtent on(double minimum, double maximum, bool active = true, bool onAxis = true)
{
    // The third field marks that the series has points. The two flags default to true and can be
    // set false to exclude a series as inactive or on the other axis.
    return SeriesExtent{active, onAxis, true, minimum, maximum};
}

}  // namespace

TEST(AxisFitting, Cases)
{
    using A = AxisFit::Action;
    struct Case {
        const char* what;
        ValueAxis axis;
        std::vector<SeriesExtent> series;
        A action;
        double lower;
        double upper;
    };
    // Each margin is 5 % of the span. Left bounds round to 0.1: 0..1.3 gives -0.065..1.365, which
    // becomes -0.1..1.4. Right bounds round to whole numbers, halves to even: 0..10 gives
    // -0.5..10.5, which becomes 0..10, and 0..30 gives -1.5..31.5, which becomes -2..32. For
    // 0.6..1.4, both bounds round to 1, so the axis stays unchanged.
    const Case cases[] = {
        {"left 20..30", ValueAxis::Left, {on(20, 30)}, A::SetRange, 19.5, 30.5},
        {"left widened by a second series", ValueAxis::Left, {on(20, 30), on(10, 25)}, A::SetRange, 9, 31},
        {"left margin to 0.1", ValueAxis::Left, {on(0, 1.3)}, A::SetRange, -0.1, 1.4},
        {"left no series", ValueAxis::Left, {}, A::SetDefault, -61, 41},
        {"left only inactive or other axis", ValueAxis::Left, {on(1, 9, false), on(1, 9, true, false)}, A::SetDefault, -61, 41},
        {"left constant 5", ValueAxis::Left, {on(5, 5), on(5, 5)}, A::Unchanged, 0, 0},
        {"right 0..7 margin rounds to 0", ValueAxis::Right, {on(0, 7)}, A::SetRange, 0, 7},
        {"right 0..100", ValueAxis::Right, {on(0, 100)}, A::SetRange, -5, 105},
        {"right 0..10 margin 0.5 to even 0", ValueAxis::Right, {on(0, 10)}, A::SetRange, 0, 10},
        {"right 0..30 margin 1.5 to even 2", ValueAxis::Right, {on(0, 30)}, A::SetRange, -2, 32},
        {"right bounds rounded apart", ValueAxis::Right, {on(0.4, 0.6)}, A::SetRange, 0, 1},
        {"right bounds rounded together", ValueAxis::Right, {on(0.6, 1.4)}, A::Unchanged, 0, 0},
        {"right no series", ValueAxis::Right, {}, A::SetDefault, -110, 1000},
        {"right constant 0", ValueAxis::Right, {on(0, 0)}, A::SetDefault, -110, 1000},
    };
    for (const Case& c : cases) {
        const AxisFit fit = FitValueAxis(c.series, c.axis);
        EXPECT_EQ(fit.action, c.action) << c.what;
        // When the fit leaves the axis unchanged, its bounds carry no meaning and are not
        // compared.
        if (c.action != A::Unchanged) {
            EXPECT_NEAR(fit.lower, c.lower, 1e-9) << c.what;
            EXPECT_NEAR(fit.upper, c.upper, 1e-9) << c.what;
        }
    }
}

TEST(AxisFitting, SeriesWithoutPointsCountForNothing)
{
    // The third field is false, so this active series on the left axis has no points. The fit
    // matches 20..30 alone: 19.5 below.
    SeriesExtent empty{true, true, false, 0, 0};
    const AxisFit fit = FitValueAxis({empty, on(20, 30)}, ValueAxis::Left);
    EXPECT_EQ(fit.action, AxisFit::Action::SetRange);
    EXPECT_NEAR(fit.lower, 19.5, 1e-9);
}

// Values a broken or hostile signal file can hold: the fit stays finite,
// so the axis and the whole view that Strg+T restores stay usable.
TEST(AxisFitting, HugeValuesGiveAFiniteAxis)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        ValueAxis axis;
        SeriesExtent series;
    };
    const Case cases[] = {
        {"left 0..1e300", ValueAxis::Left, on(0, 1e300)},
        {"left -1e300..1e300", ValueAxis::Left, on(-1e300, 1e300)},
        {"left constant 1e300", ValueAxis::Left, on(1e300, 1e300)},
        {"left the whole double range", ValueAxis::Left, on(-kMax, kMax)},
        {"right 0..1e300", ValueAxis::Right, on(0, 1e300)},
        {"right the whole double range", ValueAxis::Right, on(-kMax, kMax)},
    };
    for (const Case& c : cases) {
        const AxisFit fit = FitValueAxis({c.series}, c.axis);
        // fittedLower and fittedUpper are the bounds before rounding. For -kMax..kMax, the margin
        // cannot be added without leaving the double range, yet they must stay finite and still
        // enclose the series.
        EXPECT_TRUE(std::isfinite(fit.fittedLower) && std::isfinite(fit.fittedUpper))
            << c.what << ": " << fit.fittedLower << " .. " << fit.fittedUpper;
        EXPECT_LE(fit.fittedLower, c.series.minimum) << c.what;
        EXPECT_GE(fit.fittedUpper, c.series.maximum) << c.what;
        // The rounded bounds apply only when the axis is set, so they are checked only then.
        if (fit.action != AxisFit::Action::Unchanged) {
            EXPECT_TRUE(std::isfinite(fit.lower) && std::isfinite(fit.upper) && fit.lower <= fit.upper) << c.what;
        }
    }
    // The 5 % margin on a huge range: rounded, not lost.
    const AxisFit fit = FitValueAxis({on(0, 1e300)}, ValueAxis::Left);
    EXPECT_DOUBLE_EQ(fit.fittedUpper, 1.05e300);
    EXPECT_DOUBLE_EQ(fit.fittedLower, -0.05e300);
    // kMax / 0.1 exceeds the double range, yet the rounding must return kMax itself rather than
    // infinity.
    EXPECT_DOUBLE_EQ(RoundToMultiple(1e300, 0.1), 1e300);
    EXPECT_DOUBLE_EQ(RoundToMultiple(kMax, 0.1), kMax);
    EXPECT_DOUBLE_EQ(RoundToMultiple(-kMax, 1), -kMax);
}

TEST(AxisFitting, RoundsHalvesToEven)
{
    // 0.35 lies below the half, so it rounds to 0. 2.5 and 3.5 round to the even 2 and 4. In
    // tenths, 2.5 gives 0.2, 3.5 gives 0.4, and -0.5 gives 0.
    EXPECT_DOUBLE_EQ(RoundToMultiple(0.35, 1), 0);
    EXPECT_DOUBLE_EQ(RoundToMultiple(2.5, 1), 2);
    EXPECT_DOUBLE_EQ(RoundToMultiple(3.5, 1), 4);
    // EXPECT_NEAR is used because 0.1 and its multiples are not exact in binary.
    EXPECT_NEAR(RoundToMultiple(0.25, 0.1), 0.2, 1e-12);
    EXPECT_NEAR(RoundToMultiple(0.35, 0.1), 0.4, 1e-12);
    EXPECT_NEAR(RoundToMultiple(-0.05, 0.1), 0.0, 1e-12);
}

TEST(Legend, TextsAndValueColumn)
{
    const QStringList titles{QStringLiteral("TIntern [°C]"), QStringLiteral("T1"), QStringLiteral("V")};
    struct Case {
        const char* title;
        bool hasPoints;
        double value;
        bool viewLayout;
        const char* expected;
    };
    // The longest title has 12 characters: the title column is 20 wide and
    // 20 blanks follow every value.
    const QString tail(20, u' ');
    // The value is right-aligned so that title and value fill the 20 columns, with a comma as
    // decimal sign. For example, "T1" plus 13 blanks plus "-0,02" makes 20 characters.
    const Case cases[] = {
        {"TIntern [°C]", true, 23.999, false, "TIntern [°C]   24,00"},
        {"TIntern [°C]", true, 24.004, false, "TIntern [°C]      24"},
        {"T1", true, -0.005, false, "T1                 0"},
        {"T1", true, -0.02, false, "T1             -0,02"},
        {"T1", true, 1234567.5, false, "T1        1234567,50"},
    };
    for (const Case& c : cases) {
        LegendState state;
        const QString text = LegendText(QString::fromUtf8(c.title), c.hasPoints, c.value, c.viewLayout, titles, state);
        EXPECT_EQ(text, QString::fromUtf8(c.expected) + tail) << c.title << " " << c.value;
        // The width is measured on the first call that has a point.
        EXPECT_EQ(state.padWidth, 20);
    }
}

TEST(Legend, BeforePointsInViewsAndLongTitles)
{
    const QStringList titles{QStringLiteral("A very long series title")};
    LegendState state;
    // Before the first point, only the title appears, cut to 14 characters with no padding.
    EXPECT_EQ(LegendText(QStringLiteral("A very long series title"), false, 1, false, titles, state),
              QStringLiteral("A very long se"));
    EXPECT_EQ(state.padWidth, 0);  // not measured before the first point
    // With the view layout, the point's value is left out and the title is padded to 8 characters.
    EXPECT_EQ(LegendText(QStringLiteral("V"), true, 1, true, titles, state), QStringLiteral("V       "));

    // A value too wide for the column is shown one blank behind the title.
    LegendState narrow{QStringLiteral("V"), 0};
    const QString text = LegendText(QStringLiteral("Druck [mbar]"), true, 1013.25, false, titles, narrow);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Druck [mbar] 1013,25"))) << text.toStdString();
}

TEST(Legend, PadWidthIsKeptUntilARename)
{
    LegendState state;
    LegendText(QStringLiteral("T1"), true, 1, false, {QStringLiteral("TX1")}, state);
    // The first measured call takes the width from the titles given: "TX1" gives 11 here, and the
    // 12-character title above gives 20.
    EXPECT_EQ(state.padWidth, 11);
    LegendText(QStringLiteral("T1"), true, 1, false, {QStringLiteral("a much longer title")}, state);
    EXPECT_EQ(state.padWidth, 11);
    state.padWidth = 0;  // rename
    LegendText(QStringLiteral("T1"), true, 1, false, {QStringLiteral("a much longer title")}, state);
    EXPECT_EQ(state.padWidth, 11);  // the longest title is found once per window
}

TEST(ReadOut, InsideAndOutsideTheAxes)
{
    double noon = 0;
    ASSERT_TRUE(tavo::ParseDays(QStringLiteral("13.12.2026 12:00:05"), noon));
    // Dates parse into day units, so the bottom range spans one day on either side of noon.
    const tavo::Range bottom{noon - 1, noon + 1}, left{-61, 41}, right{-110, 1000};
    const ReadOut in = ReadOutTexts(noon, 20.456, 500, bottom, left, right);
    EXPECT_EQ(in.x, QStringLiteral("X: 12:00:05"));
    EXPECT_EQ(in.y1, QStringLiteral("Y1: 20,46"));
    EXPECT_EQ(in.y2, QStringLiteral("Y2: 500,00"));
    // Range bounds are inclusive: 41, the left maximum, is still shown.
    const ReadOut edge = ReadOutTexts(noon, 41, -110, bottom, left, right);
    EXPECT_EQ(edge.y1, QStringLiteral("Y1: 41,00"));
    // Any one coordinate outside its range blanks all three texts: 42 above the left axis, noon +
    // 2 past the bottom, 1001 above the right axis.
    for (const ReadOut& out : {ReadOutTexts(noon, 42, 0, bottom, left, right),
                               ReadOutTexts(noon + 2, 0, 0, bottom, left, right),
                               ReadOutTexts(noon, 0, 1001, bottom, left, right)}) {
        EXPECT_EQ(out.x, QStringLiteral("X: -"));
        EXPECT_EQ(out.y1, QStringLiteral("Y1: -"));
        EXPECT_EQ(out.y2, QStringLiteral("Y2: -"));
    }
}

TEST(MarkText, OnlyTheNotesRemain)
{
    struct Case {
        const char* text;
        const char* ordinary;
        const char* setpoint;
    };
    // Ordinary mode keeps only the time-out and new-recording notices, and drops numbers and other
    // text. Set-point mode drops those notices and numbers but keeps other text. The match is
    // case-sensitive, so "timeout!" counts as other text.
    const Case cases[] = {
        {"Timeout!", "Timeout!", ""},
        {"Neue Datenaufzeichnung !", "Neue Datenaufzeichnung !", ""},
        {"New data recording !", "New data recording !", ""},
        {"23,5", "", ""},
        {"-7", "", ""},
        {"Segment 3", "", "Segment 3"},
        {"", "", ""},
        {"timeout!", "", "timeout!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterMarkText(QString::fromLatin1(c.text), false), QString::fromLatin1(c.ordinary)) << c.text;
        EXPECT_EQ(FilterMarkText(QString::fromLatin1(c.text), true), QString::fromLatin1(c.setpoint)) << c.text;
    }
}

/*
 * Pure calculations behind the graph: axis fitting, legend and read-out texts, and mark filtering.
 * Only LegendText keeps state, through the LegendState the caller passes in.
 */
#include "tavoservice/datawindow/GraphRules.h"

#include "platform/DateTime.h"
#include "platform/Formats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavoservice {

namespace {

// Beyond this the quotient has no fraction left to clean, and the cleaning
// itself would overflow.
constexpr double kCleanedQuotient = 1e6;

// a + b, held to the largest finite values.
double FiniteSum(double a, double b)
{
    const double sum = a + b;
    // Only the overflow of two finite operands is clamped; an infinite operand stays infinite.
    if (std::isinf(sum) && std::isfinite(a) && std::isfinite(b))
        return std::copysign(std::numeric_limits<double>::max(), sum);
    return sum;
}

}  // namespace

double RoundToMultiple(double value, double step)
{
    // nearbyint rounds halves to even in the default rounding mode; the
    // quotient is first cleaned of the binary noise of the product (0.35
    // stays 0.35, not 0.35000000000000003).
    double q = value / step;
    if (!std::isfinite(q))
        return value;  // far beyond any multiple's precision
    if (std::fabs(q) < kCleanedQuotient)
        q = std::round(q * 1e9) / 1e9;
    // For example, 0.35 / 0.1 gives 3.4999999999999996, which is cleaned to 3.5 and rounded to
    // even 4, so 0.35 becomes 0.4 rather than 0.3.
    const double rounded = std::nearbyint(q) * step;
    // A product that overflows falls back to the unrounded value.
    return std::isfinite(rounded) ? rounded : value;
}

AxisFit FitValueAxis(const std::vector<SeriesExtent>& series, ValueAxis axis)
{
    bool any = false;
    double maximum = 0;
    double minimum = 0;
    for (const SeriesExtent& s : series) {
        if (!s.active || !s.onAxis || !s.hasPoints)
            continue;
        // The first qualifying series seeds both ends; with none, both ends stay 0.
        if (!any) {
            maximum = s.maximum;
            minimum = s.minimum;
            any = true;
        }
        maximum = std::max(maximum, s.maximum);
        minimum = std::min(minimum, s.minimum);
    }
    AxisFit fit;
    // The span of values near the ends of the double range overflows; its
    // twentieth does not.
    double fivePercent = (maximum - minimum) * 0.05;
    if (!std::isfinite(fivePercent))
        fivePercent = maximum * 0.05 - minimum * 0.05;
    if (axis == ValueAxis::Left) {
        const double margin = RoundToMultiple(fivePercent, 0.1);
        fit.fittedUpper = FiniteSum(maximum, margin);
        fit.fittedLower = FiniteSum(minimum, -margin);
    } else {
        // Right-axis example: values 0 to 95 give 4.75, a margin of 5, and a range of -5 to 100.
        const double margin = RoundToMultiple(fivePercent, 1);
        fit.fittedUpper = RoundToMultiple(FiniteSum(maximum, margin), 1);
        fit.fittedLower = RoundToMultiple(FiniteSum(minimum, -margin), 1);
    }
    // Data of one constant value has a zero span and so equal bounds. Zero, from no data or all
    // zeros, takes the defaults; any other value leaves the axis as it is.
    if (fit.fittedUpper != fit.fittedLower) {
        fit.action = AxisFit::Action::SetRange;
        fit.lower = fit.fittedLower;
        fit.upper = fit.fittedUpper;
    } else if (fit.fittedUpper == 0) {
        fit.action = AxisFit::Action::SetDefault;
        fit.lower = axis == ValueAxis::Left ? kLeftDefaultMin : kRightDefaultMin;
        fit.upper = axis == ValueAxis::Left ? kLeftDefaultMax : kRightDefaultMax;
    } else {
        fit.action = AxisFit::Action::Unchanged;
    }
    return fit;
}

QString LegendValueText(double value)
{
    const double fraction = value - std::trunc(value);
    // For example, 12.004 shows as 12 and -3.005 as -3, but 12.5 keeps two decimals.
    if (fraction > -0.01 && fraction < 0.01)
        return tavo::FormatFixed(value, 0);
    return tavo::FormatFixed(value, 2);
}

QString LegendText(const QString& title, bool firstSeriesHasPoints, double lastValue,
                   bool viewLayout, const QStringList& legendTitles, LegendState& state)
{
    constexpr int kTitleWidth = 14;
    QString text = title.left(kTitleWidth);
    if (!firstSeriesHasPoints)
        return text;
    if (viewLayout)
        return text + QString(7, u' ');
    const QString value = LegendValueText(lastValue);
    // The search runs while longestTitle is still empty, so titles that are all empty are searched
    // again at each call.
    if (state.longestTitle.isEmpty()) {
        for (const QString& t : legendTitles)
            if (t.size() > state.longestTitle.size())
                state.longestTitle = t;
    }
    if (state.padWidth == 0)
        state.padWidth = static_cast<int>(state.longestTitle.size()) + 8;
    // Example: a longest title of 10 gives a width of 18; "Temp" with "21.50" leaves d = 8, a gap
    // of 9 blanks, so the value ends at column 18.
    const int d = state.padWidth - static_cast<int>(text.size() + 1 + value.size());
    // A value too wide for the column still shows, one blank behind the title.
    const QString gap = d > 0 ? QString(1 + d, u' ') : QStringLiteral(" ");
    // When the value fits, every entry comes out the same length.
    return text + gap + value + QString(state.longestTitle.size() + 8, u' ');
}

ReadOut ReadOutTexts(double x, double y1, double y2, const tavo::Range& bottom, const tavo::Range& left,
                     const tavo::Range& right)
{
    // All three coordinates must lie in their axis ranges; one outside gives dashes for all three.
    if (bottom.Contains(x) && left.Contains(y1) && right.Contains(y2))
        return {QStringLiteral("X: ") + tavo::TimeToStr(x),
                QStringLiteral("Y1: ") + tavo::FormatFixed(y1, 2),
                QStringLiteral("Y2: ") + tavo::FormatFixed(y2, 2)};
    return {QStringLiteral("X: -"), QStringLiteral("Y1: -"), QStringLiteral("Y2: -")};
}

QString FilterMarkText(const QString& text, bool setpointSeries)
{
    const bool note = text == QStringLiteral("Timeout!")
                      || text == QStringLiteral("Neue Datenaufzeichnung !")
                      || text == QStringLiteral("New data recording !");
    if (!setpointSeries)
        return note ? text : QString();
    // Any text that tavo::ParseFloat accepts counts as a number and is hidden from the set-point
    // series.
    if (note || tavo::ParseFloat(text, false))
        return QString();
    return text;
}

}  // namespace tavoservice

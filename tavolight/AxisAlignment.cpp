#include "tavolight/AxisAlignment.h"

#include <algorithm>
#include <cmath>

namespace tavolight {
namespace {

// The span starts from fixed values (-330 .. 330 on the left, -10000 ..
// 10000 on the right), so data lying wholly beyond one of them still
// reaches it.
bool span(const std::vector<SeriesSpan>& series, double start, double& minimum, double& maximum)
{
    bool any = false;
    minimum = start;
    maximum = -start;
    for (const SeriesSpan& s : series) {
        if (!s.counted)
            continue;
        minimum = std::min(minimum, s.minimum);
        maximum = std::max(maximum, s.maximum);
        any = true;
    }
    return any;
}

double margin(double minimum, double maximum, double step)
{
    return std::max(RoundHalfEven((maximum - minimum) * 0.05, step), 0.05);
}

}  // namespace

double RoundHalfEven(double value, double step)
{
    // The quotient is cleaned of the binary noise of the product first, so
    // 0.25 stays a half (0.2) and is not read as 0.25000000000000006.
    const double q = std::round((value / step) * 1e9) / 1e9;
    return std::nearbyint(q) * step;
}

std::optional<AxisSpan> AlignLeft(const std::vector<SeriesSpan>& series)
{
    double minimum = 0, maximum = 0;
    if (!span(series, 330, minimum, maximum))
        return std::nullopt;
    const double m = margin(minimum, maximum, 0.1);
    AxisSpan a{minimum - m, maximum + m};
    if (a.upper == a.lower)
        a = {a.lower - 1, a.upper + 1};
    return a;
}

std::optional<AxisSpan> AlignRight(const std::vector<SeriesSpan>& series)
{
    double minimum = 0, maximum = 0;
    if (!span(series, 10000, minimum, maximum))
        return std::nullopt;
    const double m = margin(minimum, maximum, 1.0);
    AxisSpan a{RoundHalfEven(minimum - m, 1.0), RoundHalfEven(maximum + m, 1.0)};
    if (a.upper == a.lower)
        a = {a.lower - 1, a.upper + 1};
    return a;
}

}  // namespace tavolight

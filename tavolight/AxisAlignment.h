#pragma once
// Aligning a value axis of the channel graph to its data: from the
// smallest to the largest value of the series it draws, widened by 5 %.

#include <optional>
#include <vector>

namespace tavolight {

// What the alignment looks at of one series: only series drawn on the
// axis, active, shown in the legend and holding points count.
struct SeriesSpan {
    bool counted = false;
    double minimum = 0;
    double maximum = 0;
};

struct AxisSpan {
    double lower = 0;
    double upper = 0;
};

// Left axis: the margin is 5 % of the span rounded to one decimal place,
// at least 0.05. Right axis: the margin and both ends are whole numbers.
// Equal ends become one unit apart either way. No counted series: none
// (the axis keeps its range).
std::optional<AxisSpan> AlignLeft(const std::vector<SeriesSpan>& series);
std::optional<AxisSpan> AlignRight(const std::vector<SeriesSpan>& series);

// Rounds to a multiple of step, a half to the even neighbour.
double RoundHalfEven(double value, double step);

}  // namespace tavolight

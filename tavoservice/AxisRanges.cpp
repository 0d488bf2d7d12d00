/*
 * Builds the start axis ranges: the bottom axis spans sixty seconds from the whole part of now,
 * left and right axes fixed.
 */
#include "AxisRanges.h"

#include "platform/DateTime.h"

#include <cmath>

namespace tavoservice {

AxisRanges AxisRanges::Start(double now)
{
    const double today = std::floor(now);
    AxisRanges r;
    r.Bottom = {today, today + 60 * tavo::kOneSecond};
    r.Left = {-61, 41};
    r.Right = {-110, 1000};
    return r;
}

}  // namespace tavoservice

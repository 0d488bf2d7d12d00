/*
 * Start floors now to the day's start, so 45000.75 gives a time axis from 45000 to one minute
 * later.
 */
#include "recording/AxisRanges.h"

#include "platform/DateTime.h"

#include <cmath>

namespace tavo {

AxisRanges AxisRanges::Start(double now)
{
    const double today = std::floor(now);
    AxisRanges r;
    r.Bottom = {today, today + 60 * kOneSecond};
    r.Left = {-61, 41};
    r.Right = {-110, 1000};
    return r;
}

}  // namespace tavo

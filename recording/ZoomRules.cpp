/*
 * Pure range checks for zooming a graph and for the time-window entry, with no widgets involved.
 */
#include "recording/ZoomRules.h"

#include <algorithm>

namespace tavo {

bool ShouldStoreZoomStart(const Range& bottom, const Range& left, double unit)
{
    return left.Span() > 0.05 && bottom.Span() > 2 * unit;
}

bool ZoomWentTooFar(const Range& bottom, const Range& left, int visiblePoints, double unit,
                    const Range& storedBottom)
{
    const int c = std::max(visiblePoints - 1, 0);
    // A value of c == 0, meaning zero or one visible point, does not count as too small.
    const bool tooSmall = left.Span() <= 0.005 || bottom.Span() <= 2 * unit
                          || bottom.maximum == bottom.minimum || c == 1 || c == 2;
    // A stored range with either bound at exactly 0 counts as not stored.
    const bool stored = storedBottom.maximum != 0 && storedBottom.minimum != 0;
    return tooSmall && stored;
}

TimeWindowEntry ParseTimeWindowMinutes(const QString& text, int& minutes)
{
    bool ok = false;
    const int m = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return TimeWindowEntry::NotANumber;
    // For example, " 30 " trims to 30 and is accepted, while "5" gives OutOfRange; minutes is
    // written only on success.
    if (m < 10 || m > 720)
        return TimeWindowEntry::OutOfRange;
    minutes = m;
    return TimeWindowEntry::Accepted;
}

}  // namespace tavo

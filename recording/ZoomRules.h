#pragma once
// The zoom rules both recorders' graphs follow, without widgets: when the
// ranges at a mouse press are kept, when a zoom went too far and is undone,
// and the time window's entry in minutes.

#include <QString>

namespace tavo {

struct Range {
    double minimum = 0;
    double maximum = 0;
    bool Contains(double v) const { return v >= minimum && v <= maximum; }
    double Span() const { return maximum - minimum; }
};

// The ranges at a left mouse press are kept only while the view still shows
// something (unit: one second, or 1 on a numeric time axis).
bool ShouldStoreZoomStart(const Range& bottom, const Range& left, double unit);

// A zoom that leaves too little to see: the left range at most 0.005 wide,
// the bottom range at most two units or empty, or only two or three points
// of the first active series in view (visiblePoints - 1 is 1 or 2). Undone
// only when a start range was stored.
bool ZoomWentTooFar(const Range& bottom, const Range& left, int visiblePoints, double unit,
                    const Range& storedBottom);

enum class TimeWindowEntry { Accepted, OutOfRange, NotANumber };
// Whole minutes from 10 to 720.
TimeWindowEntry ParseTimeWindowMinutes(const QString& text, int& minutes);

}  // namespace tavo

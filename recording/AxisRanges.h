#pragma once
// The start ranges of a recording window's graph: one minute of the current
// day on the time axis, -61..41 on the temperature axis and -110..1000 on
// the power axis. Times are days since 30.12.1899.

namespace tavo {

struct AxisRange {
    double Minimum = 0;
    double Maximum = 0;
    bool operator==(const AxisRange&) const = default;
};

struct AxisRanges {
    AxisRange Bottom;
    AxisRange Left;
    AxisRange Right;
    bool operator==(const AxisRanges&) const = default;

    // For the day that contains now (days since 30.12.1899).
    static AxisRanges Start(double now);
};

}  // namespace tavo

#pragma once
// The rules of the data window's graph that need no widget: fitting a value
// axis, the legend text, the read-out under the mouse and the mark-text
// filter.

#include "recording/ZoomRules.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavoservice {

// ---- value axes ----

enum class ValueAxis { Left, Right };

// What a fitting looks at of one series of the graph.
struct SeriesExtent {
    bool active = false;
    bool onAxis = false;  // drawn on the axis being fitted
    bool hasPoints = false;
    double minimum = 0;
    double maximum = 0;
};

struct AxisFit {
    enum class Action {
        SetRange,    // set the axis to lower .. upper
        SetDefault,  // no data: the axis' start range (lower .. upper hold it)
        Unchanged,   // constant data: leave the axis
    };
    Action action = Action::Unchanged;
    double lower = 0;
    double upper = 0;
    // The fitted bounds before the decision (for the stored whole view).
    double fittedLower = 0;
    double fittedUpper = 0;
};

// Start ranges of the value axes.
constexpr double kLeftDefaultMin = -61;
constexpr double kLeftDefaultMax = 41;
constexpr double kRightDefaultMin = -110;
constexpr double kRightDefaultMax = 1000;

// From the smallest to the largest value of the active series on the axis,
// widened by 5 %: on the left to a multiple of 0.1, on the right to whole
// numbers (halves to the even neighbour).
AxisFit FitValueAxis(const std::vector<SeriesExtent>& series, ValueAxis axis);

// Halves to the even neighbour.
double RoundToMultiple(double value, double step);

// ---- legend ----

struct LegendState {
    QString longestTitle;  // found once per window
    int padWidth = 0;      // 0: measure again (after a rename)
};

// The legend entry of a series: its title (at most 14 characters) and, once
// series 0 has points, its last value so that the values of all entries end
// in one column of the monospaced legend.
QString LegendText(const QString& title, bool firstSeriesHasPoints, double lastValue,
                   bool viewLayout, const QStringList& legendTitles, LegendState& state);

// Whole when the fraction lies strictly within +-0.01, else two decimals.
QString LegendValueText(double value);

// ---- read-out ----

struct ReadOut {
    QString x;
    QString y1;
    QString y2;
};

ReadOut ReadOutTexts(double x, double y1, double y2, const tavo::Range& bottom, const tavo::Range& left,
                     const tavo::Range& right);

// ---- marks ----

// The mark texts a series shows: only the time-out and new-recording notes;
// the set-point series shows every text except numbers and those notes.
QString FilterMarkText(const QString& text, bool setpointSeries);

}  // namespace tavoservice

#pragma once
// Drawing a line whose points lie denser than the pixels.
//
// LineSummary bins the points by x into bins no wider than one pixel, each
// with its smallest, largest, first and last value, and keeps the bins as
// points are appended, so that a redrawing with the same scale only folds
// in the new points. The bins are anchored at x = 0, not at the axis, so a
// time window sliding along keeps them too.
//
// DrawVerticalStrokes writes one-pixel vertical strokes straight into the
// image a painter paints on, where the painter would draw plain pixels.

#include <QLine>
#include <QtGlobal>
#include <vector>

class QCPGraphData;
class QColor;
class QPainter;

namespace tavo {

struct LineBin {
    qint64 number = 0;         // the bin: x * scale, rounded down
    qsizetype firstPoint = 0;  // the index of its first point
    double low = 0, high = 0;  // of the values that are numbers
    double first = 0, last = 0;
    bool any = false;          // it holds a value that is a number
    bool gapBefore = false;    // a value that is no number before the first one that is
    bool gapAfter = false;     // ... after the last one that is
};

class LineSummary {
public:
    // The largest |x * scale| the bins take; beyond it the line is drawn
    // another way.
    static constexpr double kLimit = 4503599627370496.0;  // 2^52

    // The scale (bins per unit of x) for a drawing at pixelsPerX: a power
    // of 2^(1/8) at or above it; the scale in use is kept while it lies
    // within 2^(1/4) above pixelsPerX, so a slowly growing range does not
    // start the bins over at every drawing.
    double ScaleFor(double pixelsPerX) const;

    // Brings the bins up to date with the points [begin, end) of points
    // (sorted by x, size in all): they start over when the scale or the
    // generation changed or the points no longer follow on the ones taken;
    // otherwise only the points past the last one taken are folded in.
    void Update(const QCPGraphData* points, qsizetype size, qsizetype begin, qsizetype end, double scale,
                quint64 generation);

    // Makes room for the bins a drawing this many pixel columns wide keeps
    // (those of the columns shown, and those left behind by a window
    // sliding along until they go), so that the summaries of series fed
    // together do not all outgrow their room on the same drawing. The
    // room's memory is claimed as bins come.
    void ReserveFor(qsizetype columns);

    const std::vector<LineBin>& Bins() const { return m_bins; }
    double Scale() const { return m_scale; }
    // Index into Bins() of the bin that holds the point at index point
    // (the first bin when none starts at or before it).
    size_t BinOf(qsizetype point) const;

private:
    // Bins left behind by a sliding window are kept up to this many (and
    // while they are not the larger part).
    static constexpr size_t kKeptBehind = 4096;

    void Fold(const QCPGraphData* points, qsizetype from, qsizetype to);
    void DropBinsBefore(qsizetype point);

    std::vector<LineBin> m_bins;
    double m_scale = 0;
    quint64 m_generation = 0;
    qsizetype m_begin = 0, m_end = 0;  // the points taken
};

// Where x and values fall in pixels: x0 + (x - lowerX) * pixelsPerX, and
// likewise for values, kept within [yTop, yBottom].
struct LineMapping {
    double x0 = 0, lowerX = 0, pixelsPerX = 1;
    double y0 = 0, lowerY = 0, pixelsPerY = 1;
    double yTop = 0, yBottom = 0;
};

// The strokes that draw the points [begin, end) from the summary's bins:
// per pixel column (a bin's centre gives its column) one vertical stroke
// from its smallest to its largest value, reaching to the last value of
// the column before when that one is next to it, else joined to it by a
// line to its first value; no line runs across a value that is no number.
void LineStrokes(const LineSummary& summary, qsizetype begin, qsizetype end, const LineMapping& map,
                 std::vector<QLine>& strokes, std::vector<QLine>& joins);

// Vertical strokes (x1 == x2, both ends included) of an opaque colour,
// written straight into the image under the painter when it paints plain
// pixels there: the raster engine on an image of 32-bit pixels, at most a
// whole-pixel translation, no antialiasing, full opacity, a rectangular
// clip. Returns false, having drawn nothing, where it cannot.
bool DrawVerticalStrokes(QPainter& painter, const QLine* lines, qsizetype count, const QColor& colour);

}  // namespace tavo

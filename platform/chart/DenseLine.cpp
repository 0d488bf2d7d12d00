/*
 * Reduces a graph's points to bins of width 1/scale in x, each keeping its lowest, highest, first
 * and last value and whether a value that is no number lies before or after them, then draws them
 * as one vertical stroke per pixel column plus joining lines. LineSummary::Update folds only
 * points not yet folded while scale and point generation stay the same. LineStrokes merges the
 * bins of each column through the mapping, and DrawVerticalStrokes writes those strokes straight
 * into a raster image when the painter allows it.
 */
#include "DenseLine.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <qcustomplot.h>

namespace tavo {

namespace {

// Rounds down; |v| stays below 2^62.
qint64 FloorToInt(double v)
{
    // Truncation rounds toward zero, so a negative value with a fraction is lowered by one: -2.5
    // truncates to -2, which lies above it, giving -3.
    const qint64 i = qint64(v);
    return i - (double(i) > v ? 1 : 0);
}

// The nearest whole number (halves to the even one) of v, |v| < 2^30: the
// sum with 1.5 * 2^52 keeps it in the lowest bits, a short dependency chain
// where a drawing rounds many values.
int Nearest(double v)
{
    const double shifted = v + 6755399441055744.0;
    qint64 bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return int(qint32(bits));
}

}  // namespace

double LineSummary::ScaleFor(double pixelsPerX) const
{
    // Scales are powers of 2^(1/8) no smaller than pixelsPerX, so a bin never spans more than one
    // pixel, and the current scale is kept while within a quarter power of two above. Example:
    // pixelsPerX 10 gives 2^(27/8), about 10.37; a later 9 keeps it, as 10.37 < 9 * 1.19.
    constexpr double kKeep = 1.189207115002721;  // 2^(1/4)
    if (m_scale >= pixelsPerX && m_scale < pixelsPerX * kKeep)
        return m_scale;
    return std::exp2(std::ceil(std::log2(pixelsPerX) * 8.0) / 8.0);
}

void LineSummary::Update(const QCPGraphData* points, qsizetype size, qsizetype begin, qsizetype end, double scale,
                         quint64 generation)
{
    begin = std::clamp<qsizetype>(begin, 0, size);
    end = std::clamp<qsizetype>(end, begin, size);
    // The bins are extended only when built at this scale from the same generation and the new
    // begin lies within the points already folded; otherwise they restart at begin.
    const bool follows = scale == m_scale && generation == m_generation && !m_bins.empty() && m_begin <= begin
                         && begin <= m_end && m_end <= size;
    if (!follows) {
        m_bins.clear();
        m_scale = scale;
        m_generation = generation;
        m_begin = m_end = begin;
    } else {
        DropBinsBefore(begin);
    }
    // Only points past those already folded are read: a window moving from [100, 500) to [120,
    // 530) folds just 500 to 530.
    if (end > m_end) {
        Fold(points, m_end, end);
        m_end = end;
    }
}

void LineSummary::Fold(const QCPGraphData* points, qsizetype from, qsizetype to)
{
    LineBin* bin = m_bins.empty() ? nullptr : &m_bins.back();
    double binEnd = bin ? double(bin->number + 1) / m_scale : 0.0;
    qsizetype i = from;
    while (i < to) {
        bool started = false;
        if (!bin || !(points[i].key < binEnd)) {
            // A new bin. A point that rounds into the bin before (at its
            // edge) starts the next one; one out of order stays in the
            // bin it follows (the comparison above took it in); one whose
            // x is no number is left out.
            const double k = points[i].key * m_scale;
            if (std::isnan(k)) {
                ++i;
                continue;
            }
            // The bin number is the floor of x times scale, so bin n covers x in [n/scale,
            // (n+1)/scale). Numbers always rise, since a lower or equal one is raised to follow
            // the last bin, which keeps the columns in LineStrokes in order.
            qint64 number = FloorToInt(std::clamp(k, -kLimit, kLimit));
            if (bin && number <= bin->number)
                number = bin->number + 1;
            LineBin fresh;
            fresh.number = number;
            fresh.firstPoint = i;
            m_bins.push_back(fresh);
            bin = &m_bins.back();
            binEnd = double(number + 1) / m_scale;
            started = true;  // the point is the bin's own, however its x rounds
        }
        // The run of points in this bin.
        LineBin& b = *bin;
        double low = b.low, high = b.high, last = b.last;
        bool any = b.any, gapAfter = b.gapAfter;
        for (; i < to && (started || points[i].key < binEnd); ++i) {
            started = false;
            const double v = points[i].value;
            if (v == v) {
                if (!any) {
                    any = true;
                    low = high = b.first = v;
                }
                low = v < low ? v : low;
                high = v > high ? v : high;
                last = v;
                gapAfter = false;
            } else if (any) {
                gapAfter = true;
            } else {
                b.gapBefore = true;
            }
        }
        b.low = low, b.high = high, b.last = last, b.any = any, b.gapAfter = gapAfter;
    }
}

size_t LineSummary::BinOf(qsizetype point) const
{
    const auto it = std::upper_bound(m_bins.begin(), m_bins.end(), point,
                                     [](qsizetype p, const LineBin& b) { return p < b.firstPoint; });
    // firstPoint rises from bin to bin, so the search finds the last bin starting at or before
    // point; a point before every bin maps to bin 0.
    return it == m_bins.begin() ? 0 : size_t(it - m_bins.begin() - 1);
}

void LineSummary::ReserveFor(qsizetype columns)
{
    const size_t shown = size_t(std::max<qsizetype>(columns, 0)) + 2;
    const size_t room = 2 * std::max(kKeptBehind, shown) + shown;
    if (m_bins.capacity() < room)
        m_bins.reserve(room);
}

void LineSummary::DropBinsBefore(qsizetype point)
{
    // A window sliding along leaves bins behind; they go once they are
    // the larger part.
    const size_t keep = BinOf(point);
    // keep is at most the last bin's index, so one bin always stays and front() below is valid.
    // Example: with 1,000 bins and point in bin 600, 600 bins go when kKeptBehind is no larger.
    if (keep < kKeptBehind || keep < m_bins.size() / 2)
        return;
    m_bins.erase(m_bins.begin(), m_bins.begin() + qsizetype(keep));
    m_begin = m_bins.front().firstPoint;
}

void LineStrokes(const LineSummary& summary, qsizetype begin, qsizetype end, const LineMapping& map,
                 std::vector<QLine>& strokes, std::vector<QLine>& joins)
{
    strokes.clear();
    joins.clear();
    const std::vector<LineBin>& bins = summary.Bins();
    if (bins.empty() || end <= begin)
        return;
    const LineBin* bin = bins.data() + summary.BinOf(begin);
    const LineBin* const binsEnd = bins.data() + std::min(summary.BinOf(end - 1), bins.size() - 1) + 1;
    const double scale = summary.Scale();
    // Bin n's column is x0 + ((n + 0.5) / scale - lowerX) * pixelsPerX, its centre in pixels;
    // rounding that minus 0.5 gives the pixel holding the centre: 12.3 becomes 11.8, which rounds
    // to 12.
    const double columnOf0 = map.x0 + (0.5 / scale - map.lowerX) * map.pixelsPerX;
    const double columnsPerBin = map.pixelsPerX / scale;
    // In locals: the lists written below might, for all the compiler
    // knows, hold the mapping.
    const double columnStart = columnOf0 - 0.5;
    const double y0 = map.y0, lowerY = map.lowerY, yPerValue = map.pixelsPerY;
    const double yTop = map.yTop, yBottom = map.yBottom;
    auto columnOf = [=](const LineBin* b) {
        return Nearest(std::clamp(columnStart + double(b->number) * columnsPerBin, -1e6, 1e6));
    };
    auto yOf = [=](double v) {
        double y = y0 + (v - lowerY) * yPerValue;
        if (y != y)
            y = yTop;  // infinity times 0
        y = y < yTop ? yTop : y;
        y = y > yBottom ? yBottom : y;
        return Nearest(y);
    };
    strokes.reserve(size_t(binsEnd - bin));

    bool joined = false;
    int previousX = 0, previousY = 0;
    int x = columnOf(bin);
    while (bin != binsEnd) {
        // The bins of one pixel column together, folded as their points
        // would be.
        bool any = bin->any, gapBefore = bin->gapBefore, gapAfter = bin->gapAfter;
        double low = bin->low, high = bin->high, first = bin->first, last = bin->last;
        int nextX = x;
        for (++bin; bin != binsEnd; ++bin) {
            nextX = columnOf(bin);
            if (nextX != x)
                break;
            // A gap at the start of a later bin in the column ends the line after the values seen
            // so far, or, when none were seen, before the column.
            if (bin->gapBefore)
                (any ? gapAfter : gapBefore) = true;
            if (!bin->any)
                continue;
            if (!any) {
                any = true;
                low = bin->low;
                high = bin->high;
                first = bin->first;
            } else {
                low = std::min(low, bin->low);
                high = std::max(high, bin->high);
            }
            last = bin->last;
            gapAfter = bin->gapAfter;
        }
        if (!any || gapBefore)
            joined = false;  // a value that is no number breaks the line
        if (any) {
            const int yLow = yOf(low), yHigh = yOf(high);
            int top = std::min(yLow, yHigh), bottom = std::max(yLow, yHigh);
            // A column right beside the previous one is joined by stretching its stroke to the
            // previous last y; a farther column gets a join line instead. Example: column 40
            // ending at y 100 and column 41 spanning 90 to 95 give one stroke at 41 from 90 to
            // 100.
            if (joined && x - previousX == 1) {
                top = std::min(top, previousY);
                bottom = std::max(bottom, previousY);
            } else if (joined) {
                joins.emplace_back(previousX, previousY, x, yOf(first));
            }
            strokes.emplace_back(x, top, x, bottom);
            previousX = x;
            previousY = yOf(last);
            // The next column joins this one unless a value that is no number came after its last
            // value.
            joined = !gapAfter;
        }
        x = nextX;
    }
}

bool DrawVerticalStrokes(QPainter& painter, const QLine* lines, qsizetype count, const QColor& colour)
{
    // Returns false, touching no pixel, unless painting goes to a 32-bit QImage through the raster
    // engine at pixel ratio 1, with an opaque colour, full opacity, no antialiasing, Source or
    // SourceOver mode, a whole-pixel translation and a clip of one rectangle.
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    if (image->devicePixelRatio() != 1.0 || colour.alpha() != 255 || painter.opacity() < 1.0
        || painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const int dx = int(transform.dx()), dy = int(transform.dy());
    if (dx != transform.dx() || dy != transform.dy())
        return false;
    // Starting from the image rectangle keeps every write below inside the image.
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return false;
        // clipRegion is in the painter's logical coordinates, so it is moved by the translation;
        // the system clip is already in device pixels.
        clip &= region.boundingRect().translated(dx, dy);
    }
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() > 1)
            return false;
        clip &= system.boundingRect();
    }

    // The pixel as the raster engine writes an opaque colour.
    const quint32 pixel = 0xFF000000u | (colour.rgb() & 0x00FFFFFFu);
    // The image is the one the engine paints into: written in place, never
    // detached from it.
    uchar* const bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    for (qsizetype i = 0; i < count; ++i) {
        const QLine& line = lines[i];
        // Only x1 is used: each line is taken as a vertical stroke.
        const int x = line.x1() + dx;
        if (x < clip.left() || x > clip.right())
            continue;
        // A stroke wholly above or below the clip gives top > bottom, and the loop writes nothing.
        const int top = std::max(std::min(line.y1(), line.y2()) + dy, clip.top());
        const int bottom = std::min(std::max(line.y1(), line.y2()) + dy, clip.bottom());
        uchar* row = bits + qsizetype(top) * stride + qsizetype(x) * 4;
        for (int y = top; y <= bottom; ++y, row += stride)
            *reinterpret_cast<quint32*>(row) = pixel;
    }
    return true;
}

}  // namespace tavo

#include "Chart.h"

#include <QHash>
#include <QPdfWriter>
#include <QPrinter>
#include <QRubberBand>
#include <QBuffer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include <qcustomplot.h>

#include "DenseLine.h"
#include "GifWriter.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "platform/SaveFile.h"

namespace tavo {

namespace {

constexpr int kLegendPad = 4;

// The windows' hooks run inside mouse and paint events; an error they let
// out must not cross the event loop. It is reported and the chart goes on.
template <typename F>
void Guard(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("chart: %s", e.what());
    }
}
constexpr int kLegendBox = 10;
constexpr int kLegendLine = 16;
// The legend takes at most this share of the chart's width. Longer entries
// lose their middle, so that the title's start and the value at the end
// stay readable; where only a few characters fit, their end.
constexpr double kLegendShare = 0.3;
constexpr int kLegendFewCharacters = 12;

// Blanks at the end of a legend text draw nothing and take no room.
QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

// The widths of texts in one font, remembered: the axes and the legend
// measure the same texts at every drawing, and measuring shapes the text.
class TextWidths {
public:
    int Of(const QFont& font, const QString& text)
    {
        if (!m_metrics || font != m_font) {
            m_font = font;
            m_metrics.emplace(font);
            m_widths.clear();
        }
        if (const auto it = m_widths.constFind(text); it != m_widths.constEnd())
            return *it;
        if (m_widths.size() >= 4096)
            m_widths.clear();  // texts that change all the time (values in the legend)
        const int width = m_metrics->horizontalAdvance(text);
        m_widths.insert(text, width);
        return width;
    }

private:
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    QHash<QString, int> m_widths;
};

// Labels of date-time axes (days, through the "hh:nn:ss" patterns) and of
// value axes (decimal comma). The step is the smallest that leaves room
// between two labels on the axis as long as it is now, never below the
// axis' increment. A time axis over more than one day adds the date below
// the time; steps of whole days show the date alone.
class AxisTicker : public QCPAxisTicker {
public:
    AxisTicker(const ChartAxis* axis, const QCPAxis* drawn) : m_axis(axis), m_drawn(drawn) {}

protected:
    double getTickStep(const QCPRange& range) override
    {
        m_labels = Labels::Format;
        const double size = range.size();
        if (!(size > 0))
            return 1.0;
        const bool horizontal = m_drawn->orientation() == Qt::Horizontal;
        const QRect area = m_drawn->axisRect()->rect();
        const int length = std::max(horizontal ? area.width() : area.height(), 20);
        const QFontMetrics fm(m_drawn->tickLabelFont());
        const int gap = std::max(2 * fm.averageCharWidth(), 8);
        // Is a step wide enough for its labels?
        auto fits = [&](double step, int labelSize) { return step / size * length >= labelSize + gap; };

        if (!m_axis->DateTime()) {
            // Numbers: 1, 2, 2.5 or 5 times a power of ten.
            const double floorStep = std::max(m_axis->Increment(), 0.0);
            double magnitude = std::pow(10.0, std::floor(std::log10(size / length)));
            for (int guard = 0; guard < 40; magnitude *= 10, ++guard) {
                for (double mantissa : {1.0, 2.0, 2.5, 5.0}) {
                    const double step = mantissa * magnitude;
                    if (step < floorStep * (1 - 1e-9))
                        continue;
                    const int labelSize = horizontal ? std::max(LabelWidth(range.lower, step), LabelWidth(range.upper, step))
                                                     : fm.height();
                    if (fits(step, horizontal ? labelSize : labelSize * 3))
                        return step;
                }
            }
            return size;
        }

        // Date-times: steps in seconds that fall on the clock's and the
        // calendar's whole units.
        static const double kSteps[] = {1,     2,     5,     10,     15,     30,     60,      120,     300,
                                        600,   900,   1800,  3600,   7200,   10800,  21600,   43200,   86400,
                                        172800, 604800, 1209600, 2419200};
        const bool ownDate = m_axis->DateTimeFormat().contains(QLatin1Char('d'), Qt::CaseInsensitive)
                             || m_axis->DateTimeFormat().contains(QLatin1Char('y'), Qt::CaseInsensitive);
        const double tiny = kOneSecond / 1000;
        const bool overDays = std::floor(range.lower + tiny) != std::floor(range.upper - tiny);
        const double floorSeconds = m_axis->Increment() * kSecondsPerDay;
        double seconds = 0;
        for (double s : kSteps) {
            if (s < floorSeconds * (1 - 1e-9))
                continue;
            m_labels = s >= kSecondsPerDay ? Labels::Date
                       : overDays && !ownDate ? Labels::TimeAndDate
                                              : Labels::Format;
            seconds = s;
            if (fits(s / kSecondsPerDay, std::max(LabelWidth(range.lower), LabelWidth(range.upper))))
                return s / kSecondsPerDay;
        }
        // Longer ranges: whole weeks.
        seconds = std::max(seconds, floorSeconds);
        const double needed = (LabelWidth(range.lower) + gap) * size / length;
        return std::max(std::ceil(needed / 7.0) * 7.0, std::ceil(seconds / 604800.0) * 7.0);
    }

    int getSubTickCount(double step) override
    {
        if (!m_axis->DateTime())
            return QCPAxisTicker::getSubTickCount(step);
        const double s = std::round(step * kSecondsPerDay);
        // Sub-ticks on whole units: minutes of an hour, hours of a day, days of a week.
        for (double unit : {604800.0, 86400.0, 3600.0, 600.0, 300.0, 60.0, 10.0, 5.0, 1.0})
            if (s > unit && std::fmod(s, unit) == 0 && s / unit <= 12)
                return int(s / unit) - 1;
        return 0;
    }

    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        if (!m_axis->DateTime())
            return FloatToStr(std::abs(tick) < 1e-12 ? 0.0 : tick);
        return TimeLabel(tick);
    }

private:
    enum class Labels { Format, TimeAndDate, Date };

    QString TimeLabel(double tick) const
    {
        // Ticks are multiples of whole seconds; round away the float noise.
        const double rounded = std::round(tick * kSecondsPerDay * 1000.0) / (kSecondsPerDay * 1000.0);
        const QString date = QStringLiteral("dd.mm.yyyy");
        QString text;
        switch (m_labels) {
        case Labels::Format:
            text = FormatDays(m_axis->DateTimeFormat(), rounded);
            break;
        case Labels::TimeAndDate:
            return FormatDays(m_axis->DateTimeFormat(), rounded) + QLatin1Char('\n') + FormatDays(date, rounded);
        case Labels::Date:
            return FormatDays(date, rounded);
        }
        if (m_axis->LabelsMultiLine())
            text.replace(QLatin1Char(' '), QLatin1Char('\n'));
        return text;
    }

    // The width of the widest line of a label near value.
    int LabelWidth(double value, double numberStep = 0)
    {
        QString text;
        if (m_axis->DateTime()) {
            text = TimeLabel(value);
        } else {
            const double rounded = std::round(value / numberStep) * numberStep;
            // one digit more than the step needs covers the rounding noise
            text = FloatToStr(std::abs(rounded) < 1e-12 ? 0.0 : rounded);
            if (text.size() > 12)
                text = text.left(12);
        }
        int width = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = std::max(width, m_widths.Of(m_drawn->tickLabelFont(), line));
        return width;
    }

    const ChartAxis* m_axis;
    const QCPAxis* m_drawn;
    Labels m_labels = Labels::Format;
    TextWidths m_widths;
};

}  // namespace

// A fast line that also draws the marks of its points.
//
// Where the points are denser than the pixels (a long recording), each
// pixel column is drawn as one vertical stroke from the smallest to the
// largest value that falls into it, joined to the previous column's last
// value: the picture of every point drawn, at the cost of one stroke per
// column. The columns come from a summary of the points (LineSummary) that
// is kept between drawings and takes in appended points; the strokes go
// straight into the image where the painter allows. Sparse points,
// printing and anything but a plain line go through the graph's own
// drawing.
class MarkGraph : public QCPGraph {
public:
    MarkGraph(QCPAxis* key, QCPAxis* value) : QCPGraph(key, value) {}
    ChartSeries* series = nullptr;

protected:
    void draw(QCPPainter* painter) override
    {
        if (!DrawDense(painter))
            QCPGraph::draw(painter);
        if (series && series->MarksVisible() && !data()->isEmpty())
            DrawMarks(painter);
    }

private:
    bool DrawDense(QCPPainter* painter)
    {
        QCPAxis* keys = keyAxis();
        QCPAxis* values = valueAxis();
        if (!series || !keys || !values || painter->modes().testFlag(QCPPainter::pmVectorized) || mLineStyle != lsLine
            || !mScatterStyle.isNone() || mBrush.style() != Qt::NoBrush || keys->orientation() != Qt::Horizontal
            || keys->scaleType() != QCPAxis::stLinear || values->scaleType() != QCPAxis::stLinear
            || mPen.style() == Qt::NoPen || mDataContainer->isEmpty())
            return false;
        const QCPRange range = keys->range();
        const auto begin = mDataContainer->findBegin(range.lower, true);
        const auto end = mDataContainer->findEnd(range.upper, true);
        const qsizetype count = end - begin;
        const int width = keys->axisRect()->width();
        if (width <= 0 || range.size() <= 0 || count < 2 * qsizetype(width))
            return false;

        // Pixels are linear in keys and values.
        const double x0 = keys->coordToPixel(range.lower);
        const double xPerKey = (keys->coordToPixel(range.upper) - x0) / range.size();
        if (!(xPerKey > 0) || !std::isfinite(xPerKey))
            return false;
        const double scale = m_summary.ScaleFor(xPerKey);
        if (!(std::abs(range.lower * scale) < LineSummary::kLimit / 2)
            || !(std::abs(range.upper * scale) < LineSummary::kLimit / 2))
            return false;
        const QCPGraphData* points = &*mDataContainer->constBegin();
        const qsizetype first = begin - mDataContainer->constBegin();
        m_summary.ReserveFor(width);
        m_summary.Update(points, mDataContainer->size(), first, first + count, scale, series->Generation());

        const QCPRange valueRange = values->range();
        LineMapping map;
        map.x0 = x0;
        map.lowerX = range.lower;
        map.pixelsPerX = xPerKey;
        map.y0 = values->coordToPixel(valueRange.lower);
        map.lowerY = valueRange.lower;
        map.pixelsPerY = valueRange.size() > 0 ? (values->coordToPixel(valueRange.upper) - map.y0) / valueRange.size() : 0.0;
        // Values far outside the area are drawn at its edge (the strokes are
        // vertical, so nothing changes but the length of what is clipped).
        const QRect area = keys->axisRect()->rect();
        map.yTop = area.top() - 4.0;
        map.yBottom = area.bottom() + 4.0;
        if (!std::isfinite(map.y0) || !std::isfinite(map.pixelsPerY))
            return false;
        LineStrokes(m_summary, first, first + count, map, m_strokes, m_joins);

        QPen pen = mPen;
        if (qFuzzyCompare(pen.widthF(), 1.0))
            pen.setWidth(0);  // cosmetic: the same look, much faster
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        applyDefaultAntialiasingHint(painter);
        const bool plain = pen.widthF() == 0 && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern;
        if (!plain || !DrawVerticalStrokes(*painter, m_strokes.data(), qsizetype(m_strokes.size()), pen.color()))
            painter->drawLines(m_strokes.data(), int(m_strokes.size()));
        painter->drawLines(m_joins.data(), int(m_joins.size()));
        return true;
    }

    LineSummary m_summary;
    // Kept between drawings: no allocation per drawing.
    std::vector<QLine> m_strokes, m_joins;

    void DrawMarks(QCPPainter* painter)
    {
        const QCPRange keys = keyAxis()->range();
        painter->save();
        if (!series->MarksClip())
            painter->setClipRect(parentPlot()->viewport());
        painter->setFont(parentPlot()->font());
        const QFontMetrics fm(painter->font());
        const QColor back = ChartSeries::FromColorNumber(series->MarksBackColor());
        for (int i : series->IndexesWithin(keys.lower, keys.upper)) {
            QString text;
            Guard([&] { text = series->MarkText(i); });
            if (text.isEmpty())
                continue;
            const QPointF p = coordsToPixels(series->XValue(i), series->YValue(i));
            QRectF box = fm.boundingRect(text);
            box.adjust(-2, -1, 2, 1);
            box.moveCenter(QPointF(p.x(), p.y() - 12 - box.height() / 2));
            painter->setPen(QPen(Qt::black, 0));
            painter->drawLine(p, QPointF(p.x(), box.bottom()));
            painter->setBrush(back);
            painter->drawRect(box);
            painter->drawText(box, Qt::AlignCenter, text);
        }
        painter->restore();
    }
};

// Alternate bands between the labels of the left axis.
class GridBand : public QCPLayerable {
public:
    GridBand(QCustomPlot* plot, const Chart* chart) : QCPLayerable(plot, QStringLiteral("background")), m_chart(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return parentPlot()->axisRect()->rect(); }
    void draw(QCPPainter* painter) override
    {
        if (!m_chart->GridBandActive())
            return;
        const QVector<double> ticks = parentPlot()->yAxis->tickVector();
        const QRect r = parentPlot()->axisRect()->rect();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(230, 230, 230));
        for (int i = 0; i + 1 < ticks.size(); i += 2) {
            const double y1 = parentPlot()->yAxis->coordToPixel(ticks[i]);
            const double y2 = parentPlot()->yAxis->coordToPixel(ticks[i + 1]);
            painter->drawRect(QRectF(r.left(), std::min(y1, y2), r.width(), std::abs(y2 - y1)));
        }
    }

private:
    const Chart* m_chart;
};

// The legend: a title and one line per entry with a check box, the series
// colour and the entry's text, in a fixed-pitch font so that the values
// the windows append line up. When the entries do not fit, a bar of two
// arrows at its foot scrolls them.
class LegendBox : public QCPLayoutElement {
public:
    explicit LegendBox(QCustomPlot* plot) : QCPLayoutElement(plot)
    {
        m_font = QFont(QStringLiteral("Courier"));
        m_font.setStyleHint(QFont::TypeWriter);
        m_font.setPixelSize(13);
        setLayer(QStringLiteral("legend"));
    }

    struct Entry {
        QString text;
        QColor colour;
        bool checked = false;
    };
    void Set(bool visible, const QString& title, std::vector<Entry> entries)
    {
        m_visible = visible;
        m_title = title;
        m_entries = std::move(entries);
    }

    enum Hit { None = -1, ScrollUp = -2, ScrollDown = -3 };
    // The legend index of the entry at pos, or a Hit.
    int HitAt(const QPointF& pos) const
    {
        if (!m_visible || !mRect.contains(pos.toPoint()))
            return None;
        const int y = int(pos.y()) - EntriesTop();
        if (y < 0)
            return None;
        const int row = y / RowHeight();
        if (row < Fitting())
            return First() + row < int(m_entries.size()) ? First() + row : None;
        if (Overflows() && row == Fitting())
            return pos.x() < mRect.center().x() ? ScrollUp : ScrollDown;
        return None;
    }
    // The legend's frame as last drawn; its whole column before that.
    QRect Frame() const { return m_frame.isValid() ? m_frame : mRect; }
    void Scroll(int rows) { m_first = std::max(0, std::min(m_first + rows, int(m_entries.size()) - Fitting())); }
    int Fitting() const
    {
        const int rows = std::max(1, (mRect.bottom() - kLegendPad - EntriesTop()) / RowHeight());
        return rows >= int(m_entries.size()) ? rows : std::max(1, rows - 1);  // the arrow bar takes a row
    }

    QSize minimumOuterSizeHint() const override
    {
        if (!m_visible)
            return QSize(0, 0);
        int w = m_widths.Of(m_font, m_title) + 1;  // the frame's line takes a pixel of its inside
        for (const Entry& e : m_entries)
            w = std::max(w, kLegendBox + kLegendLine + 2 * kLegendPad + 1
                                + m_widths.Of(m_font, WithoutTrailingBlanks(e.text)));
        const int share = int(mParentPlot->viewport().width() * kLegendShare);
        return QSize(std::min(w + 2 * kLegendPad + mMargins.left() + mMargins.right(), share), 0);
    }
    QSize maximumOuterSizeHint() const override
    {
        return QSize(minimumOuterSizeHint().width(), QWIDGETSIZE_MAX);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        if (!m_visible)
            return;
        painter->setFont(m_font);
        const QFontMetrics fm(m_font);
        const int shown = std::min(Fitting(), int(m_entries.size()) - First());
        const int rows = shown + (Overflows() ? 1 : 0);
        const int height = EntriesTop() - mRect.top() + RowHeight() * rows + kLegendPad;
        const QRect frame(mRect.left(), mRect.top(), mRect.width() - 1, std::min(height, mRect.height() - 1));
        m_frame = frame;
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::white);
        painter->drawRect(frame);
        if (!m_title.isEmpty())
            painter->drawText(QRect(frame.left(), mRect.top() + kLegendPad, frame.width(), fm.height()),
                              Qt::AlignHCenter, fm.elidedText(m_title, Qt::ElideRight, frame.width() - 2 * kLegendPad));
        int y = EntriesTop();
        for (int i = First(); i < First() + shown; ++i) {
            const Entry& e = m_entries[size_t(i)];
            const int x = mRect.left() + kLegendPad;
            const int mid = y + RowHeight() / 2;
            const QRect box(x, mid - kLegendBox / 2, kLegendBox, kLegendBox);
            painter->setPen(QPen(Qt::black, 0));
            painter->setBrush(Qt::white);
            painter->drawRect(box);
            if (e.checked) {
                painter->drawLine(QLineF(box.left() + 2, mid, box.left() + 4, box.bottom() - 2));
                painter->drawLine(QLineF(box.left() + 4, box.bottom() - 2, box.right() - 2, box.top() + 2));
            }
            painter->setPen(QPen(e.colour, 2));
            const int lx = box.right() + kLegendPad;
            painter->drawLine(QLineF(lx, mid, lx + kLegendLine, mid));
            painter->setPen(QPen(Qt::black, 0));
            const int tx = lx + kLegendLine + kLegendPad;
            const int room = std::max(mRect.left() + mRect.width() - kLegendPad - tx, 0);
            painter->drawText(QRect(tx, y, room, RowHeight()), Qt::AlignVCenter | Qt::AlignLeft,
                              fm.elidedText(WithoutTrailingBlanks(e.text),
                                            room >= kLegendFewCharacters * fm.averageCharWidth() ? Qt::ElideMiddle
                                                                                                  : Qt::ElideRight,
                                            room));
            y += RowHeight();
        }
        if (Overflows()) {
            const int mid = y + RowHeight() / 2;
            const int q = mRect.width() / 4;
            painter->setPen(Qt::NoPen);
            painter->setBrush(First() > 0 ? Qt::black : Qt::lightGray);
            painter->drawPolygon(QPolygonF({QPointF(mRect.left() + q - 5, mid + 3), QPointF(mRect.left() + q + 5, mid + 3),
                                            QPointF(mRect.left() + q, mid - 3)}));
            painter->setBrush(First() + shown < int(m_entries.size()) ? Qt::black : Qt::lightGray);
            painter->drawPolygon(QPolygonF({QPointF(mRect.right() - q - 5, mid - 3), QPointF(mRect.right() - q + 5, mid - 3),
                                            QPointF(mRect.right() - q, mid + 3)}));
        }
    }

private:
    int RowHeight() const { return QFontMetrics(m_font).height() + 2; }
    int EntriesTop() const
    {
        return mRect.top() + kLegendPad + (m_title.isEmpty() ? 0 : RowHeight() + kLegendPad);
    }
    bool Overflows() const
    {
        return (mRect.bottom() - kLegendPad - EntriesTop()) / RowHeight() < int(m_entries.size());
    }
    // The first entry shown, kept within the entries as they change.
    int First() const { return std::max(0, std::min(m_first, int(m_entries.size()) - Fitting())); }

    QFont m_font;
    mutable TextWidths m_widths;
    bool m_visible = true;
    QString m_title;
    std::vector<Entry> m_entries;
    int m_first = 0;
    QRect m_frame;
};

// The QCustomPlot behind a Chart; it hands the mouse to the Chart and
// swallows the wheel.
class ChartPlot : public QCustomPlot {
public:
    explicit ChartPlot(Chart* chart) : QCustomPlot(chart), m_chart(chart)
    {
        setMouseTracking(true);
        title = new QCPTextElement(this, QString(), QFont(font().family(), 10, QFont::Bold));
        plotLayout()->insertRow(0);
        plotLayout()->addElement(0, 0, title);
        legendBox = new LegendBox(this);
        plotLayout()->addElement(1, 1, legendBox);
        plotLayout()->setColumnStretchFactors({1.0, 0.001});
        band = new GridBand(this, chart);
        rubber = new QRubberBand(QRubberBand::Rectangle, this);
    }

    // The paint buffers for the plot's present size, made and cleared.
    void PrepareBuffers()
    {
        if (width() <= 0 || height() <= 0)
            return;
        setViewport(rect());
        setupPaintBuffers();
    }

    QCPTextElement* title;
    LegendBox* legendBox;
    GridBand* band;
    QRubberBand* rubber;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        Guard([&] { m_chart->HandlePress(e->button(), e->position()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        Guard([&] { m_chart->HandleMove(e->buttons(), e->position()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Guard([&] { m_chart->HandleRelease(e->button(), e->position()); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    // The axes choose their steps from their length: a second pass lays
    // them out with the lengths the first pass gave (after a resize, or
    // when labels or the legend changed width).
    void updateLayout() override
    {
        QCustomPlot::updateLayout();
        QCustomPlot::updateLayout();
    }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
    // QCustomPlot asks for a drawing of itself when it is made. A plot that
    // is hidden by then (on a page not shown yet) would make its buffers
    // for a size it does not have yet: it draws when it shows instead, as
    // the chart's own drawings do.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MetaCall && mReplotQueued && !isVisible()) {
            mReplotQueued = false;
            m_chart->Repaint();
            return true;
        }
        return QCustomPlot::event(e);
    }

private:
    Chart* m_chart;
};

Chart::Chart(QWidget* parent) : QWidget(parent)
{
    m_plot = new ChartPlot(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    setMouseTracking(true);

    m_plot->setNotAntialiasedElements(QCP::aePlottables);
    // Nothing is drawn on the overlay layer (the zoom frame is a widget of
    // its own): drawn with the others, it needs no second window-sized
    // buffer to fill and lay over them on each replot.
    m_plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    m_plot->setAutoAddPlottableToLegend(false);
    m_plot->legend->setVisible(false);
    m_plot->xAxis2->setVisible(false);
    m_plot->yAxis2->setVisible(true);

    m_bottom.reset(new ChartAxis(this, ChartAxis::Kind::Bottom, m_plot->xAxis));
    m_left.reset(new ChartAxis(this, ChartAxis::Kind::Left, m_plot->yAxis));
    m_right.reset(new ChartAxis(this, ChartAxis::Kind::Right, m_plot->yAxis2));
    m_bottom->m_dateTime = true;
    for (ChartAxis* axis : {m_bottom.get(), m_left.get(), m_right.get()}) {
        axis->m_axis->setTicker(QSharedPointer<QCPAxisTicker>(new AxisTicker(axis, axis->m_axis)));
        axis->ApplyLook();
    }
    ApplyLook();

    connect(m_plot, &QCustomPlot::beforeReplot, this, [this] { PrepareDraw(); });
    connect(m_plot, &QCustomPlot::afterReplot, this, [this] {
        ++m_drawCount;
        emit afterDraw();
    });
}

Chart::~Chart()
{
    m_series.clear();  // the graphs go with the plot
}

ChartSeries* Chart::Series(int index) const
{
    return index >= 0 && index < SeriesCount() ? m_series[size_t(index)].get() : nullptr;
}

ChartSeries* Chart::AddSeries()
{
    auto* graph = new MarkGraph(m_plot->xAxis, m_plot->yAxis);
    graph->setAdaptiveSampling(true);
    graph->setLineStyle(QCPGraph::lsLine);
    std::unique_ptr<ChartSeries> series(new ChartSeries(this, graph));
    graph->series = series.get();
    graph->setPen(QPen(series->QtColor(), 1));
    m_series.push_back(std::move(series));
    NotifySeriesChanged();
    Repaint();
    return m_series.back().get();
}

void Chart::RemoveSeries(ChartSeries* series)
{
    const int i = IndexOf(series);
    if (i < 0)
        return;
    for (auto& g : m_groups)
        g->Remove(series);
    if (m_hovered == series)
        m_hovered = nullptr;
    m_plot->removeGraph(series->m_graph);
    m_series.erase(m_series.begin() + i);
    NotifySeriesChanged();
    Repaint();
}

void Chart::RemoveAllSeries()
{
    while (!m_series.empty())
        RemoveSeries(m_series.back().get());
}

int Chart::IndexOf(const ChartSeries* series) const
{
    for (size_t i = 0; i < m_series.size(); ++i)
        if (m_series[i].get() == series)
            return int(i);
    return -1;
}

ChartSeries* Chart::FirstActiveSeries() const
{
    for (const auto& s : m_series)
        if (s->Active())
            return s.get();
    return nullptr;
}

ChartSeriesGroup* Chart::SeriesGroup(int index) const
{
    return index >= 0 && index < SeriesGroupCount() ? m_groups[size_t(index)].get() : nullptr;
}

ChartSeriesGroup* Chart::FindSeriesGroup(const QString& name) const
{
    for (const auto& g : m_groups)
        if (g->Name() == name)
            return g.get();
    return nullptr;
}

ChartSeriesGroup* Chart::AddSeriesGroup(const QString& name)
{
    m_groups.push_back(std::make_unique<ChartSeriesGroup>(name));
    NotifySeriesChanged();
    return m_groups.back().get();
}

void Chart::ClearSeriesGroups()
{
    m_groups.clear();
    NotifySeriesChanged();
}

ChartAxis& Chart::AxisOf(ChartSeries::VerticalAxis axis)
{
    return axis == ChartSeries::VerticalAxis::Left ? *m_left : *m_right;
}

void Chart::SetTitleLines(const QStringList& lines)
{
    m_titleLines = lines;
    Repaint();
}

void Chart::SetFirstTitleLine(const QString& line)
{
    QStringList lines = m_titleLines;
    if (lines.isEmpty())
        lines << line;
    else
        lines[0] = line;
    SetTitleLines(lines);
}

void Chart::SetLegendVisible(bool on)
{
    m_legendVisible = on;
    Repaint();
}

void Chart::SetLegendTitle(const QString& title)
{
    m_legendTitle = title;
    Repaint();
}

void Chart::SetLegendStyle(LegendStyle style)
{
    m_legendStyle = style;
    Repaint();
}

int Chart::LegendCount() const
{
    return int(std::count_if(m_series.begin(), m_series.end(),
                             [](const auto& s) { return s->ShowInLegend(); }));
}

ChartSeries* Chart::SeriesAtLegendIndex(int index) const
{
    if (index < 0)
        return nullptr;
    for (const auto& s : m_series)
        if (s->ShowInLegend() && index-- == 0)
            return s.get();
    return nullptr;
}

QString Chart::LegendText(int index)
{
    ChartSeries* s = SeriesAtLegendIndex(index);
    if (!s)
        return QString();
    QString text = s->Title();
    if (m_legendHook)
        m_legendHook(index, text);
    return text;
}

QRect Chart::LegendRect() const
{
    return m_plot->legendBox->Frame();
}

void Chart::SetGradientVisible(bool on)
{
    m_gradient = on;
    ApplyLook();
    Repaint();
}

void Chart::SetBackWallColor(const QColor& colour)
{
    m_backWall = colour;
    ApplyLook();
    Repaint();
}

void Chart::SetGridBandActive(bool on)
{
    m_gridBand = on;
    Repaint();
}

void Chart::ApplyLook()
{
    if (m_gradient) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(190, 200, 220));
        m_plot->setBackground(QBrush(g));
    } else {
        m_plot->setBackground(QBrush(Qt::white));
    }
    m_plot->axisRect()->setBackground(QBrush(m_backWall));
}

void Chart::ZoomRect(const QRectF& pixels)
{
    if (!m_zoomAllowed)
        return;
    const QRectF r = pixels.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    ChartAxis* axes[] = {m_bottom.get(), m_left.get(), m_right.get()};
    if (!m_zoomed) {
        for (int i = 0; i < 3; ++i) {
            m_unzoomed[2 * i] = axes[i]->m_min;
            m_unzoomed[2 * i + 1] = axes[i]->m_max;
        }
    }
    const double x1 = m_plot->xAxis->pixelToCoord(r.left()), x2 = m_plot->xAxis->pixelToCoord(r.right());
    const double l1 = m_plot->yAxis->pixelToCoord(r.bottom()), l2 = m_plot->yAxis->pixelToCoord(r.top());
    const double r1 = m_plot->yAxis2->pixelToCoord(r.bottom()), r2 = m_plot->yAxis2->pixelToCoord(r.top());
    const double ranges[3][2] = {{std::min(x1, x2), std::max(x1, x2)},
                                 {std::min(l1, l2), std::max(l1, l2)},
                                 {std::min(r1, r2), std::max(r1, r2)}};
    for (int i = 0; i < 3; ++i) {
        axes[i]->m_min = ranges[i][0];
        axes[i]->m_max = ranges[i][1];
    }
    m_zoomed = true;
    emit zoomed();
    Repaint();
}

void Chart::UndoZoom()
{
    if (m_zoomed) {
        ChartAxis* axes[] = {m_bottom.get(), m_left.get(), m_right.get()};
        for (int i = 0; i < 3; ++i) {
            axes[i]->m_min = m_unzoomed[2 * i];
            axes[i]->m_max = m_unzoomed[2 * i + 1];
        }
        m_zoomed = false;
    }
    emit undoZoomed();
    Repaint();
}

Chart::ReadOut Chart::ValuesAt(const QPointF& pos) const
{
    ReadOut r;
    r.x = m_bottom->CalcPosPoint(pos.x());
    r.y1 = m_left->CalcPosPoint(pos.y());
    r.y2 = m_right->CalcPosPoint(pos.y());
    auto within = [](double v, const ChartAxis& a) { return v >= a.Minimum() && v <= a.Maximum(); };
    r.inside = within(r.x, *m_bottom) && within(r.y1, *m_left) && within(r.y2, *m_right);
    return r;
}

void Chart::HandlePress(Qt::MouseButton button, const QPointF& pos)
{
    Guard([&] { emit mousePressed(button, pos); });
    if (button != Qt::LeftButton)
        return;
    if (ToggleLegendEntryAt(pos))
        return;
    if (m_zoomAllowed && m_plot->axisRect()->rect().contains(pos.toPoint())) {
        m_dragging = true;
        m_dragStart = pos;
        m_plot->rubber->setGeometry(QRect(pos.toPoint(), QSize()));
        m_plot->rubber->show();
    }
}

void Chart::HandleMove(Qt::MouseButtons, const QPointF& pos)
{
    if (m_dragging) {
        m_plot->rubber->setGeometry(QRectF(m_dragStart, pos).normalized().toRect());
    } else {
        ChartSeries* near = nullptr;
        for (const auto& s : m_series) {
            if (!s->Active() || s->IsEmpty())
                continue;
            const double d = s->m_graph->selectTest(pos, false);
            if (d >= 0 && d <= m_plot->selectionTolerance()) {
                near = s.get();
                break;
            }
        }
        if (near != m_hovered) {
            m_hovered = near;
            if (near)
                emit seriesMouseEnter(near);
        }
    }
    Guard([&] { emit mouseMoved(pos); });
}

void Chart::HandleRelease(Qt::MouseButton button, const QPointF& pos)
{
    if (button == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        m_plot->rubber->hide();
        const QPointF start = m_dragStart;
        Guard([&] {
            if (pos.x() > start.x() && pos.y() > start.y())
                ZoomRect(QRectF(start, pos).intersected(m_plot->axisRect()->rect()));
            else if (pos.x() < start.x())
                UndoZoom();
        });
    }
    Guard([&] { emit mouseReleased(button, pos); });
    Repaint();
}

bool Chart::ToggleLegendEntryAt(const QPointF& pos)
{
    const int i = m_plot->legendBox->HitAt(pos);
    if (i == LegendBox::ScrollUp || i == LegendBox::ScrollDown) {
        const int page = m_plot->legendBox->Fitting();
        m_plot->legendBox->Scroll(i == LegendBox::ScrollUp ? -page : page);
        m_plot->replot();  // the entries move; the series stay as they are
        return true;
    }
    ChartSeries* s = SeriesAtLegendIndex(i);
    if (!s)
        return false;
    s->SetActive(!s->Active());
    return true;
}

void Chart::NotifySeriesChanged()
{
    emit seriesChanged();
}

void Chart::Repaint()
{
    if (m_drawing || m_repaintQueued)
        return;
    m_repaintQueued = true;
    QMetaObject::invokeMethod(this, [this] { DrawNow(); }, Qt::QueuedConnection);
}

void Chart::DrawNow()
{
    if (!m_repaintQueued || !isVisible())
        return;  // a hidden chart draws when it is shown again
    m_plot->replot(QCustomPlot::rpQueuedRefresh);
}

void Chart::RepaintNow()
{
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

void Chart::PrepareDrawing()
{
    // A hidden chart is not laid out until it shows: its plot takes the
    // chart's size here.
    if (layout())
        layout()->setGeometry(contentsRect());
    m_plot->PrepareBuffers();
}

void Chart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_repaintQueued)
        QMetaObject::invokeMethod(this, [this] { DrawNow(); }, Qt::QueuedConnection);
}

void Chart::PrepareDraw()
{
    m_drawing = true;
    Guard([&] { emit beforeDrawChart(); });
    ApplyAutomaticRanges();
    ApplyRanges();
    // Without a title its row takes no room.
    const bool titled = !m_titleLines.isEmpty();
    m_plot->title->setText(m_titleLines.join(QLatin1Char('\n')));
    m_plot->title->setVisible(titled);
    if (titled && !m_plot->title->layout()) {
        m_plot->plotLayout()->insertRow(0);
        m_plot->plotLayout()->addElement(0, 0, m_plot->title);
    } else if (!titled && m_plot->title->layout()) {
        m_plot->plotLayout()->take(m_plot->title);
        m_plot->plotLayout()->simplify();
    }
    std::vector<LegendBox::Entry> entries;
    const int n = LegendCount();
    for (int i = 0; i < n; ++i) {
        const ChartSeries* s = SeriesAtLegendIndex(i);
        QString text = s->Title();
        Guard([&] { text = LegendText(i); });
        entries.push_back({text, s->QtColor(), s->Active()});
    }
    m_plot->legendBox->Set(m_legendVisible, m_legendTitle, std::move(entries));
    m_drawing = false;
    m_repaintQueued = false;
}

void Chart::ApplyAutomaticRanges()
{
    for (ChartAxis* axis : {m_bottom.get(), m_left.get(), m_right.get()}) {
        const bool autoMin = axis->m_automatic || axis->m_autoMin;
        const bool autoMax = axis->m_automatic || axis->m_autoMax;
        if (!autoMin && !autoMax)
            continue;
        bool found = false;
        double lo = 0, hi = 0;
        for (const auto& s : m_series) {
            if (!s->Active() || s->IsEmpty())
                continue;
            double a, b;
            if (axis == m_bottom.get()) {
                a = s->MinX();
                b = s->MaxX();
            } else if (&AxisOf(s->GetVerticalAxis()) == axis) {
                a = s->MinY();
                b = s->MaxY();
            } else {
                continue;
            }
            lo = found ? std::min(lo, a) : a;
            hi = found ? std::max(hi, b) : b;
            found = true;
        }
        if (!found)
            continue;
        const double newMin = autoMin ? lo : axis->m_min;
        const double newMax = autoMax ? hi : axis->m_max;
        if (newMin <= newMax) {
            axis->m_min = newMin;
            axis->m_max = newMax;
        }
    }
}

void Chart::ApplyRanges()
{
    const QRect area = m_plot->axisRect()->rect();
    for (ChartAxis* axis : {m_bottom.get(), m_left.get(), m_right.get()}) {
        double lo = axis->m_min, hi = axis->m_max;
        if (!(hi - lo > 0)) {
            const double half = (axis->m_dateTime ? kOneSecond : 1.0) / 2;
            lo -= half;
            hi += half;
        }
        const int length = axis == m_bottom.get() ? area.width() : area.height();
        const int room = std::max(length - axis->m_minOffset - axis->m_maxOffset, 10);
        const double perPixel = (hi - lo) / room;
        axis->m_axis->setRange(lo - axis->m_minOffset * perPixel, hi + axis->m_maxOffset * perPixel);
    }
}

QImage Chart::Picture()
{
    const QSize size = width() > 0 && height() > 0 && testAttribute(Qt::WA_Resized) ? this->size() : sizeHint();
    PrepareDraw();
    return m_plot->toPixmap(size.width(), size.height()).toImage();
}

void Chart::SavePicture(const QString& path, PictureFormat format)
{
    const QImage image = Picture();
    // Encoded in memory, then saved whole: a full disk keeps the old file.
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    bool ok = false;
    QString reason;
    switch (format) {
    case PictureFormat::Bmp:
        ok = image.save(&picture, "BMP");
        break;
    case PictureFormat::Jpeg:
        ok = image.convertToFormat(QImage::Format_RGB32).save(&picture, "JPEG", 95);
        break;
    case PictureFormat::Gif:
        ok = GifWriter::Write(image, picture, &reason);
        break;
    }
    if (!ok && reason.isEmpty())
        reason = QStringLiteral("the picture cannot be encoded");
    if (!ok || !SaveWholeFile(path, picture.data(), &reason))
        throw ChartError(QStringLiteral("cannot write %1: %2").arg(path, reason));
}

void Chart::Print(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The chart's fonts are sized in points: at the screen's resolution
    // they keep their size relative to the layout, which is stretched over
    // the page below. Everything is drawn as vectors, so nothing is lost.
    printer.setResolution(logicalDpiX());
    PrintPage(printer, printer.resolution());
}

void Chart::Print(QPdfWriter& pdf)
{
    QPageLayout layout = pdf.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageLayout(layout);
    pdf.setResolution(logicalDpiX());
    PrintPage(pdf, pdf.resolution());
}

void Chart::PrintPage(QPagedPaintDevice& device, int resolution)
{
    QCPPainter painter;
    if (!painter.begin(&device))
        throw ChartError(QStringLiteral("the printer cannot be used"));
    const QRect page = device.pageLayout().fullRectPixels(resolution);
    // Lay the chart out at screen size, stretched over the whole page.
    const int w = std::max(width() > 100 ? width() : sizeHint().width(), 640);
    const int h = std::max(1, int(double(w) * page.height() / std::max(page.width(), 1)));
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setWindow(0, 0, w, h);
    painter.setViewport(page);
    PrepareDraw();
    m_plot->toPainter(&painter, w, h);
    if (!painter.end())
        throw ChartError(QStringLiteral("the print job failed"));
}

}  // namespace tavo

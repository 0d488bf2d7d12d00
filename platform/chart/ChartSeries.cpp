/*
 * Stores one line series in a QCustomPlot graph, whose container keeps points sorted by x, while
 * callers address points in the order they gave them. While x only rises, the container answers
 * every index read. The first point out of order starts separate taken-order copies of x and y,
 * which are used until Clear or a sorted SetPoints. A running low and high y serves MinY and MaxY,
 * labels sit in a map keyed by index, and m_generation rises whenever points drawn earlier may
 * have moved. Every change ends in a coalesced chart repaint.
 */
#include "ChartSeries.h"

#include <algorithm>
#include <cmath>

#include <qcustomplot.h>

#include "Chart.h"
#include "ChartError.h"
#include "platform/Formats.h"
#include "platform/MemoryHints.h"

namespace tavo {

ChartSeries::ChartSeries(Chart* chart, QCPGraph* graph) : m_chart(chart), m_graph(graph) {}

int ChartSeries::Index() const
{
    return m_chart->IndexOf(this);
}

void ChartSeries::Changed(bool listChanged)
{
    // Only changes that the legend or the series list shows raise seriesChanged through the chart;
    // every change repaints.
    if (listChanged)
        m_chart->NotifySeriesChanged();
    m_chart->Repaint();
}

void ChartSeries::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_graph->setName(title);
    Changed(true);
}

QColor ChartSeries::FromColorNumber(int color)
{
    // The number holds red in the low byte, then green, then blue: 0x0000FF gives (255, 0, 0) and
    // 0xFF0000 gives (0, 0, 255).
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void ChartSeries::SetColor(int color)
{
    m_color = color;
    m_graph->setPen(QPen(FromColorNumber(color), 1));
    Changed(true);
}

void ChartSeries::SetVerticalAxis(VerticalAxis axis)
{
    if (axis == m_axis)
        return;
    m_axis = axis;
    m_graph->setValueAxis(axis == VerticalAxis::Left ? m_graph->parentPlot()->yAxis
                                                      : m_graph->parentPlot()->yAxis2);
    // Moving the series to the other axis repaints but does not raise seriesChanged.
    Changed(false);
}

void ChartSeries::SetActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    m_graph->setVisible(on);
    Changed(true);
}

void ChartSeries::SetShowInLegend(bool on)
{
    if (on == m_showInLegend)
        return;
    m_showInLegend = on;
    Changed(true);
}

int ChartSeries::Count() const
{
    return m_graph->data()->size();
}

int ChartSeries::Add(double x, double y, const QString& label)
{
    auto data = m_graph->data();
    const int index = data->size();
    // Example: with points at x 1, 2, 3, Add(1.5) finds 1.5 < 3. So 1, 2, 3 are copied into the
    // taken lists and 1.5 is appended there, the graph holds 1, 1.5, 2, 3, and index 3 is
    // returned.
    if (!m_outOfOrder && index > 0 && x < (data->constEnd() - 1)->key) {
        // The first point out of order: from here on the taken order is
        // kept beside the graph's sorted points.
        m_takenX.reserve(size_t(index) + 1);
        m_takenY.reserve(size_t(index) + 1);
        for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
            m_takenX.push_back(it->key);
            m_takenY.push_back(it->value);
        }
        m_outOfOrder = true;
    }
    // Once the series has switched, every later point goes to the taken lists too, whether in
    // order or not.
    if (m_outOfOrder) {
        m_takenX.push_back(x);
        m_takenY.push_back(y);
    }
    // The last key is the largest x so far, so a plain append leaves the generation alone.
    if (index > 0 && x < (data->constEnd() - 1)->key)
        ++m_generation;  // goes in among the points drawn so far
    data->add(QCPGraphData(x, y));
    TakeValue(y);
    // The label is keyed by the taken index, the one returned; empty labels are not stored.
    if (!label.isEmpty())
        m_labels[index] = label;
    m_chart->Repaint();
    return index;
}

void ChartSeries::SetPoints(const std::vector<double>& xs, const std::vector<double>& ys,
                            const std::vector<QString>& labels)
{
    // The label list may be empty as a whole; otherwise every list must match xs in length. A NaN
    // y is accepted and is only skipped by TakeValue.
    if (xs.size() != ys.size() || (!labels.empty() && labels.size() != xs.size()))
        throw ChartError(QStringLiteral("point lists of different lengths"));
    for (double x : xs)
        if (std::isnan(x))
            throw ChartError(QStringLiteral("a point without an x value"));
    QVector<QCPGraphData> points;
    // The room is the larger of the new count and the Reserve request, so a reservation survives
    // the replacement.
    points.reserve(std::max(qsizetype(xs.size()), qsizetype(m_reserved)));
    AdviseHugePagesFor(points);
    PrefaultFor(points, 0, xs.size());
    points.resize(qsizetype(xs.size()));
    QCPGraphData* out = points.data();
    ForgetValues();
    for (size_t i = 0; i < xs.size(); ++i) {
        out[i] = QCPGraphData(xs[i], ys[i]);
        TakeValue(ys[i]);
    }
    const bool sorted = std::is_sorted(xs.begin(), xs.end());
    // The flag tells the container whether it must sort the points itself.
    m_graph->data()->set(points, sorted);
    ++m_generation;
    // Unsorted input keeps its given order in the taken lists; sorted input needs no taken lists.
    m_outOfOrder = !sorted;
    if (sorted) {
        m_takenX.clear();
        m_takenY.clear();
    } else {
        m_takenX = xs;
        m_takenY = ys;
    }
    m_labels.clear();
    for (size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].isEmpty())
            m_labels.emplace_hint(m_labels.end(), int(i), labels[i]);
    m_chart->Repaint();
}

void ChartSeries::Reserve(int points)
{
    // A negative request counts as 0, and a series already holding that many points is left as it
    // is.
    m_reserved = std::max(points, 0);
    auto data = m_graph->data();
    if (data->size() >= m_reserved)
        return;
    // The graph's list is shared with this one and keeps its room.
    QVector<QCPGraphData> room;
    room.reserve(m_reserved);
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        room.append(*it);
    data->set(room, true);
}

void ChartSeries::CopyPoints(std::vector<double>& xs, std::vector<double>& ys) const
{
    if (m_outOfOrder) {
        xs = m_takenX;
        ys = m_takenY;
        return;
    }
    const auto data = m_graph->data();
    xs.resize(size_t(data->size()));
    ys.resize(size_t(data->size()));
    size_t k = 0;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it, ++k) {
        xs[k] = it->key;
        ys[k] = it->value;
    }
}

void ChartSeries::ForgetValues()
{
    m_haveValues = false;
    m_lowValue = m_highValue = 0;
}

void ChartSeries::TakeValue(double y)
{
    // NaN values never count, so a series whose y values are all NaN reports 0 as both low and
    // high.
    if (std::isnan(y))
        return;
    if (!m_haveValues) {
        m_haveValues = true;
        m_lowValue = m_highValue = y;
        return;
    }
    // The bounds only widen; they are narrowed again only after ForgetValues.
    m_lowValue = std::min(m_lowValue, y);
    m_highValue = std::max(m_highValue, y);
}

void ChartSeries::Clear()
{
    m_graph->data()->clear();
    ForgetValues();
    ++m_generation;
    m_labels.clear();
    m_outOfOrder = false;
    m_takenX.clear();
    m_takenY.clear();
    m_chart->Repaint();
}

static void CheckIndex(const ChartSeries& s, int index)
{
    // An empty series fails for index 0, so MinX, MaxX, MinY and MaxY throw instead of reading
    // nothing.
    if (index < 0 || index >= s.Count())
        throw ChartError(QStringLiteral("list index out of bounds (%1)").arg(index));
}

double ChartSeries::XValue(int index) const
{
    CheckIndex(*this, index);
    // With taken x 1, 2, 3, 1.5, index 3 gives 1.5, while in the graph 1.5 sits at position 1.
    return m_outOfOrder ? m_takenX[size_t(index)] : m_graph->data()->at(index)->key;
}

double ChartSeries::YValue(int index) const
{
    CheckIndex(*this, index);
    return m_outOfOrder ? m_takenY[size_t(index)] : m_graph->data()->at(index)->value;
}

QString ChartSeries::Label(int index) const
{
    auto it = m_labels.find(index);
    return it == m_labels.end() ? QString() : it->second;
}

void ChartSeries::SetLabel(int index, const QString& label)
{
    CheckIndex(*this, index);
    if (label.isEmpty())
        m_labels.erase(index);
    else
        m_labels[index] = label;
    m_chart->Repaint();
}

double ChartSeries::FirstX() const
{
    return XValue(0);
}

double ChartSeries::LastX() const
{
    return XValue(Count() - 1);
}

double ChartSeries::MinX() const
{
    CheckIndex(*this, 0);
    // MinX and MaxX come from the sorted ends. For taken x 1, 2, 3, 1.5, FirstX is 1, LastX is 1.5
    // and MaxX is 3.
    return m_graph->data()->constBegin()->key;
}

double ChartSeries::MaxX() const
{
    CheckIndex(*this, 0);
    return (m_graph->data()->constEnd() - 1)->key;
}

std::vector<int> ChartSeries::IndexesWithin(double lower, double upper) const
{
    std::vector<int> indexes;
    auto data = m_graph->data();
    if (!m_outOfOrder) {
        // Both bounds are inclusive, as in the taken-order branch. While the series is in order,
        // positions in the sorted container equal taken indexes.
        const int first = int(data->findBegin(lower, false) - data->constBegin());
        const int end = int(data->findEnd(upper, false) - data->constBegin());
        for (int i = first; i < end; ++i)
            indexes.push_back(i);
        return indexes;
    }
    for (size_t i = 0; i < m_takenX.size(); ++i)
        if (m_takenX[i] >= lower && m_takenX[i] <= upper)
            indexes.push_back(int(i));
    return indexes;
}

double ChartSeries::MinY() const
{
    CheckIndex(*this, 0);
    return m_lowValue;
}

double ChartSeries::MaxY() const
{
    CheckIndex(*this, 0);
    return m_highValue;
}

int ChartSeries::VisibleCount() const
{
    const ChartAxis& bottom = m_chart->BottomAxis();
    auto data = m_graph->data();
    // Counts points within the axis' own range, without its pixel offsets, from the sorted points
    // in either order.
    auto begin = data->findBegin(bottom.Minimum(), false);
    auto end = data->findEnd(bottom.Maximum(), false);
    return int(end - begin);
}

void ChartSeries::SetMarksVisible(bool on)
{
    m_marksVisible = on;
    m_chart->Repaint();
}

void ChartSeries::SetMarksBackColor(int color)
{
    m_marksBackColor = color;
    m_chart->Repaint();
}

void ChartSeries::SetMarksClip(bool on)
{
    m_marksClip = on;
    m_chart->Repaint();
}

QString ChartSeries::ValueText(int index) const
{
    return FormatFloat(QStringLiteral("#,##0.###"), YValue(index));
}

QString ChartSeries::MarkText(int index)
{
    QString text = Label(index);
    // The label wins; without one the text of the y value is used, and a mark filter on the series
    // may still rewrite it.
    if (text.isEmpty())
        text = ValueText(index);
    if (m_markFilter)
        m_markFilter(*this, index, text);
    return text;
}

}  // namespace tavo

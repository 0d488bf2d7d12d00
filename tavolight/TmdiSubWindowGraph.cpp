// The channel window's graph: axis alignment, the series under the mouse,
// the columns of a read recording.

#include "tavolight/TmdiSubWindow.h"

#include "tavolight/AxisAlignment.h"
#include "tavolight/TfrmMainWindow.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"

#include <QLabel>

namespace tavolight {
namespace {

// The series an alignment looks at: all but the program series, on the
// axis, active, in the legend, with points.
std::vector<SeriesSpan> spansOn(const tavo::Chart& chart, tavo::ChartSeries::VerticalAxis axis)
{
    std::vector<SeriesSpan> spans;
    for (int i = 0; i < chart.SeriesCount() - 1; ++i) {
        const tavo::ChartSeries* s = chart.Series(i);
        SeriesSpan span;
        span.counted = s->GetVerticalAxis() == axis && s->Active() && s->ShowInLegend() && !s->IsEmpty();
        if (span.counted) {
            span.minimum = s->MinY();
            span.maximum = s->MaxY();
        }
        spans.push_back(span);
    }
    return spans;
}

}  // namespace

void TmdiSubWindow::AlignLeftAxis(int windowNumber)
{
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_frame.ChannelWindow(windowNumber);
    if (!w)
        return;
    const std::optional<AxisSpan> a = AlignLeft(spansOn(*w->graDataGraph, tavo::ChartSeries::VerticalAxis::Left));
    if (!a)
        return;
    SetAxisRange(w->graDataGraph->LeftAxis(), a->lower, a->upper);
    w->LoadedAxes[2] = a->upper;
    w->LoadedAxes[3] = a->lower;
    m_frame.cmdSaveZoomClick();
}

void TmdiSubWindow::AlignRightAxis(int windowNumber)
{
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_frame.ChannelWindow(windowNumber);
    if (!w)
        return;
    const std::optional<AxisSpan> a = AlignRight(spansOn(*w->graDataGraph, tavo::ChartSeries::VerticalAxis::Right));
    if (!a)
        return;
    tavo::ChartAxis& right = w->graDataGraph->RightAxis();
    SetAxisRange(right, a->lower, a->upper);
    w->LoadedAxes[4] = right.Maximum();
    w->LoadedAxes[5] = right.Minimum();
    m_frame.cmdSaveZoomClick();
}

void TmdiSubWindow::HookSeriesMouseEnter()
{
    if (m_mouseEnterHooked)
        return;
    m_mouseEnterHooked = true;
    connect(graDataGraph, &tavo::Chart::seriesMouseEnter, this, &TmdiSubWindow::SeriesMouseEnter);
}

void TmdiSubWindow::SeriesMouseEnter(tavo::ChartSeries* series)
{
    if (series && series->Index() < SeriesCount)
        txtSelection->setText(series->Title());
}

void TmdiSubWindow::ApplyFileColumns(const QStringList& titles, const std::vector<quint32>& colours,
                                     const std::vector<bool>& rightAxis, int columns)
{
    tavo::Chart& chart = *graDataGraph;
    for (int i = 0; i < columns && i < kSeriesCount; ++i) {
        tavo::ChartSeries* s = chart.Series(i);
        s->SetTitle(titles.value(i));
        if (size_t(i) < colours.size())
            s->SetColor(int(colours[size_t(i)]));
        if (size_t(i) < rightAxis.size())
            s->SetVerticalAxis(rightAxis[size_t(i)] ? tavo::ChartSeries::VerticalAxis::Right
                                                    : tavo::ChartSeries::VerticalAxis::Left);
    }
    chart.ClearSeriesGroups();
    VisibleGroup = chart.AddSeriesGroup(QStringLiteral("Visible"));
    for (int j = 0; j < kSeriesCount; ++j) {
        tavo::ChartSeries* s = chart.Series(j);
        s->SetXDateTime(true);
        s->Clear();
        // The setpoint and the two temperatures show at once; the other
        // columns wait in the legend.
        const bool inFile = j < 3 || j < columns;
        s->SetActive(j < 3);
        s->SetShowInLegend(inFile);
        if (inFile)
            VisibleGroup->Add(s);
    }
    clbDataGraph->Attach(graDataGraph, QStringLiteral("Visible"));
    HookSeriesMouseEnter();
}

}  // namespace tavolight

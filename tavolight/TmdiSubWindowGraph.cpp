// The channel window's graph: axis alignment, the series under the mouse,
// the columns of a read recording.

#include "tavolight/TmdiSubWindow.h"

#include "tavolight/AxisAlignment.h"

#include "tavolight/CLanguage.h"
#include "tavolight/RecordingCycle.h"
#include "tavolight/WindowTables.h"

#include "recording/RecordingTexts.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace tavolight {
namespace {

// The series an alignment looks at: all but the program series, on the
// axis, active, in the legend, with points.
std::vector<SeriesSpan> spansOn(const tavo::Chart& chart, tavo::ChartSeries::VerticalAxis axis)
{
    // The loop stops one short of SeriesCount, so the last series never yields a span. Every other
    // series yields one, counted or not, so a span's position in the vector equals its series
    // index.
    std::vector<SeriesSpan> spans;
    for (int i = 0; i < chart.SeriesCount() - 1; ++i) {
        const tavo::ChartSeries* s = chart.Series(i);
        SeriesSpan span;
        // A series counts only when all four tests pass. For an uncounted span, minimum and
        // maximum are not set here.
        span.counted = s->GetVerticalAxis() == axis && s->Active() && s->ShowInLegend() && !s->IsEmpty();
        if (span.counted) {
            span.minimum = s->MinY();
            span.maximum = s->MaxY();
        }
        spans.push_back(span);
    }
    return spans;
}

// Fits a value axis to the series drawn on it and keeps the new range
// among the loaded ones (maximum, then minimum); false when no series counts.
bool alignValueAxis(tavo::Chart& chart, tavo::ChartSeries::VerticalAxis side, AxisSet& loaded)
{
    // AlignLeft or AlignRight picks the range from the spans. An empty optional means no span
    // counted, and then neither the axis nor the loaded set is touched.
    const bool left = side == tavo::ChartSeries::VerticalAxis::Left;
    const std::vector<SeriesSpan> spans = spansOn(chart, side);
    const std::optional<AxisSpan> a = left ? AlignLeft(spans) : AlignRight(spans);
    if (!a)
        return false;
    TmdiSubWindow::SetAxisRange(chart.AxisOf(side), a->lower, a->upper);
    // The loaded set is indexed by position: the left axis writes its maximum to 2 and minimum to
    // 3, the right axis to 4 and 5. For example, a right range of 10..80 stores loaded[4] = 80 and
    // loaded[5] = 10.
    const size_t maximum = left ? 2 : 4;
    loaded[maximum] = a->upper;
    loaded[maximum + 1] = a->lower;
    return true;
}

// The notes a series' marks show; every other text (a value, an empty
// label) shows no mark.
const QStringList& eventNotes()
{
    // Built once, on first call. The mark filter compares with contains, so a text must match an
    // entry whole and in the same case. Both spellings of each note are listed, so marks keep
    // showing whichever language wrote them.
    static const QStringList notes{QStringLiteral("Timeout!"), QStringLiteral("Fehler!"), QStringLiteral("Error!"),
                                   QStringLiteral("Neue Datenaufzeichnung!"), QStringLiteral("New data recording!")};
    return notes;
}

const QStringList& recordingNotes()
{
    // The same lists without the two error texts.
    static const QStringList notes{QStringLiteral("Timeout!"), QStringLiteral("Neue Datenaufzeichnung!"),
                                   QStringLiteral("New data recording!")};
    return notes;
}

// HT, V, F, I, TU, TX0, TX1 and AIF show only the time-out and the new
// recording; the others also the error notes.
bool showsErrorNotes(int series)
{
    // Series indices 3 and 7 to 14 return false. Any other index, for example 5, returns true and
    // keeps the error notes as well.
    switch (series) {
    case 3: case 7: case 9: case 10: case 11: case 12: case 13: case 14:
        return false;
    default:
        return true;
    }
}

}  // namespace

// Gives every series below kSeriesCount a mark-text callback that blanks any text not among its
// kept notes.
void TmdiSubWindow::InstallMarkFilters()
{
    for (int i = 0; i < kSeriesCount; ++i) {
        // kept refers to a function-local static list, so capturing it by reference stays valid
        // after this method returns.
        const QStringList& kept = showsErrorNotes(i) ? eventNotes() : recordingNotes();
        const bool setpoint = i == 2;
        graDataGraph->Series(i)->SetOnGetMarkText([&kept, setpoint](tavo::ChartSeries&, int, QString& text) {
            // Only series 2 clears a text that parses as a number. Every other text then goes
            // through the same list check.
            if (setpoint && tavo::ParseFloat(text))
                text.clear();
            else if (!kept.contains(text))
                text.clear();
        });
    }
}

// Shows or hides marks for every series except index 2, following the check box. The setpoint
// series' marks stay as they are.
void TmdiSubWindow::chkErrorClick()
{
    for (int i = 0; i < kSeriesCount; ++i)
        if (i != 2)
            graDataGraph->Series(i)->SetMarksVisible(chkError->isChecked());
}

// Builds one legend line: the title, then the last Y value aligned to a common column, then
// trailing blanks. An index outside the legend returns the bare title.
QString TmdiSubWindow::LegendText(int index, const QString& title)
{
    tavo::Chart& chart = *graDataGraph;
    if (index < 0 || index >= chart.LegendCount())
        return title;
    // The whole title: its values line up behind the longest one.
    const QString text = title;
    // While series 0 has no points, no line shows a value.
    if (chart.Series(0)->IsEmpty())
        return text;
    const tavo::ChartSeries* series = chart.SeriesAtLegendIndex(index);
    if (!series || series->IsEmpty())
        return text;
    // View-only windows show no value, only seven blanks after the title.
    if (ViewOnly)
        return text + QString(7, u' ');
    // The value is the series' last point. A fraction within ±0.01 of a whole number prints
    // without decimals, so 23.004 gives "23" while 23.25 gives "23.25".
    const double v = series->YValue(series->Count() - 1);
    const double fraction = v - std::trunc(v);
    const QString value = fraction > -0.01 && fraction < 0.01 ? tavo::FormatFixed(v, 0) : tavo::FormatFixed(v, 2);
    // LongestSeriesTitle and LegendWidth are filled on first use and not reset in this method, so
    // a title renamed later does not move the column.
    if (LongestSeriesTitle.isEmpty()) {
        for (int i = 0; i < chart.LegendCount(); ++i)
            if (const tavo::ChartSeries* s = chart.SeriesAtLegendIndex(i); s && s->Title().size() > LongestSeriesTitle.size())
                LongestSeriesTitle = s->Title();
    }
    const QString filler = LongestSeriesTitle + QString(8, u' ');
    // LegendWidth becomes the longest title's length plus 8.
    if (LegendWidth == 0)
        LegendWidth = int(filler.size());
    // Example: with LegendWidth 20, a 10-character title and value "23.25", gap = 20 − (10 + 1 +
    // 5) = 4, so the value ends at column 20.
    const int gap = LegendWidth - int(text.size() + 1 + value.size());
    // A value too wide for its column still shows, one blank behind the title.
    return text + u' ' + QString(std::max(gap, 0), u' ') + value + QString(filler.size(), u' ');
}

void TmdiSubWindow::graDataGraphMouseMove(QPointF pos)
{
    // ValuesAt converts the pixel position to axis values. Outside the plot area all three labels
    // show a dash.
    const tavo::Chart::ReadOut r = graDataGraph->ValuesAt(pos);
    if (!r.inside) {
        lblXCoord->setText(QStringLiteral("X: -"));
        lblY1Coord->setText(QStringLiteral("Y1: -"));
        lblY2Coord->setText(QStringLiteral("Y2: -"));
        return;
    }
    // Seconds of a numeric time axis read as numbers.
    lblXCoord->setText(QStringLiteral("X: ") + (NumericTimeAxis ? tavo::FormatFixed(r.x, 2) : tavo::TimeToStr(r.x)));
    // Both value axes are read at the same pointer position, each to two decimals.
    lblY1Coord->setText(QStringLiteral("Y1: ") + tavo::FormatFixed(r.y1, 2));
    lblY2Coord->setText(QStringLiteral("Y2: ") + tavo::FormatFixed(r.y2, 2));
}

// On a left press, saves all six axis limits in DragAxes (maximum before minimum; left, right,
// bottom). graDataGraphBeforeDrawChart restores them after a zoom that leaves too little to see.
void TmdiSubWindow::graDataGraphMouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const tavo::Chart& chart = *graDataGraph;
    // unit is one second on the bottom axis's own scale: 1 on a numeric axis, kOneSecond on a
    // date-time axis.
    const double unit = NumericTimeAxis ? 1.0 : tavo::kOneSecond;
    const tavo::ChartAxis& l = chart.LeftAxis();
    const tavo::ChartAxis& r = chart.RightAxis();
    const tavo::ChartAxis& b = chart.BottomAxis();
    // A snapshot is taken only when the left span exceeds 0.05 and the bottom span exceeds two
    // seconds. A press on an already tiny view keeps the earlier snapshot.
    if (std::abs(l.Maximum() - l.Minimum()) > 0.05 && std::abs(b.Maximum() - b.Minimum()) > 2 * unit)
        DragAxes = {l.Maximum(), l.Minimum(), r.Maximum(), r.Minimum(), b.Maximum(), b.Minimum()};
}

// Runs before each draw but acts only after a release was flagged. It restores when the left span
// is 0.005 or less, the bottom span is two seconds or less, or the first active series shows only
// 2 or 3 points (n = 1 or 2).
void TmdiSubWindow::graDataGraphBeforeDrawChart()
{
    if (!MouseReleased)
        return;
    tavo::Chart& chart = *graDataGraph;
    const tavo::ChartSeries* first = chart.FirstActiveSeries();
    // n is the visible point count minus one, clamped at 0. It is 0 when no series is active.
    const int n = first ? std::max(first->VisibleCount() - 1, 0) : 0;
    const tavo::ChartAxis& l = chart.LeftAxis();
    tavo::ChartAxis& b = chart.BottomAxis();
    const double unit = NumericTimeAxis ? 1.0 : tavo::kOneSecond;
    if (l.Maximum() - l.Minimum() > 0.005 && b.Maximum() - b.Minimum() > 2 * unit && b.Maximum() != b.Minimum()
        && n != 1 && n != 2)
        return;
    // Too little left to see: back to the ranges of the mouse press.
    if (DragAxes[4] == 0 || DragAxes[5] == 0)
        return;
    // Each axis gets its lower limit, then its upper, from the layout filled in
    // graDataGraphMouseDown: bottom [5]/[4], left [1]/[0], right [3]/[2].
    SetAxisRange(b, DragAxes[5], DragAxes[4]);
    SetAxisRange(chart.LeftAxis(), DragAxes[1], DragAxes[0]);
    SetAxisRange(chart.RightAxis(), DragAxes[3], DragAxes[2]);
    // Clearing MouseReleased limits the restore to once per release. Zooming is then allowed
    // again.
    MouseReleased = false;
    chart.SetZoomAllowed(true);
}

// Returns the axes to StoredAxes, which hold bottom max/min at 0/1, left at 2/3 and right at 4/5.
void TmdiSubWindow::graDataGraphUndoZoom()
{
    tavo::Chart& chart = *graDataGraph;
    tavo::ChartAxis& bottom = chart.BottomAxis();
    if (!ViewOnly) {
        Zoomed = false;
        // AutoScaleBeforeZoom decides which time-axis mode comes back. Either automatic maximum,
        // with the time fields locked and the time-window box usable, or a fixed range with the
        // opposite widget states.
        if (AutoScaleBeforeZoom) {
            bottom.SetAutomaticMaximum(true);
            chkAutomaticScale->setChecked(true);
            edTimeMin->setEnabled(false);
            edTimeMax->setEnabled(false);
            chkTimeWindow->setEnabled(true);
        } else {
            bottom.SetAutomaticMaximum(false);
            chkAutomaticScale->setChecked(false);
            edTimeMin->setEnabled(true);
            edTimeMax->setEnabled(true);
            chkTimeWindow->setEnabled(false);
            // The fixed bottom range is restored only when the stored limits differ. Equal limits
            // leave the bottom axis as it is.
            if (StoredAxes[0] != StoredAxes[1])
                SetAxisRange(bottom, StoredAxes[1], StoredAxes[0]);
        }
    } else {
        // A view-only window always restores the stored bottom range and leaves the scale controls
        // alone.
        SetAxisRange(bottom, StoredAxes[1], StoredAxes[0]);
    }
    SetAxisRange(chart.RightAxis(), StoredAxes[5], StoredAxes[4]);
    // In programmer mode the left axis is refitted to the data rather than restored.
    if (ProgrammerMode)
        FitLeftAxis(m_tag);
    else
        SetAxisRange(chart.LeftAxis(), StoredAxes[3], StoredAxes[2]);
    txtZoomWarning->setVisible(false);
    chart.Repaint();
}

// Copies the current axes into the options page: time fields as whole numbers without a mask on a
// numeric axis, else as date-time text under a date mask. Value fields are rounded to two
// decimals. Then refresh is enabled.
void TmdiSubWindow::tabDataOptionsShow()
{
    const tavo::Chart& chart = *graDataGraph;
    const tavo::ChartAxis& b = chart.BottomAxis();
    if (NumericTimeAxis) {
        for (QLineEdit* e : {edTimeMin, edTimeMax})
            e->setInputMask(QString());
        // std::trunc drops the fraction toward zero, so 12.9 shows as 12 and −3.7 as −3.
        edTimeMin->setText(QString::number(static_cast<long long>(std::trunc(b.Minimum()))));
        edTimeMax->setText(QString::number(static_cast<long long>(std::trunc(b.Maximum()))));
    } else {
        for (QLineEdit* e : {edTimeMin, edTimeMax})
            e->setInputMask(QStringLiteral("00.00.0000 00:00:00; "));
        edTimeMin->setText(tavo::DateTimeToStr(b.Minimum()));
        edTimeMax->setText(tavo::DateTimeToStr(b.Maximum()));
    }
    // Rounds to hundredths before converting, so 21.456 shows as 21.46.
    auto rounded = [](double v) { return tavo::FloatToStr(std::round(v * 100.0) / 100.0); };
    edTempMin->setText(rounded(chart.LeftAxis().Minimum()));
    edTempMax->setText(rounded(chart.LeftAxis().Maximum()));
    edPowerMin->setText(rounded(chart.RightAxis().Minimum()));
    edPowerMax->setText(rounded(chart.RightAxis().Maximum()));
    cmdGraphRefresh->setEnabled(true);
}

// Writes the page back into the axes in this order: time, left, right. The first field that does
// not parse shows the message and ends the command; axes already set keep their new ranges. The
// button stays disabled until tabDataOptionsShow enables it again.
void TmdiSubWindow::cmdGraphRefreshClick()
{
    cmdGraphRefresh->setEnabled(false);
    tavo::Chart& chart = *graDataGraph;
    // A field that does not read ends the command, as a conversion error.
    auto notANumber = [this](const QString& text) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionError),
                                tavo::RecordingText(tavo::RecordingTextId::NotANumber, m_host.Language()).arg(text),
                                tavo::MsgIcon::Error, {QStringLiteral("OK")});
    };
    double timeMin = 0, timeMax = 0;
    // A numeric axis parses both time fields as numbers. A date-time axis reads them with
    // ParseDays, minimum first.
    if (NumericTimeAxis) {
        const auto a = tavo::ParseFloat(edTimeMin->text());
        const auto z = tavo::ParseFloat(edTimeMax->text());
        // When both fields fail, the message names the minimum field.
        if (!a || !z)
            return notANumber(!a ? edTimeMin->text() : edTimeMax->text());
        timeMin = *a;
        timeMax = *z;
    } else if (!tavo::ParseDays(edTimeMin->text(), timeMin)) {
        return notANumber(edTimeMin->text());
    } else if (!tavo::ParseDays(edTimeMax->text(), timeMax)) {
        return notANumber(edTimeMax->text());
    }
    SetAxisRange(chart.BottomAxis(), timeMin, timeMax);
    // The left axis takes the temperature fields and the right the power fields. For each axis the
    // minimum field is reported before the maximum.
    const struct { tavo::ChartAxis* axis; QLineEdit* min; QLineEdit* max; } values[] = {
        {&chart.LeftAxis(), edTempMin, edTempMax},
        {&chart.RightAxis(), edPowerMin, edPowerMax},
    };
    for (const auto& v : values) {
        const auto a = tavo::ParseFloat(v.min->text());
        const auto z = tavo::ParseFloat(v.max->text());
        if (!a || !z)
            return notANumber(!a ? v.min->text() : v.max->text());
        SetAxisRange(*v.axis, *a, *z);
    }
    ApplyTimeWindow();
    chart.LeftAxis().SetTitle(edTempAxisLabel->text());
    chart.RightAxis().SetTitle(edPowerAxisLabel->text());
    chart.BottomAxis().SetTitle(edTimeAxisLabel->text());
    // StoredAxes, which undo-zoom returns to, is updated only once series 0 has data.
    if (!chart.Series(0)->IsEmpty())
        StoredAxes = CurrentAxes();
}

void TmdiSubWindow::cmdRenameClick() { clbDataGraph->StartRename(); }

// Works on this window, or on another channel window found by number. A missing window does
// nothing. After a successful alignment the host's save-zoom command runs.
void TmdiSubWindow::AlignLeftAxis(int windowNumber)
{
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_host.ChannelWindow(windowNumber);
    if (w && alignValueAxis(*w->graDataGraph, tavo::ChartSeries::VerticalAxis::Left, w->LoadedAxes))
        m_host.cmdSaveZoomClick();
}

// Same as AlignLeftAxis, for the right axis and loaded positions 4 and 5.
void TmdiSubWindow::AlignRightAxis(int windowNumber)
{
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_host.ChannelWindow(windowNumber);
    if (w && alignValueAxis(*w->graDataGraph, tavo::ChartSeries::VerticalAxis::Right, w->LoadedAxes))
        m_host.cmdSaveZoomClick();
}

// Only series with an index below SeriesCount put their title in txtSelection. A null series or a
// higher index leaves the text unchanged.
void TmdiSubWindow::SeriesMouseEnter(tavo::ChartSeries* series)
{
    if (series && series->Index() < SeriesCount)
        txtSelection->setText(series->Title());
}

// Prepares the graph for a read recording. Titles, colours and axis sides are set for the file's
// columns; then every series is cleared and the "Visible" group that the legend box attaches to is
// rebuilt.
void TmdiSubWindow::ApplyFileColumns(const QStringList& titles, const std::vector<quint32>& colours,
                                     const std::vector<bool>& rightAxis, int columns)
{
    tavo::Chart& chart = *graDataGraph;
    // Stops at the smaller of columns and kSeriesCount. titles.value gives an empty title past the
    // list's end. Shorter colour or side vectors leave the remaining series' colour or axis
    // unchanged.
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
        // Example: with columns = 5, series 0–4 appear in the legend and group, but only 0–2 are
        // active. With columns = 1, series 0–2 still appear.
        s->SetActive(j < 3);
        s->SetShowInLegend(inFile);
        if (inFile)
            VisibleGroup->Add(s);
    }
    // The legend box is attached only after the group is refilled; then HookSeriesMouseEnter runs.
    clbDataGraph->Attach(graDataGraph, QStringLiteral("Visible"));
    HookSeriesMouseEnter();
}

}  // namespace tavolight

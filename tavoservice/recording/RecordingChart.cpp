#include "tavoservice/recording/RecordingChart.h"

#include "platform/chart/Chart.h"
#include "platform/chart/ChartStream.h"

#include <QBuffer>

namespace tavoservice {

QByteArray ChartStreamOf(const tavo::Chart& chart)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tavo::ChartStream::Write(chart, buffer);
    buffer.close();
    return bytes;
}

tavo::ChartSeriesGroup* RecordingChart::ApplyColumns(tavo::Chart& chart, const tavo::CsvRecording& file)
{
    const int count = std::min(file.FileSeriesCount, chart.SeriesCount());
    for (int i = 0; i < count; ++i) {
        tavo::ChartSeries* s = chart.Series(i);
        s->SetTitle(file.Titles.value(i));
        if (file.Marker == '$' && i < static_cast<int>(file.Colours.size())) {
            s->SetColor(static_cast<int>(file.Colours[i]));
            s->SetVerticalAxis(file.RightAxis[i] ? tavo::ChartSeries::VerticalAxis::Right
                                                 : tavo::ChartSeries::VerticalAxis::Left);
        }
    }
    chart.ClearSeriesGroups();
    tavo::ChartSeriesGroup* visible = chart.AddSeriesGroup(QStringLiteral("Visible"));
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        tavo::ChartSeries* s = chart.Series(i);
        s->SetXDateTime(true);
        s->Clear();
        const bool used = i < count;
        s->SetActive(used);
        s->SetShowInLegend(used);
        if (used)
            visible->Add(s);
    }
    return visible;
}

void RecordingChart::AddPoints(tavo::Chart& chart, const tavo::CsvRecording& file, const tavo::TextSource& texts,
                               const std::function<void()>& processEvents)
{
    // The marks once for all series; most rows carry none, and a file
    // without any passes no mark list at all.
    std::vector<QString> labels;
    bool anyLabel = false;
    for (const QString& label : file.Labels)
        if (!tavo::TranslateCsvLabel(label, texts).isEmpty()) {
            anyLabel = true;
            break;
        }
    if (anyLabel) {
        labels.reserve(file.Labels.size());
        for (const QString& label : file.Labels)
            labels.push_back(tavo::TranslateCsvLabel(label, texts));
    }

    constexpr size_t kChunk = 5000;
    const int count = std::min(file.FileSeriesCount, chart.SeriesCount());
    size_t sincePause = 0;
    for (int i = 0; i < count; ++i) {
        const std::vector<double>& ys = file.Y[i];
        // A series that got a value in every row takes the lists as they are.
        if (ys.size() == file.X.size() && !file.HasGaps[size_t(i)]) {
            chart.Series(i)->SetPoints(file.X, ys, labels);
        } else {
            std::vector<double> xs, points;
            std::vector<QString> ls;
            file.SeriesPoints(i, labels, xs, points, ls);
            chart.Series(i)->SetPoints(xs, points, ls);
        }
        sincePause += ys.size();
        if (sincePause >= kChunk && processEvents) {
            processEvents();
            sincePause = 0;
        }
    }
    // The time axis spans series 0; a recording whose clock went back ends
    // before its latest point, so the axis runs from its smallest to its
    // largest x.
    tavo::ChartSeries* first = chart.Series(0);
    if (first && !first->IsEmpty())
        chart.BottomAxis().SetRange(first->MinX(), first->MaxX());
}

}  // namespace tavoservice

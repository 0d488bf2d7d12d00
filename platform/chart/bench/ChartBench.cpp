// Repaint of a full recording window (59 series of 14,400 points: 12 hours
// at 3 s) and of one series of 1,000,000 points, in our chart and in Qt
// Charts with the same data; and the tick that appends one point to each
// of 59 series, with the number of drawings it causes.
//
//   build/platform/chart/bench/chart_bench [--benchmark_filter=...]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <benchmark/benchmark.h>
#include <cmath>

#include "platform/chart/Chart.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr double kStart = 46000.0;
constexpr double kStep = 3.0 / 86400.0;

double Value(int series, int k)
{
    return 20.0 + series + 10.0 * std::sin(k / (200.0 + series)) + (k % 7) * 0.1;
}

void FillOurs(tavo::Chart& chart, int seriesCount, int points)
{
    chart.resize(kWidth, kHeight);
    chart.BottomAxis().SetRange(kStart, kStart + points * kStep);
    chart.LeftAxis().SetRange(-61, 100);
    chart.RightAxis().SetRange(-110, 1000);
    for (int s = 0; s < seriesCount; ++s) {
        tavo::ChartSeries* series = chart.AddSeries();
        series->SetTitle(QString("Series %1").arg(s));
        series->SetColor((s * 0x3F1F7) & 0xFFFFFF);
        std::vector<double> xs(static_cast<size_t>(points)), ys(static_cast<size_t>(points));
        for (int k = 0; k < points; ++k) {
            xs[size_t(k)] = kStart + k * kStep;
            ys[size_t(k)] = Value(s, k);
        }
        series->SetPoints(xs, ys);
    }
}

void FillQtCharts(QChartView& view, int seriesCount, int points)
{
    view.resize(kWidth, kHeight);
    auto* chart = view.chart();
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setRange(kStart, kStart + points * kStep);
    y->setRange(-61, 100);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int s = 0; s < seriesCount; ++s) {
        auto* series = new QLineSeries;
        series->setName(QString("Series %1").arg(s));
        QList<QPointF> data;
        data.reserve(points);
        for (int k = 0; k < points; ++k)
            data.append(QPointF(kStart + k * kStep, Value(s, k)));
        series->replace(data);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

void OursRepaint(benchmark::State& state)
{
    tavo::Chart chart;
    FillOurs(chart, int(state.range(0)), int(state.range(1)));
    chart.show();
    chart.RepaintNow();
    for (auto _ : state)
        chart.RepaintNow();
    state.counters["points"] = double(state.range(0) * state.range(1));
}

void QtChartsRepaint(benchmark::State& state)
{
    QChartView view;
    FillQtCharts(view, int(state.range(0)), int(state.range(1)));
    view.show();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
    state.counters["points"] = double(state.range(0) * state.range(1));
}

// Filling point by point, as a recording or a file reader does, then one
// drawing. (Qt Charts' append took 80 s for the same on this machine, so
// it is not run here.)
void OursFillByAppend(benchmark::State& state)
{
    for (auto _ : state) {
        tavo::Chart chart;
        chart.resize(kWidth, kHeight);
        chart.BottomAxis().SetRange(kStart, kStart + 14400 * kStep);
        for (int s = 0; s < 59; ++s)
            chart.AddSeries();
        for (int k = 0; k < 14400; ++k)
            for (int s = 0; s < 59; ++s)
                chart.Series(s)->Add(kStart + k * kStep, Value(s, k));
        chart.RepaintNow();
    }
}

// The mouse moving over a full recording window: the read-out and the
// series under the cursor are found on every move.
void OursMouseMove(benchmark::State& state)
{
    tavo::Chart chart;
    FillOurs(chart, 59, 14400);
    chart.show();
    chart.RepaintNow();
    QWidget* plot = chart.childAt(kWidth / 3, kHeight / 2);
    int x = 100;
    for (auto _ : state) {
        const QPointF pos(x, kHeight / 2);
        QMouseEvent move(QEvent::MouseMove, pos, plot->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        x = x < 900 ? x + 7 : 100;
    }
}

// One tick of a recording window: a point on each of 59 series, then the
// event loop runs; the chart must draw once.
void OursTick(benchmark::State& state)
{
    tavo::Chart chart;
    FillOurs(chart, 59, int(state.range(0)));
    chart.BottomAxis().SetAutomaticMaximum(true);
    chart.show();
    QApplication::processEvents();
    int k = int(state.range(0));
    const int drawsBefore = chart.DrawCount();
    int ticks = 0;
    for (auto _ : state) {
        for (int s = 0; s < chart.SeriesCount(); ++s)
            chart.Series(s)->Add(kStart + k * kStep, Value(s, k));
        ++k;
        ++ticks;
        QApplication::processEvents();
    }
    state.counters["draws_per_tick"] = double(chart.DrawCount() - drawsBefore) / std::max(ticks, 1);
}

}  // namespace

BENCHMARK(OursRepaint)->Args({59, 14400})->Args({1, 1000000})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(QtChartsRepaint)->Args({59, 14400})->Args({1, 1000000})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OursFillByAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursMouseMove)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTick)->Arg(14400)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Repaint of a full recording window at 1200 x 700 (59 series of 43,200
// points: 12 hours at one point a second; and of 14,400 points: 12 hours at
// 3 s) and of one series of 1,000,000 points, in our chart and in a plain
// QCustomPlot with the same data (adaptive sampling on, the same pens); the
// same after a tick that appends a point to each series and slides the
// time window on, and after a change of scale; and the tick through the
// event loop, with the number of drawings it causes.
//
//   build/platform/chart/bench/chart_bench [--benchmark_filter=...]
//   platform/chart/bench/run-chart-bench   (interleaved repetitions, medians, ratios)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>

#include <qcustomplot.h>

#include "platform/chart/Chart.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 700;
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

// The same data in a plain QCustomPlot: one line graph per series with
// adaptive sampling, 1-pixel pens, lines not antialiased, a date-time axis.
void FillRaw(QCustomPlot& plot, int seriesCount, int points)
{
    plot.resize(kWidth, kHeight);
    plot.setNotAntialiasedElements(QCP::aePlottables);
    plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerDateTime>(new QCPAxisTickerDateTime));
    plot.xAxis->setRange(kStart, kStart + points * kStep);
    plot.yAxis->setRange(-61, 100);
    plot.yAxis2->setVisible(true);
    plot.yAxis2->setRange(-110, 1000);
    for (int s = 0; s < seriesCount; ++s) {
        QCPGraph* graph = plot.addGraph();
        graph->setAdaptiveSampling(true);
        graph->setPen(QPen(tavo::ChartSeries::FromColorNumber((s * 0x3F1F7) & 0xFFFFFF), 1));
        QVector<double> xs(points), ys(points);
        for (int k = 0; k < points; ++k) {
            xs[k] = kStart + k * kStep;
            ys[k] = Value(s, k);
        }
        graph->setData(xs, ys, true);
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

void RawRepaint(benchmark::State& state)
{
    QCustomPlot plot;
    FillRaw(plot, int(state.range(0)), int(state.range(1)));
    plot.show();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    for (auto _ : state)
        plot.replot(QCustomPlot::rpImmediateRefresh);
    state.counters["points"] = double(state.range(0) * state.range(1));
}

// A recording window at full length: each tick appends one point to every
// series and the time window slides on by that point, then the chart is
// redrawn.
void OursTickRepaint(benchmark::State& state)
{
    const int seriesCount = int(state.range(0)), points = int(state.range(1));
    tavo::Chart chart;
    FillOurs(chart, seriesCount, points);
    chart.show();
    chart.RepaintNow();
    int k = points;
    for (auto _ : state) {
        for (int s = 0; s < seriesCount; ++s)
            chart.Series(s)->Add(kStart + k * kStep, Value(s, k));
        ++k;
        chart.BottomAxis().SetRange(kStart + (k - points) * kStep, kStart + k * kStep);
        chart.RepaintNow();
    }
}

void RawTickRepaint(benchmark::State& state)
{
    const int seriesCount = int(state.range(0)), points = int(state.range(1));
    QCustomPlot plot;
    FillRaw(plot, seriesCount, points);
    plot.show();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    int k = points;
    for (auto _ : state) {
        for (int s = 0; s < seriesCount; ++s)
            plot.graph(s)->addData(kStart + k * kStep, Value(s, k));
        ++k;
        plot.xAxis->setRange(kStart + (k - points) * kStep, kStart + k * kStep);
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}

// The worst case for the kept summaries: every drawing at another scale
// (a zoom, a resize), so all points are gone through again.
void OursRescaleRepaint(benchmark::State& state)
{
    const int seriesCount = int(state.range(0)), points = int(state.range(1));
    tavo::Chart chart;
    FillOurs(chart, seriesCount, points);
    chart.show();
    chart.RepaintNow();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        chart.BottomAxis().SetRange(kStart, kStart + points * kStep * (wide ? 1.5 : 1.0));
        chart.RepaintNow();
    }
}

// Filling point by point, as a recording or a file reader does, then one
// drawing.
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

BENCHMARK(OursRepaint)->Args({59, 43200})->Args({59, 14400})->Args({1, 1000000})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RawRepaint)->Args({59, 43200})->Args({59, 14400})->Args({1, 1000000})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OursTickRepaint)->Args({59, 43200})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RawTickRepaint)->Args({59, 43200})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OursRescaleRepaint)->Args({59, 43200})->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(OursFillByAppend)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OursMouseMove)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTick)->Arg(14400)->Unit(benchmark::kMillisecond)->Iterations(50);

// --pictures=DIR: both charts at 59 x 43,200 points as DIR/ours.png and
// DIR/qcustomplot.png, to look at side by side; nothing is timed.
int SavePictures(const QString& dir)
{
    tavo::Chart chart;
    FillOurs(chart, 59, 43200);
    chart.show();
    QCustomPlot plot;
    FillRaw(plot, 59, 43200);
    plot.show();
    const bool saved = chart.Picture().save(dir + "/ours.png") && plot.toPixmap(kWidth, kHeight).save(dir + "/qcustomplot.png");
    return saved ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--pictures=", 11) == 0)
            return SavePictures(QString::fromLocal8Bit(argv[i] + 11));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

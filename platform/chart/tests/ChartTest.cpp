// The chart widget offscreen: series and axis properties, the refused-range
// rule, mark texts through the filter, zoom and undo with their hooks, the
// wheel, the read-out, the legend hook and the coalesced redraw.

#include <cmath>
#include <map>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "platform/DateTime.h"
#include "platform/chart/Chart.h"
#include <qcustomplot.h>

using tavo::Chart;
using tavo::ChartAxis;
using tavo::ChartError;
using tavo::ChartSeries;

namespace {

// A shown chart of 800 x 500 with two series over one minute of a day.
struct ShownChart {
    Chart chart;
    ChartSeries* left = nullptr;
    ChartSeries* right = nullptr;
    const double day = 46000.0;

    ShownChart()
    {
        chart.resize(800, 500);
        chart.BottomAxis().SetRange(day, day + 60 * tavo::kOneSecond);
        chart.LeftAxis().SetRange(-61, 41);
        chart.RightAxis().SetRange(-110, 1000);
        left = chart.AddSeries();
        left->SetTitle("TIntern [°C]");
        right = chart.AddSeries();
        right->SetTitle("Heizung [%]");
        right->SetVerticalAxis(ChartSeries::VerticalAxis::Right);
        for (int s = 0; s <= 60; s += 3) {
            left->Add(day + s * tavo::kOneSecond, 20 + s / 10.0);
            right->Add(day + s * tavo::kOneSecond, 50);
        }
        chart.show();
    }
    bool Ready()
    {
        if (!QTest::qWaitForWindowExposed(&chart))
            return false;
        chart.RepaintNow();
        return true;
    }
    QWidget* Plot() { return chart.childAt(chart.width() / 3, chart.height() / 2); }
    // The pixel of a bottom and a left axis value.
    QPoint At(double x, double yLeft)
    {
        return QPoint(qRound(chart.BottomAxis().CalcPosValue(x)), qRound(chart.LeftAxis().CalcPosValue(yLeft)));
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Plot(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Plot(), to);
        QTest::mouseRelease(Plot(), Qt::LeftButton, {}, to);
    }
};

}  // namespace

class ChartTest : public QObject {
    Q_OBJECT

private slots:
    void colourNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red") << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("blue") << 0xFF0000 << QColor(0, 0, 255);
        QTest::newRow("light yellow") << 0x80FFFF << QColor(255, 255, 128);
        QTest::newRow("steel blue") << 0xB48246 << QColor(70, 130, 180);
    }
    void colourNumbers()
    {
        QFETCH(int, number);
        QFETCH(QColor, colour);
        Chart chart;
        ChartSeries* s = chart.AddSeries();
        s->SetColor(number);
        QCOMPARE(s->Color(), number);
        QCOMPARE(s->QtColor(), colour);
    }

    void seriesProperties()
    {
        Chart chart;
        QSignalSpy changed(&chart, &Chart::seriesChanged);
        ChartSeries* s = chart.AddSeries();
        s->SetTag(303);
        s->SetTitle("V");
        s->SetVerticalAxis(ChartSeries::VerticalAxis::Right);
        s->SetActive(false);
        s->SetShowInLegend(false);
        QCOMPARE(s->Tag(), 303);
        QCOMPARE(s->Title(), QString("V"));
        QCOMPARE(s->GetVerticalAxis(), ChartSeries::VerticalAxis::Right);
        QVERIFY(!s->Active());
        QVERIFY(!s->ShowInLegend());
        QCOMPARE(s->Index(), 0);
        QVERIFY(changed.count() >= 4);  // add, title, active, legend: the check list follows them
        chart.RemoveSeries(s);
        QCOMPARE(chart.SeriesCount(), 0);
    }

    // Points keep the order they were taken in, whatever their x: a clock
    // that goes back (end of daylight saving) must not interleave them.
    // Only the drawing sorts them.
    void pointsKeepTheOrderTheyWereTaken()
    {
        Chart chart;
        chart.resize(600, 400);
        ChartSeries* s = chart.AddSeries();
        s->Add(10, 1, "a");
        s->Add(30, 3, "c");
        QCOMPARE(s->Add(20, 2, "b"), 2);
        QCOMPARE(s->Add(10, 11, "a2"), 3);  // an x already there
        QCOMPARE(s->Add(40, 4), 4);
        const double xs[] = {10, 30, 20, 10, 40};
        const double ys[] = {1, 3, 2, 11, 4};
        const char* labels[] = {"a", "c", "b", "a2", ""};
        QCOMPARE(s->Count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(s->XValue(i), xs[i]);
            QCOMPARE(s->YValue(i), ys[i]);
            QCOMPARE(s->Label(i), QString(labels[i]));
        }
        QCOMPARE(s->FirstX(), 10.0);
        QCOMPARE(s->LastX(), 40.0);
        QCOMPARE(s->MinX(), 10.0);
        QCOMPARE(s->MaxX(), 40.0);
        QCOMPARE(s->MinY(), 1.0);
        QCOMPARE(s->MaxY(), 11.0);
        chart.BottomAxis().SetRange(15, 35);
        QCOMPARE(s->VisibleCount(), 2);
        s->Add(5, 0);
        QCOMPARE(s->LastX(), 5.0);
        QCOMPARE(s->MinX(), 5.0);
        QCOMPARE(s->MaxX(), 40.0);

        // Set at once: the same order, labels with their points.
        s->SetPoints({5, 1, 3}, {50, 10, 30}, {"", "one", ""});
        QCOMPARE(s->XValue(0), 5.0);
        QCOMPARE(s->XValue(1), 1.0);
        QCOMPARE(s->Label(1), QString("one"));
        QCOMPARE(s->Label(0), QString());
        QCOMPARE(s->MinX(), 1.0);
        QCOMPARE(s->MaxX(), 5.0);
        QCOMPARE(s->MinY(), 10.0);
        QCOMPARE(s->MaxY(), 50.0);
        s->Add(6, qQNaN());  // no number: not in the range
        s->Add(7, 40);
        QCOMPARE(s->MinY(), 10.0);
        QCOMPARE(s->MaxY(), 50.0);
        s->SetPoints({5, 1, 3}, {50, 10, 30}, {"", "one", ""});
        QVERIFY_THROWS_EXCEPTION(ChartError, s->SetPoints({1, 2}, {1}));
        QVERIFY_THROWS_EXCEPTION(ChartError, s->SetPoints({1, qQNaN()}, {1, 2}));
        QCOMPARE(s->Count(), 3);  // refused lists leave the points
        QCOMPARE(s->XValue(2), 3.0);

        // After a clear the series takes points in order again.
        s->Clear();
        QVERIFY(s->IsEmpty());
        QVERIFY(s->Labels().empty());
        QVERIFY_THROWS_EXCEPTION(ChartError, s->FirstX());
        QVERIFY_THROWS_EXCEPTION(ChartError, s->LastX());
        QVERIFY_THROWS_EXCEPTION(ChartError, s->MinX());
        QVERIFY_THROWS_EXCEPTION(ChartError, s->YValue(0));
        s->Add(2, 2);
        s->Add(3, 3);
        QCOMPARE(s->XValue(1), 3.0);
        QCOMPARE(s->MinY(), 2.0);  // the cleared points are gone from the range
        QCOMPARE(s->MaxY(), 3.0);
    }

    // Room made for a part's points keeps the points already taken, and
    // lasts through Clear and SetPoints: appending up to it never moves the
    // points (59 series growing past their room on the same tick would copy
    // them all at once).
    void reservedRoomKeepsPointsInPlace()
    {
        Chart chart;
        ChartSeries* s = chart.AddSeries();
        s->Add(10, 1, "a");
        s->Add(5, 2);  // out of order: the taken order is kept apart
        s->Reserve(1000);
        QCOMPARE(s->Count(), 2);
        QCOMPARE(s->XValue(0), 10.0);
        QCOMPARE(s->XValue(1), 5.0);
        QCOMPARE(s->Label(0), QString("a"));
        QCOMPARE(s->MinX(), 5.0);
        QCOMPARE(s->MaxY(), 2.0);

        auto* plot = chart.findChild<QCustomPlot*>();
        QVERIFY(plot && plot->graphCount() == 1);
        const auto first = [&] { return &*plot->graph(0)->data()->constBegin(); };
        const auto appendStaysInPlace = [&](int from, int to) {
            const QCPGraphData* at = first();
            for (int i = from; i < to; ++i)
                s->Add(i, i);
            return first() == at;
        };
        s->Clear();
        s->Add(0, 0);
        QVERIFY(appendStaysInPlace(1, 1000));
        s->SetPoints({0, 1, 2}, {0, 1, 2});
        QVERIFY(appendStaysInPlace(3, 1000));
        QCOMPARE(s->Count(), 1000);
        QCOMPARE(s->YValue(999), 999.0);
    }

    // Marks are drawn at their own points also when the points are not in
    // x order: the mark text of taken index i goes to point i.
    void marksOfPointsTakenOutOfOrder()
    {
        Chart chart;
        chart.resize(600, 400);
        chart.BottomAxis().SetDateTime(false);
        chart.BottomAxis().SetRange(0, 100);
        chart.LeftAxis().SetRange(0, 100);
        ChartSeries* s = chart.AddSeries();
        s->Add(80, 20);
        s->Add(20, 80, "late");
        s->Add(50, 50);
        s->SetMarksVisible(true);
        std::vector<int> asked;
        s->SetOnGetMarkText([&](ChartSeries& series, int index, QString& text) {
            asked.push_back(index);
            if (series.Label(index).isEmpty())
                text.clear();
        });
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QImage picture = chart.Picture();
        QVERIFY(std::find(asked.begin(), asked.end(), 1) != asked.end());
        // A mark box (black frame on the marks' colour) stands above the
        // point of x 20, y 80, and none above the point of x 80, y 20.
        auto boxAbove = [&](double x, double y) {
            const int px = qRound(chart.BottomAxis().CalcPosValue(x));
            const int py = qRound(chart.LeftAxis().CalcPosValue(y));
            const QColor back = ChartSeries::FromColorNumber(s->MarksBackColor());
            for (int dy = 12; dy < 30; ++dy)
                if (picture.pixelColor(px, py - dy) == back)
                    return true;
            return false;
        };
        QVERIFY(boxAbove(20, 80));
        QVERIFY(!boxAbove(80, 20));
        QVERIFY(!boxAbove(50, 50));
    }

    // Far more points than pixels: every single extreme still shows, and a
    // value that is no number leaves a gap, not a hang.
    void denseLinesKeepEveryExtreme()
    {
        Chart chart;
        chart.resize(600, 400);
        chart.SetLegendVisible(false);
        chart.BottomAxis().SetDateTime(false);
        chart.BottomAxis().SetRange(0, 100000);
        chart.LeftAxis().SetRange(-100, 100);
        chart.LeftAxis().SetGridVisible(false);
        chart.BottomAxis().SetGridVisible(false);
        ChartSeries* s = chart.AddSeries();
        s->SetColor(0x0000FF);  // red
        std::vector<double> xs(100000), ys(100000, 0.0);
        for (int k = 0; k < 100000; ++k)
            xs[size_t(k)] = k;
        ys[30000] = 80;   // one point up
        ys[70001] = -80;  // one point down
        for (int k = 50000; k < 52000; ++k)
            ys[size_t(k)] = qQNaN();
        s->SetPoints(xs, ys);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const QImage picture = chart.Picture();
        const QRgb red = qRgb(255, 0, 0);
        auto redNear = [&](double x, double y) {
            const int px = qRound(chart.BottomAxis().CalcPosValue(x));
            const int py = qRound(chart.LeftAxis().CalcPosValue(y));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (picture.pixel(px + dx, py + dy) == red)
                        return true;
            return false;
        };
        QVERIFY(redNear(30000, 80));
        QVERIFY(redNear(70001, -80));
        QVERIFY(redNear(30000, 40));  // the stroke up to it
        QVERIFY(redNear(10000, 0));
        QVERIFY(redNear(90000, 0));
        QVERIFY(!redNear(51000, 0));  // the gap
        QVERIFY(!redNear(20000, 40));
    }

    // A dense line that takes points one after another (a recording
    // running), in a window that slides along and after a point taken out
    // of order (the wall clock went back): each picture is the one a chart
    // given the same points at once draws.
    void denseLineFollowsItsPoints()
    {
        auto make = [](Chart& chart) {
            chart.resize(600, 400);
            chart.SetLegendVisible(false);
            chart.BottomAxis().SetDateTime(false);
            chart.LeftAxis().SetRange(-100, 100);
            ChartSeries* s = chart.AddSeries();
            s->SetColor(0x0000FF);
            chart.show();
            return s;
        };
        // A wave with a spike, noise and now and then a value that is no number.
        auto value = [](int k) {
            return k % 997 == 0 ? qQNaN() : 60 * std::sin(k / 300.0) + (k % 13) - 6 + (k % 4321 == 0 ? 35 : 0);
        };
        Chart live;
        ChartSeries* s = make(live);
        std::vector<double> xs, ys;
        for (int k = 0; k < 20000; ++k) {
            xs.push_back(k);
            ys.push_back(value(k));
        }
        s->SetPoints(xs, ys);
        QVERIFY(QTest::qWaitForWindowExposed(&live));
        auto sameAsFresh = [&](double lower, double upper) {
            live.BottomAxis().SetRange(lower, upper);
            Chart fresh;
            ChartSeries* f = make(fresh);
            std::vector<double> fx, fy;
            for (int i = 0; i < s->Count(); ++i) {
                fx.push_back(s->XValue(i));
                fy.push_back(s->YValue(i));
            }
            f->SetPoints(fx, fy);
            fresh.BottomAxis().SetRange(lower, upper);
            const QImage picture = live.Picture();
            // The line is there at all (red pixels in the plot).
            int red = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    red += picture.pixel(x, y) == qRgb(255, 0, 0);
            return red > 1000 && picture == fresh.Picture();
        };
        QVERIFY(sameAsFresh(0, 30000));
        int k = 20000;
        for (; k < 26000; ++k) {
            s->Add(k, value(k));
            if (k % 1000 == 999)
                QVERIFY2(sameAsFresh(0, 30000), qPrintable(QString::number(k)));
        }
        // The window slides by less and by more than a pixel, then on for
        // long, leaving many summarised points behind.
        for (const double lower : {6000.0, 6010.0, 6100.0, 9000.0, 60000.0, 120000.0, 180000.0}) {
            for (; k < lower + 20000; ++k)
                s->Add(k, value(k));
            QVERIFY2(sameAsFresh(lower, lower + 20000), qPrintable(QString::number(lower)));
        }
        s->Add(k - 5000.5, 90);
        QVERIFY(sameAsFresh(k - 20000, k));
    }

    void refusedRanges_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("maximumRefused");  // maximum first, as the windows do
        QTest::addColumn<bool>("rangeRefused");    // SetRange, with the other order as fallback
        // The axis starts at -61 .. 41.
        QTest::newRow("wider") << -100.0 << 100.0 << false << false;
        QTest::newRow("narrower") << 0.0 << 10.0 << false << false;
        QTest::newRow("wholly below") << -200.0 << -100.0 << true << false;
        QTest::newRow("wholly above") << 100.0 << 200.0 << false << false;
        QTest::newRow("maximum on the minimum") << -70.0 << -61.0 << false << false;
        QTest::newRow("empty range") << 5.0 << 5.0 << false << false;
        QTest::newRow("minimum above maximum") << 10.0 << -10.0 << false << true;
    }
    void refusedRanges()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, maximumRefused);
        QFETCH(bool, rangeRefused);
        Chart chart;
        ChartAxis& axis = chart.LeftAxis();
        axis.SetRange(-61, 41);
        bool refused = false;
        try {
            axis.SetMaximum(max);
        } catch (const ChartError&) {
            refused = true;
        }
        QCOMPARE(refused, maximumRefused);
        if (refused)
            QCOMPARE(axis.Maximum(), 41.0);

        axis.SetRange(-61, 41);
        if (rangeRefused) {
            QVERIFY_THROWS_EXCEPTION(ChartError, axis.SetRange(min, max));
        } else {
            axis.SetRange(min, max);
            QCOMPARE(axis.Minimum(), min);
            QCOMPARE(axis.Maximum(), max);
        }
    }

    void markTexts_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unfiltered");
        QTest::addColumn<QString>("filtered");
        // The filter keeps "Timeout!" only, as the windows' filters do with
        // their event labels.
        QTest::newRow("kept label") << "Timeout!" << 1.0 << "Timeout!" << "Timeout!";
        QTest::newRow("other label") << "Fehler!" << 1.0 << "Fehler!" << "";
        QTest::newRow("value, decimal comma") << "" << 23.5 << "23,5" << "";
        QTest::newRow("value, three decimals, no grouping") << "" << 1234.56789 << "1234,568" << "";
    }
    void markTexts()
    {
        QFETCH(QString, label);
        QFETCH(double, value);
        QFETCH(QString, unfiltered);
        QFETCH(QString, filtered);
        Chart chart;
        ChartSeries* s = chart.AddSeries();
        s->Add(1, value, label);
        QCOMPARE(s->MarkText(0), unfiltered);
        ChartSeries* seen = nullptr;
        int seenIndex = -1;
        s->SetOnGetMarkText([&](ChartSeries& series, int index, QString& text) {
            seen = &series;
            seenIndex = index;
            if (text != "Timeout!")
                text.clear();
        });
        QCOMPARE(s->MarkText(0), filtered);
        QCOMPARE(seen, s);
        QCOMPARE(seenIndex, 0);
    }

    // Marks are drawn with the texts the filter leaves: a red mark box
    // appears only for a kept label.
    void marksDrawnThroughFilter()
    {
        Chart chart;
        chart.resize(600, 400);
        chart.BottomAxis().SetDateTime(false);
        chart.BottomAxis().SetRange(0, 10);
        chart.LeftAxis().SetRange(0, 10);
        ChartSeries* s = chart.AddSeries();
        s->SetColor(0x000000);
        s->Add(5, 5, "Timeout!");
        s->SetMarksBackColor(0x0000FF);  // red
        s->SetMarksVisible(true);
        auto redPixels = [&] {
            const QImage image = chart.Picture();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == qRgb(255, 0, 0);
            return n;
        };
        QVERIFY(redPixels() > 20);
        s->SetOnGetMarkText([](ChartSeries&, int, QString& text) { text.clear(); });
        QCOMPARE(redPixels(), 0);
        s->SetOnGetMarkText(nullptr);
        s->SetMarksVisible(false);
        QCOMPARE(redPixels(), 0);
    }

    void legendTexts()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        a->SetTitle("A");
        ChartSeries* hidden = chart.AddSeries();
        hidden->SetTitle("not listed");
        hidden->SetShowInLegend(false);
        ChartSeries* b = chart.AddSeries();
        b->SetTitle("B");
        QCOMPARE(chart.LegendCount(), 2);
        QCOMPARE(chart.SeriesAtLegendIndex(0), a);
        QCOMPARE(chart.SeriesAtLegendIndex(1), b);
        QCOMPARE(chart.SeriesAtLegendIndex(2), nullptr);
        QCOMPARE(chart.SeriesAtLegendIndex(-1), nullptr);
        QCOMPARE(chart.LegendText(1), QString("B"));
        chart.SetOnGetLegendText([&](int index, QString& text) {
            text = text + QString(4, ' ') + QString::number(index);
        });
        QCOMPARE(chart.LegendText(0), QString("A    0"));
        QCOMPARE(chart.LegendText(1), QString("B    1"));
        QCOMPARE(chart.LegendText(5), QString());
    }

    void zoomAndUndo()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        Chart& chart = w.chart;
        const QPoint from = w.At(w.day + 15 * tavo::kOneSecond, 30);
        const QPoint to = w.At(w.day + 45 * tavo::kOneSecond, 0);
        const double expected[] = {chart.BottomAxis().CalcPosPoint(from.x()), chart.BottomAxis().CalcPosPoint(to.x()),
                                   chart.LeftAxis().CalcPosPoint(to.y()), chart.LeftAxis().CalcPosPoint(from.y()),
                                   chart.RightAxis().CalcPosPoint(to.y()), chart.RightAxis().CalcPosPoint(from.y())};
        QStringList order;
        double seen[6] = {};
        connect(&chart, &Chart::mousePressed, this, [&] { order << "press"; });
        connect(&chart, &Chart::mouseReleased, this, [&] { order << "release"; });
        connect(&chart, &Chart::beforeDrawChart, this, [&] { order << "draw"; });
        connect(&chart, &Chart::undoZoomed, this, [&] { order << "undo"; });
        connect(&chart, &Chart::zoomed, this, [&] {
            order << "zoom";
            seen[0] = chart.BottomAxis().Minimum();
            seen[1] = chart.BottomAxis().Maximum();
            seen[2] = chart.LeftAxis().Minimum();
            seen[3] = chart.LeftAxis().Maximum();
            seen[4] = chart.RightAxis().Minimum();
            seen[5] = chart.RightAxis().Maximum();
        });

        order.clear();
        w.Drag(from, to);
        QTRY_VERIFY(order.contains("draw"));
        // The hook sees the new ranges; the release comes after the zoom and
        // the drawing after both, so a check before drawing sees them.
        QCOMPARE(order, QStringList({"press", "zoom", "release", "draw"}));
        for (int i = 0; i < 6; ++i)
            QVERIFY2(qAbs(seen[i] - expected[i]) < 1e-9 * qMax(1.0, qAbs(expected[i])), qPrintable(QString::number(i)));
        QVERIFY(chart.IsZoomed());
        QCOMPARE(chart.BottomAxis().Minimum(), seen[0]);

        // A second rectangle zooms further; undo returns to the ranges before
        // the first.
        const double firstMinimum = seen[0];
        w.Drag(w.At(seen[0] + 2 * tavo::kOneSecond, 20), w.At(seen[1] - 2 * tavo::kOneSecond, 10));
        QVERIFY(chart.BottomAxis().Minimum() > firstMinimum);
        order.clear();
        w.Drag(to, from);
        QCOMPARE(order.mid(0, 3), QStringList({"press", "undo", "release"}));
        QVERIFY(!chart.IsZoomed());
        QCOMPARE(chart.BottomAxis().Minimum(), w.day);
        QCOMPARE(chart.LeftAxis().Maximum(), 41.0);
        QCOMPARE(chart.RightAxis().Minimum(), -110.0);

        // Zooming switched off: a drag changes nothing.
        chart.SetZoomAllowed(false);
        QSignalSpy zooms(&chart, &Chart::zoomed);
        w.Drag(from, to);
        QCOMPARE(zooms.count(), 0);
        QCOMPARE(chart.LeftAxis().Minimum(), -61.0);
    }

    void hookMaySetRangesOnUndo()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        connect(&w.chart, &Chart::undoZoomed, this, [&] { w.chart.LeftAxis().SetRange(-5, 5); });
        w.Drag(w.At(w.day + 10 * tavo::kOneSecond, 30), w.At(w.day + 50 * tavo::kOneSecond, 0));
        w.Drag(w.At(w.day + 50 * tavo::kOneSecond, 0), w.At(w.day + 10 * tavo::kOneSecond, 30));
        QCOMPARE(w.chart.LeftAxis().Minimum(), -5.0);
        QCOMPARE(w.chart.LeftAxis().Maximum(), 5.0);
    }

    // A hook's error does not cross the event loop: the zoom stands, the
    // release is still reported and the chart draws on.
    void hookErrorsStayInside()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        connect(&w.chart, &Chart::zoomed, this, [&] { w.chart.LeftAxis().SetMaximum(-1000); });
        connect(&w.chart, &Chart::beforeDrawChart, this, [&] { throw ChartError("in the drawing"); });
        w.left->SetOnGetMarkText([](ChartSeries&, int, QString&) { throw ChartError("in a mark"); });
        w.left->SetMarksVisible(true);
        w.chart.SetOnGetLegendText([](int, QString&) { throw ChartError("in the legend"); });
        QSignalSpy released(&w.chart, &Chart::mouseReleased);
        const int draws = w.chart.DrawCount();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("chart: .*"));
        w.Drag(w.At(w.day + 10 * tavo::kOneSecond, 30), w.At(w.day + 50 * tavo::kOneSecond, 0));
        QCOMPARE(released.count(), 1);
        QVERIFY(w.chart.IsZoomed());
        QTRY_VERIFY(w.chart.DrawCount() > draws);
    }

    void wheelIsSwallowed()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        const QPoint p = w.At(w.day + 30 * tavo::kOneSecond, 0);
        QWheelEvent wheel(p, w.Plot()->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.Plot(), &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(w.chart.BottomAxis().Minimum(), w.day);
        QCOMPARE(w.chart.LeftAxis().Minimum(), -61.0);
        QVERIFY(!w.chart.IsZoomed());
    }

    void readOutAndHover()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        const QPoint p = w.At(w.day + 30 * tavo::kOneSecond, 0);
        Chart::ReadOut r = w.chart.ValuesAt(p);
        QVERIFY(r.inside);
        QVERIFY(qAbs(r.x - (w.day + 30 * tavo::kOneSecond)) < tavo::kOneSecond);
        QVERIFY(qAbs(r.y1) < 0.5);
        QVERIFY(r.y2 >= -110 && r.y2 <= 1000);
        // Over the legend, right of the plot, the bottom value is beyond
        // the axis.
        QVERIFY(!w.chart.ValuesAt(QPoint(w.chart.width() - 5, p.y())).inside);

        QSignalSpy entered(&w.chart, &Chart::seriesMouseEnter);
        QSignalSpy moved(&w.chart, &Chart::mouseMoved);
        QTest::mouseMove(w.Plot(), w.At(w.day + 30 * tavo::kOneSecond, -40));
        QCOMPARE(entered.count(), 0);
        QTest::mouseMove(w.Plot(), w.At(w.day + 30 * tavo::kOneSecond, 23));
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).value<ChartSeries*>(), w.left);
        QVERIFY(moved.count() >= 2);
    }

    void legendEntrySwitchesSeries()
    {
        ShownChart w;
        QVERIFY(w.Ready());
        // Find the first legend line: the first row right of the plot where
        // a press switches a series.
        const int x = w.chart.width() - 20;
        for (int y = 0; y < w.chart.height() && w.left->Active(); y += 2)
            QTest::mouseClick(w.Plot(), Qt::LeftButton, {}, QPoint(x, y));
        QVERIFY(!w.left->Active());
        QVERIFY(w.right->Active());
        QVERIFY(!w.chart.IsZoomed());
    }

    // A legend of short entries is as wide as its title: the title is
    // drawn whole (4 pixels inside the frame on each side).
    void legendFitsItsTitle()
    {
        for (const char* title : {"Wertereihen", "Value series"}) {
            Chart chart;
            chart.resize(700, 400);
            chart.AddSeries()->SetTitle("K1");
            chart.AddSeries()->SetTitle("K2");
            chart.SetLegendTitle(QString::fromLatin1(title));
            chart.show();
            QVERIFY(QTest::qWaitForWindowExposed(&chart));
            chart.RepaintNow();
            QFont font(QStringLiteral("Courier"));
            font.setStyleHint(QFont::TypeWriter);
            font.setPixelSize(13);
            const QFontMetrics fm(font);
            const QRect frame = chart.LegendRect();
            QCOMPARE(fm.elidedText(QString::fromLatin1(title), Qt::ElideRight, frame.width() - 2 * 4),
                     QString::fromLatin1(title));
        }
    }

    // 59 entries do not fit into a 400 pixel high legend: its arrow bar
    // pages to the entries below.
    void legendScrolls()
    {
        Chart chart;
        chart.resize(700, 400);
        std::vector<ChartSeries*> series;
        for (int i = 0; i < 59; ++i) {
            series.push_back(chart.AddSeries());
            series.back()->SetTitle(QString("Reihe %1").arg(i));
        }
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.RepaintNow();
        QWidget* plot = chart.childAt(chart.width() - 10, chart.height() / 2);
        const int x = chart.width() - 10;
        auto toggledAt = [&](int y) -> int {  // the series a click switched, or -1
            std::vector<bool> before;
            for (ChartSeries* s : series)
                before.push_back(s->Active());
            QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(x, y));
            for (size_t i = 0; i < series.size(); ++i)
                if (series[i]->Active() != before[i]) {
                    series[i]->SetActive(before[i]);
                    chart.RepaintNow();
                    return int(i);
                }
            return -1;
        };
        // From the top down: the first entry, the second, then the last
        // shown; below it the arrow bar, its right arrow paging down.
        int yFirst = 0;
        while (yFirst < chart.height() && toggledAt(yFirst) != 0)
            ++yFirst;
        QVERIFY(yFirst < chart.height());
        int ySecond = yFirst;
        while (ySecond < chart.height() && toggledAt(ySecond) != 1)
            ++ySecond;
        const int row = ySecond - yFirst;
        QVERIFY(row > 5);
        int yLast = yFirst, last = 0;
        for (int next; (next = toggledAt(yLast + row)) >= 0; yLast += row)
            last = next;
        // That last click, one row below the last entry, hit the arrow.
        QVERIFY(last > 5 && last < 58);
        QCOMPARE(toggledAt(yFirst), last + 1);
    }

    // One point on each of 59 series makes one drawing, not 59; a hidden
    // chart draws when it is shown again, and one made hidden draws first
    // when it shows.
    void appendsDrawOnce()
    {
        Chart chart;
        chart.resize(800, 500);
        QTest::qWait(20);
        QCOMPARE(chart.DrawCount(), 0);
        std::vector<ChartSeries*> series;
        for (int i = 0; i < 59; ++i)
            series.push_back(chart.AddSeries());
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(chart.DrawCount() > 0);
        for (int settled = -1; settled != chart.DrawCount();) {  // the window's own first drawings
            settled = chart.DrawCount();
            QTest::qWait(50);
        }
        for (int tick = 1; tick <= 3; ++tick) {
            const int before = chart.DrawCount();
            for (ChartSeries* s : series)
                s->Add(tick, tick);
            QTRY_COMPARE(chart.DrawCount(), before + 1);
            QTest::qWait(20);
            QCOMPARE(chart.DrawCount(), before + 1);
        }
        chart.hide();
        const int hidden = chart.DrawCount();
        for (ChartSeries* s : series)
            s->Add(10, 10);
        QTest::qWait(20);
        QCOMPARE(chart.DrawCount(), hidden);
        chart.show();
        QTRY_COMPARE(chart.DrawCount(), hidden + 1);
    }

    void automaticRanges()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        ChartSeries* b = chart.AddSeries();
        ChartSeries* off = chart.AddSeries();
        b->SetVerticalAxis(ChartSeries::VerticalAxis::Right);
        off->SetActive(false);
        a->Add(100, 5);
        a->Add(200, -5);
        a->Add(150, 0);  // taken after a later point: the range still ends at 200
        b->Add(150, 500);
        off->Add(1000, 1000);
        chart.BottomAxis().SetRange(0, 1);
        chart.BottomAxis().SetAutomaticMaximum(true);
        chart.LeftAxis().SetAutomatic(true);
        chart.RightAxis().SetRange(-110, 1000);
        chart.RepaintNow();
        QCOMPARE(chart.BottomAxis().Minimum(), 0.0);
        QCOMPARE(chart.BottomAxis().Maximum(), 200.0);  // the inactive series does not count
        QCOMPARE(chart.LeftAxis().Minimum(), -5.0);
        QCOMPARE(chart.LeftAxis().Maximum(), 5.0);
        QCOMPARE(chart.RightAxis().Maximum(), 1000.0);
    }

    void seriesGroups()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        ChartSeries* b = chart.AddSeries();
        tavo::ChartSeriesGroup* visible = chart.AddSeriesGroup("Visible");
        visible->Add(a);
        visible->Add(a);
        QCOMPARE(chart.FindSeriesGroup("Visible"), visible);
        QCOMPARE(visible->Series().size(), 1);
        QVERIFY(!visible->Contains(b));
        chart.RemoveSeries(a);
        QVERIFY(visible->Series().isEmpty());
        chart.ClearSeriesGroups();
        QCOMPARE(chart.SeriesGroupCount(), 0);
    }

    // The print look and the screen look differ in what the page shows:
    // gradient, back wall and grid band.
    void looks()
    {
        Chart chart;
        chart.resize(600, 400);
        chart.BottomAxis().SetDateTime(false);
        chart.BottomAxis().SetRange(0, 10);
        chart.LeftAxis().SetRange(0, 10);
        chart.LeftAxis().SetGridVisible(false);
        chart.BottomAxis().SetGridVisible(false);
        const QImage plain = chart.Picture();
        const QPoint corner(2, plain.height() - 2);
        const QPoint inside(qRound(chart.BottomAxis().CalcPosValue(5)), qRound(chart.LeftAxis().CalcPosValue(0.5)));
        QCOMPARE(plain.pixel(corner), qRgb(255, 255, 255));
        QCOMPARE(plain.pixel(inside), qRgb(255, 255, 255));

        chart.SetGradientVisible(true);
        chart.SetBackWallColor(QColor(255, 255, 200));
        chart.SetGridBandActive(true);
        const QImage screen = chart.Picture();
        QVERIFY(screen.pixel(corner) != qRgb(255, 255, 255));
        QVERIFY(screen.pixel(inside) != qRgb(255, 255, 200));  // the lowest band is shaded
        const QPoint unshaded(inside.x(), qRound(chart.LeftAxis().CalcPosValue(2.5)));
        QCOMPARE(screen.pixel(unshaded), qRgb(255, 255, 200));
    }

    void dateTimeLabels()
    {
        Chart chart;
        chart.resize(800, 500);
        chart.BottomAxis().SetRange(46000.0, 46000.0 + 60 * tavo::kOneSecond);
        chart.BottomAxis().SetTitle("Zeit in hh:mm:ss");
        QVERIFY(!chart.Picture().isNull());
        QCOMPARE(tavo::FormatDays(chart.BottomAxis().DateTimeFormat(), 46000.0 + 5 * tavo::kOneSecond),
                 QString("00:00:05"));
    }

    // The time axis chooses its step from its width and its range: the
    // labels never overlap, whether the window is tiled or not, and a
    // range over more than one day shows the date.
    void timeLabelsFitTheAxis_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("span");
        QTest::addColumn<bool>("dates");
        const double day = 46000.0;
        struct Range {
            const char* name;
            double start, span;
            bool dates;
        };
        const Range ranges[] = {
            {"one minute", day + 0.5, 1.0 / 1440, false},
            {"fifteen minutes", day + 0.68, 15.0 / 1440, false},
            {"twelve hours", day + 0.25, 0.5, false},
            {"twelve hours over midnight", day + 0.75, 0.5, true},
            {"three days", day + 0.5, 3.0, true},
            {"forty days", day, 40.0, true},
        };
        for (int width : {300, 450, 700, 1400})
            for (const Range& r : ranges)
                QTest::addRow("%d px, %s", width, r.name) << width << r.start << r.span << r.dates;
    }

    void timeLabelsFitTheAxis()
    {
        QFETCH(int, width);
        QFETCH(double, start);
        QFETCH(double, span);
        QFETCH(bool, dates);
        Chart chart;
        chart.resize(width, 300);
        for (int i = 0; i < 20; ++i)
            chart.AddSeries()->SetTitle(QString("TIntern [°C] %1").arg(i));
        chart.BottomAxis().SetIncrement(3 * tavo::kOneSecond);
        chart.BottomAxis().SetRange(start, start + span);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.RepaintNow();

        const std::vector<ChartAxis::Tick> ticks = chart.BottomAxis().Ticks();
        // A narrow chart may have room for one date only.
        QVERIFY2(ticks.size() >= (width < 700 ? 1u : 2u), qPrintable(QString::number(ticks.size())));
        const QFontMetrics fm(chart.BottomAxis().LabelFont());
        auto widthOf = [&](const QString& label) {
            int w = 0;
            for (const QString& line : label.split('\n'))
                w = std::max(w, fm.horizontalAdvance(line));
            return w;
        };
        const QRegularExpression date(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}"));
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        for (size_t i = 0; i < ticks.size(); ++i) {
            const QString& label = ticks[i].label;
            QVERIFY2(label.contains(date) == dates, qPrintable(label));
            if (!dates)
                QVERIFY2(label.contains(time), qPrintable(label));
            if (i == 0)
                continue;
            QVERIFY(ticks[i].value - ticks[i - 1].value >= 3 * tavo::kOneSecond * (1 - 1e-9));
            const double apart = chart.BottomAxis().CalcPosValue(ticks[i].value)
                                 - chart.BottomAxis().CalcPosValue(ticks[i - 1].value);
            const double needed = (widthOf(ticks[i - 1].label) + widthOf(label)) / 2.0 + 4;
            QVERIFY2(apart >= needed, qPrintable(QString("%1 and %2: %3 px apart, %4 needed")
                                                     .arg(ticks[i - 1].label, label)
                                                     .arg(apart)
                                                     .arg(needed)));
        }
    }

    // A legend of long entries (a recording window pads its values into
    // a column) takes no more than a share of the chart; short entries
    // keep a narrow legend.
    void legendKeepsToItsShare_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("longEntries");
        for (int width : {400, 700, 1400}) {
            QTest::addRow("%d px, long entries", width) << width << true;
            QTest::addRow("%d px, short entries", width) << width << false;
        }
    }

    void legendKeepsToItsShare()
    {
        QFETCH(int, width);
        QFETCH(bool, longEntries);
        Chart chart;
        chart.resize(width, 400);
        chart.SetLegendTitle("Wertereihen");
        for (int i = 0; i < 20; ++i)
            chart.AddSeries()->SetTitle(longEntries ? QString("TProzess [°C] %1").arg(i) : QString("T%1").arg(i));
        if (longEntries)
            chart.SetOnGetLegendText([](int, QString& text) { text = text.left(14) + QString(12, ' ') + "21,50" + QString(30, ' '); });
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.RepaintNow();
        const QRect legend = chart.LegendRect();
        QVERIFY(legend.width() > 0);
        QVERIFY2(legend.width() <= width * 0.3 + 1, qPrintable(QString::number(legend.width())));
        if (!longEntries)
            QVERIFY2(legend.width() < 150, qPrintable(QString::number(legend.width())));
        // The graph gets the rest.
        QVERIFY(chart.BottomAxis().CalcPosValue(chart.BottomAxis().Maximum()) < legend.left());
    }
};

QTEST_MAIN(ChartTest)
#include "ChartTest.moc"

// The chart stream: a chart written and read back is the same chart; a
// stream of a newer version, a cut or damaged one or none at all is refused
// and leaves the chart as it was.

#include <QBuffer>
#include <thread>
#include <QtTest>
#include <climits>

#include "platform/chart/Chart.h"
#include "platform/chart/ChartStream.h"

using tavo::Chart;
using tavo::ChartError;
using tavo::ChartSeries;
using tavo::ChartStream;

namespace {

void Fill(Chart& chart)
{
    chart.SetTag(2);
    chart.SetTitleLines({"Datenaufzeichnung / Kanal 2", "Seriennummer: 4711"});
    chart.SetLegendTitle("Wertereihen");
    chart.SetLegendStyle(Chart::LegendStyle::Series);
    chart.SetGradientVisible(true);
    chart.SetBackWallColor(QColor(250, 250, 240));
    chart.SetGridBandActive(true);
    chart.BottomAxis().SetRange(46000.25, 46000.5);
    chart.BottomAxis().SetTitle("Zeit in [hh:mm:ss]");
    chart.BottomAxis().SetAutomaticMaximum(true);
    chart.BottomAxis().SetIncrement(1.0 / 86400);
    chart.BottomAxis().SetLabelsMultiLine(true);
    chart.BottomAxis().SetExactDateTime(true);
    chart.LeftAxis().SetRange(-61, 41);
    chart.LeftAxis().SetTitle("Temperatur in [°C]");
    chart.LeftAxis().SetMaximumOffset(4);
    chart.LeftAxis().SetMinimumOffset(4);
    chart.RightAxis().SetRange(-110, 1000);
    chart.RightAxis().SetGridWidth(0);
    chart.RightAxis().SetMinorTickColor(Qt::black);
    tavo::ChartSeriesGroup* visible = chart.AddSeriesGroup("Visible");
    chart.AddSeriesGroup("Other");
    for (int i = 0; i < 3; ++i) {
        ChartSeries* s = chart.AddSeries();
        s->SetTag(i == 2 ? 100 : i + 1);
        s->SetTitle(QString("Reihe %1 °C").arg(i));
        s->SetColor(0x102030 * (i + 1));
        s->SetVerticalAxis(i == 1 ? ChartSeries::VerticalAxis::Right : ChartSeries::VerticalAxis::Left);
        s->SetActive(i != 1);
        s->SetShowInLegend(i != 2);
        s->SetXDateTime(true);
        s->SetMarksVisible(i == 2);
        s->SetMarksBackColor(0x80FFFF);
        s->SetMarksClip(i != 0);
        if (i != 1)
            visible->Add(s);
        for (int k = 0; k < 50 * i; ++k)
            s->Add(46000.25 + k / 86400.0 * 3, 20.5 + k * 0.125, k == 7 ? QString("Timeout!") : QString());
    }
    // The clock went back: a point taken last with an earlier x.
    chart.Series(1)->Add(46000.2, 1.5, "back");
}

QByteArray Bytes(const Chart& chart)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ChartStream::Write(chart, buffer);
    return buffer.data();
}

void Read(Chart& chart, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ChartStream::Read(chart, buffer);
}

}  // namespace

class ChartStreamTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackTheSameChart()
    {
        Chart chart;
        Fill(chart);
        const QByteArray bytes = Bytes(chart);
        QVERIFY(bytes.startsWith("TVCH"));

        Chart copy;
        copy.AddSeries()->Add(1, 1);  // replaced by the stream
        Read(copy, bytes);
        QCOMPARE(Bytes(copy), bytes);

        // And a few things by name, so that a field lost in both directions
        // is seen too.
        QCOMPARE(copy.TitleLines().at(1), QString("Seriennummer: 4711"));
        QCOMPARE(copy.SeriesCount(), 3);
        QCOMPARE(copy.Series(2)->Tag(), 100);
        QCOMPARE(copy.Series(1)->GetVerticalAxis(), ChartSeries::VerticalAxis::Right);
        QVERIFY(!copy.Series(1)->Active());
        QCOMPARE(copy.Series(2)->Count(), 100);
        QCOMPARE(copy.Series(2)->Label(7), QString("Timeout!"));
        QCOMPARE(copy.Series(2)->Label(8), QString());
        QCOMPARE(copy.Series(2)->YValue(99), 20.5 + 99 * 0.125);
        QCOMPARE(copy.Series(1)->LastX(), 46000.2);
        QCOMPARE(copy.Series(1)->Label(50), QString("back"));
        QCOMPARE(copy.Series(0)->Title(), QString("Reihe 0 °C"));
        QCOMPARE(copy.FindSeriesGroup("Visible")->Series().size(), 2);
        QVERIFY(copy.FindSeriesGroup("Visible")->Contains(copy.Series(2)));
        QCOMPARE(copy.BottomAxis().Minimum(), 46000.25);
        QCOMPARE(copy.LeftAxis().MaximumOffset(), 4);
        QCOMPARE(copy.RightAxis().GridWidth(), 0);
        QVERIFY(copy.BottomAxis().AutomaticMaximum());
    }

    // A snapshot is the chart as it was when taken, written out later (on
    // another thread) while the chart goes on; one taken into an earlier
    // snapshot's room keeps nothing of that one.
    void snapshotIsTheChartAsItWas()
    {
        Chart chart;
        Fill(chart);
        const QByteArray before = Bytes(chart);
        ChartStream::Snapshot snapshot = ChartStream::Take(chart);
        chart.Series(2)->Add(46001, 99, "later");
        chart.SetTitleLines({"changed"});
        chart.RemoveSeries(chart.Series(0));
        QByteArray written;
        std::thread writer([&] {
            QBuffer buffer(&written);
            buffer.open(QIODevice::WriteOnly);
            ChartStream::Write(snapshot, buffer);
        });
        writer.join();
        QCOMPARE(written, before);

        ChartStream::Take(chart, snapshot);  // smaller now: one series less
        QBuffer again;
        again.open(QIODevice::WriteOnly);
        ChartStream::Write(snapshot, again);
        QCOMPARE(again.data(), Bytes(chart));
    }

    // An axis whose new range lies wholly below the reader's current one
    // is set in the order that the axis accepts.
    void rangesBelowTheCurrentOnes()
    {
        Chart chart;
        chart.LeftAxis().SetRange(-500, -400);
        const QByteArray bytes = Bytes(chart);
        Chart copy;
        copy.LeftAxis().SetRange(0, 10);
        Read(copy, bytes);
        QCOMPARE(copy.LeftAxis().Minimum(), -500.0);
        QCOMPARE(copy.LeftAxis().Maximum(), -400.0);
    }

    void refusedStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        Chart chart;
        Fill(chart);
        const QByteArray good = Bytes(chart);
        QByteArray newer = good;
        newer[5] = char(ChartStream::kVersion + 1);
        QByteArray notOurs = good;
        notOurs[0] = 'X';
        QTest::newRow("newer version") << newer << "version 2";
        QTest::newRow("no chart stream") << notOurs << "not a chart stream";
        QTest::newRow("empty") << QByteArray() << "cut or damaged";
        QTest::newRow("cut in the header") << good.left(40) << "cut or damaged";
        QTest::newRow("cut in the points") << good.left(good.size() - 200) << "cut or damaged";
        QTest::newRow("cut in the last label") << good.left(good.size() - 3) << "cut or damaged";
        // A point count far beyond the stream's end must not allocate it.
        // One series of one point ends with the point count, x, y and the
        // label count.
        Chart small;
        small.AddSeries()->Add(1, 2);
        QByteArray huge = Bytes(small);
        huge.replace(huge.size() - 24, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("point count beyond the end") << huge << "cut or damaged";
        // The title's line count comes right after the version and the tag.
        QByteArray lines = good;
        lines.replace(10, 4, QByteArray::fromHex("ffffffff"));
        QTest::newRow("title line count beyond the end") << lines << "cut or damaged";
        QByteArray nanX = Bytes(small);
        nanX.replace(nanX.size() - 20, 8, QByteArray::fromHex("7ff8000000000000"));
        QTest::newRow("x that is no number") << nanX << "cut or damaged";
        // Axis offsets that would overflow the room left for the drawing.
        for (int offset : {INT_MAX, INT_MIN, 10001}) {
            Chart wide;
            wide.LeftAxis().SetMinimumOffset(offset);
            wide.BottomAxis().SetMaximumOffset(offset);
            QTest::newRow(qPrintable(QString("axis offset %1").arg(offset)))
                << Bytes(wide) << "axis offset";
        }
    }
    void refusedStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Chart chart;
        ChartSeries* kept = chart.AddSeries();
        kept->SetTitle("kept");
        kept->Add(1, 2);
        chart.LeftAxis().SetRange(-61, 41);
        try {
            Read(chart, bytes);
            QFAIL("the stream was accepted");
        } catch (const ChartError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        QCOMPARE(chart.SeriesCount(), 1);
        QCOMPARE(chart.Series(0)->Title(), QString("kept"));
        QCOMPARE(chart.Series(0)->Count(), 1);
        QCOMPARE(chart.LeftAxis().Minimum(), -61.0);
    }
};

QTEST_MAIN(ChartStreamTest)
#include "ChartStreamTest.moc"

// The series check list: the series of the chart or of one group, their
// check boxes switching the series and back, in-place renaming.

#include <QLineEdit>
#include <QtTest>

#include "platform/chart/ChartSeriesList.h"

using tavo::Chart;
using tavo::ChartSeries;
using tavo::ChartSeriesList;

class ChartSeriesListTest : public QObject {
    Q_OBJECT

private slots:
    void followsChartOrGroup()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        a->SetTitle("A");
        ChartSeries* b = chart.AddSeries();
        b->SetTitle("B");
        b->SetActive(false);
        ChartSeriesList list;
        list.Attach(&chart);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1)->text(), QString("B"));
        QCOMPARE(list.item(1)->checkState(), Qt::Unchecked);

        // Attached to a group that does not exist yet: empty until it does.
        list.Attach(&chart, "Visible");
        QCOMPARE(list.count(), 0);
        chart.AddSeriesGroup("Visible")->Add(b);
        list.Refresh();
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.SeriesAt(0), b);

        // Removing all series empties the list; the chart's signal keeps it
        // current.
        chart.ClearSeriesGroups();
        QCOMPARE(list.count(), 0);
    }

    void checkBoxesAndSeries()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        a->SetTitle("A");
        ChartSeriesList list;
        list.Attach(&chart);
        list.item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!a->Active());
        a->SetActive(true);
        QCOMPARE(list.item(0)->checkState(), Qt::Checked);
        a->SetTitle("A2");
        QCOMPARE(list.item(0)->text(), QString("A2"));
        chart.AddSeries()->SetTitle("C");
        QCOMPARE(list.count(), 2);
    }

    void rename()
    {
        Chart chart;
        ChartSeries* a = chart.AddSeries();
        a->SetTitle("TIntern [°C]");
        ChartSeriesList list;
        list.Attach(&chart);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(!list.StartRename());  // nothing selected
        list.setCurrentRow(0);
        QVERIFY(list.StartRename());
        QLineEdit* editor = list.findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("Bad");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(a->Title(), QString("Bad"));  // the editor commits on the next turn
        QCOMPARE(list.item(0)->text(), QString("Bad"));
    }
};

QTEST_MAIN(ChartSeriesListTest)
#include "ChartSeriesListTest.moc"

#include <QtTest>
#include "platform/chart/Chart.h"
class ChartTest : public QObject { Q_OBJECT
private slots:
  void smoke() { tavo::Chart c; auto* s = c.AddSeries(); s->Add(1, 2); QCOMPARE(s->Count(), 1); }
};
QTEST_MAIN(ChartTest)
#include "ChartTest.moc"

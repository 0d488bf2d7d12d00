#pragma once
// What the recorders' window tests do alike: the scripted dialog seam with
// a look at the program as its dialogs open (HookedDialogs.h), the frame's
// command words, a unit's TCP/IP address typed into a window's connection
// page, and the program's times at a quarter.

#include "recording/RecorderWindow.h"

#include "recording/tests/HookedDialogs.h"

#include "platform/Clock.h"
#include "platform/chart/ChartSeries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <vector>

namespace tavo::testing {

// The command words either frame starts with: whether the program ends at
// once, the windows it then shows and the open dialogs it asks.
inline void CommandWordRows()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("openDialogs");
    QTest::newRow("record") << "record" << false << 1 << 0;
    QTest::newRow("view, dialog cancelled") << "view" << false << 1 << 1;
    QTest::newRow("wrong case") << "Record" << true << 0 << 0;
    QTest::newRow("upper case view") << "VIEW" << true << 0 << 0;
    QTest::newRow("other word") << "open" << true << 0 << 0;
    QTest::newRow("no word") << "" << true << 0 << 0;
}

// The widest gap between a series' neighbouring points, in seconds (its
// x values are date-times in days): a recording that stopped polling for a
// while shows it.
inline double WidestGapSeconds(const ChartSeries& series)
{
    double widest = 0;
    for (int k = 1; k < series.Count(); ++k)
        widest = std::max(widest, (series.XValue(k) - series.XValue(k - 1)) * 86400.0);
    return widest;
}

// The same over a recording's rows (x: its times, in days).
inline double WidestGapSeconds(const std::vector<double>& x)
{
    double widest = 0;
    for (size_t k = 1; k < x.size(); ++k)
        widest = std::max(widest, (x[k] - x[k - 1]) * 86400.0);
    return widest;
}

// TCP/IP chosen on the connection page, the unit's address and port typed in.
inline void ChooseTcp(RecorderWindow& w, quint16 port, const QString& address = QStringLiteral("127.000.000.001"))
{
    w.cmbInterface->setCurrentIndex(1);
    w.cmbInterfaceChange();
    w.edIPAddress->setText(address);
    w.edPort->setText(QString::number(port));
}

// The program's times at a quarter (the shortest a loaded machine keeps
// to), back to the suite's scale when the guard goes.
inline auto QuarterTime()
{
    const double scale = TimeScale();
    SetTimeScale(0.25);
    return qScopeGuard([scale] { SetTimeScale(scale); });
}

}  // namespace tavo::testing

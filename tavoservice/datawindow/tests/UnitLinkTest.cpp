// The data window with its real channel against the simulated unit, over
// loopback TCP and a pseudo-terminal, offscreen. The program's time
// constants run shortened by the clock's scale; every wait is a bound on an
// outcome, never a measured time.

#include "FakeHost.h"

#include "tavoservice/datawindow/TmdiSubWindow.h"

#include "UnitSimulatorThread.h"
#include "devlink/CChannel.h"
#include "devlink/IIdentificationWindow.h"
#include "devlink/IMainWindow.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tavoservice;

namespace {

// Upper bound in milliseconds handed to every QTRY wait; each wait returns as soon as its
// condition holds, so this only limits how long a failing check keeps polling.
constexpr int kBound = 30000;

// The identification window, confirmed as soon as it shows its outcome.
class ConfirmedIdentWindow : public tavo::IIdentificationWindow {
public:
    void Begin(const QString&) override {}
    void AddMemoLine(const QString& line) override { memo << line; }
    void ClearMemo() override { memo.clear(); }
    void StepProgress() override {}
    // Records 1 or 0 so that IsConfirmed turns true at the moment an outcome is shown, without
    // anyone closing the window.
    void ShowOutcome(bool success) override { outcome = success ? 1 : 0; }
    void SetResult(bool r) override { result = r; }
    bool GetResult() const override { return result; }
    bool IsConfirmed() const override { return outcome >= 0; }
    void Close() override {}
    QStringList memo;
    // -1 means no outcome shown yet; it is the only value for which IsConfirmed returns false.
    int outcome = -1;
    bool result = false;
};

// The main window's side for the link: the series set-up goes to the data
// window of the number.
class LinkHost : public FakeHost, public tavo::IMainWindow {
public:
    // Points linkMain at this host on construction, so each test's fresh LinkHost from init is the
    // main window the link calls reach.
    LinkHost() { linkMain = this; }
    // The serial arrives as text and is converted with toInt; text that is not a number reaches
    // the data window as 0.
    bool PrepareSeriesGroup(int n, const QString& serial) override
    {
        return SubWindow(n)->PrepareSeriesGroup(serial.toInt());
    }
    // Failures are not returned to the caller but collected in messages, which
    // connectsPlotsAndScales requires to stay empty.
    void LoadSignalIds(int n) override
    {
        QString error;
        if (!SubWindow(n)->LoadSignalIds(&error))
            messages << error;
    }
    bool NextSignalListChunk(int n, int count) override { return SubWindow(n)->NextSignalListChunk(count); }
    void SetSignalList(int n, const QByteArray& list) override { SubWindow(n)->SetSignalList(QString::fromLatin1(list)); }
    void SetupSeries(int n, bool create) override
    {
        QString error;
        if (!SubWindow(n)->SetupSeries(create, &error))
            messages << error;
    }
    // Every call adds a new window owned by identWindows; DestroyIdentificationWindow does
    // nothing, so returned pointers stay valid until the host is reset in cleanup.
    tavo::IIdentificationWindow* CreateIdentificationWindow(int) override
    {
        identWindows.push_back(std::make_unique<ConfirmedIdentWindow>());
        return identWindows.back().get();
    }
    void DestroyIdentificationWindow(tavo::IIdentificationWindow*) override {}
    void ShowMessage(const QString& text, const QString& caption) override { messages << caption + ": " + text; }

    std::vector<std::unique_ptr<ConfirmedIdentWindow>> identWindows;
    QStringList messages;
};

// Builds the series definition XML. For example, the pair {23, -2} gives
// <ID>23</ID><Name>s23</Name>…<Nakos>-2</Nakos>, because both %1 take the id and %2 takes the
// exponent.
QByteArray definitions(const QList<QPair<int, int>>& idsAndExponents)
{
    QString xml = QStringLiteral("<Series><About/>");
    for (const auto& [id, exponent] : idsAndExponents)
        xml += QStringLiteral("<S><ID>%1</ID><Name>s%1</Name><Axis>L</Axis><Color>255</Color><Nakos>%2</Nakos>"
                              "<Selected>True</Selected><Visible>True</Visible></S>")
                   .arg(id)
                   .arg(exponent);
    return (xml + QStringLiteral("</Series>")).toUtf8();
}

}  // namespace

// Each slot runs between init and cleanup, so every test gets its own host, dialogs, windows and
// simulators.
class UnitLinkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LinkHost> host;
    std::unique_ptr<tavo::ScriptedDialogs> dialogs;
    std::vector<std::unique_ptr<tavo::UnitSimulatorThread>> sims;

    // Aborts the whole run with qFatal if the simulator cannot start. The returned reference stays
    // valid after later push_backs, because the vector moves only the unique_ptrs and never the
    // simulator objects.
    tavo::UnitSimulatorThread& startSim(bool tcp)
    {
        sims.push_back(std::make_unique<tavo::UnitSimulatorThread>());
        const bool started = sims.back()->Start(tcp ? tavo::UnitSimulatorThread::Transport::Tcp
                                                    : tavo::UnitSimulatorThread::Transport::Pty);
        if (!started)
            qFatal("the simulated unit does not start");
        return *sims.back();
    }

    // Registers the window in the host's windows and open maps before connecting, and removes all
    // series, so only the series the link sets up are counted later.
    TmdiSubWindow* connectTo(int n, tavo::UnitSimulatorThread& sim, bool tcp)
    {
        auto* w = new TmdiSubWindow(*host, n, nullptr, QStringLiteral(VELTRANO_STUB_DIR));
        host->windows[n] = w;
        host->open[n] = true;
        w->SetWindowActive(true);
        w->graDataGraph->RemoveAllSeries();
        if (tcp) {
            // Index 1 selects the TCP interface; the address is given in zero-padded form.
            w->cmbInterface->setCurrentIndex(1);
            w->edIPAddress->setText(QStringLiteral("127.000.000.001"));
            w->edPort->setText(QString::number(sim.TcpPort()));
        } else {
            // Replaces the port list with the simulator's pseudo-terminal path, so it is the only
            // choice.
            w->cmbPort->clear();
            w->cmbPort->addItem(sim.PtyPath());
            w->cmbBaudrate->setCurrentIndex(0);
        }
        // Only starts the connection; callers wait on RecordingRunning or points for the outcome.
        w->cmdEstablishConnectionClick();
        return w;
    }

    // Looks only at series 0; other series are compared against its count separately.
    static bool hasPoints(TmdiSubWindow* w)
    {
        return w->graDataGraph->SeriesCount() > 0 && w->graDataGraph->Series(0)->Count() > 0;
    }

    // Precondition: the series has at least one point, otherwise Count() - 1 is -1.
    static double lastY(TmdiSubWindow* w, int series)
    {
        const tavo::ChartSeries* s = w->graDataGraph->Series(series);
        return s->YValue(s->Count() - 1);
    }

private slots:
    // The scale is set once for the whole run and shortens the program's time constants.
    void initTestCase() { tavo::SetTimeScale(0.25); }

    void init()
    {
        host = std::make_unique<LinkHost>();
        dialogs = std::make_unique<tavo::ScriptedDialogs>();
    }

    // Windows are closed without a query and deleted before the simulators are cleared, so each
    // channel closes while its unit is still running; the host goes last because the windows were
    // built on it.
    void cleanup()
    {
        for (auto& [n, w] : host->windows) {
            w->SetCloseWithoutQuery(true);
            w->close();
            delete w;
        }
        host->windows.clear();
        sims.clear();
        dialogs.reset();
        host.reset();
    }

    // Runs connectsPlotsAndScales once over loopback TCP and once over the pseudo-terminal.
    void connectsPlotsAndScales_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("tcp") << true;
        QTest::newRow("pseudo-terminal") << false;
    }

    void connectsPlotsAndScales()
    {
        QFETCH(bool, tcp);
        QString error;
        // Id 43 is not defined here, which is why SpecialIdPresent(43) is expected to be false.
        QVERIFY(host->definitions.LoadXml(definitions({{23, -2}, {33, 0}, {999, 0}, {2, -1}, {303, 0}}), &error));
        tavo::UnitSimulatorThread& sim = startSim(tcp);
        tavo::SimUnit unit;
        unit.RefusedES = {999};
        unit.Values = {{23, 2450}, {33, 7}, {2, 0x00FA}, {303, 0xFFFF}};
        // SerialNumber is not set on this unit, so the 123456 checked below is the SimUnit
        // default.
        sim.Sim().SetUnit(1, unit);

        TmdiSubWindow* w = connectTo(1, sim, tcp);
        QTRY_VERIFY_WITH_TIMEOUT(w->RecordingRunning, kBound);
        QVERIFY2(host->messages.isEmpty(), qPrintable(host->messages.join(u'\n')));
        QCOMPARE(w->graDataGraph->SeriesCount(), 4);  // 999 was refused
        const int tags[] = {23, 33, 2, 303};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->graDataGraph->Series(i)->Tag(), tags[i]);
        const SeriesSetup& setup = TmdiSubWindow::ProgramSeriesSetup();
        QVERIFY(setup.SpecialIdPresent(23) && setup.SpecialIdPresent(33) && setup.SpecialIdPresent(303));
        QVERIFY(!setup.SpecialIdPresent(43));
        QCOMPARE(w->SerialNumber, 123456);
        QVERIFY(w->memConnections->toPlainText().contains(QStringLiteral("123456")));

        // Ticks plot one point per series from the values, scaled.
        QTRY_VERIFY_WITH_TIMEOUT(hasPoints(w), kBound);
        // Raw values scale by 10 to the exponent: 2450 × 10^-2 = 24.5, 0x00FA = 250 × 10^-1 =
        // 25.0, and 0xFFFF with exponent 0 reads as -1.0, that is, as a signed 16-bit value.
        QCOMPARE(lastY(w, 0), 24.5);
        QCOMPARE(lastY(w, 1), 7.0);
        QCOMPARE(lastY(w, 2), 25.0);
        QCOMPARE(lastY(w, 3), -1.0);
        // Every tick adds one point to each series, so all counts match series 0.
        for (int i = 1; i < 4; ++i)
            QCOMPARE(w->graDataGraph->Series(i)->Count(), w->graDataGraph->Series(0)->Count());
        // The G0D and C14 frames were handed over after the start.
        QVERIFY(tavo::g_Channel[1]);
    }

    // With 70 defined ids and ids 1 to 5 refused, the expected series are exactly tags 6 through
    // 64, which is 59 series.
    void manyIdsComeInChunks()
    {
        QList<QPair<int, int>> ids;
        for (int id = 1; id <= 70; ++id)
            ids << qMakePair(id, 0);
        QString error;
        QVERIFY(host->definitions.LoadXml(definitions(ids), &error));
        tavo::UnitSimulatorThread& sim = startSim(true);
        tavo::SimUnit unit;
        unit.RefusedNC = {1, 2, 3, 4, 5};
        sim.Sim().SetUnit(1, unit);
        TmdiSubWindow* w = connectTo(1, sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->RecordingRunning, kBound);
        QCOMPARE(w->graDataGraph->SeriesCount(), 59);
        QCOMPARE(w->graDataGraph->Series(0)->Tag(), 6);
        QCOMPARE(w->graDataGraph->Series(58)->Tag(), 64);
        QTRY_VERIFY_WITH_TIMEOUT(hasPoints(w), kBound);
        QCOMPARE(lastY(w, 58), 64.0);  // the unit answers an id's own number
    }

    void silentUnitTimesOutAndRecovers()
    {
        QString error;
        QVERIFY(host->definitions.LoadXml(definitions({{1, 0}}), &error));
        tavo::UnitSimulatorThread& sim = startSim(true);
        tavo::SimUnit unit;
        unit.Values = {{1, 10}};
        sim.Sim().SetUnit(1, unit);
        TmdiSubWindow* w = connectTo(1, sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(hasPoints(w), kBound);

        // Silence is switched on only after points arrive, so the timeout path is reached from a
        // running recording.
        sim.Sim().SetSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(w->memSerialData->toPlainText().contains(QStringLiteral("Timeout!")), kBound);
        QVERIFY(w->TimeoutMessage.contains(QStringLiteral("Too many communication errors")));
        // The unit answers again with a new value; the message is confirmed
        // (the scripted seam answers at once) and the link reopens.
        unit.Values = {{1, 20}};
        // The local unit is changed and handed over again through SetUnit before the unit speaks,
        // so a value of 20 proves that polling resumed.
        sim.Sim().SetUnit(1, unit);
        sim.Sim().SetSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 20.0, kBound);
        // A single Timeout! entry and a single dialog prove that the long silence raised one error
        // report, not one per failed poll.
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral("Timeout!")), 1);
        int shown = 0;
        for (const auto& asked : dialogs->asked)
            shown += asked.text == w->TimeoutMessage ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(w->TimeoutTicks() >= 0);
    }

    void closeDuringPollingSavesAndStops()
    {
        // FakeWriter records each save; closing during polling is expected to produce two.
        FakeWriter writer;
        QString error;
        QVERIFY(host->definitions.LoadXml(definitions({{1, 0}}), &error));
        tavo::UnitSimulatorThread& sim = startSim(true);
        sim.Sim().SetUnit(1, tavo::SimUnit());
        TmdiSubWindow* w = connectTo(1, sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(hasPoints(w), kBound);
        // Suppresses the close query so close() runs to the end without waiting on a dialog.
        w->SetCloseWithoutQuery(true);
        QVERIFY(w->close());
        QCOMPARE(writer.saves.size(), 2);
        QVERIFY(!w->Channel());
        QVERIFY(!tavo::g_Channel[1]);
        // Nothing polls any more.
        sim.Sim().ClearFrames();
        // A fixed wait is used here on purpose: the check is that no frames arrive, and no
        // condition could end that wait early.
        QTest::qWait(tavo::ScaledMs(10000));
        QVERIFY(sim.Sim().FrameTexts().isEmpty());
    }

    void twoWindowsPollTwoUnits()
    {
        QString error;
        QVERIFY(host->definitions.LoadXml(definitions({{1, 0}, {2, 0}}), &error));
        tavo::UnitSimulatorThread& simA = startSim(true);
        // One unit is on TCP and one on a pseudo-terminal, each on its own simulator, so the two
        // windows share no transport.
        tavo::UnitSimulatorThread& simB = startSim(false);
        tavo::SimUnit a, b;
        a.Values = {{1, 11}, {2, 12}};
        b.Values = {{1, 21}, {2, 22}};
        // Only unit B gets its own serial, so a swapped link would show up in SerialNumber.
        b.SerialNumber = 654321;
        simA.Sim().SetUnit(1, a);
        simB.Sim().SetUnit(1, b);
        TmdiSubWindow* wa = connectTo(1, simA, true);
        TmdiSubWindow* wb = connectTo(2, simB, false);
        QTRY_VERIFY_WITH_TIMEOUT(hasPoints(wa) && hasPoints(wb), kBound);
        QCOMPARE(lastY(wa, 1), 12.0);
        QCOMPARE(lastY(wb, 1), 22.0);
        QCOMPARE(wb->SerialNumber, 654321);
        QVERIFY(wb->QlmFileName.endsWith(QStringLiteral("_21.qlm")));
    }
};

// HOME, the XDG config folder and TAVO_TEMP point into a temporary directory before QApplication
// exists, so settings and temp files stay out of the user's folders; the directory is removed when
// main returns.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    qputenv("LANG", "en_US.UTF-8");
    QApplication app(argc, argv);
    UnitLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UnitLinkTest.moc"

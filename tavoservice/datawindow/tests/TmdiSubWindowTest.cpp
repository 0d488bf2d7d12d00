// The data window with a scripted main window, channel, writer and dialogs:
// construction, series set-up, connection, the tick, the time-out, the
// autosave and the 12-hour split on an injected clock, and closing.

#include "FakeHost.h"

#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/datawindow/SerialPortCache.h"

#include "platform/Clock.h"
#include "recording/RecordingTexts.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tavoservice;

namespace {

// Builds a series document for the given ids, in their order. An id of 200 or more goes on the
// right axis ("R") and any other on the left ("L"). Only id 2 gets Nakos -1, and the rest get 0.
// For {23, 1, 999, 2, 303} this puts 303 on the right, and seriesFromTheDefinitions reads exponent
// -1 back for id 2.
QString definitions(const QList<int>& ids)
{
    QString xml = QStringLiteral("<Series><About/>");
    for (int id : ids)
        xml += QStringLiteral("<S><ID>%1</ID><Name>s%1</Name><Axis>%2</Axis><Color>255</Color><Nakos>%3</Nakos>"
                              "<Selected>1</Selected><Visible>1</Visible></S>")
                   .arg(id)
                   .arg(id >= 200 ? QStringLiteral("R") : QStringLiteral("L"))
                   .arg(id == 2 ? -1 : 0);
    return xml + QStringLiteral("</Series>");
}

// A clock the test moves by hand.
struct ManualClock {
    // The time is counted in days, with the fraction as the time of day: .25 is 06:00, which
    // readOutUnderTheMouse shows as "X: 06:00:00".
    double now = 46000.25;
    // While the object lives, the program's clock reads now. The destructor removes the hook, so
    // the next test starts on the real clock again.
    ManualClock() { tavo::SetNowForTests([this] { return now; }); }
    ~ManualClock() { tavo::SetNowForTests(nullptr); }
    // One second is kOneSecond days. Advance(43200) therefore moves now by half a day.
    void Advance(double seconds) { now += seconds * tavo::kOneSecond; }
};

}  // namespace

// Each test gets a new FakeHost and a new folder in init. Windows made through makeWindow are
// registered with the host, so cleanup can delete them.
class TmdiSubWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> host;
    // The channels write what they were asked to do into these logs. The logs outlive the
    // channels, so a test can still read log.destroyed and log.stops after the window dropped its
    // channel. log2 serves a second window.
    FakeChannel::Log log;
    FakeChannel::Log log2;
    // Where each test's recordings go: a folder of its own, since a
    // recording's name holds its first file from the start.
    std::unique_ptr<QTemporaryDir> m_files;
    // The folder is new for each test, so a name taken by an earlier test never forces a different
    // recording name here.
    QString filePath(const QString& name) const { return m_files->filePath(name); }

    // Registers the window in host->windows and host->open under its number n, and marks it
    // active. Every channel it opens is a FakeChannel writing to log. The default folder holds a
    // libVeltrano build with only the required entries.
    TmdiSubWindow* makeWindow(int n, const QString& folder = QStringLiteral(VELTRANO_STUB_DIR))
    {
        auto* w = new TmdiSubWindow(*host, n, nullptr, folder);
        host->windows[n] = w;
        host->open[n] = true;
        w->SetWindowActive(true);
        w->SetChannelFactory([this](TmdiSubWindow&, const QString&) { return std::make_unique<FakeChannel>(log); });
        return w;
    }

    // The steps of a successful identification as the device link runs them,
    // with the ids in refused dropped, then the result.
    void identify(TmdiSubWindow* w, const QList<int>& refused = {})
    {
        // The calls must come in this order: the series group first, then the ids, then the
        // chunks, then the set-up.
        QString error;
        QVERIFY(w->PrepareSeriesGroup(123));
        QVERIFY2(w->LoadSignalIds(&error), qPrintable(error));
        // Chunks of 59 are read until NextSignalListChunk reports that none are left.
        while (w->NextSignalListChunk(59)) {
        }
        // 200 is the size of the signal table. Setting a slot to -1 is how an id counts as
        // refused, and SetupSeries then makes no series for it.
        for (int i = 0; i < 200; ++i)
            if (refused.contains(w->GetSignalId(i)))
                w->SetSignalId(i, -1);
        QVERIFY2(w->SetupSeries(true, &error), qPrintable(error));
        // Reports success under the window's own tag, which starts polling, as
        // connectedWindowPollsAndPlots shows.
        w->OnConnectionResult(w->Tag(), true);
    }

    // Opens a connection on interface 1 and refuses id 999. updateIndex picks the poll interval: 0
    // gives 3 s (tmrDataUpdate interval ScaledMs(3000)), 1 gives 5 s and 2 gives 10 s, as the
    // tests that count ticks rely on.
    TmdiSubWindow* connected(int n, tavo::ScriptedDialogs& dialogs, int updateIndex = 0)
    {
        TmdiSubWindow* w = makeWindow(n);
        w->cmbInterface->setCurrentIndex(1);
        w->cmbActual->setCurrentIndex(updateIndex);
        w->cmdEstablishConnectionClick();
        // The file answer is queued after the click but before identify, because the file dialog
        // comes up during the set-up.
        dialogs.AnswerFile(filePath(QStringLiteral("rec%1.csv").arg(n)));
        identify(w, {999});
        return w;
    }

private slots:
    void init()
    {
        host = std::make_unique<FakeHost>();
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
        log = FakeChannel::Log();
        log2 = FakeChannel::Log();
        QString error;
        // The document order 23, 1, 999, 2, 303 is the order the series are expected in once 999
        // is refused.
        QVERIFY(host->definitions.LoadXml(definitions({23, 1, 999, 2, 303}).toUtf8(), &error));
    }

    void cleanup()
    {
        // SetCloseWithoutQuery keeps delete from asking the host a question. Entries that a test
        // has already erased or nulled are skipped.
        for (auto& [n, w] : host->windows)
            if (w) {
                w->SetCloseWithoutQuery(true);
                delete w;
            }
        // The host is reset only after the windows are deleted, because each window holds a
        // reference to *host.
        host.reset();
    }

    void constructionBindsLibVeltrano_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // A folder that does not exist and a library that lacks entries each give a different
        // caption and text.
        QTest::newRow("missing") << QDir(QDir::tempPath()).filePath(QStringLiteral("tavo-nowhere-at-all")) << "Error" << "libVeltrano.so is missing!";
        QTest::newRow("incomplete") << QStringLiteral(VELTRANO_INCOMPLETE_DIR) << "Warnung"
                                    << "Fehler in Funktionsdeklaration in libVeltrano.so!";
    }

    void constructionBindsLibVeltrano()
    {
        QFETCH(QString, folder);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        tavo::ScriptedDialogs dialogs;
        // Construction throws DataWindowError after exactly one dialog, so no half-built window is
        // left behind.
        QVERIFY_THROWS_EXCEPTION(DataWindowError, TmdiSubWindow(*host, 1, nullptr, folder));
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].caption, caption);
        QCOMPARE(dialogs.asked[0].text, message);
    }

    void constructionWithTheRequiredEntries()
    {
        TmdiSubWindow* w = makeWindow(1);
        // Entries 0 to 3 are required, and 4 to 7 may be missing without construction failing.
        for (int i = 0; i < 4; ++i)
            QVERIFY(w->VeltranoEntry(i));
        for (int i = 4; i < 8; ++i)
            QVERIFY(!w->VeltranoEntry(i));
        // The form's series stay until a recording replaces them.
        QCOMPARE(w->graDataGraph->SeriesCount(), 40);
        QCOMPARE(w->graDataGraph->Series(0)->Title(), QStringLiteral("TIntern [°C]"));
        // The default time window is 1800 s, which is the 30 minutes that optionsApply keeps when
        // an entry is refused.
        QCOMPARE(w->TimeWindowSpan, 1800 * tavo::kOneSecond);
    }

    void constructionWithTheShippedLibrary()
    {
#ifdef SUITE_DIR
        TmdiSubWindow* w = makeWindow(1, QStringLiteral(SUITE_DIR));
        for (int i = 0; i < 8; ++i)
            QVERIFY(w->VeltranoEntry(i));
#else
        // Without SUITE_DIR the test is skipped, so it never counts as a failure.
        QSKIP("libVeltrano is not built here");
#endif
    }

    void seriesFromTheDefinitions()
    {
        TmdiSubWindow* w = makeWindow(1);
        // Removing the form's 40 series first means the count below holds only what the set-up
        // made.
        w->graDataGraph->RemoveAllSeries();
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(filePath(QStringLiteral("x.csv")));
        identify(w, {999});
        // 999 was refused: four series, in document order, with their exponents.
        QCOMPARE(w->graDataGraph->SeriesCount(), 4);
        const int tags[] = {23, 1, 2, 303};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->graDataGraph->Series(i)->Tag(), tags[i]);
        QCOMPARE(w->GetSeriesExponent(2), -1);
        QCOMPARE(w->graDataGraph->Series(3)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        // ProgramSeriesSetup is reached through the class, not the window, so it records the
        // special ids for the program as a whole.
        const SeriesSetup& setup = TmdiSubWindow::ProgramSeriesSetup();
        QVERIFY(setup.SpecialIdPresent(23));
        QVERIFY(setup.SpecialIdPresent(303));
        QVERIFY(!setup.SpecialIdPresent(33));
        // Every series made here goes into the "Visible" group.
        QCOMPARE(w->graDataGraph->FindSeriesGroup(QStringLiteral("Visible"))->Series().size(), 4);
    }

    void connectionFailures_data()
    {
        QTest::addColumn<bool>("readSettings");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("settings") << false << true << "Device could not be initialized!";
        QTest::newRow("open") << true << false << "Error opening interface!";
    }

    // In both failure cases the settings are still written once, the port list is unlocked again,
    // and the channel is destroyed without ever being resumed.
    void connectionFailures()
    {
        QFETCH(bool, readSettings);
        QFETCH(bool, open);
        QFETCH(QString, message);
        TmdiSubWindow* w = makeWindow(1);
        log.readSettings = readSettings;
        log.open = open;
        tavo::ScriptedDialogs dialogs;
        w->cmdEstablishConnectionClick();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].text, message);
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Error"));
        QVERIFY(w->PortListEnabled());
        QVERIFY(log.destroyed);
        QVERIFY(!w->Channel());
        QCOMPARE(log.resumed, 0);
        QCOMPARE(host->settingsWritten, 1);
    }

    void malformedDefinitionsRefuseTheConnection()
    {
        QString error;
        // "x" as an ID makes the connection fail. The message names the field, and no channel is
        // resumed.
        QVERIFY(host->definitions.LoadXml("<S><About/><D><ID>x</ID></D></S>", &error));
        TmdiSubWindow* w = makeWindow(1);
        tavo::ScriptedDialogs dialogs;
        w->cmdEstablishConnectionClick();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("\"ID\" is not a whole number")));
        QVERIFY(!w->Channel());
        QCOMPARE(log.resumed, 0);
        QVERIFY(w->PortListEnabled());
    }

    void connectedWindowPollsAndPlots()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = connected(1, dialogs);
        // Connecting resumes the channel once and sends the two frames compared below. The reply
        // to the first frame is expected to be 24 bytes long.
        QCOMPARE(log.resumed, 1);
        QCOMPARE(log.first, QByteArray("[M01G0D******C0\r"));
        QCOMPARE(log.second, QByteArray("[M01C14*************D3\r"));
        QCOMPARE(log.firstReplyLength, 24);
        QCOMPARE(log.restarted, 1);
        QVERIFY(w->RecordingRunning);
        QVERIFY(w->tmrDataUpdate->isActive());
        QCOMPARE(w->tmrDataUpdate->interval(), tavo::ScaledMs(3000));
        QCOMPARE(w->SavePath, filePath(QStringLiteral("rec1.csv")));
        QCOMPARE(w->memInfo->toPlainText().split(u'\n').value(1), w->QlmFileName);
        QVERIFY(w->memSerialData->toPlainText().contains(QStringLiteral("Start of new data recording!")));
        // Before the first decoded reply nothing is plotted, but ticks count.
        QCOMPARE(w->graDataGraph->Series(0)->Count(), 0);
        // The first tick and the first poll come with the connection itself. That is why the loops
        // in later tests start their count at tick 2.
        QCOMPARE(w->Cadence().TickCount(), 1);
        QCOMPARE(log.pollRequests, 1);

        w->ValueMap()[23] = 21.5;
        w->ValueMap()[2] = 3.7;
        // A signal with no entry in the value map is plotted as 0.0, like id 1, which was never
        // set. Hence the expected values 21.5, 0.0, 3.7, 0.0.
        w->ValueMap().erase(303);
        w->NewValues = true;
        clock.Advance(3);
        w->tmrDataUpdateTimer();
        QCOMPARE(log.pollRequests, 2);
        const double expected[] = {21.5, 0.0, 3.7, 0.0};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w->graDataGraph->Series(i)->Count(), 1);
            QCOMPARE(w->graDataGraph->Series(i)->YValue(0), expected[i]);
            // The x value is the clock minus TimeOffset.
            QCOMPARE(w->graDataGraph->Series(i)->XValue(0), clock.now - w->TimeOffset);
        }
        // The legend shows the last value in the value column.
        QVERIFY(w->graDataGraph->LegendText(0).startsWith(QStringLiteral("s23")));
        // The value is shown with a decimal comma, even though LANG is en_US in main.
        QVERIFY(w->graDataGraph->LegendText(0).contains(QStringLiteral("21,50")));
    }

    // Once connected, the window is maximised and shows its graph, which
    // draws at its final size from the first drawing on; the steps wait for
    // turns of the event loop, and a window closed meanwhile is left alone.
    void connectedWindowShowsItsGraphMaximised_data()
    {
        QTest::addColumn<bool>("closedAtOnce");
        QTest::newRow("stays open") << false;
        QTest::newRow("closed right after connecting") << true;
    }
    // Connects inside a shown MDI area and then checks that the frame ends up maximised with the
    // graph tab in front. Every draw recorded in drawnAt must have the graph's final size.
    void connectedWindowShowsItsGraphMaximised()
    {
        QFETCH(bool, closedAtOnce);
        tavo::ScriptedDialogs dialogs;
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        TmdiSubWindow* w = makeWindow(1);
        QMdiSubWindow* frame = area.addSubWindow(w);
        // Leaving the function destroys areaOwnsIt before area, so window 1 leaves host->windows
        // before the area deletes it, and cleanup never deletes it a second time.
        struct AreaOwnsIt {
            FakeHost& host;
            ~AreaOwnsIt() { host.windows.erase(1); }
        } areaOwnsIt{*host};
        frame->resize(500, 400);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QList<QSize> drawnAt;
        connect(w->graDataGraph, &tavo::Chart::afterDraw, w, [&] { drawnAt << w->graDataGraph->size(); });
        w->cmbInterface->setCurrentIndex(1);
        w->cmdEstablishConnectionClick();
        dialogs.AnswerFile(filePath(QStringLiteral("rec1.csv")));
        identify(w, {999});
        if (closedAtOnce) {
            w->SetCloseWithoutQuery(true);
            QVERIFY(w->close());
            QTest::qWait(100);
            // A window closed right after connecting is neither maximised nor switched to its
            // graph once the event loop has run.
            QVERIFY(!frame->isMaximized());
            QVERIFY(w->tabDataControl->currentWidget() != w->tabDataGraph);
            return;
        }
        QTRY_VERIFY(frame->isMaximized() && w->tabDataControl->currentWidget() == w->tabDataGraph);
        QTRY_VERIFY(!drawnAt.isEmpty());
        QTest::qWait(50);
        for (const QSize& size : drawnAt)
            QCOMPARE(size, w->graDataGraph->size());
        // The graph grows beyond the 500-pixel frame, which shows the frame really was maximised.
        QVERIFY(w->graDataGraph->width() > 500);
    }

    void relativeTimeAxisCountsFromMidnight()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(1);
        // Index 0 of the time-axis style is the relative axis.
        w->cmbTimeAxisStyle->setCurrentIndex(0);
        w->cmdEstablishConnectionClick();
        dialogs.AnswerFile(filePath(QStringLiteral("r.csv")));
        identify(w);
        w->NewValues = true;
        clock.Advance(5);
        w->tmrDataUpdateTimer();
        // The clock reads 06:00:05, but the point sits at 00:00:05.
        QCOMPARE(tavo::TimeToStr(w->graDataGraph->Series(0)->XValue(0)), QStringLiteral("00:00:05"));
        QVERIFY(!w->AbsoluteTimeAxis);
    }

    void silentUnitTimesOutOnce()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        // With a 10 s interval six ticks pass without a reply: tick 1 at connecting, then 2 to 5,
        // then the sixth closes the link.
        TmdiSubWindow* w = connected(1, dialogs, 2);  // 10 s: six ticks
        for (int tick = 2; tick <= 5; ++tick)
            w->tmrDataUpdateTimer();
        QVERIFY(log.linkClosed.isEmpty());
        w->NewValues = true;
        w->tmrDataUpdateTimer();  // the 6th
        // true in linkClosed records the close at the time-out, and false later records the
        // reopening.
        QCOMPARE(log.linkClosed, QList<bool>{true});
        QVERIFY(w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")));
        QVERIFY(w->TimeoutMessage.startsWith(QStringLiteral("Channel: 1 Slave: 1 Date: ")));
        QVERIFY(w->TimeoutMessage.endsWith(QStringLiteral("Too many communication errors detected. Please check the data link.")));
        QCOMPARE(w->graDataGraph->Series(0)->Label(0), QStringLiteral("Timeout!"));
        QVERIFY(w->tmrMessage->isActive());
        // While the message waits, no second time-out.
        for (int tick = 0; tick < 30; ++tick)
            w->tmrDataUpdateTimer();
        QCOMPARE(log.linkClosed, QList<bool>{true});
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral("Timeout!")), 1);
        const size_t asked = dialogs.asked.size();
        // The message timer shows the saved text, reopens the link and sets the time-out counter
        // back to zero.
        w->tmrMessageTimer();
        QCOMPARE(dialogs.asked.size(), asked + 1);
        QCOMPARE(dialogs.asked.back().text, w->TimeoutMessage);
        QCOMPARE(log.linkClosed, (QList<bool>{true, false}));
        QCOMPARE(w->TimeoutTicks(), 0);
        // The unit answers again: polling goes on without a time-out.
        for (int tick = 0; tick < 20; ++tick) {
            // A reply before each tick keeps the counter from reaching the limit.
            w->ReplyReceived();
            w->tmrDataUpdateTimer();
        }
        QCOMPARE(log.linkClosed.size(), 2);
    }

    void autosaveEveryThirtyMinutesOfPoints()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        // At 5 s a tick, 360 ticks make 1800 s. Tick 1 came at connecting, and 2 to 359 are
        // answered, so the 360th is the timed save.
        TmdiSubWindow* w = connected(1, dialogs, 1);  // 5 s: every 360 ticks
        for (int tick = 2; tick <= 359; ++tick) {
            w->ReplyReceived();
            w->tmrDataUpdateTimer();
        }
        QVERIFY(writer.saves.isEmpty());
        w->tmrDataUpdateTimer();
        // A timed save writes the qlm file first and then the csv file, both with file number 1,
        // and it is not a split, so the file number stays 1.
        QCOMPARE(writer.saves, (QList<QPair<QString, int>>{{QStringLiteral("qlm"), 1}, {QStringLiteral("csv"), 1}}));
        QVERIFY(!host->silentSave);
        QVERIFY(host->enabled[MainCommand::btnFileSave]);
        QCOMPARE(w->Cadence().PointsSinceSave(), 0);
        QCOMPARE(w->RecordingFileNumber(), 1);
    }

    void twelveHourSplit()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        TmdiSubWindow* w = connected(1, dialogs);
        w->NewValues = true;
        // 43199 s is one second short of 12 hours, so nothing is saved yet.
        clock.Advance(43199);
        w->tmrDataUpdateTimer();
        QVERIFY(writer.saves.isEmpty());
        QCOMPARE(w->RecordingFileNumber(), 1);
        // At exactly 43200 s the part is saved and ended: the series are emptied and the name gets
        // suffix _12, for window 1, file 2.
        clock.Advance(1);  // 43200 s
        w->tmrDataUpdateTimer();
        QCOMPARE(writer.saves.size(), 2);
        QCOMPARE(w->RecordingFileNumber(), 2);
        QCOMPARE(w->graDataGraph->Series(0)->Count(), 0);
        QCOMPARE(w->memInfo->toPlainText().split(u'\n').value(1), QStringLiteral("rec1.csv_12"));
        QVERIFY(w->tmrDataUpdate->isActive());
        // The computer slept for more than a day: the split still comes.
        clock.Advance(86401);
        w->tmrDataUpdateTimer();
        QCOMPARE(writer.saves.size(), 4);
        QCOMPARE(w->RecordingFileNumber(), 3);
    }

    // A part ends only once its save was written: the ticks meanwhile add
    // to it and begin the next part, on its time axis, with their protocol
    // lines. A part whose save failed stays whole; its change is tried
    // again with the next timed save, never at every tick, and each save
    // says what stays unsaved if it fails.
    void partEndsOnceItsSaveWasWritten()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        // With answerAtOnce false, each save waits in writer.unanswered until the test calls it
        // with true or false.
        writer.answerAtOnce = false;
        TmdiSubWindow* w = makeWindow(1);
        w->cmbTimeAxisStyle->setCurrentIndex(0);  // from midnight: the next part's axis starts anew
        w->cmdEstablishConnectionClick();
        dialogs.AnswerFile(filePath(QStringLiteral("rec1.csv")));
        identify(w);
        w->NewValues = true;
        const tavo::ChartSeries* s = w->graDataGraph->Series(0);
        auto tick = [&](double seconds) {
            clock.Advance(seconds);
            w->ReplyReceived();
            w->tmrDataUpdateTimer();
        };
        auto unsaved = [&](int points, double since) {
            return tavo::RecordingText(tavo::RecordingTextId::PointsNotSaved, host->language)
                .arg(points)
                .arg(tavo::DateTimeToStr(since));
        };

        // Half a day after the start is where the second part's time axis begins.
        const double partTwo = clock.now + 0.5;
        tick(43200);
        QCOMPARE(writer.unanswered.size(), 1);
        // The first note counts the single point since the start, which is the clock less half a
        // day.
        QCOMPARE(writer.unsavedNotes.value(0), unsaved(1, clock.now - 0.5));
        w->memSerialData->appendPlainText(QStringLiteral("after the part's save"));
        tick(3);
        tick(3);
        QCOMPARE(w->RecordingFileNumber(), 1);
        // The two ticks while the save is pending go to the first part: 3 points, and no further
        // saves.
        QCOMPARE(s->Count(), 3);
        QCOMPARE(writer.saves.size(), 2);  // no second change while the first is saved
        writer.unanswered.takeFirst()(true);
        QCOMPARE(w->RecordingFileNumber(), 2);
        // Once the save is written, the part ends. The two pending points move to part two at
        // 00:00:03 and 00:00:06, and only the protocol line written after the save is kept.
        QCOMPARE(s->Count(), 2);
        QCOMPARE(tavo::TimeToStr(s->XValue(0)), QStringLiteral("00:00:03"));
        QCOMPARE(tavo::TimeToStr(s->XValue(1)), QStringLiteral("00:00:06"));
        QCOMPARE(w->memSerialData->toPlainText(), QStringLiteral("after the part's save"));
        QCOMPARE(w->memInfo->toPlainText().split(u'\n').value(1), QStringLiteral("rec1.csv_12"));
        QVERIFY(w->tmrDataUpdate->isActive());

        // The second part's save fails: the part stays, and goes on.
        tick(43200 - 6);
        // Part two now has the two points it took over plus this one, 3 in all, counted from
        // partTwo.
        QCOMPARE(writer.unsavedNotes.value(1), unsaved(3, partTwo));
        writer.unanswered.takeFirst()(false);
        QCOMPARE(w->RecordingFileNumber(), 2);
        QCOMPARE(s->Count(), 3);
        // 599 ticks of 3 s come to 1797 s, short of a timed save: a failed change is not tried
        // again at each tick, so saves stays at 4.
        for (int n = 1; n < 600; ++n)
            tick(3);
        QCOMPARE(writer.saves.size(), 4);
        QCOMPARE(s->Count(), 3 + 599);
        // The 600th tick reaches 1800 s, and the timed save carries the change. Its note counts 3
        // + 600 = 603 points.
        tick(3);  // the timed save, with the change
        QCOMPARE(writer.saves.size(), 6);
        QCOMPARE(writer.unsavedNotes.value(2), unsaved(3 + 600, partTwo));
        writer.unanswered.takeFirst()(true);
        QCOMPARE(w->RecordingFileNumber(), 3);
        QCOMPARE(s->Count(), 0);
    }

    void everyIdRefusedLeavesNoSeriesAndTheTimeOutRuns()
    {
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(1);
        // Interval index 2 is 10 s, so the time-out falls on tick 6.
        w->cmbActual->setCurrentIndex(2);
        w->cmdEstablishConnectionClick();
        // With every id refused, no series are made, yet the tick still counts silence and closes
        // the link.
        identify(w, {23, 1, 999, 2, 303});
        QCOMPARE(w->graDataGraph->SeriesCount(), 0);
        w->NewValues = true;
        for (int tick = 2; tick <= 6; ++tick)
            w->tmrDataUpdateTimer();
        QCOMPARE(log.linkClosed, QList<bool>{true});
    }

    void closeDuringPollingSavesAndStops()
    {
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        TmdiSubWindow* w = connected(1, dialogs);
        host->yesAnswers = {false};
        // Answering No keeps the window open and leaves the channel running.
        QVERIFY(!w->close());
        QCOMPARE(host->questions.value(0), QStringLiteral("Really close data channel 1?"));
        QVERIFY(log.stops.isEmpty());
        host->yesAnswers = {true};
        QVERIFY(w->close());
        // Closing while polling saves qlm and csv once, stops the channel once, removes the window
        // from the host and activates no other window (-1).
        QCOMPARE(writer.saves.size(), 2);
        QCOMPARE(log.stops, QList<int>{3});
        QVERIFY(log.destroyed);
        QVERIFY(!w->tmrDataUpdate->isActive());
        QVERIFY(!host->IsWindowOpen(1));
        QCOMPARE(host->lastActivated, -1);
        // The timer is stopped, and a late tick sends no further poll.
        w->tmrDataUpdateTimer();  // a late tick does nothing
        QCOMPARE(log.pollRequests, 1);
    }

    void closeAfterFailedIdentification()
    {
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        TmdiSubWindow* w = makeWindow(1);
        w->cmdEstablishConnectionClick();
        // A failed identification leaves the channel behind. It is stopped once then and once more
        // when the window closes, with nothing saved and no question asked.
        w->OnConnectionResult(1, false);
        QVERIFY(w->ChannelLeftOver);
        QCOMPARE(log.stops, QList<int>{1});
        QCOMPARE(w->graDataGraph->SeriesCount(), 0);
        w->SetCloseWithoutQuery(true);
        QVERIFY(w->close());
        QCOMPARE(log.stops, (QList<int>{1, 2}));
        QVERIFY(log.destroyed);
        QVERIFY(writer.saves.isEmpty());
        QVERIFY(host->questions.isEmpty());
    }

    void windowDestroyedDuringItsOwnTick()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        TmdiSubWindow* w = connected(1, dialogs);
        // The window is deleted inside the qlm save of its own 12-hour split. The tick must come
        // back without touching it, and the channel still ends up destroyed.
        writer.duringQlmSave = [&] {
            // The user closed the window while a save message was shown.
            host->windows.erase(1);
            w->SetCloseWithoutQuery(true);
            delete w;
        };
        clock.Advance(43200);
        w->tmrDataUpdateTimer();  // the save's outcome, told after, finds no window
        QVERIFY(log.destroyed);
        QVERIFY(!host->silentSave);
    }

    void twoWindowsPollApart()
    {
        ManualClock clock;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* a = connected(1, dialogs);
        TmdiSubWindow* b = makeWindow(2);
        // The second window has its own channel log, so each window's polls can be counted apart.
        b->SetChannelFactory([this](TmdiSubWindow&, const QString&) { return std::make_unique<FakeChannel>(log2); });
        b->cmbInterface->setCurrentIndex(1);
        b->cmdEstablishConnectionClick();
        dialogs.AnswerFile(filePath(QStringLiteral("b.csv")));
        identify(b);
        a->ValueMap()[1] = 11;
        b->ValueMap()[1] = 22;
        a->NewValues = b->NewValues = true;
        a->tmrDataUpdateTimer();
        b->tmrDataUpdateTimer();
        QCOMPARE(a->graDataGraph->Series(1)->YValue(0), 11.0);
        QCOMPARE(b->graDataGraph->Series(1)->YValue(0), 22.0);
        // The suffix _21 is window 2, file 1, just as "rec1.csv_12" is window 1, file 2.
        QCOMPARE(b->QlmFileName, filePath(QStringLiteral("b.csv_21.qlm")));
        QCOMPARE(log.pollRequests, 2);
        QCOMPARE(log2.pollRequests, 2);
    }

    void recordingFileNames()
    {
        // A documents folder without the default names earlier windows took.
        QTemporaryDir home;
        const QByteArray homeBefore = qgetenv("HOME");
        // HOME points to an empty folder, so the documents folder starts without default names.
        // The guard puts HOME back when the test ends.
        qputenv("HOME", home.path().toUtf8());
        const auto restoreHome = qScopeGuard([homeBefore] { qputenv("HOME", homeBefore); });
        TmdiSubWindow* w = makeWindow(2);
        tavo::ScriptedDialogs dialogs;
        // Cancelled: a default name of its own in the documents folder,
        // taken by its first file at once.
        w->MakeRecordingFileName(2);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(w->SavePath, QDir(documents).filePath(QStringLiteral("default")));
        QCOMPARE(w->QlmFileName, QDir(documents).filePath(QStringLiteral("default_21.qlm")));
        QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList{QStringLiteral("default_21.csv")});
        {
            QFile earlier(w->QlmFileName);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
        }
        // default_21.qlm now exists, so the next default is default2, and the unused
        // default_21.csv is removed.
        w->MakeRecordingFileName(2);
        QCOMPARE(w->SavePath, QDir(documents).filePath(QStringLiteral("default2")));
        // The name taken before and never saved to was given back.
        QCOMPARE(QDir(documents).entryList(QDir::Files),
                 (QStringList{QStringLiteral("default2_21.csv"), QStringLiteral("default_21.qlm")}));
        QFile::remove(QDir(documents).filePath(QStringLiteral("default_21.qlm")));

        // An existing file: No shows the dialog again, Yes keeps the name.
        const QString x = filePath(QStringLiteral("x"));
        QFile existing(x + QStringLiteral("_21.qlm"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        dialogs.AnswerFile(x + QStringLiteral(".qlm"));
        dialogs.AnswerFile(x + QStringLiteral(".qlm"));
        // The first question is answered No, which brings the dialog up again with the second
        // queued answer. Yes then keeps x, so two questions are asked.
        host->yesAnswers = {false, true};
        w->MakeRecordingFileName(2);
        QCOMPARE(host->questions.size(), 2);
        QCOMPARE(w->SavePath, x);
        QCOMPARE(w->QlmFileName, x + QStringLiteral("_21.qlm"));
    }

    void languageTexts()
    {
        TmdiSubWindow* w = makeWindow(1);
        w->setWindowTitle(QStringLiteral("Data recording / Channel 1"));
        // Language 0 gives the German texts and language 1 the English ones. The window title is
        // translated but keeps its channel number.
        w->SetLanguageTexts(0, 1);
        QCOMPARE(w->tabDataControl->tabText(0), QStringLiteral("Verbindung"));
        QCOMPARE(w->cmdEstablishConnection->text(), QStringLiteral("Start Aufzeichnung"));
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Temperatur in [°C]"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Datenaufzeichnung / Kanal 1"));
        QCOMPARE(w->cmbTimeAxisStyle->currentText(), QStringLiteral("absolut"));
        w->SetLanguageTexts(1, 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Data record / Channel 1"));
        QCOMPARE(w->chkGradient->text(), QStringLiteral("Gradient"));
    }

    void optionsApply()
    {
        TmdiSubWindow* w = makeWindow(1);
        tavo::ScriptedDialogs dialogs;
        w->edTimeMin->setText(QStringLiteral("13.12.2026 10:00:00"));
        w->edTimeMax->setText(QStringLiteral("13.12.2026 11:00:00"));
        w->edTempMin->setText(QStringLiteral("-10"));
        // "50,5" is read with a decimal comma.
        w->edTempMax->setText(QStringLiteral("50,5"));
        w->edPowerMin->setText(QStringLiteral("0"));
        w->edPowerMax->setText(QStringLiteral("100"));
        // The time window is given in minutes, between 10 and 720. 721 is refused with a message
        // while the axes are still applied, and the span stays at 1800 s.
        w->edTimeWindow->setText(QStringLiteral("721"));
        w->cmdGraphRefreshClick();
        QCOMPARE(w->graDataGraph->LeftAxis().Maximum(), 50.5);
        QCOMPARE(w->graDataGraph->RightAxis().Maximum(), 100.0);
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("Please enter a value between 10 and 720."));
        QCOMPARE(w->TimeWindowSpan, 1800 * tavo::kOneSecond);
        w->edTimeWindow->setText(QStringLiteral("10"));
        // One unreadable entry means nothing at all is applied, not even the valid time window of
        // 10.
        w->edTempMax->setText(QStringLiteral("abc"));
        w->cmdGraphRefreshClick();
        QCOMPARE(w->graDataGraph->LeftAxis().Maximum(), 50.5);  // nothing applied
        QCOMPARE(w->TimeWindowSpan, 1800 * tavo::kOneSecond);
        w->edTempMax->setText(QStringLiteral("60"));
        w->cmdGraphRefreshClick();
        // 10 minutes gives a span of 600 s.
        QCOMPARE(w->TimeWindowSpan, 600 * tavo::kOneSecond);
    }

    void portListComesFromTheDeviceList()
    {
        // Paths that are no serial ports: listing must not open them.
        const QString a = filePath(QStringLiteral("not-a-port-a"));
        const QString b = filePath(QStringLiteral("not-a-port-b"));
        // TAVO_SERIAL_PORTS is a colon-separated list of device paths. These paths do not exist,
        // and listing them must not create them.
        qputenv("TAVO_SERIAL_PORTS", (a + u':' + b).toUtf8());
        TmdiSubWindow* w = makeWindow(1);
        QVERIFY(w->cmbPort->findText(a) >= 0);
        QVERIFY(w->cmbPort->findText(b) >= 0);
        QVERIFY(!QFile::exists(a));
        // Locked while a connection is made.
        w->cmbPort->setEnabled(false);
        qputenv("TAVO_SERIAL_PORTS", "");
        // A disabled port list is not refilled, so a clears the empty variable and a is still
        // listed.
        w->FillPortList();
        QVERIFY(w->cmbPort->findText(a) >= 0);
        w->cmbPort->setEnabled(true);
        w->cmbInterface->setCurrentIndex(1);
        w->cmbInterfaceChange();
        // Interface 1 disables the port and slave choices and enables the IP address.
        QVERIFY(!w->cmbPort->isEnabled());
        QVERIFY(w->edIPAddress->isEnabled());
        QVERIFY(!w->cmbSlave->isEnabled());
        qunsetenv("TAVO_SERIAL_PORTS");
    }

    // A window is built from the devices found last; when a look on the
    // worker finds others, an open list takes them and keeps its choice.
    void portListTakesWhatALookFound()
    {
        const QString a = filePath(QStringLiteral("port-a"));
        const QString b = filePath(QStringLiteral("port-b"));
        const QString c = filePath(QStringLiteral("port-c"));
        qputenv("TAVO_SERIAL_PORTS", (a + u':' + b).toUtf8());
        TmdiSubWindow* w = makeWindow(1);
        // The system's devices come first, so base is the index of a, and b sits at base + 1.
        const int base = w->cmbPort->count() - 2;  // the system's own devices come first
        w->cmbPort->setCurrentIndex(base + 1);
        QCOMPARE(w->cmbPort->currentText(), b);

        enum class Then { KeepsB, First, Untouched };
        struct Case {
            QByteArray ports;
            bool locked;
            Then then;
            int count;
        };
        const Case cases[] = {
            {(c + u':' + a + u':' + b).toUtf8(), false, Then::KeepsB, base + 3},  // a new device
            {(c + u':' + a).toUtf8(), false, Then::First, base + 2},              // b gone
            {b.toUtf8(), true, Then::Untouched, base + 2},  // connecting: the list is left alone
        };
        for (const Case& k : cases) {
            qputenv("TAVO_SERIAL_PORTS", k.ports);
            w->cmbPort->setEnabled(!k.locked);
            const QString before = w->cmbPort->currentText();
            // Found on the shared cache reaches every open window.
            emit SerialPortCache::Instance().Found();
            QCOMPARE(w->cmbPort->count(), k.count);
            switch (k.then) {
            case Then::KeepsB: QCOMPARE(w->cmbPort->currentText(), b); break;
            case Then::First: QCOMPARE(w->cmbPort->currentIndex(), 0); break;
            case Then::Untouched: QCOMPARE(w->cmbPort->currentText(), before); break;
            }
        }
        w->cmbPort->setEnabled(true);
        qunsetenv("TAVO_SERIAL_PORTS");
    }

    void readOutUnderTheMouse()
    {
        TmdiSubWindow* w = makeWindow(1);
        w->resize(1000, 600);
        w->tabDataControl->setTabVisible(1, true);
        w->tabDataControl->setCurrentWidget(w->tabDataGraph);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->graDataGraph->BottomAxis().SetRange(46000, 46000.5);
        // The repaint is needed so that CalcPosValue maps through the laid-out axes.
        w->graDataGraph->RepaintNow();
        const double x = w->graDataGraph->BottomAxis().CalcPosValue(46000.25);
        const double y = w->graDataGraph->LeftAxis().CalcPosValue(-10);
        w->graDataGraphMouseMove(QPointF(x, y));
        QCOMPARE(w->lblXCoord->text(), QStringLiteral("X: 06:00:00"));
        // A pixel's rounding can give -9.9 for -10.
        QVERIFY(w->lblY1Coord->text().startsWith(QStringLiteral("Y1: -10,0")) || w->lblY1Coord->text().startsWith(QStringLiteral("Y1: -9,9")));
        // A point outside the plot shows "-" on all three labels.
        w->graDataGraphMouseMove(QPointF(-50, -50));
        QCOMPARE(w->lblXCoord->text(), QStringLiteral("X: -"));
        QCOMPARE(w->lblY1Coord->text(), QStringLiteral("Y1: -"));
        QCOMPARE(w->lblY2Coord->text(), QStringLiteral("Y2: -"));
    }

    void zoomTooFarIsUndoneBeforeDrawing()
    {
        TmdiSubWindow* w = makeWindow(1);
        w->graDataGraph->RemoveAllSeries();
        tavo::ChartSeries* s = w->graDataGraph->AddSeries();
        const double t0 = 46000.25;
        for (int i = 0; i < 10; ++i)
            s->Add(t0 + i * tavo::kOneSecond, 20 + i);
        w->graDataGraph->BottomAxis().SetRange(t0, t0 + 9 * tavo::kOneSecond);
        // Mouse-down stores the view that is restored when a zoom shows too few points.
        w->graDataGraphMouseDown(Qt::LeftButton);  // the view before the zoom is kept

        struct Case {
            int firstPoint;
            int lastPoint;
            bool undone;
        };
        // A zoom over points 3 and 4 alone is undone back to the stored range, while 3 to 6 is
        // kept. Either way the draw clears MouseReleased.
        for (const Case c : {Case{3, 4, true}, Case{3, 6, false}}) {
            const double from = t0 + c.firstPoint * tavo::kOneSecond;
            const double to = t0 + c.lastPoint * tavo::kOneSecond;
            w->graDataGraph->BottomAxis().SetRange(from, to);
            w->graDataGraphMouseUp(Qt::LeftButton);
            w->graDataGraphBeforeDrawChart();
            QVERIFY(!w->MouseReleased);
            if (c.undone) {
                QCOMPARE(w->graDataGraph->BottomAxis().Minimum(), t0);
                QCOMPARE(w->graDataGraph->BottomAxis().Maximum(), t0 + 9 * tavo::kOneSecond);
            } else {
                QCOMPARE(w->graDataGraph->BottomAxis().Minimum(), from);
            }
        }
    }

    void zoomAndUndoSwitchTheTimeScale()
    {
        TmdiSubWindow* w = makeWindow(1);
        w->chkAutomaticScale->setChecked(true);
        w->graDataGraphZoom();
        QVERIFY(w->Zoomed);
        // Zooming remembers the automatic scale, turns it off and frees the time fields. Undoing
        // the zoom turns the automatic scale back on and locks the fields again.
        QVERIFY(w->AutoScaleBeforeZoom);
        QVERIFY(!w->chkAutomaticScale->isChecked());
        QVERIFY(w->edTimeMin->isEnabled());
        QVERIFY(!w->chkTimeWindow->isEnabled());
        w->graDataGraphUndoZoom();
        QVERIFY(!w->Zoomed);
        QVERIFY(w->chkAutomaticScale->isChecked());
        QVERIFY(!w->edTimeMin->isEnabled());
        QVERIFY(w->chkTimeWindow->isEnabled());
        QCOMPARE(host->totalFocus, 1);
    }

    void fittingTheValueAxes()
    {
        TmdiSubWindow* w = makeWindow(1);
        w->graDataGraph->RemoveAllSeries();
        // With no series, aligning the left axis gives -61 to 41.
        w->AlignLeftAxis();
        QCOMPARE(w->graDataGraph->LeftAxis().Minimum(), -61.0);
        QCOMPARE(w->graDataGraph->LeftAxis().Maximum(), 41.0);
        tavo::ChartSeries* s = w->graDataGraph->AddSeries();
        s->Add(1, 20);
        s->Add(2, 30);
        tavo::ChartSeries* r = w->graDataGraph->AddSeries();
        r->SetVerticalAxis(tavo::ChartSeries::VerticalAxis::Right);
        r->Add(1, 0);
        r->Add(2, 100);
        w->FitLeftAxis(1);
        w->FitRightAxis(1);
        // The fit adds 5% of the span at each end: 20..30 gives 19.5..30.5, and 0..100 gives
        // -5..105.
        QCOMPARE(w->graDataGraph->LeftAxis().Minimum(), 19.5);
        QCOMPARE(w->graDataGraph->LeftAxis().Maximum(), 30.5);
        QCOMPARE(w->graDataGraph->RightAxis().Minimum(), -5.0);
        QCOMPARE(w->graDataGraph->RightAxis().Maximum(), 105.0);
        // The fitted ends are kept in SavedRanges: index 2 holds the left maximum and index 5 the
        // right minimum.
        QCOMPARE(w->SavedRanges[2], 30.5);
        QCOMPARE(w->SavedRanges[5], -5.0);
    }
};

int main(int argc, char** argv)
{
    // A home of its own, so the documents folder and the temporary folder
    // are this test's.
    QTemporaryDir home;
    // The variables are set before QApplication is built. home lives until qExec returns, so each
    // test's documents folder, config folder and temporary folder stay inside it.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    qputenv("LANG", "en_US.UTF-8");
    QApplication app(argc, argv);
    TmdiSubWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TmdiSubWindowTest.moc"

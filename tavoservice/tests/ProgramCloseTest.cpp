// TavoService's close of a recording window and of the program, as
// main.cpp puts the program together, against the simulated unit: the
// last save, its failures, the question whether to close all the same, a
// slow disk and a communication failure meanwhile.

#include "ProgramHarness.h"
#include "RecordingChecks.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"

#include "platform/Clock.h"
#include "platform/tests/FullDisk.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace tavoservice;
using namespace tavoservice::test;

class ProgramCloseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tavo::SetTimeScale(0.25); }

    void cleanup() { tavo::SetNowForTests(nullptr); }

    // A recording whose last save fails as its window closes (the disk is
    // full): the failure is told in a box that waits (at the program's end,
    // the one box of every failure), then the user is asked whether to
    // close all the same, the question saying how many points are then
    // lost. No keeps the window recording, and the program with it; a close
    // once there is room again writes every point and asks nothing but its
    // own question. Yes closes as before: the files keep what the last good
    // save wrote.
    void closeWhoseLastSaveFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("anyway");  // the answer: close all the same
        const std::pair<const char*, const char*> closes[] = {
            {"window", "the window's close"}, {"main", "the main window's close"}, {"exit", "File > Exit"}};
        for (const auto& [how, tag] : closes)
            for (const bool key : {true, false})
                for (const bool anyway : {false, true})
                    QTest::addRow("%s, %s, %s", tag, key ? "key" : "no key", anyway ? "Yes" : "No")
                        << QString::fromLatin1(how) << key << anyway;
    }

    void closeWhoseLastSaveFails()
    {
        QFETCH(QString, how);
        QFETCH(bool, key);
        QFETCH(bool, anyway);
        const auto quarter = tavo::testing::QuarterTime();
        std::optional<NoRecordingKey> noKey;
        if (!key)
            noKey.emplace();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);
        h.Connect(w, sim, true, disk.FilePath(QStringLiteral("last")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        const bool alone = how == u"window";
        const QString question = alone ? QStringLiteral("Really close data channel 1?")
                                       : QStringLiteral("Close ALL data channels and end the program?");
        const auto close = [&] {
            bool closed = false;
            if (how == u"window") {
                closed = main.SubWindow(1)->close();
            } else if (how == u"main") {
                closed = main.close();
            } else {
                main.mnuFileExitItem->trigger();
                closed = !main.isVisible();
            }
            ProgramHarness::FlushDeletes();
            return closed;
        };

        // A good save (the save command), then points since.
        const QString csv = disk.FilePath(QStringLiteral("last_11.csv"));
        const QString qlm = disk.FilePath(QStringLiteral("last_11.qlm"));
        const int good = ProgramHarness::Points(w);
        main.mnuFileSaveItem->trigger();
        h.WaitForSaves();
        QCOMPARE(CsvRows(csv), good);
        QCOMPARE(QFile::exists(qlm), key);
        const QByteArray goodCsv = tavo::test::ReadBytes(csv), goodQlm = tavo::test::ReadBytes(qlm);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > good, kBound);

        disk.Fill();
        h.dialogs.asked.clear();
        const int atClose = ProgramHarness::Points(w);
        // The window's points as each box opens.
        QList<int> pointsAtBox;
        h.dialogs.onMessage = [&pointsAtBox, &window](const QString&) {
            pointsAtBox << ProgramHarness::Points(window);
        };
        const auto unhooked = qScopeGuard([&h] { h.dialogs.onMessage = nullptr; });
        h.dialogs.AnswerButton(0);                // yes, close
        h.dialogs.AnswerButton(0);                // OK to what failed
        h.dialogs.AnswerButton(anyway ? 0 : 1);  // close all the same?
        QCOMPARE(close(), anyway);
        // The question, the box of what failed, then whether to close anyway.
        const QStringList messages = h.dialogs.Messages();
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0], question);
        QCOMPARE(h.dialogs.asked[1].caption, CLanguage::GetText(CLanguage::kEnglish, 150));
        QStringList failed{csv};
        if (key)
            failed << qlm;
        for (const QString& file : failed) {
            const QString told = file + QStringLiteral(": ") + disk.Reason();
            QVERIFY2(messages[1].contains(told), qPrintable(messages[1]));
            QCOMPARE(h.Asked(told, QStringLiteral("notice")), 0);
        }
        // Without the key no .qlm is written: that is no failure of the close.
        if (alone && !key)
            QVERIFY2(!messages[1].contains(QStringLiteral(".qlm")), qPrintable(messages[1]));
        // Every point not written when the question is asked.
        QCOMPARE(pointsAtBox.size(), 3);
        QVERIFY(pointsAtBox[2] >= atClose);
        QCOMPARE(PointsLostIn(messages[2]), pointsAtBox[2] - good);
        h.dialogs.onMessage = nullptr;

        if (anyway) {
            // Gone as before, nothing written since the good save.
            QVERIFY(!window);
            QCOMPARE(main.isVisible(), alone);
            h.WaitForSaves();
            disk.Free();
            QCOMPARE(tavo::test::ReadBytes(csv), goodCsv);
            QCOMPARE(tavo::test::ReadBytes(qlm), goodQlm);
            QCOMPARE(disk.Files(), (key ? QStringList{QStringLiteral("last_11.csv"), QStringLiteral("last_11.qlm")}
                                        : QStringList{QStringLiteral("last_11.csv")}));
            return;
        }

        // Kept: the window records on, and the program with it.
        QVERIFY(window);
        QVERIFY(main.isVisible());
        QVERIFY(main.IsWindowOpen(1));
        QVERIFY(w->RecordingRunning);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > atClose, kBound);

        // Room again: the close saves every point, and asks what it asked
        // before (at the program's end without the key, the box about the
        // .qlm).
        disk.Free();
        h.dialogs.asked.clear();
        h.dialogs.AnswerButton(0);
        const int points = ProgramHarness::Points(w);
        QVERIFY(close());
        h.WaitForSaves();
        QVERIFY(!window);
        QCOMPARE(main.isVisible(), alone);
        const QStringList again = h.dialogs.Messages();
        if (alone || key) {
            QCOMPARE(again, QStringList{question});
        } else {
            QCOMPARE(again.size(), 2);
            QCOMPARE(again[0], question);
            QVERIFY2(again[1].contains(tavo::RecordingText(tavo::RecordingTextId::NoRecordingKey, 1).arg(QString()))
                         && !again[1].contains(csv),
                     qPrintable(again[1]));
        }
        QCOMPARE(CsvRows(csv), points);
        if (key)
            QCOMPARE(QlmPoints(qlm), points);
        else
            QVERIFY(!QFile::exists(qlm));
    }

    // The close waits for its window's last save, which the saving thread
    // writes, but not without end. Past the bound (a disk that hangs) the
    // outcome is open: the close counts the save as failed and asks whether
    // to close all the same; No keeps the window recording, the save comes
    // in later, and the next close saves every point and gives the name
    // back. A save that takes a moment within the bound is waited for: the
    // window closes without another question, its files whole as it goes.
    void closeWaitsForItsLastSaveWithABound_data()
    {
        QTest::addColumn<bool>("hangs");
        QTest::newRow("the saving thread held past the bound") << true;
        QTest::newRow("the saving thread held for a moment") << false;
    }

    void closeWaitsForItsLastSaveWithABound()
    {
        QFETCH(bool, hangs);
        const auto quarter = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        SavingThreadGate gate(h.program->Recordings().Recording());
        std::thread releaser;
        const auto joined = qScopeGuard([&releaser] {
            if (releaser.joinable())
                releaser.join();
        });
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("slow")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
        const QString csv = folder.filePath(QStringLiteral("slow_11.csv"));
        const QString qlm = folder.filePath(QStringLiteral("slow_11.qlm"));
        const QString question = QStringLiteral("Really close data channel 1?");
        QCOMPARE(tavo::RecordingFileState(csv), tavo::kNameHeldByRecording);

        h.dialogs.asked.clear();
        QVERIFY(gate.Hold());
        if (!hangs)
            releaser = std::thread([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the disk, slow for a moment
                gate.Release();
            });
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(1);  // no, keep it (where asked)
        const int atClose = ProgramHarness::Points(w);
        int atQuestion = -1;
        h.dialogs.onMessage = [&atQuestion, &window](const QString&) { atQuestion = ProgramHarness::Points(window); };
        const auto unhooked = qScopeGuard([&h] { h.dialogs.onMessage = nullptr; });
        const bool closed = h.Main().SubWindow(1)->close();
        ProgramHarness::FlushDeletes();
        if (!hangs) {
            QVERIFY(closed);
            QVERIFY(!window);
            QCOMPARE(h.dialogs.Messages(), QStringList{question});
            // Written before the window went.
            QCOMPARE(CsvRows(csv), atClose);
            QCOMPARE(QlmPoints(qlm), atClose);
            h.WaitForSaves();
            QCOMPARE(tavo::RecordingFileState(csv), 0);
            return;
        }

        QVERIFY(!closed);
        QVERIFY(window);
        QVERIFY(main.IsWindowOpen(1));
        const QStringList messages = h.dialogs.Messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0], question);
        // Still being written: nothing was saved before, and the window
        // took its points while the close waited.
        QVERIFY2(atQuestion > atClose, qPrintable(QStringLiteral("%1 <= %2").arg(atQuestion).arg(atClose)));
        QCOMPARE(PointsLostIn(messages[1], true), atQuestion);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > atClose, kBound);

        // The disk goes on: the close's save is written, and nothing told.
        gate.Release();
        h.WaitForSaves();
        QCOMPARE(CsvRows(csv), atClose);
        QCOMPARE(QlmPoints(qlm), atClose);
        QCOMPARE(tavo::RecordingFileState(csv), tavo::kNameHeldByRecording);
        QCOMPARE(h.dialogs.Messages(), messages);
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != u"notice", qPrintable(a.text));

        h.dialogs.asked.clear();
        h.dialogs.AnswerButton(0);
        const int points = ProgramHarness::Points(w);
        QVERIFY(h.Main().SubWindow(1)->close());
        ProgramHarness::FlushDeletes();
        QVERIFY(!window);
        QCOMPARE(h.dialogs.Messages(), QStringList{question});
        QCOMPARE(CsvRows(csv), points);
        QCOMPARE(QlmPoints(qlm), points);
        h.WaitForSaves();
        QCOMPARE(tavo::RecordingFileState(csv), 0);
    }

    // While the close waits for its last save, the program reacts: a
    // second close of the window asks nothing and closes nothing, and
    // File > Exit comes once the first close has ended (here with the
    // window kept), asking as it always does.
    void closesDuringTheWaitForTheLastSave()
    {
        const auto quarter = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        SavingThreadGate gate(h.program->Recordings().Recording());
        TmdiSubWindow* w = RecordingInto(h, sim, folder.filePath(QStringLiteral("waiting")));
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);

        h.dialogs.asked.clear();
        QVERIFY(gate.Hold());
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(1);  // no, keep it, while the save is still being written
        h.dialogs.AnswerButton(1);  // no, do not end the program
        // Once the close waits (the window's controls rest meanwhile).
        bool closedAgain = false;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, &main, [&] {
            if (!window || window->isEnabled() || closedAgain)
                return;
            closedAgain = true;
            main.SubWindow(1)->close();
            main.mnuFileExitItem->trigger();
        });
        during.start(10);
        QVERIFY(!main.SubWindow(1)->close());
        QVERIFY(closedAgain);
        QTRY_COMPARE_WITH_TIMEOUT(int(h.dialogs.Messages().size()), 3, kBound);
        const QStringList said = h.dialogs.Messages();
        QCOMPARE(said[0], QStringLiteral("Really close data channel 1?"));
        QVERIFY2(PointsLostIn(said[1], true) > 0, qPrintable(said[1]));
        QCOMPARE(said[2], QStringLiteral("Close ALL data channels and end the program?"));
        QVERIFY(window);
        QVERIFY(main.isVisible());
        QVERIFY(main.IsWindowOpen(1));
        QVERIFY(w->isEnabled());
        gate.Release();
        h.WaitForSaves();
        const int points = ProgramHarness::Points(w);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > points, kBound);
    }

    // From the close's first Yes until the window goes, the window takes
    // its points on every tick, however long the boxes of its close stand:
    // its question, the failure of its last save, and whether to close all
    // the same, whose default answer keeps the window. Kept, it records on;
    // a close once there is room again writes the recording without a gap
    // across the first close.
    void closeKeepsTakingPointsWhileItTellsAndAsks_data()
    {
        QTest::addColumn<bool>("exit");  // File > Exit; else the window's close
        QTest::newRow("the window's close") << false;
        QTest::newRow("File > Exit") << true;
    }

    void closeKeepsTakingPointsWhileItTellsAndAsks()
    {
        QFETCH(bool, exit);
        const auto quarter = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = RecordingInto(h, sim, disk.FilePath(QStringLiteral("gapless")));
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);
        disk.Fill();
        h.dialogs.asked.clear();
        // Each box stands for several ticks, as a user reading it leaves it.
        const int standing = tavo::ScaledMs(12000);
        h.dialogs.modalMs = standing;
        QList<int> pointsAtBox;
        h.dialogs.onMessage = [&pointsAtBox, &window](const QString&) {
            pointsAtBox << ProgramHarness::Points(window);
        };
        const auto unhooked = qScopeGuard([&h] {
            h.dialogs.onMessage = nullptr;
            h.dialogs.modalMs = 0;
        });
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(0);  // OK to what failed
        CloseAsTheUser(main, exit);  // the last question keeps its default answer
        QVERIFY(window);
        QVERIFY(main.isVisible());
        QVERIFY(w->RecordingRunning);
        const int afterClose = ProgramHarness::Points(w);
        QCOMPARE(h.dialogs.Messages().size(), 3);
        const tavo::ScriptedDialogs::Asked* question = CloseAnywayAsked(h.dialogs);
        QVERIFY(question);
        QCOMPARE(question->defaultButton, 1);
        QCOMPARE(pointsAtBox.size(), 3);
        QVERIFY2(pointsAtBox[0] < pointsAtBox[1] && pointsAtBox[1] < pointsAtBox[2] && pointsAtBox[2] < afterClose,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(pointsAtBox[0]).arg(pointsAtBox[1]).arg(pointsAtBox[2])
                                .arg(afterClose)));

        // Room again: the close writes every point, with none missing
        // across the first close.
        h.dialogs.modalMs = 0;
        h.dialogs.onMessage = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > afterClose, kBound);
        disk.Free();
        h.dialogs.AnswerButton(0);
        const int points = ProgramHarness::Points(w);
        CloseAsTheUser(main, exit);
        QVERIFY(!window);
        h.WaitForSaves();
        const tavo::CsvRecording csv =
            tavo::CsvRecordingReader(59).Read(disk.FilePath(QStringLiteral("gapless_11.csv")));
        QCOMPARE(int(csv.status), int(tavo::CsvRecording::Status::Read));
        QVERIFY(int(csv.X.size()) >= points);
        const double widest = tavo::testing::WidestGapSeconds(csv.X);
        QVERIFY2(widest * 1000 < standing, qPrintable(QStringLiteral("a gap of %1 s").arg(widest)));
    }

    // The unit fell silent just before the close: the message of the
    // communication failure waits while the close tells and asks, and where
    // the user keeps the window it comes, the link opens again, and the
    // unit's new values are recorded.
    void timeoutJustBeforeACloseIsToldWhenTheWindowIsKept()
    {
        const auto quarter = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        tavo::SimUnit unit;
        sim.Sim().SetUnit(1, unit);
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = RecordingInto(h, sim, disk.FilePath(QStringLiteral("silent")));
        QVERIFY(w);
        const tavo::ChartSeries* first = w->graDataGraph->Series(0);
        const double before = first->YValue(first->Count() - 1);

        disk.Fill();
        h.dialogs.asked.clear();
        h.dialogs.modalMs = tavo::ScaledMs(4000);
        const auto unhooked = qScopeGuard([&h] { h.dialogs.modalMs = 0; });
        // The close comes right after the tick that found the unit silent,
        // before that tick's message.
        std::optional<bool> closed;
        QObject::connect(w->memSerialData, &QPlainTextEdit::textChanged, w, [&] {
            if (closed.has_value() || !w->memSerialData->toPlainText().contains(QStringLiteral("Timeout!")))
                return;
            closed = true;
            QTimer::singleShot(0, &main, [&] {
                h.dialogs.AnswerButton(0);  // yes, close
                h.dialogs.AnswerButton(0);  // OK to what failed
                h.dialogs.AnswerButton(1);  // no, keep it
                closed = main.SubWindow(1)->close();
            });
        });
        sim.Sim().SetSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(closed == false, 4 * kBound);
        // The close's three boxes, then (once kept) the message of the failure.
        QTRY_VERIFY_WITH_TIMEOUT(h.dialogs.Messages().size() >= 4, kBound);
        const QStringList said = h.dialogs.Messages();
        QVERIFY2(said.size() == 4 && PointsLostIn(said[2]) >= 0 && said[3] == w->TimeoutMessage,
                 qPrintable(said.join(QStringLiteral("\n---\n"))));

        unit.Values = {{std::abs(first->Tag()), 777}};
        sim.Sim().SetUnit(1, unit);
        sim.Sim().SetSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(first->YValue(first->Count() - 1) != before, kBound);
        QVERIFY(w->TimeoutTicks() >= 0);
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral("Timeout!")), 1);
        disk.Free();
    }
};

int main(int argc, char** argv)
{
    const ProgramTestEnvironment environment;
    QApplication app(argc, argv);
    ProgramCloseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramCloseTest.moc"

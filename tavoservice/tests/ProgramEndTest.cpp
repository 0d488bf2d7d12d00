// TavoService's end, as main.cpp puts the program together, against the
// simulated unit: File > Exit's one box of what failed, the last save
// without the recording key, and a signal (logout, shutdown, kill) at any
// moment of a close.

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

class ProgramEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tavo::SetTimeScale(0.25); }

    void cleanup() { tavo::SetNowForTests(nullptr); }

    // Two recordings on a full disk: their files saved before stay whole,
    // and when the program ends one box names every file that could not be
    // saved and why, once all of them were tried.
    void fullDiskAtTheEndIsToldInOneBox()
    {
        const auto quarter = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread simA, simB;
        QVERIFY(simA.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        QVERIFY(simB.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        simA.Sim().SetUnit(1, tavo::SimUnit());
        simB.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        DataWindowRecording& recording = h.program->Recordings().Recording();
        TmdiSubWindow* a = h.RecordData();
        h.Connect(a, simA, true, disk.FilePath(QStringLiteral("a")));
        QVERIFY(h.WaitRecording(a));
        TmdiSubWindow* b = h.RecordData();
        h.Connect(b, simB, true, disk.FilePath(QStringLiteral("b")));
        QVERIFY(h.WaitRecording(b));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(a) > 1 && ProgramHarness::Points(b) > 1, kBound);
        const QStringList names = {QStringLiteral("a_11.qlm"), QStringLiteral("a_11.csv"), QStringLiteral("b_21.qlm"),
                                   QStringLiteral("b_21.csv")};
        for (int n : {1, 2}) {
            recording.SaveQlmRecording(n);
            recording.SaveCsvRecording(n);
        }
        h.WaitForSaves();
        QMap<QString, QByteArray> saved;
        for (const QString& name : names) {
            QFile f(disk.FilePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            saved[name] = f.readAll();
        }

        disk.Fill();
        h.dialogs.asked.clear();
        h.dialogs.AnswerButton(0);  // yes, end
        h.dialogs.AnswerButton(0);  // OK to the box
        h.dialogs.AnswerButton(0);  // yes, close all the same
        QVERIFY(main.close());
        // The question, the one box, then one question for both windows.
        QCOMPARE(h.Asked(QString()), 3);
        QVERIFY2(h.dialogs.asked.back().text.endsWith(QStringLiteral("Close anyway?")),
                 qPrintable(h.dialogs.asked.back().text));
        const QString box = h.dialogs.asked[1].text;
        QCOMPARE(h.dialogs.asked[1].caption, CLanguage::GetText(CLanguage::kEnglish, 150));
        QVERIFY2(box.startsWith(CLanguage::GetText(CLanguage::kEnglish, 151) + u'\n'), qPrintable(box));
        QCOMPARE(box.count(CLanguage::GetText(CLanguage::kEnglish, 151)), 1);
        for (const QString& name : names)
            QVERIFY2(box.contains(disk.FilePath(name) + QStringLiteral(": ") + disk.Reason()), qPrintable(box));
        disk.Free();
        for (const QString& name : names) {
            QFile f(disk.FilePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), saved[name]);
        }
        QCOMPARE(disk.Files().size(), names.size());
    }

    // A signal while the close waits for its last save ends the program as
    // a signal does: the wait ends, nothing is asked, and the window saves
    // its recording on its way out.
    void signalDuringTheWaitForTheLastSave()
    {
        const auto quarter = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        SavingThreadGate gate(h.program->Recordings().Recording());
        TmdiSubWindow* w = RecordingInto(h, sim, folder.filePath(QStringLiteral("ended")));
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);

        h.dialogs.asked.clear();
        QVERIFY(gate.Hold());
        h.dialogs.AnswerButton(0);  // yes, close
        int atSignal = -1;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, &main, [&] {
            if (!window || window->isEnabled() || atSignal >= 0)
                return;
            atSignal = ProgramHarness::Points(window);
            QCOMPARE(::raise(SIGTERM), 0);
            gate.Release();  // the disk goes on
        });
        during.start(10);
        main.SubWindow(1)->close();
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), kBound);
        ProgramHarness::FlushDeletes();
        h.WaitForSaves();
        QVERIFY(atSignal > 0);
        QCOMPARE(h.dialogs.Messages(), QStringList{QStringLiteral("Really close data channel 1?")});
        QVERIFY(!window);
        QCOMPARE(main.OpenWindowCount(), 0);
        QVERIFY(CsvRows(folder.filePath(QStringLiteral("ended_11.csv"))) >= atSignal);
        QVERIFY(QlmPoints(folder.filePath(QStringLiteral("ended_11.qlm"))) >= atSignal);
    }

    // A signal (logout, shutdown, kill) while a close asks ends the program
    // as a signal does: the box goes, nothing more is asked, and each
    // window saves its recording on its way out.
    void signalDuringACloseQuestionEndsTheProgramSaved_data()
    {
        QTest::addColumn<bool>("exit");  // File > Exit; else the window's close
        QTest::addColumn<int>("box");    // the box the signal comes under: 0 the close's question
        QTest::newRow("the window's close question") << false << 0;
        QTest::newRow("the window's close-anyway question") << false << 2;
        QTest::newRow("File > Exit's question") << true << 0;
        QTest::newRow("File > Exit's close-anyway question") << true << 2;
    }

    void signalDuringACloseQuestionEndsTheProgramSaved()
    {
        QFETCH(bool, exit);
        QFETCH(int, box);
        const auto quarter = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = RecordingInto(h, sim, disk.FilePath(QStringLiteral("ending")));
        QVERIFY(w);
        QPointer<TmdiSubWindow> window(w);

        if (box > 0)
            disk.Fill();  // the close's save fails: the close-anyway question comes
        h.dialogs.asked.clear();
        int opened = 0;
        int atSignal = -1;
        h.dialogs.onMessage = [&](const QString&) {
            // The box the signal comes under stands until the end closes it.
            h.dialogs.modalMs = opened++ == box ? 4 * kBound : 0;
            if (opened - 1 != box)
                return;
            disk.Free();
            atSignal = ProgramHarness::Points(window);
            QCOMPARE(::raise(SIGTERM), 0);
        };
        const auto unhooked = qScopeGuard([&h] {
            h.dialogs.onMessage = nullptr;
            h.dialogs.modalMs = 0;
        });
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(0);  // OK to what failed
        h.dialogs.AnswerButton(0);  // close anyway, where the end did not close the box
        CloseAsTheUser(main, exit);
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), kBound);
        ProgramHarness::FlushDeletes();
        h.WaitForSaves();
        QCOMPARE(h.dialogs.closedWaiting, 1);
        QCOMPARE(h.dialogs.Messages().size(), box + 1);
        QVERIFY(!window);
        QCOMPARE(main.OpenWindowCount(), 0);
        QVERIFY(atSignal > 0);
        QVERIFY(CsvRows(disk.FilePath(QStringLiteral("ending_11.csv"))) >= atSignal);
        QVERIFY(QlmPoints(disk.FilePath(QStringLiteral("ending_11.qlm"))) >= atSignal);
    }

    // Logout, shutdown, kill or Ctrl+C: the program ends as File > Exit
    // ends it, without a question, and the recording running is on disk.
    void terminationSignalSavesTheRecording_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationSignalSavesTheRecording()
    {
        QFETCH(int, signal);
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("ended")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 2, kBound);
        const int points = ProgramHarness::Points(w);
        h.dialogs.asked.clear();

        QCOMPARE(::raise(signal), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), kBound);
        h.WaitForSaves();
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
        QCOMPARE(main.OpenWindowCount(), 0);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("ended_11.qlm"))));
        const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(folder.filePath(QStringLiteral("ended_11.csv")));
        QCOMPARE(int(csv.status), int(tavo::CsvRecording::Status::Read));
        QVERIFY2(int(csv.X.size()) >= points, qPrintable(QString::number(csv.X.size())));
    }

    // No recording key: the window's last save writes the .csv, and the
    // user learns why there is no .qlm. When the program ends (File > Exit,
    // a termination signal) that is a box that waits, since a box beside
    // the work would go with the program, and it comes only once the .csv
    // is on disk (a session manager follows SIGTERM with SIGKILL); a data
    // window closed alone leaves the program, and its notice, on the screen.
    void lastSaveWithoutRecordingKeyIsTold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::newRow("File > Exit") << QStringLiteral("exit") << true;
        QTest::newRow("SIGTERM") << QStringLiteral("sigterm") << true;
        QTest::newRow("data window closed") << QStringLiteral("window") << false;
    }

    void lastSaveWithoutRecordingKeyIsTold()
    {
        QFETCH(QString, how);
        QFETCH(bool, ends);
        const NoRecordingKey noKey;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("nokey")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 2, kBound);
        const int points = ProgramHarness::Points(w);
        h.dialogs.asked.clear();
        const QString notSaved = tavo::RecordingText(tavo::RecordingTextId::NoRecordingKey, 1).arg(QString());
        const QString csvPath = folder.filePath(QStringLiteral("nokey_11.csv"));
        int boxes = 0, boxesAfterCsv = 0;
        h.dialogs.onMessage = [&](const QString& text) {
            if (!text.contains(notSaved))
                return;
            ++boxes;
            const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(csvPath);
            if (csv.status == tavo::CsvRecording::Status::Read && int(csv.X.size()) >= points)
                ++boxesAfterCsv;
        };

        h.dialogs.AnswerButton(0);  // the closing question, where there is one
        if (how == u"exit") {
            main.mnuFileExitItem->trigger();
        } else if (how == u"sigterm") {
            QCOMPARE(::raise(SIGTERM), 0);
        } else {
            QVERIFY(main.SubWindow(w->Tag())->close());
            ProgramHarness::FlushDeletes();
        }
        QTRY_VERIFY_WITH_TIMEOUT(main.OpenWindowCount() == 0, kBound);
        QCOMPARE(main.isVisible(), !ends);
        h.WaitForSaves();

        QCOMPARE(boxes, ends ? 1 : 0);
        QCOMPARE(boxesAfterCsv, boxes);
        QCOMPARE(h.Asked(notSaved, QStringLiteral("message")), ends ? 1 : 0);
        QCOMPARE(h.Asked(notSaved, QStringLiteral("notice")), ends ? 0 : 1);
        for (const auto& a : h.dialogs.asked)
            if (a.text.contains(notSaved)) {
                QCOMPARE(a.caption, CLanguage::GetText(CLanguage::kEnglish, 150));
                QVERIFY2(a.text.contains(QStringLiteral("recording_prefix")), qPrintable(a.text));
            }
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("nokey_11.qlm"))));
        const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(csvPath);
        QCOMPARE(int(csv.status), int(tavo::CsvRecording::Status::Read));
        QVERIFY2(int(csv.X.size()) >= points, qPrintable(QString::number(csv.X.size())));
    }
};

int main(int argc, char** argv)
{
    const ProgramTestEnvironment environment;
    QApplication app(argc, argv);
    ProgramEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramEndTest.moc"

// TavoService put together as main.cpp does it (main window, data windows,
// device link, recordings), driven through its menus against the simulated
// unit, offscreen, with the program's time constants shortened by the
// clock's scale.

#include "ProgramHarness.h"
#include "RecordingChecks.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/DialogFolder.h"
#include "tavoservice/WindowTables.h"
#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "TestTools.h"
#include "devlink/CChannel.h"
#include "platform/Clock.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartStream.h"
#include "recording/CsvRecordingReader.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"
#include "platform/tests/FullDisk.h"
#include "platform/tests/LeaseHolder.h"
#include "platform/tests/NoRegularFile.h"
#include "recording/tests/PdfTextLines.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/ShortcutProbe.h"
#include "recording/tests/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTextCursor>
#include <QTabWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace tavoservice;
using namespace tavoservice::test;

// Records every value the progress bar of each identification window
// takes, from the moment the window shows.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(QList<int>& values) : m_values(values) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* ident = qobject_cast<TfrmIdentification*>(watched); ident && !m_seen.contains(ident)) {
                m_seen << ident;
                connect(ident->proIdentification, &QProgressBar::valueChanged, this,
                        [this](int v) { m_values << v; });
            }
        return false;
    }

private:
    QList<int>& m_values;
    QList<QPointer<TfrmIdentification>> m_seen;
};

// A window recording the simulated unit into a folder of its own, with a
// view window in front: the open command puts a file into a view of its
// own and leaves the recording window alone.
struct RecordingBehindAView {
    tavo::UnitSimulatorThread sim;
    ProgramHarness h;
    QTemporaryDir folder;
    TmdiSubWindow* recorder = nullptr;

    // False when it did not get so far.
    bool Start()
    {
        if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp))
            return false;
        sim.Sim().SetUnit(1, tavo::SimUnit());
        TfrmMainWindow& main = h.Start().Main();
        recorder = h.RecordData();
        h.Connect(recorder, sim, true, folder.filePath(QStringLiteral("live")));
        if (!h.WaitRecording(recorder))
            return false;
        main.mnuVisualisierung->trigger();
        return h.Active() != recorder;
    }
};

class ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;  // where the recordings go

    QString file(const QString& name) const { return m_files.filePath(name); }

    // A .csv recording of one series with the given values, one a second.
    QString writeCsv(const QString& name, const std::vector<double>& values)
    {
        CsvRecordingSource source;
        RecordingSeries s;
        s.Tag = 1;
        for (size_t i = 0; i < values.size(); ++i) {
            s.X.push_back(46000.5 + double(i) / 86400.0);
            s.Y.push_back(values[i]);
        }
        source.Series = {s};
        source.UpdateSeconds = 1;
        QFile f(file(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(CsvRecordingWriter().Build(source));
        return f.fileName();
    }

    // The captions of the windows whose open flag is set.
    static QStringList openWindows(TfrmMainWindow& main)
    {
        QStringList captions;
        for (int n = 1; n <= kMaxWindowNumber; ++n)
            if (main.IsWindowOpen(n) && main.DataWindow(n))
                captions << main.DataWindow(n)->windowTitle();
        return captions;
    }

private slots:
    void initTestCase()
    {
        tavo::SetTimeScale(0.25);
        QVERIFY(m_files.isValid());
    }

    void cleanup() { tavo::SetNowForTests(nullptr); }

    // Two record windows against two units (TCP and a pseudo-terminal), the
    // third one refused, one closed while both poll, and a new one in its
    // place: the menus follow the real windows' activation throughout.
    void twoRecordWindowsAgainstTwoUnits()
    {
        tavo::UnitSimulatorThread simA, simB;
        QVERIFY(simA.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        QVERIFY(simB.Start(tavo::UnitSimulatorThread::Transport::Pty));
        tavo::SimUnit a, b;
        a.Values = {{1, 1100}};
        b.Values = {{1, 2200}};
        b.SerialNumber = 654321;
        simA.Sim().SetUnit(1, a);
        simB.Sim().SetUnit(1, b);
        qputenv("TAVO_SERIAL_PORTS", simB.PtyPath().toLocal8Bit());

        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        main.FormShow();  // "record": the first record window
        TmdiSubWindow* w1 = h.Window(1);
        QVERIFY(w1);
        // Not connected: open and save off, graph commands off; a second
        // window may still be opened.
        QVERIFY(!main.btnFileOpen->isEnabled());
        QVERIFY(!main.btnFileSave->isEnabled());
        QVERIFY(!main.mnuPrint->isEnabled());
        for (QAction* a : {main.mnuFileNewItem, main.mnuDatenaufzeichnung, main.mnuVisualisierung})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

        h.Connect(w1, simA, true, file(QStringLiteral("unitA")));
        QVERIFY(h.WaitRecording(w1));
        QCOMPARE(h.dialogs.asked.back().kind, QStringLiteral("save"));  // the recording's name
        QCOMPARE(h.dialogs.asked.back().caption, CLanguage::GetText(CLanguage::kEnglish, 362));
        QVERIFY(main.btnFileSave->isEnabled());
        QVERIFY(main.mnuPrint->isEnabled());
        QVERIFY(main.mnuDatenaufzeichnung->isEnabled());

        TmdiSubWindow* w2 = h.RecordData();
        QVERIFY(w2);
        QCOMPARE(w2->Tag(), 2);
        QCOMPARE(w2->windowTitle(), QStringLiteral("Data record / Channel 2"));
        h.Connect(w2, simB, false, file(QStringLiteral("unitB")));
        QVERIFY(h.WaitRecording(w2));
        QTRY_VERIFY_WITH_TIMEOUT(h.Points(w1) > 1 && h.Points(w2) > 1, kBound);
        main.mnuTileHorizontal->trigger();
        h.Shot(QStringLiteral("two-record-windows"));
        QCOMPARE(w1->graDataGraph->Series(0)->YValue(0), 11.0);
        QCOMPARE(w2->graDataGraph->Series(0)->YValue(0), 22.0);

        // A third window is refused with texts 129 and 130.
        QVERIFY(main.mnuDatenaufzeichnung->isEnabled());
        QVERIFY(!h.RecordData());
        QCOMPARE(h.dialogs.asked.back().caption, CLanguage::GetText(CLanguage::kEnglish, 130));
        QCOMPARE(h.dialogs.asked.back().text, CLanguage::GetText(CLanguage::kEnglish, 129));

        // Window 1 closed while both poll: its question answered Yes, both
        // files saved, its channel ended; window 2 polls on.
        main.MdiArea()->setActiveSubWindow(main.SubWindow(1));
        h.dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(1)->close());
        ProgramHarness::FlushDeletes();
        h.WaitForSaves();
        QVERIFY(QFile::exists(file(QStringLiteral("unitA_11.qlm"))));
        QVERIFY(QFile::exists(file(QStringLiteral("unitA_11.csv"))));
        QVERIFY(!tavo::g_Channel[1]);
        QCOMPARE(main.DataWindowCount(), 1);
        QVERIFY(main.mnuDatenaufzeichnung->isEnabled());
        const int before = h.Points(w2);
        QTRY_VERIFY_WITH_TIMEOUT(h.Points(w2) > before + 1, kBound);

        // A new record window takes number 1 again and records unit A anew.
        TmdiSubWindow* again = h.RecordData();
        QVERIFY(again);
        QCOMPARE(again->Tag(), 1);
        h.Connect(again, simA, true, file(QStringLiteral("unitA2")));
        QVERIFY(h.WaitRecording(again));
        QTRY_VERIFY_WITH_TIMEOUT(h.Points(again) > 0, kBound);
        QCOMPARE(again->QlmFileName, file(QStringLiteral("unitA2_11.qlm")));

        // The program ends: both recordings are on disk when its window has
        // closed (the files are written beside the work, never dropped).
        h.dialogs.AnswerButton(0);
        QVERIFY(main.close());
        for (const char* name : {"unitA2_11.qlm", "unitA2_11.csv", "unitB_21.qlm", "unitB_21.csv"})
            QVERIFY2(QFile::exists(file(QLatin1String(name))), name);
    }

    // Automatic saves that fail (no recording key, the folder gone) say so
    // once per cause, without holding the tick: points go on being plotted
    // and the files that can be written still are. Without the key the
    // .qlm file can never be written: the part changes every twelve hours
    // all the same, its .csv file holding every point of it. A file that
    // could be written but was not (the folder gone) keeps the part until
    // it is written.
    void failingAutosavesDoNotHoldTheTick()
    {
        const auto quarter = tavo::testing::QuarterTime();
        const QByteArray prefix = qgetenv("TAVO_RECORDING_KEY_PREFIX");
        qunsetenv("TAVO_RECORDING_KEY_PREFIX");
        const auto restoreKey = qScopeGuard([prefix] { qputenv("TAVO_RECORDING_KEY_PREFIX", prefix); });
        QTemporaryDir folder;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        // A user reads each box for three ticks before pressing OK.
        h.dialogs.modalMs = tavo::ScaledMs(9000);
        h.Start();
        SavingThreadGate gate(h.program->Recordings().Recording());
        auto rows = [&](const QString& name) {
            const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(folder.filePath(name));
            return csv.status == tavo::CsvRecording::Status::Read ? int(csv.X.size()) : -1;
        };
        TmdiSubWindow* w = h.RecordData();
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("run")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);

        // Twelve hours pass (the saving thread held, so that the part's
        // points are known): the .csv file takes the whole part, there is
        // no .qlm file, and the window drops the part's points and keeps
        // those taken since, as at every change.
        QElapsedTimer clock;
        clock.start();
        const double start = tavo::NowDays();
        double offset = 0;
        tavo::SetNowForTests([&] { return start + offset + clock.elapsed() / 86400000.0; });
        QVERIFY(gate.Hold());
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return w->Cadence().SplitState() == CRecordingCadence::Split::Saving; }, kBound));
        QTRY_VERIFY_WITH_TIMEOUT(w->Cadence().PointsSinceSave() > 1, kBound);
        const int taken = ProgramHarness::Points(w);
        const int since = w->Cadence().PointsSinceSave();
        gate.Release();
        h.WaitForSaves();
        QCOMPARE(w->RecordingFileNumber(), 2);
        QCOMPARE(rows(QStringLiteral("run_11.csv")), taken - since);
        QCOMPARE(ProgramHarness::Points(w), since);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("run_11.qlm"))));
        const QString noKey = QStringLiteral("recording_prefix");
        QCOMPARE(h.Asked(noKey, QStringLiteral("notice")), 1);
        QCOMPARE(h.Asked(noKey), 0);  // no box that waits
        for (const auto& a : h.dialogs.asked)
            if (a.text.contains(noKey))  // says what is missing once, and nothing of unsaved points
                QVERIFY2(a.text.count(QStringLiteral("No key configured")) == 1 && a.text.contains(QStringLiteral(".qlm"))
                             && !a.text.contains(QStringLiteral(" points since ")),
                         qPrintable(a.text));

        // Twelve more hours: the next part, without a word more.
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return w->RecordingFileNumber() == 3; }, kBound));
        h.WaitForSaves();
        QVERIFY(rows(QStringLiteral("run_12.csv")) > 0);
        QCOMPARE(h.Asked(noKey, QStringLiteral("notice")), 1);

        // The folder goes: a second cause, said once too; the part is kept
        // at its twelve hours and at the timed saves after them.
        QVERIFY(folder.remove());
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return w->Cadence().SplitState() == CRecordingCadence::Split::Failed; }, kBound));
        for (int save = 0; save < 2; ++save) {
            QVERIFY(ProgramHarness::TickToTimedSave(w));
            h.WaitForSaves();
        }
        QCOMPARE(w->RecordingFileNumber(), 3);
        QCOMPARE(h.Asked(CLanguage::GetText(CLanguage::kEnglish, 149), QStringLiteral("notice")), 1);
        QCOMPARE(h.Asked(noKey, QStringLiteral("notice")), 1);
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
        const int before = ProgramHarness::Points(w);
        // (the program's end below tells its last failure in a box that waits)
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > before + 2, kBound);
        qputenv("TAVO_RECORDING_KEY_PREFIX", prefix);
        if (!qEnvironmentVariableIsEmpty("TAVO_SCREENSHOT_DIR")) {
            // The notices as the real seam shows them, beside the recording.
            for (const auto& a : h.dialogs.asked)
                if (a.kind == u"notice")
                    tavo::QtDialogs().Notice(&h.Main(), a.caption, a.text, a.icon);
            QTest::qWait(200);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    ProgramHarness::Shot(box, QStringLiteral("notice-") + QString::number(quintptr(box) % 1000));
            h.Shot(QStringLiteral("recording-with-notices"));
        }

        // The program ends with the folder still gone: its last save's
        // failure is told in a box that waits, not one that goes with it.
        h.dialogs.modalMs = 0;
        h.dialogs.AnswerButton(0);  // yes, end
        h.dialogs.AnswerButton(0);  // OK to what failed
        h.dialogs.AnswerButton(0);  // close all the same
        QVERIFY(h.Main().close());
        QCOMPARE(h.Asked(CLanguage::GetText(CLanguage::kEnglish, 149)), 1);
    }

    // The twelve-hour part change whose save fails (the disk is full) keeps
    // the part: its points stay in the window and go on growing, the
    // message says what was not saved, the change is not tried again at
    // every tick, and the next timed save, once there is room, writes the
    // whole part and begins the next one.
    void partWhoseSaveFailedIsKeptUntilItIsWritten()
    {
        const auto quarter = tavo::testing::QuarterTime();
        QElapsedTimer clock;
        clock.start();
        const double start = tavo::NowDays();
        double offset = 0;
        tavo::SetNowForTests([&] { return start + offset + clock.elapsed() / 86400000.0; });
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        h.Connect(w, sim, true, disk.FilePath(QStringLiteral("part")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);

        disk.Fill();
        const int before = ProgramHarness::Points(w);
        offset += 0.5;
        const QString failed = CLanguage::GetText(CLanguage::kEnglish, 151);
        QTRY_VERIFY_WITH_TIMEOUT(h.Asked(failed, QStringLiteral("notice")) == 2, kBound);
        QCOMPARE(w->RecordingFileNumber(), 1);
        QVERIFY(ProgramHarness::Points(w) >= before);
        // Each file's notice names it and its reason, then what stays unsaved.
        QString note = QRegularExpression::escape(
            tavo::RecordingText(tavo::RecordingTextId::PointsNotSaved, CLanguage::kEnglish));
        note.replace(QStringLiteral("\\%1"), QStringLiteral("(\\d+)")).replace(QStringLiteral("\\%2"), QStringLiteral(".+"));
        const QRegularExpression unsaved(u'^' + note + u'$');
        for (const char* name : {"part_11.qlm", "part_11.csv"}) {
            const auto told = std::find_if(h.dialogs.asked.begin(), h.dialogs.asked.end(), [&](const auto& a) {
                return a.kind == u"notice" && a.text.contains(disk.FilePath(QLatin1String(name)));
            });
            QVERIFY2(told != h.dialogs.asked.end(), name);
            const QStringList lines = told->text.split(u'\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0], failed);
            QCOMPARE(lines[1], disk.FilePath(QLatin1String(name)) + QStringLiteral(": ") + disk.Reason());
            const QRegularExpressionMatch match = unsaved.match(lines[2]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[2]));
            QVERIFY(match.captured(1).toInt() > before);
        }

        // The part goes on; its change waits for the next timed save.
        const int kept = ProgramHarness::Points(w);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > kept + 2, kBound);
        QCOMPARE(w->RecordingFileNumber(), 1);
        QVERIFY(w->Cadence().PointsSinceSave() > 2);
        QCOMPARE(h.Asked(failed, QStringLiteral("notice")), 2);

        // There is room again: the user's time passes to the next timed
        // save (the tick run by hand, each after a reply), which writes
        // every point of the part and turns it.
        disk.Free();
        QVERIFY(ProgramHarness::TickToTimedSave(w));
        const int written = ProgramHarness::Points(w);
        h.WaitForSaves();
        QCOMPARE(w->RecordingFileNumber(), 2);
        const tavo::CsvRecording part = tavo::CsvRecordingReader(59).Read(disk.FilePath(QStringLiteral("part_11.csv")));
        QCOMPARE(part.status, tavo::CsvRecording::Status::Read);
        QCOMPARE(int(part.X.size()), written);
        QVERIFY(QFile::exists(disk.FilePath(QStringLiteral("part_11.qlm"))));
        QCOMPARE(ProgramHarness::Points(w), 0);
        QCOMPARE(h.Asked(failed, QStringLiteral("notice")), 2);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);
    }

    // Saves still waiting for the saving thread when the tick ends a part,
    // when their window closes, or when they fail: each file holds what the
    // graph held at its save, the ticks go on meanwhile, and a failure is
    // told once, after its window has gone.
    void savesInFlight()
    {
        const auto quarter = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        QTemporaryDir folder;
        ProgramHarness h;
        h.Start();
        DataWindowRecording& recording = h.program->Recordings().Recording();
        SavingThreadGate gate(recording);
        QElapsedTimer clock;
        clock.start();
        const double start = tavo::NowDays();
        double offset = 0;
        tavo::SetNowForTests([&] { return start + offset + clock.elapsed() / 86400000.0; });
        auto rows = [&](const QString& name) {
            const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(folder.filePath(name));
            return csv.status == tavo::CsvRecording::Status::Read ? int(csv.X.size()) : -1;
        };

        TmdiSubWindow* w = h.RecordData();
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("part")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 5, kBound);

        // Twelve hours pass while the saving thread is held: part 1 goes on
        // being plotted until it is written, and the points taken meanwhile
        // begin part 2, none lost, none twice.
        QVERIFY(gate.Hold());
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return w->Cadence().SplitState() == CRecordingCadence::Split::Saving; }, kBound));
        QTRY_VERIFY_WITH_TIMEOUT(w->Cadence().PointsSinceSave() > 2, kBound);
        QCOMPARE(w->RecordingFileNumber(), 1);
        // (The name holds the first .csv from the start, empty until saved.)
        QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("part_11.csv"))).size(), 0);
        const int taken = ProgramHarness::Points(w);
        const int since = w->Cadence().PointsSinceSave();
        gate.Release();
        h.WaitForSaves();
        QCOMPARE(w->RecordingFileNumber(), 2);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("part_11.qlm"))));
        QCOMPARE(rows(QStringLiteral("part_11.csv")), taken - since);
        QCOMPARE(ProgramHarness::Points(w), since);

        // The window closes and is gone before its last save is written.
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 4, kBound);
        QVERIFY(gate.Hold());
        const int partTwo = ProgramHarness::Points(w);
        QPointer<TmdiSubWindow> closing(w);
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(0);  // close while the save is still being written
        QVERIFY(h.Main().SubWindow(w->Tag())->close());
        ProgramHarness::FlushDeletes();
        QVERIFY(!closing);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("part_12.csv"))));
        gate.Release();
        h.WaitForSaves();
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("part_12.qlm"))));
        QVERIFY(rows(QStringLiteral("part_12.csv")) >= partTwo);

        // Saves into a folder that went fail while held: the part's save
        // and the closing one give one notice, the ticks going on between.
        QTemporaryDir gone;
        TmdiSubWindow* v = h.RecordData();
        h.Connect(v, sim, true, gone.filePath(QStringLiteral("lost")));
        QVERIFY(h.WaitRecording(v));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(v) > 1, kBound);
        QVERIFY(gone.remove());
        QVERIFY(gate.Hold());
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return v->Cadence().SplitState() == CRecordingCadence::Split::Saving; }, kBound));
        const int before = ProgramHarness::Points(v);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(v) > before + 1, kBound);
        h.dialogs.AnswerButton(0);  // yes, close
        h.dialogs.AnswerButton(0);  // close while the save is still being written
        QVERIFY(h.Main().SubWindow(v->Tag())->close());
        ProgramHarness::FlushDeletes();
        QCOMPARE(h.Asked(CLanguage::GetText(CLanguage::kEnglish, 149), QStringLiteral("notice")), 0);
        gate.Release();
        h.WaitForSaves();
        QCOMPARE(h.Asked(CLanguage::GetText(CLanguage::kEnglish, 149), QStringLiteral("notice")), 1);
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != u"message" || !a.text.contains(CLanguage::GetText(CLanguage::kEnglish, 149)),
                     qPrintable(a.text));
    }

    // Something put at the next part's name while a recording runs, which
    // the saves may not write: a symbolic link to another file (root's
    // recording), a folder, another user's file in a shared folder with the
    // sticky bit (the user's recording). After the twelve hours, the next
    // part's save writes nothing through it and leaves it as it was: it
    // fails with the file and the reason, told beside the work as a failed
    // save is, and the part's points stay in the window. Once the name is
    // free again, the next save writes the whole part.
    void partChangeOverSomethingPutAtTheNextPart_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("reason");
        QTest::newRow("a symbolic link to another file") << QStringLiteral("link") << ELOOP;
        QTest::newRow("a folder") << QStringLiteral("folder") << EISDIR;
        QTest::newRow("another user's file in a shared folder with the sticky bit")
            << QStringLiteral("file") << EPERM;
    }

    void partChangeOverSomethingPutAtTheNextPart()
    {
        QFETCH(QString, obstacle);
        QFETCH(int, reason);
        // The other user's file stops the user's saves, not root's.
        const bool asUser = obstacle == u"file";
        if (asUser)
            if (const QString why = tavo::testing::WhyNoFilesOfAnotherUser(); !why.isEmpty())
                QSKIP(qPrintable(why));
        const auto quarter = tavo::testing::QuarterTime();
        QElapsedTimer clock;
        clock.start();
        const double start = tavo::NowDays();
        double offset = 0;
        tavo::SetNowForTests([&] { return start + offset + clock.elapsed() / 86400000.0; });
        // The recording's folder (root's, shared with the sticky bit where
        // the user records), and beside it the file a link points to.
        QTemporaryDir top;
        const QDir folder(top.filePath(QStringLiteral("recordings")));
        const QString target = top.filePath(QStringLiteral("target.csv"));
        const QByteArray targetBytes = "$;a file the link points to\r\n";
        const QByteArray othersBytes = "$;another user's file\r\n";
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        QVERIFY(QDir().mkdir(folder.path()));
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), asUser ? 01777 : 0755) == 0);
        QVERIFY(tavo::test::WriteBytes(target, targetBytes));

        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        QVERIFY(QFile::setPermissions(h.LauncherFolder(), QFile::permissions(h.LauncherFolder())
                                                              | QFile::ReadOther | QFile::ExeOther));
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        std::optional<tavo::testing::ProcessAsNobody> nobody;
        const auto asTheUser = [&] {
            if (asUser)
                nobody.emplace();
            return !asUser || nobody->Changed();
        };
        QVERIFY(asTheUser());
        const QString name = folder.filePath(QStringLiteral("run"));
        h.Connect(w, sim, true, name);
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 1, kBound);

        // Put there by root while the first part records.
        const QString next = name + QStringLiteral("_12.csv");
        const QByteArray nextPath = QFile::encodeName(next);
        nobody.reset();
        if (obstacle == u"link") {
            QVERIFY(QFile::link(target, next));
        } else if (obstacle == u"folder") {
            QVERIFY(QDir().mkdir(next));
        } else {
            QVERIFY(tavo::test::WriteBytes(next, othersBytes));
            QVERIFY(::chmod(nextPath.constData(), 0666) == 0);
        }
        struct stat put {};
        QVERIFY(::lstat(nextPath.constData(), &put) == 0);
        QVERIFY(asTheUser());
        // What is no longer as it was put there; empty where all is.
        const auto changed = [&]() -> QString {
            struct stat now {};
            if (::lstat(nextPath.constData(), &now) != 0 || now.st_ino != put.st_ino || now.st_mode != put.st_mode
                || now.st_uid != put.st_uid)
                return QStringLiteral("the name");
            if (obstacle == u"file" && tavo::test::ReadBytes(next) != othersBytes)
                return QStringLiteral("the other user's file");
            if (obstacle == u"folder" && !QDir(next).isEmpty())
                return QStringLiteral("the folder");
            if (tavo::test::ReadBytes(target) != targetBytes)
                return QStringLiteral("the link's target");
            return QString();
        };

        // Twelve hours pass: the first part is written whole, the second begins.
        offset += 0.5;
        QVERIFY(QTest::qWaitFor([&] { return w->RecordingFileNumber() == 2; }, kBound));
        h.WaitForSaves();
        QVERIFY(CsvRows(name + QStringLiteral("_11.csv")) > 0);

        // The second part's save.
        QVERIFY(ProgramHarness::TickToTimedSave(w));
        const int kept = ProgramHarness::Points(w);
        h.WaitForSaves();
        QCOMPARE(h.Asked(next, QStringLiteral("notice")), 1);
        QCOMPARE(h.Asked(next), 0);  // no box that waits
        const auto told = std::find_if(h.dialogs.asked.begin(), h.dialogs.asked.end(), [&](const auto& a) {
            return a.kind == u"notice" && a.text.contains(next);
        });
        QVERIFY(told != h.dialogs.asked.end());
        const QStringList lines = told->text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], CLanguage::GetText(CLanguage::kEnglish, 149));
        QCOMPARE(lines[1], next + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(reason)));
        QString note = QRegularExpression::escape(
            tavo::RecordingText(tavo::RecordingTextId::PointsNotSaved, CLanguage::kEnglish));
        note.replace(QStringLiteral("\\%1"), QStringLiteral("(\\d+)")).replace(QStringLiteral("\\%2"), QStringLiteral(".+"));
        const QRegularExpressionMatch unsaved = QRegularExpression(u'^' + note + u'$').match(lines[2]);
        QVERIFY2(unsaved.hasMatch(), qPrintable(lines[2]));
        QCOMPARE(unsaved.captured(1).toInt(), kept);
        QCOMPARE(changed(), QString());
        QCOMPARE(w->RecordingFileNumber(), 2);
        QVERIFY(ProgramHarness::Points(w) >= kept);
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("run_11.csv"), QStringLiteral("run_11.qlm"), QStringLiteral("run_12.csv"),
                              QStringLiteral("run_12.qlm")}));

        // Taken away: the next save writes every point of the part.
        nobody.reset();
        QVERIFY(obstacle == u"folder" ? QDir().rmdir(next) : QFile::remove(next));
        QVERIFY(asTheUser());
        QVERIFY(ProgramHarness::TickToTimedSave(w));
        const int written = ProgramHarness::Points(w);
        h.WaitForSaves();
        QCOMPARE(CsvRows(next), written);
        QCOMPARE(QlmPoints(name + QStringLiteral("_12.qlm")), written);
        QVERIFY(!QFileInfo(next).isSymLink());
        if (asUser)
            QCOMPARE(QFileInfo(next).ownerId(), tavo::testing::ProcessAsNobody::kNobody);
        QCOMPARE(h.Asked(next, QStringLiteral("notice")), 1);
        QCOMPARE(tavo::test::ReadBytes(target), targetBytes);
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));

        h.dialogs.AnswerButton(0);
        QVERIFY(h.Main().SubWindow(w->Tag())->close());
        ProgramHarness::FlushDeletes();
        h.WaitForSaves();
        nobody.reset();
        QVERIFY(CsvRows(next) >= written);
    }

    // What a recording is written from stays as the user gave it: the
    // installation number from version.ini only when it fits its three
    // bytes, the memo's own characters (only those that end a section are
    // replaced), the file's real name in the window and in the view.
    void recordingFilesKeepWhatTheUserWrote_data()
    {
        QTest::addColumn<QByteArray>("installation");
        QTest::addColumn<QByteArray>("trailer");
        QTest::newRow("70000") << QByteArray("70000") << QByteArray("\x70\x11\x01", 3);
        QTest::newRow("negative") << QByteArray("-5") << QByteArray(3, '\0');
        QTest::newRow("2^24") << QByteArray("16777216") << QByteArray(3, '\0');
    }

    void recordingFilesKeepWhatTheUserWrote()
    {
        QFETCH(QByteArray, installation);
        QFETCH(QByteArray, trailer);
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h(installation);
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = h.RecordData();
        QTemporaryDir folder;
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("Run")));
        QVERIFY(h.WaitRecording(w));
        const QString qlm = folder.filePath(QStringLiteral("Run_11.qlm"));
        QVERIFY2(w->memInfo->toPlainText().split(u'\n').contains(qlm), qPrintable(w->memInfo->toPlainText()));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 0, kBound);
        w->memMemo->setPlainText(QStringLiteral("Pumpe 3 $ 50 ; \u00A75 ok"));
        h.dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(1)->close());
        h.WaitForSaves();

        QFile q(qlm);
        QVERIFY(q.open(QIODevice::ReadOnly));
        QCOMPARE(q.readAll().right(3), trailer);
        QFile c(folder.filePath(QStringLiteral("Run_11.csv")));
        QVERIFY(c.open(QIODevice::ReadOnly));
        const QByteArray csv = c.readAll();
        QVERIFY2(csv.contains("\r\n[MEMO];\r\nPumpe 3 $ 50 , S5 ok;\r\n\xA7;\r\n"), csv.constData());

        h.dialogs.AnswerFile(c.fileName());
        main.mnuOpenFile->trigger();
        TmdiSubWindow* view = h.Active();
        QVERIFY(view && view->IsViewWindow());
        QCOMPARE(view->memMemo->toPlainText(), QStringLiteral("Pumpe 3 $ 50 , S5 ok"));
        QCOMPARE(view->graDataGraph->TitleLines().value(0),
                 CLanguage::GetText(CLanguage::kEnglish, 308) + QStringLiteral("Run_11.csv"));
    }

    // A recording the program wrote opens without a word, also with a mark
    // beginning with "[" (one taken from a file read from elsewhere: it is
    // written "("); one whose data end inside a row (a value or a time that
    // is no number, the file cut) shows the rows before it and says which
    // row could not be read.
    void damagedRecordingSaysWhichRow()
    {
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        tavo::SimUnit unit;
        unit.Values = {{1, quint16(65536 - 1234)}};  // -12,34
        sim.Sim().SetUnit(1, unit);
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w = h.RecordData();
        QTemporaryDir folder;
        h.Connect(w, sim, true, folder.filePath(QStringLiteral("Own")));
        QVERIFY(h.WaitRecording(w));
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(w) > 2, kBound);
        w->graDataGraph->Series(0)->SetLabel(1, QStringLiteral("[Alarm] 12"));
        h.dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(1)->close());
        h.WaitForSaves();
        ProgramHarness::FlushDeletes();
        const QString own = folder.filePath(QStringLiteral("Own_11.csv"));
        const QByteArray recorded = tavo::test::ReadBytes(own);
        QVERIFY2(recorded.contains(";-12,34;"), recorded.constData());
        const int recordedRows = int(recorded.left(recorded.indexOf("[PROTOCOL]")).count('\n')) - 3;
        QVERIFY(recordedRows > 2);

        const QString warning = CLanguage::GetText(CLanguage::kEnglish, TextId::CaptionWarning) + u'|';
        auto damaged = [](int row) {
            return CLanguage::GetText(CLanguage::kEnglish, TextId::MsgDataRowUnreadable).arg(row);
        };

        QCOMPARE(h.OpenFromMenu(own), QStringList());
        QCOMPARE(ProgramHarness::Points(h.Active()), recordedRows);
        QCOMPARE(h.Active()->graDataGraph->Series(0)->YValue(0), -12.34);
        QCOMPARE(h.Active()->graDataGraph->Series(0)->Label(1), QStringLiteral("(Alarm] 12"));

        // Its last row cut inside a number: -12,34 cut to -12, is not
        // shown; the row has no value before it.
        const QString cut = folder.filePath(QStringLiteral("cut_11.csv"));
        const qsizetype lastRow = recorded.lastIndexOf("\r\n", recorded.indexOf("[PROTOCOL]") - 3) + 2;
        QVERIFY(tavo::test::WriteBytes(cut, recorded.left(recorded.indexOf(";-12,34", lastRow) + 5)));
        QCOMPARE(h.OpenFromMenu(cut), QStringList{warning + damaged(recordedRows)});
        QCOMPARE(ProgramHarness::Points(h.Active()), recordedRows - 1);
        for (int k = 0; k < recordedRows - 1; ++k)
            QCOMPARE(h.Active()->graDataGraph->Series(0)->YValue(k), -12.34);

        // 96 rows with row 4 damaged: the three rows before it are shown.
        std::vector<double> values;
        for (int k = 1; k <= 96; ++k)
            values.push_back(-k - 0.25);
        const QByteArray sound = tavo::test::ReadBytes(writeCsv(QStringLiteral("sound_11.csv"), values));
        const QByteArray row4 = "46000,5000347222;0;1;-4,25;";
        QVERIFY2(sound.contains(row4), sound.constData());
        QByteArray badValue = sound, badTime = sound;
        badValue.replace(row4, "46000,5000347222;0;1;-4#25;");
        badTime.replace(row4, "46000.5000347222;0;1;-4,25;");
        const QString valuePath = file(QStringLiteral("value_11.csv"));
        const QString timePath = file(QStringLiteral("time_11.csv"));
        QVERIFY(tavo::test::WriteBytes(valuePath, badValue));
        QVERIFY(tavo::test::WriteBytes(timePath, badTime));
        QCOMPARE(h.OpenFromMenu(valuePath), QStringList{warning + damaged(4)});
        tavo::ChartSeries* first = h.Active()->graDataGraph->Series(0);
        QCOMPARE(first->Count(), 3);
        QCOMPARE(first->YValue(2), -3.25);
        QVERIFY(h.Active()->memSerialData->toPlainText().endsWith(QStringLiteral(" 3 data sets read!")));
        // A time that is no number: what was wrong with it, and the row.
        QCOMPARE(h.OpenFromMenu(timePath),
                 QStringList{QStringLiteral("Fehler|")
                             + tavo::RecordingText(tavo::RecordingTextId::NotANumber, CLanguage::kEnglish)
                                   .arg(QStringLiteral("46000.5000347222"))
                             + u'\n' + damaged(4)});
        QCOMPARE(ProgramHarness::Points(h.Active()), 3);
        h.Shot(QStringLiteral("damaged-recording"));
    }

    // A recording or package name that is no regular file is refused at
    // once with the message for a file that cannot be opened: a pipe would
    // make the program wait for a writer, and the window recording
    // meanwhile would stop polling. A folder keeps its message.
    void namesThatAreNoRegularFile()
    {
        RecordingBehindAView recording;
        QVERIFY(recording.Start());
        ProgramHarness& h = recording.h;
        TmdiSubWindow* recorder = recording.recorder;

        auto at = [&](const char* name) { return recording.folder.filePath(QString::fromLatin1(name)); };
        using tavo::test::MakeNoRegularFile;
        using tavo::test::NoRegularFile;
        QVERIFY(MakeNoRegularFile(at("fifo.csv"), NoRegularFile::Pipe));
        QVERIFY(MakeNoRegularFile(at("fifo.qlm"), NoRegularFile::Pipe));
        QVERIFY(MakeNoRegularFile(at("zero.csv"), NoRegularFile::DevZero));
        QVERIFY(MakeNoRegularFile(at("folder.qlm"), NoRegularFile::Folder));
        const QString fileError = CLanguage::GetText(CLanguage::kEnglish, TextId::CaptionFileError) + u'|';
        const QString cannotOpen = CLanguage::GetText(CLanguage::kEnglish, TextId::MsgCannotOpenFile);
        const std::pair<const char*, QString> cases[] = {
            {"fifo.csv", fileError + cannotOpen},
            {"fifo.qlm", fileError + QStringLiteral("not a regular file")},
            {"zero.csv", fileError + cannotOpen},
            {"folder.qlm", fileError + QStringLiteral("file to open is a directory")},
        };
        for (const auto& [name, message] : cases) {
            const QStringList messages = h.OpenFromMenu(at(name));
            QVERIFY2(messages == QStringList{message},
                     qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + messages.join(u'/')));
        }
        // The recording window went on polling.
        QCOMPARE(h.Window(1), recorder);
        const int points = ProgramHarness::Points(recorder);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(recorder) > points, kBound);
    }

    // A recording or package that another program holds (a file server's
    // lease for its client) opens once the holder lets go, also one that
    // takes the lease back at once; one that does not let go is refused
    // after about a second with the message for a file that cannot be
    // opened, a package's saying why. The window recording meanwhile polls
    // on, without the gap of the system's 45 s lease-break time.
    void filesAnotherProgramHolds()
    {
        RecordingBehindAView recording;
        QVERIFY(recording.Start());
        ProgramHarness& h = recording.h;
        TmdiSubWindow* recorder = recording.recorder;

        const QString csv = writeCsv(QStringLiteral("held_11.csv"), {1.5, 2.5, 3.5});
        const QString qlm = file(QStringLiteral("held.qlm"));
        QVERIFY(tavo::test::WriteBytes(qlm, QByteArray(512, 'q')));
        const QString fileError = CLanguage::GetText(CLanguage::kEnglish, TextId::CaptionFileError) + u'|';
        const QString cannotOpen = CLanguage::GetText(CLanguage::kEnglish, TextId::MsgCannotOpenFile);
        using tavo::test::LeaseHolder;
        const struct {
            const char* name;
            QString path;
            int letGoMs;
            QStringList messages;
            int points;  // in the view it opened into; -1: none opened
        } cases[] = {
            {"recording, the holder lets go at once", csv, 0, {}, 3},
            {"recording, the holder takes the lease back at once", csv, LeaseHolder::TakesBack, {}, 3},
            {"recording, the holder does not let go", csv, LeaseHolder::Never, {fileError + cannotOpen}, -1},
            {"package, the holder does not let go", qlm, LeaseHolder::Never,
             {fileError + QStringLiteral("another program holds the file")}, -1},
        };
        for (const auto& c : cases) {
            LeaseHolder holder(c.path, c.letGoMs);
            QCOMPARE(holder.Next(), 'L');
            const QStringList messages = h.OpenFromMenu(c.path);
            QVERIFY2(messages == c.messages, qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ")
                                                        + messages.join(u'/')));
            QCOMPARE(holder.Next(), 'B');
            if (c.points >= 0) {
                QVERIFY(h.Active() != recorder);
                QCOMPARE(ProgramHarness::Points(h.Active()), c.points);
            }
        }
        // The recording window went on polling, with no hole in its points.
        QCOMPARE(h.Window(1), recorder);
        const int points = ProgramHarness::Points(recorder);
        QTRY_VERIFY_WITH_TIMEOUT(ProgramHarness::Points(recorder) > points, kBound);
        const double widest = tavo::testing::WidestGapSeconds(*recorder->graDataGraph->Series(0));
        qInfo("widest gap between polled points: %.2f s", widest);
        QVERIFY2(widest < 20.0, qPrintable(QString::number(widest)));
    }

    // A settings file that cannot be read is said under "Fehler"; the
    // window opens with the defaults.
    void unreadableSettingsFileIsReported()
    {
        const QString ini = QDir(qEnvironmentVariable("TAVO_TEMP")).filePath(QStringLiteral("002.ini"));
        QFile::remove(ini);
        QVERIFY(QDir().mkpath(ini));  // a folder where the file should be
        ProgramHarness h;
        h.Start();
        TmdiSubWindow* w = h.RecordData();
        QVERIFY(w);
        QVERIFY(!h.dialogs.asked.empty());
        QCOMPARE(h.dialogs.asked.back().kind, QStringLiteral("message"));
        QCOMPARE(h.dialogs.asked.back().caption, QStringLiteral("Fehler"));
        QVERIFY(h.dialogs.asked.back().text.contains(QStringLiteral("002.ini")));
        QCOMPARE(w->cmbBaudrate->currentText(), QStringLiteral("9600"));
        QVERIFY(QDir(ini).removeRecursively());
    }

    // WCAG's contrast ratio of two colours (1 to 21).
    static double contrast(const QColor& a, const QColor& b)
    {
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // The outcome's text is readable on its green or red: at least the 3:1
    // that large text and controls need.
    static bool readable(const TfrmIdentification* ident)
    {
        const QPalette p = ident->memIdentification->palette();
        const double ratio = contrast(p.color(QPalette::Base), p.color(QPalette::Text));
        qInfo("outcome %s on %s: contrast %.2f", qPrintable(p.color(QPalette::Text).name()),
              qPrintable(p.color(QPalette::Base).name()), ratio);
        return ratio >= 3.0;
    }

    // The identification window: its bar steps by 5; a failure shows its
    // text from the first line, where "Device recognition failed." and the
    // advice stand; both outcomes are readable on their colour.
    void identificationWindowShowsItsOutcome()
    {
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        tavo::SimUnit silent;
        silent.Unanswered = {"V"};
        sim.Sim().SetUnit(1, silent);
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        QList<int> steps;
        ProgressWatch watch(steps);
        TmdiSubWindow* w = h.RecordData();
        h.Connect(w, sim, true, file(QStringLiteral("ident")));
        auto outcome = [&main] {
            TfrmIdentification* shown = nullptr;
            const bool found = QTest::qWaitFor([&] {
                for (TfrmIdentification* i : main.findChildren<TfrmIdentification*>())
                    if (i->bitOK->isEnabled() && !i->IsConfirmed())
                        shown = i;
                return shown != nullptr;
            }, kBound);
            return found ? shown : nullptr;
        };
        TfrmIdentification* ident = outcome();
        QVERIFY(ident);
        ProgramHarness::Shot(ident, QStringLiteral("identification-failed"));
        QVERIFY(!ident->GetResult());
        QVERIFY(readable(ident));
        const QString text = ident->memIdentification->toPlainText();
        QVERIFY2(text.startsWith(CLanguage::GetText(CLanguage::kEnglish, 302)), qPrintable(text));
        QCOMPARE(ident->memIdentification->verticalScrollBar()->value(), 0);
        QCOMPARE(ident->memIdentification->cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
        ident->bitOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->ChannelLeftOver, kBound);

        sim.Sim().SetUnit(1, tavo::SimUnit());
        steps.clear();
        h.dialogs.AnswerFile(file(QStringLiteral("ident")));
        w->cmdEstablishConnection->click();
        ident = outcome();
        QVERIFY(ident);
        ProgramHarness::Shot(ident, QStringLiteral("identification-succeeded"));
        QVERIFY(ident->GetResult());
        QVERIFY(readable(ident));
        QVERIFY(h.WaitRecording(w));
        QVERIFY(steps.size() > 2);
        for (int v : steps)
            QVERIFY2(v % 5 == 0, qPrintable(QString::number(v)));
        QCOMPARE(steps.last(), 65);
    }

    // A view window: the graph with the read-out beside it, no list
    // buttons without their list; a .qlm file that is no recording leaves
    // its message and an empty graph.
    void viewWindowLayout()
    {
        const QString bad = file(QStringLiteral("notes.qlm"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no recording, no package");
        f.close();
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(bad);
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QVERIFY(view);
        QVERIFY(h.Asked(QStringLiteral("Servicepaket")) == 1);
        h.Shot(QStringLiteral("view-after-bad-qlm"));
        QVERIFY(view->graDataGraph->isVisible());
        QVERIFY(view->graDataGraph->width() > view->width() / 2);
        for (QWidget* orphan : std::initializer_list<QWidget*>{view->btnAllon, view->btnAlloff, view->cmdRename})
            QVERIFY(!orphan->isVisible());
        QVERIFY(view->lblXCoord->isVisible());
        for (int i = 0; i < view->graDataGraph->LegendCount(); ++i)  // no blank legend lines
            QVERIFY(!view->graDataGraph->SeriesAtLegendIndex(i)->Title().isEmpty());
    }

    // The open and save dialogs start in the user's documents folder, and
    // then in the folder where the user last chose a file.
    void dialogsStartInTheFolderLastUsed()
    {
        ForgetDialogFolder();
        const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(documents));
        const QString csv = writeCsv(QStringLiteral("folders_11.csv"), {1.5});
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(csv);
        main.FormShow();
        QCOMPARE(h.dialogs.asked.back().kind, QStringLiteral("open"));
        QCOMPARE(h.dialogs.asked.back().text, documents);

        main.mnuExport->trigger();  // cancelled
        QCOMPARE(h.dialogs.asked.back().text, file(QStringLiteral("Picture")));

        TmdiSubWindow* w = h.RecordData();
        h.Connect(w, sim, true, QString());  // cancelled: a default name
        QVERIFY(h.WaitRecording(w));
        const auto& asked = h.dialogs.asked;
        QVERIFY(std::any_of(asked.begin(), asked.end(), [&](const tavo::ScriptedDialogs::Asked& a) {
            return a.kind == u"save" && a.text == file(QStringLiteral("123456"));
        }));
    }

    // The texts follow the language where the table or the part of the
    // program has both: the view's time axis, the caption of the program's
    // own file messages, the options page's input errors.
    void textsFollowTheLanguage()
    {
        const QString odd = file(QStringLiteral("odd.qlm"));
        QFile f(odd);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sprtest::MakeQlm("x", QByteArray(32, 'k'), QByteArray(16, 'i'), "SOMETHING_ELSE"));
        f.close();
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(odd);
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QCOMPARE(view->graDataGraph->BottomAxis().Title(), QStringLiteral("Time in hh:mm:ss"));
        QCOMPARE(h.Asked(QStringLiteral("SOMETHING_ELSE")), 1);
        QCOMPARE(h.dialogs.asked.back().caption, QStringLiteral("Error"));

        main.mnuGermanClick();
        view->tabDataControl->setCurrentWidget(view->tabDataOptions);
        view->edTempMin->setText(QStringLiteral("abc"));
        view->cmdGraphRefreshClick();
        QCOMPARE(h.dialogs.asked.back().caption, QStringLiteral("Fehler"));
        QVERIFY2(h.dialogs.asked.back().text.contains(QStringLiteral("kein gültiger")),
                 qPrintable(h.dialogs.asked.back().text));
        view->edTempMin->setText(QStringLiteral("0"));
        view->edTimeMin->setText(QStringLiteral("99.99.9999 99:99:99"));
        view->cmdGraphRefreshClick();
        QVERIFY2(h.dialogs.asked.back().text.contains(QStringLiteral("kein gültig")),
                 qPrintable(h.dialogs.asked.back().text));
        main.mnuEnglishClick();
    }

    // The main window's save, export, print, overview and arrange commands
    // reach the active data window.
    void commandsReachTheActiveDataWindow()
    {
        const QString csv = writeCsv(QStringLiteral("run_11.csv"), {1.5, 2.5});
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(csv);
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QCOMPARE(ProgramHarness::Points(view), 2);
        QVERIFY(main.mnuExport->isEnabled());

        h.dialogs.AnswerFile(file(QStringLiteral("p.gif")), 3);
        main.mnuExport->trigger();
        QCOMPARE(h.dialogs.asked.back().kind, QStringLiteral("save"));
        QCOMPARE(h.dialogs.asked.back().caption, CLanguage::GetText(CLanguage::kEnglish, 360));
        QFile gif(file(QStringLiteral("p.gif")));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        QVERIFY(gif.read(4) == "GIF8");

        view->memMemo->setPlainText(QStringLiteral("memo line"));
        QPrinter* printer = main.GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file(QStringLiteral("memo.pdf")));
        main.mnuPrintMemo->trigger();
        QFile pdf(file(QStringLiteral("memo.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(4) == "%PDF");

        main.cmdTotalFocus->trigger();
        main.mnuSeriesShowLeft->trigger();
        main.cmdSeriesShowRight->trigger();
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != QLatin1String("message"), qPrintable(a.text));
    }

    // On a full disk each print command keeps the earlier PDF whole and
    // shows the printer error; with room again each prints as before.
    void printingOnAFullDisk()
    {
        tavo::testing_disk::FullDisk disk;
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(writeCsv(QStringLiteral("print_11.csv"), {1.5, 2.5}));
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QVERIFY(view);
        view->memMemo->setPlainText(QStringLiteral("memo line"));
        view->memSerialData->setPlainText(QStringLiteral("event line"));
        QPrinter& printer = *main.GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString earlier = disk.FilePath(QStringLiteral("earlier.pdf"));
        printer.setOutputFileName(earlier);
        main.mnuPrintMemo->trigger();
        const QByteArray kept = tavo::test::ReadBytes(earlier);
        QVERIFY(kept.startsWith("%PDF"));

        const std::vector<std::pair<QString, QAction*>> commands{{QStringLiteral("graph.pdf"), main.mnuPrintGraph},
                                                                {QStringLiteral("report.pdf"), main.mnuPrintProtocol},
                                                                {QStringLiteral("memo.pdf"), main.mnuPrintMemo}};
        const QString error = CLanguage::GetText(CLanguage::kEnglish, 289);
        disk.Fill();
        for (const auto& [name, command] : commands)
            command->trigger();
        QCOMPARE(h.Asked(error), int(commands.size()));
        QCOMPARE(tavo::test::ReadBytes(earlier), kept);
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("earlier.pdf")});

        disk.Free();
        for (const auto& [name, command] : commands) {
            printer.setOutputFileName(disk.FilePath(name));
            command->trigger();
            QVERIFY2(tavo::test::ReadBytes(disk.FilePath(name)).trimmed().endsWith("%%EOF"), qPrintable(name));
        }
        QCOMPARE(h.Asked(error), int(commands.size()));
    }

    // The memo and the event report printed from the menus after the graph,
    // on the main window's one printer: upright pages with every line
    // inside the margins and clear of the next, 56 printed lines on the
    // first A4 page and 55 on the others; a memo remark wider than the
    // paper is printed whole on the lines it takes. The printer keeps the
    // graph's landscape page.
    void textPrintsAfterTheGraph()
    {
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        h.dialogs.AnswerFile(writeCsv(QStringLiteral("pages_11.csv"), {1.5, 2.5}));
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QVERIFY(view);
        QStringList memo, events, remark;
        for (int i = 1; i <= 120; ++i) {
            memo << QStringLiteral("memo line %1").arg(i);
            events << QStringLiteral("event %1").arg(i);
        }
        for (int i = 1; i <= 30; ++i)
            remark << QStringLiteral("word%1").arg(i, 3, 10, QChar(u'0'));
        memo.insert(60, remark.join(u' '));
        view->memInfo->setPlainText(QStringLiteral("a\nb\nc"));
        view->memMemo->setPlainText(memo.join(u'\n'));
        view->memSerialData->setPlainText(events.join(u'\n'));
        QPrinter& printer = *main.GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        for (const auto& [name, command] : {std::pair{"graph.pdf", main.mnuPrintGraph},
                                            std::pair{"memo.pdf", main.mnuPrintMemo},
                                            std::pair{"report.pdf", main.mnuPrintProtocol}}) {
            printer.setOutputFileName(file(QLatin1String(name)));
            command->trigger();
        }
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != QLatin1String("message"), qPrintable(a.text));
        const std::vector<tavo::test::PdfPage> graph = tavo::test::ReadPdfLines(file(QStringLiteral("graph.pdf")));
        QCOMPARE(graph.size(), size_t(1));
        QVERIFY(graph[0].width > graph[0].height);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        // 8 head lines (3 of them blank) and 120 more, the memo's remark
        // on 4 more.
        const QStringList head{QStringLiteral("Information"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c")};
        QString problems = tavo::test::TextPrintProblems(file(QStringLiteral("memo.pdf")),
                                                         head + QStringList{QStringLiteral("Memo")} + memo, {53, 55, 21});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        problems = tavo::test::TextPrintProblems(file(QStringLiteral("report.pdf")),
                                                 head + QStringList{CLanguage::GetText(CLanguage::kEnglish, 69)} + events,
                                                 {53, 55, 17});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Every key of the menus reaches its command from a view window and
    // from a record window, with the focus in the graph after a click into
    // it or in a text field; the sub-window's own keys take none of them.
    void menuShortcutsFromTheDataWindows()
    {
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        // The menus' keys.
        const std::set<QString> keys{
            "Ctrl+N", "Ctrl+G", "Ctrl+P", "Ctrl+E", "Ctrl+O", "Ctrl+K", "Ctrl+S", "Ctrl+Alt+X",
            "Ctrl+X", "Ctrl+C", "Ctrl+V", "F4", "F6", "F5", "F8", "F9",
            "Ctrl+T", "Ctrl+W", "Ctrl+Alt+W", "Ctrl+B", "Ctrl+I"};
        QCOMPARE(tavo::testing::ShortcutTexts(tavo::testing::MenuShortcutActions(main)), keys);

        h.dialogs.AnswerFile(writeCsv(QStringLiteral("keys_11.csv"), {1.5, 2.5}));
        main.FormShow();
        TmdiSubWindow* view = h.Window(1);
        QVERIFY(view);
        QVERIFY(tavo::testing::Activate(main));
        tavo::testing::PressEveryShortcutAround(main, *view);
        if (QTest::currentTestFailed())
            return;

        // Arrange left axis after a click into the graph: the axis as the
        // command arranges it.
        tavo::ChartAxis& left = view->graDataGraph->LeftAxis();
        view->AlignLeftAxis();
        const std::pair arranged{left.Minimum(), left.Maximum()};
        left.SetRange(-500, 500);
        QTest::keySequence(tavo::testing::ClickIntoGraph(*view), QKeySequence(QStringLiteral("Ctrl+W")));
        QCOMPARE(std::pair(left.Minimum(), left.Maximum()), arranged);

        TmdiSubWindow* record = h.RecordData();
        QVERIFY(record);
        tavo::testing::PressEveryShortcutAround(main, *record);
        QCOMPARE(main.DataWindowCount(), 2);
        for (const auto& a : h.dialogs.asked)
            QVERIFY2(a.kind != QLatin1String("message"), qPrintable(a.text));
    }

    // Closing data windows: the question names the channel; No keeps the
    // window; closing one of two leaves the commands to the other window's
    // activation; closing the last one returns the menus to their state
    // without windows.
    void closingDataWindows()
    {
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        TmdiSubWindow* w1 = h.RecordData();
        TmdiSubWindow* w2 = h.RecordData();
        QVERIFY(w1 && w2);
        QCOMPARE(main.ActiveChannelNumber(), 2);

        h.dialogs.AnswerButton(1);
        QVERIFY(!main.SubWindow(2)->close());
        QCOMPARE(h.dialogs.asked.back().text, QStringLiteral("Really close data channel 2?"));
        QVERIFY(main.IsWindowOpen(2));

        h.dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(2)->close());
        ProgramHarness::FlushDeletes();
        QCOMPARE(main.DataWindowCount(), 1);
        QCOMPARE(main.ActiveChannelNumber(), 1);
        for (QAction* a : {main.mnuFileNewItem, main.mnuDatenaufzeichnung, main.mnuVisualisierung})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!main.btnFileOpen->isEnabled());  // a record window is in front
        QVERIFY(!main.btnFileSave->isEnabled());

        h.dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(1)->close());
        ProgramHarness::FlushDeletes();
        QCOMPARE(main.DataWindowCount(), 0);
        for (QAction* a : {main.mnuDatenaufzeichnung, main.mnuVisualisierung, main.mnuOpenFile, main.btnFileOpen})
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        for (QAction* a : {main.mnuFileSaveItem, main.mnuFileCloseItem, main.mnuPrint, main.mnuExport,
                           main.cmdTotalFocus, main.mnuTotalFocus, main.btnFileSave})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!main.mnuProgrammgeber->isVisible());
    }

    void mainWindowCloseQuery_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no window: no question") << 0 << 0 << true;
        QTest::newRow("two windows, yes") << 2 << 0 << true;
        QTest::newRow("two windows, no") << 2 << 1 << false;
        QTest::newRow("two windows, box closed") << 2 << -1 << false;
    }

    void mainWindowCloseQuery()
    {
        QFETCH(int, windows);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        ProgramHarness h;
        TfrmMainWindow& main = h.Start().Main();
        for (int i = 0; i < windows; ++i)
            QVERIFY(h.RecordData());
        h.dialogs.asked.clear();
        h.dialogs.AnswerButton(answer);
        QCOMPARE(main.close(), closes);
        // One question at most: the windows close without their own.
        QCOMPARE(int(h.dialogs.asked.size()), windows ? 1 : 0);
        if (windows)
            QCOMPARE(h.dialogs.asked[0].text, QStringLiteral("Close ALL data channels and end the program?"));
        ProgramHarness::FlushDeletes();
        QCOMPARE(main.DataWindowCount(), closes ? 0 : windows);
        QCOMPARE(main.OpenWindowCount(), closes ? 0 : windows);
    }

    // The open command closes the active view, opens a new view window and
    // only then asks for the file; a window number is free once its window
    // has closed, the lowest first.
    void openCommandReplacesTheActiveView()
    {
        const QString first = writeCsv(QStringLiteral("first_11.csv"), {1.5, 2.5});
        const QString second = writeCsv(QStringLiteral("second_11.csv"), {3.5, 4.5, 5.5});
        const QString third = writeCsv(QStringLiteral("third_11.csv"), {6.5});
        ProgramHarness h;
        TfrmMainWindow& main = h.Start(QStringLiteral("view")).Main();
        QStringList atDialog;
        h.dialogs.onOpenDialog = [&] { atDialog = openWindows(main); };

        h.dialogs.AnswerFile(first);
        main.FormShow();
        QCOMPARE(atDialog, QStringList{QStringLiteral("View / Channel 1")});
        QCOMPARE(ProgramHarness::Points(h.Window(1)), 2);
        QVERIFY(main.btnFileOpen->isEnabled());
        h.Shot(QStringLiteral("view-with-recording"));

        // Again from view window 1: it closes and view window 1 shows the file.
        h.dialogs.AnswerFile(second);
        main.btnFileOpen->trigger();
        QCOMPARE(atDialog, QStringList{QStringLiteral("View / Channel 1")});
        ProgramHarness::FlushDeletes();
        QCOMPARE(main.DataWindowCount(), 1);
        QCOMPARE(ProgramHarness::Points(h.Window(1)), 3);

        // With a record window beside it, the view in front: the view is
        // replaced, the record window stays, nothing is refused.
        QVERIFY(h.RecordData());
        main.MdiArea()->setActiveSubWindow(main.SubWindow(1));
        QVERIFY(main.btnFileOpen->isEnabled());
        const size_t asked = h.dialogs.asked.size();
        h.dialogs.AnswerFile(third);
        main.mnuOpenFile->trigger();
        ProgramHarness::FlushDeletes();
        QCOMPARE(atDialog, (QStringList{QStringLiteral("View / Channel 1"), QStringLiteral("Data record / Channel 2")}));
        for (size_t i = asked; i < h.dialogs.asked.size(); ++i)
            QVERIFY2(h.dialogs.asked[i].kind != u"message", qPrintable(h.dialogs.asked[i].text));
        QCOMPARE(main.DataWindowCount(), 2);
        QCOMPARE(main.ActiveChannelNumber(), 1);
        QCOMPARE(ProgramHarness::Points(h.Window(1)), 1);
        QVERIFY(main.btnFileOpen->isEnabled());
        QVERIFY(main.mnuOpenFile->isEnabled());
    }
};

int main(int argc, char** argv)
{
    const ProgramTestEnvironment environment;
    QApplication app(argc, argv);
    ProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramTest.moc"

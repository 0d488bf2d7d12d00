// The channel window's close: the window's own, File > Exit and a
// termination signal, while it polls and where its last save fails.

#include "tavolight/CLanguage.h"
#include "tavolight/RecordingCycle.h"
#include "tavolight/tests/ChannelWindowFixture.h"

#include "devlink/CChannel.h"
#include "platform/tests/FullDisk.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>

#include <csignal>
#include <optional>

using namespace tavolight;
using namespace tavolight::test;

class ChannelWindowCloseTest : public ChannelWindowFixture {
    Q_OBJECT

    // The window's close or File > Exit, as the user gives them.
    void closeAsTheUser(bool exit)
    {
        if (exit)
            program->frame->close();
        else
            program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
    }

private slots:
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
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("gapless")));
        TmdiSubWindow* w = connectTo(sim, true);
        QPointer<TmdiSubWindow> window(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        const auto pointsOf = [&window] { return window ? window->graDataGraph->Series(0)->Count() : 0; };
        disk.Fill();
        dialogs->asked.clear();
        // Each box stands for several ticks, as a user reading it leaves it.
        const int standing = tavo::ScaledMs(12000);
        dialogs->modalMs = standing;
        QList<int> pointsAtBox;
        dialogs->onMessage = [&pointsAtBox, &pointsOf](const QString&) { pointsAtBox << pointsOf(); };
        const auto unhooked = qScopeGuard([this] {
            dialogs->onMessage = nullptr;
            dialogs->modalMs = 0;
        });
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to what failed
        closeAsTheUser(exit);  // the last question keeps its default answer
        QCOMPARE(program->frame->ChannelWindow(1), w);
        QVERIFY(program->frame->isVisible());
        QVERIFY(w->Recording);
        const int afterClose = pointsOf();
        QCOMPARE(messages().size(), 3);
        QVERIFY2(messages().value(2).contains(QStringLiteral(" points since ")), qPrintable(messages().value(2)));
        QCOMPARE(dialogs->asked.back().defaultButton, 1);
        QCOMPARE(pointsAtBox.size(), 3);
        QVERIFY2(pointsAtBox[0] < pointsAtBox[1] && pointsAtBox[1] < pointsAtBox[2] && pointsAtBox[2] < afterClose,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(pointsAtBox[0]).arg(pointsAtBox[1]).arg(pointsAtBox[2])
                                .arg(afterClose)));

        // Room again: the close writes every point, with none missing
        // across the first close.
        dialogs->modalMs = 0;
        dialogs->onMessage = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(pointsOf() > afterClose, kBound);
        disk.Free();
        dialogs->asked.clear();
        dialogs->AnswerButton(0);
        const int points = pointsOf();
        closeAsTheUser(exit);
        QVERIFY(!program->frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(disk.FilePath(QStringLiteral("gapless_11.csv")));
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(int(r.X.size()) >= points);
        const double widest = tavo::testing::WidestGapSeconds(r.X);
        QVERIFY2(widest * 1000 < standing, qPrintable(QStringLiteral("a gap of %1 s").arg(widest)));
    }

    // The unit fell silent just before the close: the message of the
    // communication failure waits while the close asks, saves and tells,
    // and where the user keeps the window it comes, the link opens again,
    // and the unit's new values are recorded.
    void timeoutJustBeforeACloseIsToldWhenTheWindowIsKept()
    {
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("silent")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);

        disk.Fill();
        dialogs->asked.clear();
        dialogs->modalMs = tavo::ScaledMs(4000);
        const auto unhooked = qScopeGuard([this] { dialogs->modalMs = 0; });
        // The close comes right after the tick that found the unit silent,
        // before that tick's message.
        std::optional<bool> closed;
        QObject::connect(w->memSerialData, &QPlainTextEdit::textChanged, w, [&] {
            if (closed.has_value() || !w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")))
                return;
            closed = true;
            QTimer::singleShot(0, program->frame.get(), [&] {
                dialogs->AnswerButton(0);  // yes, close
                dialogs->AnswerButton(0);  // OK to what failed
                dialogs->AnswerButton(1);  // no, keep it
                closed = program->frame->SubWindow(1)->close();
            });
        });
        sim.Sim().SetSilent(true);
        // 40 silent ticks make a time-out: the first two are waited for.
        QTRY_VERIFY_WITH_TIMEOUT(w->TicksWithoutReply >= 2, kBound);
        w->TicksWithoutReply = TimeoutTicks(w->TimeStep) - 2;
        QTRY_VERIFY_WITH_TIMEOUT(closed == false, 4 * kBound);
        // The close's three boxes, then (once kept) the message of the failure.
        QTRY_VERIFY_WITH_TIMEOUT(messages().size() >= 4, kBound);
        const QStringList said = messages();
        QVERIFY2(said.size() == 4 && said[2].contains(QStringLiteral(" points since ")) && said[3] == w->PendingMessage,
                 qPrintable(said.join(QStringLiteral("\n---\n"))));

        tavo::SimUnit changed;
        changed.ReplyData["G"] = QByteArray("O0") + "07D0" + "0BB8" + "0960";
        sim.Sim().SetUnit(1, changed);
        sim.Sim().SetSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 30.0, kBound);
        QVERIFY(!w->GetChannel(1)->LinkClosed);
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral(" Timeout!")), 1);
        disk.Free();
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
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("ending")));
        TmdiSubWindow* w = connectTo(sim, true);
        QPointer<TmdiSubWindow> window(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);

        if (box > 0)
            disk.Fill();  // the close's save fails: the close-anyway question comes
        dialogs->asked.clear();
        int opened = 0;
        int atSignal = -1;
        dialogs->onMessage = [&](const QString&) {
            // The box the signal comes under stands until the end closes it.
            dialogs->modalMs = opened++ == box ? 4 * kBound : 0;
            if (opened - 1 != box)
                return;
            disk.Free();
            atSignal = window ? window->graDataGraph->Series(0)->Count() : -1;
            QCOMPARE(::raise(SIGTERM), 0);
        };
        const auto unhooked = qScopeGuard([this] {
            dialogs->onMessage = nullptr;
            dialogs->modalMs = 0;
        });
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to what failed
        dialogs->AnswerButton(0);  // close anyway, where the end did not close the box
        closeAsTheUser(exit);
        QTRY_VERIFY_WITH_TIMEOUT(!program->frame->isVisible(), kBound);
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs->closedWaiting, 1);
        QCOMPARE(messages().size(), box + 1);
        QVERIFY(!window);
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY(atSignal > 0);
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(disk.FilePath(QStringLiteral("ending_11.csv")));
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(int(r.X.size()) >= atSignal);
    }

    // A close whose last save fails (the disk full) tells the failure and
    // asks whether to close all the same, naming the points then lost (those
    // since the last good save, the timer's or the save command's); the
    // window's close and File > Exit alike. No keeps the window recording
    // with its points, and a close once there is room again saves every
    // point, asking nothing beyond the close question of today. Yes closes
    // as before, the file saved before as it was.
    void closeWhoseLastSaveFails_data()
    {
        QTest::addColumn<bool>("exit");  // File > Exit; else the window's close
        QTest::addColumn<bool>("closeAnyway");
        QTest::addColumn<bool>("saveCommand");  // the good save by the save command; else the timer's
        QTest::newRow("the window's close, kept") << false << false << false;
        QTest::newRow("the window's close, closed anyway") << false << true << false;
        QTest::newRow("File > Exit, kept") << true << false << false;
        QTest::newRow("File > Exit, closed anyway") << true << true << false;
        QTest::newRow("the window's close after the save command, kept") << false << false << true;
    }

    void closeWhoseLastSaveFails()
    {
        QFETCH(bool, exit);
        QFETCH(bool, closeAnyway);
        QFETCH(bool, saveCommand);
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("rec")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        const QString part = disk.FilePath(QStringLiteral("rec_11.csv"));
        if (saveCommand) {
            // After a timed save, so that the count before the command's
            // save is not taken for the one after it.
            w->SamplesSinceSave = 599;
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, kBound);
            const int timed = w->graDataGraph->Series(0)->Count();
            QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > timed + 1, kBound);
            program->frame->mnuFileSaveItem->trigger();
        } else {
            w->SamplesSinceSave = 599;
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, kBound);
        const QByteArray saved = bytesOf(part);
        const int afterSave = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > afterSave, kBound);

        const QString closeQuestion = exit ? QStringLiteral("Close ALL data channels and end the program?")
                                           : QStringLiteral("Really close data channel 1?");
        disk.Fill();
        dialogs->asked.clear();
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to the failure
        dialogs->AnswerButton(closeAnyway ? 0 : 1);
        const int points = w->graDataGraph->Series(0)->Count();
        closeAsTheUser(exit);
        const QStringList told = dialogs->Messages(true);
        QCOMPARE(told.size(), 3);
        QCOMPARE(told.value(0).section(u'|', 1), closeQuestion);
        QCOMPARE(told.value(1), CLanguage::GetText(1, 150) + u'|' + CLanguage::GetText(1, 151) + u'\n' + part
                                    + QStringLiteral(": ") + disk.Reason());
        static const QRegularExpression anyway(QStringLiteral(
            "^The (\\d+) points since (.+) are not saved and are lost when the recording closes\\.\nClose anyway\\?$"));
        const QRegularExpressionMatch question = anyway.match(told.value(2).section(u'|', 1));
        QVERIFY2(question.hasMatch(), qPrintable(told.value(2)));
        // The points the good save did not write, at least those after it.
        const int lost = question.captured(1).toInt();
        QVERIFY2(lost >= points - afterSave && lost < points, qPrintable(told.value(2)));
        // The save command's save is counted: exactly the points after it.
        if (saveCommand)
            QCOMPARE(lost, points - afterSave);
        QCOMPARE(bytesOf(part), saved);

        if (closeAnyway) {
            QVERIFY(!program->frame->ChannelWindow(1));
            QCOMPARE(program->frame->isVisible(), !exit);
            QCOMPARE(bytesOf(part), saved);
            QCOMPARE(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
            return;
        }
        QCOMPARE(program->frame->ChannelWindow(1), w);
        QVERIFY(program->frame->isVisible());
        QVERIFY(w->Recording);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > points, kBound);

        disk.Free();
        dialogs->asked.clear();
        dialogs->AnswerButton(0);  // yes, close
        const int shown = w->graDataGraph->Series(0)->Count();
        closeAsTheUser(exit);
        QCOMPARE(messages(), QStringList{closeQuestion});
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(program->frame->isVisible(), !exit);
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(part);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY2(int(r.X.size()) >= shown, qPrintable(QStringLiteral("%1 < %2").arg(r.X.size()).arg(shown)));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
    }

    void closeDuringPollingSavesAndStops()
    {
        tavo::UnitSimulatorThread& sim = startSim(false);
        dialogs->AnswerFile(recordingPath(QStringLiteral("closing")));
        TmdiSubWindow* w = connectTo(sim, false);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 2, kBound);
        // No keeps the window recording.
        dialogs->AnswerButton(1);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("Really close data channel 1?"));
        QCOMPARE(program->frame->ChannelWindow(1), w);
        const int before = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > before, kBound);
        dialogs->AnswerButton(0);  // yes, close
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY(!tavo::g_Channel[1]);
        const QString written = recordingPath(QStringLiteral("closing_11.csv"));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(written);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QCOMPARE(r.FileSeriesCount, 20);
        QVERIFY(r.X.size() >= 3);
        QCOMPARE(r.Y[0].back(), 26.0);
        // Nothing polls any more.
        sim.Sim().ClearFrames();
        QTest::qWait(tavo::ScaledMs(6000));
        QVERIFY(sim.Sim().FrameTexts().isEmpty());
        // The recording reopens in a view window, every row, without a word.
        const size_t asked = dialogs->asked.size();
        dialogs->AnswerFile(written);
        program->frame->actFileOpenExecute(OpenSender::MenuItem);
        TmdiSubWindow* view = program->Window();
        QVERIFY(view && view->ViewOnly);
        QCOMPARE(size_t(view->graDataGraph->Series(0)->Count()), r.X.size());
        QCOMPARE(view->graDataGraph->Series(0)->Title(), QStringLiteral("Tjacket [°C]"));
        for (size_t i = asked; i < dialogs->asked.size(); ++i)
            QVERIFY2(dialogs->asked[i].kind != u"message", qPrintable(dialogs->asked[i].text));
    }

    // Logout, shutdown or kill: the frame closes as File > Exit closes it,
    // without the question, and the recording is on disk.
    void terminationSignalSavesTheRecording()
    {
        tavo::UnitSimulatorThread& sim = startSim(false);
        dialogs->AnswerFile(recordingPath(QStringLiteral("ended")));
        TmdiSubWindow* w = connectTo(sim, false);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 2, kBound);
        const int points = w->graDataGraph->Series(0)->Count();
        const size_t asked = dialogs->asked.size();
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!program->frame->isVisible(), kBound);
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs->asked.size(), asked);
        QVERIFY(!program->frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(recordingPath(QStringLiteral("ended_11.csv")));
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(int(r.X.size()) >= points);
    }
};

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowCloseTest>(argc, argv);
}

#include "ChannelWindowCloseTest.moc"

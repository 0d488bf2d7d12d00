// The channel window and its unit: the connection, the identification,
// the link lost and found again, the panel's commands, the series' labels
// and the graph.

#include "tavolight/CLanguage.h"
#include "tavolight/RecordingCycle.h"
#include "tavolight/tests/ChannelWindowFixture.h"

#include "devlink/CChannel.h"
#include "devlink/UnitFrames.h"
#include "platform/Formats.h"
#include "platform/tests/LeaseHolder.h"
#include "recording/tests/TestFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace tavolight;
using namespace tavolight::test;

namespace {

// A panel command went out and the regular G poll came back after it.
bool gPollAfterCommand(const QList<QByteArray>& frames)
{
    const auto command = std::find_if(frames.begin(), frames.end(),
                                      [](const QByteArray& f) { return f.contains("G0D") && !f.contains("G0D******"); });
    return command != frames.end() && std::find(command, frames.end(), QByteArray("[M01G0D******C0\r")) != frames.end();
}

}  // namespace

class ChannelWindowUnitTest : public ChannelWindowFixture {
    Q_OBJECT

private slots:
    void recordsAUnit_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("tcp") << true;
        QTest::newRow("pseudo-terminal") << false;
    }

    void recordsAUnit()
    {
        QFETCH(bool, tcp);
        tavo::SimUnit unit;
        unit.DeviceName = QStringLiteral("Kryo\x01m;at 5");
        tavo::UnitSimulatorThread& sim = startSim(tcp, unit);
        // A name holding "Data": the title is the recording's, not the window's default.
        const QString name = tcp ? QStringLiteral("Data") : QStringLiteral("Serial");
        dialogs->AnswerFile(recordingPath(name + QStringLiteral(".CSV")));
        TmdiSubWindow* w = connectTo(sim, tcp, QStringLiteral("en_US"), false);
        // The identification window shows the nine steps' outcome in green
        // and waits for OK; nothing records before.
        const QString summary = QStringLiteral("The device supports the RAZ commands: V F G L S1 S2 S3 C P");
        TfrmIdentification* identification = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((identification = program->frame->findChild<TfrmIdentification*>())
                                     && identification->memIdentification->toPlainText().contains(summary),
                                 kBound);
        QCOMPARE(identification->windowTitle(), QStringLiteral("Device recognition"));
        QCOMPARE(lines(identification->memIdentification),
                 (QStringList{QStringLiteral("The device was identified as Kryom;at 5"),
                              QStringLiteral("Serial number of the device: 123456"),
                              QStringLiteral("The setpoint limits of the device are:"),
                              QStringLiteral("  upper limit: 120 °C"), QStringLiteral("  lower limit: -40 °C"), summary}));
        // White on the system's green, not on the bright lime it cannot be read on.
        QCOMPARE(identification->memIdentification->palette().color(QPalette::Base), QColor(0x00, 0x80, 0x00));
        QCOMPARE(identification->memIdentification->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(identification->proIdentification->value(), identification->proIdentification->maximum());
        QVERIFY(identification->bitOK->isEnabled());
        QVERIFY(!w->Recording);
        identification->bitOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        // The save dialog proposed the unit's serial number.
        QCOMPARE(dialogs->asked.at(0).kind, QStringLiteral("save"));
        QVERIFY(dialogs->asked.at(0).text.endsWith(QStringLiteral("/123456")));
        QCOMPARE(w->SerialNumber, 123456);
        QCOMPARE(user->serialDialogs, 0);
        // ".CSV" typed into the name is taken out; the case stays.
        QCOMPARE(w->FilePath, recordingPath(name));
        QCOMPARE(w->RecordingFileName, recordingPath(name + QStringLiteral("_11.csv")));
        // The unit's name without control characters and ";".
        QCOMPARE(w->DeviceText, QStringLiteral("Kryomat 5"));
        QCOMPARE(program->panel->ChannelButton(1)->text(), QStringLiteral("Kryomat 5"));
        QCOMPARE(program->panel->edChannelLabel->text(), QStringLiteral("Kryomat 5"));
        const QStringList title = w->graDataGraph->TitleLines();
        QVERIFY(title.value(0).startsWith(QStringLiteral("Kryomat 5 / ")));
        QCOMPARE(title.value(1), QStringLiteral("Current file name: ") + name + QStringLiteral("_11.csv"));
        QCOMPARE(title.value(2), QStringLiteral("Serial number: 123456"));
        QVERIFY(lines(w->memInfo).contains(QStringLiteral("File name:")));
        // The series the unit's replies feed record; the C reply's second and
        // third outputs and A, B do not.
        for (int i = 0; i < 24; ++i) {
            const bool recorded = i <= 21 && i != 16 && i != 17;
            QCOMPARE(w->graDataGraph->Series(i)->Tag() > 0, recorded);
        }
        QCOMPARE(w->VisibleGroup->Series().size(), 20);
        // The connection is locked, the recording commands are there.
        QVERIFY(!w->cmdEstablishConnection->isEnabled());
        QVERIFY(!w->cmbInterface->isEnabled() && !w->edPort->isEnabled());
        QVERIFY(program->frame->btnFileSave->isEnabled());
        QVERIFY(program->frame->mnuPrint->isEnabled());
        QCOMPARE(w->tabDataControl->currentWidget(), w->tabDataGraph);

        // Every tick plots a point of each recorded series from the values.
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() >= 3, kBound);
        // Each series shows the value its reply carries (the simulated
        // unit's defaults); AIF_Out2/3, A and B get no points.
        const double expected[24] = {26, 24, 20, 11, 28.16, 30.72, 25.6, 10, 50, 0, 4, 2.56,
                                     7.68, 5.12, 100, 16, -1e9, -1e9, 100, 0, 3000, 100, -1e9, -1e9};
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 21) == 100, kBound);
        for (int i = 0; i < 24; ++i)
            QVERIFY2(std::abs(lastY(w, i) - expected[i]) < 1e-9, qPrintable(QString::number(i)));
        const int points = w->graDataGraph->Series(0)->Count();
        for (int i = 0; i < 22; ++i)
            if (i != 16 && i != 17)
                QVERIFY(std::abs(w->graDataGraph->Series(i)->Count() - points) <= 1);
        // The first tick wrote the start into the event report.
        QVERIFY(lines(w->memSerialData).first().endsWith(QStringLiteral(" Start of new data recording!")));
        // The G read row went out in the poll cycle.
        QVERIFY(sim.Sim().FrameTexts().contains(QByteArray("[M01G0D******C0\r")));
        QVERIFY(dialogs->asked.size() == 1);

        // The language switch keeps the recording's title and its run.
        program->frame->mnuGermanClick();
        QCOMPARE(w->windowTitle(), QStringLiteral("Datenaufzeichnung / Kanal 1"));
        QCOMPARE(w->graDataGraph->TitleLines(), title);
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Temperatur in [°C]"));
        const int count = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > count, kBound);
    }

    void silentUnitTimesOutAndRecovers()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("silent")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        sim.Sim().SetSilent(true);
        // 3 s ticks: 40 silent ticks make a time-out. Once two went by
        // without a reply, the rest of the minute is skipped.
        QTRY_VERIFY_WITH_TIMEOUT(w->TicksWithoutReply >= 2, kBound);
        w->TicksWithoutReply = TimeoutTicks(w->TimeStep) - 2;
        QTRY_VERIFY_WITH_TIMEOUT(w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")), kBound);
        QVERIFY(w->PendingMessage.startsWith(QStringLiteral("Channel: 1 Slave: 1 Date: ")));
        QVERIFY(w->PendingMessage.endsWith(QStringLiteral("\r\nToo many communication errors detected. Please check the data link.")));
        tavo::ChartSeries* first = w->graDataGraph->Series(0);
        bool labelled = false;
        for (int k = 0; k < first->Count(); ++k)
            labelled = labelled || first->Label(k) == QStringLiteral("Timeout!");
        QVERIFY(labelled);
        // The message is confirmed at once (the scripted seam), the link
        // opens again and the unit's new values arrive.
        tavo::SimUnit changed;
        changed.ReplyData["G"] = QByteArray("O0") + "07D0" + "0BB8" + "0960";
        sim.Sim().SetUnit(1, changed);
        sim.Sim().SetSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 30.0, kBound);
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral(" Timeout!")), 1);
        int shown = 0;
        for (const auto& a : dialogs->asked)
            shown += a.text == w->PendingMessage ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(!w->GetChannel(1)->LinkClosed);
    }

    // The unit's serial port goes away and comes back under the same name
    // (an adapter unplugged and plugged in; here the unit's pseudo-terminal
    // closed and a new one made behind a link, as a udev rule names an
    // adapter): the window records the unit again at once, long before its
    // time-out.
    void serialPortThatWentAwayIsOpenedAgain()
    {
        const auto scale = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread& sim = startSim(false);
        QTemporaryDir links;
        const QString port = links.filePath(QStringLiteral("ttyUSB0"));
        QVERIFY(QFile::link(sim.PtyPath(), port));
        dialogs->AnswerFile(recordingPath(QStringLiteral("unplugged")));
        TmdiSubWindow* w = connectTo(sim, false, QStringLiteral("en_US"), true, port);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 26.0, kBound);

        sim.ClosePty();
        QTRY_VERIFY_WITH_TIMEOUT(!tavo::HoldsDeletedTerminal(), kBound);
        tavo::SimUnit changed;
        changed.ReplyData["G"] = QByteArray("O0") + "07D0" + "0BB8" + "0960";
        sim.Sim().SetUnit(1, changed);
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Pty));
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(sim.PtyPath(), port));
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 30.0, kBound);
        QVERIFY(!w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")));
        QVERIFY(!tavo::HoldsDeletedTerminal());
    }

    // A V reply whose length field points before the name names no device;
    // the name never takes the reply's byte sum.
    void vReplyLengthBeforeTheName()
    {
        tavo::SimUnit unit;
        QByteArray v = "[S01V03" + QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
        v += tavo::HexByte(tavo::ByteSum(v)) + "\r";
        unit.RawReplies["V"] = v;
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        dialogs->AnswerFile(recordingPath(QStringLiteral("unnamed")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->DeviceText, QStringLiteral("Unknown"));
        QVERIFY(w->graDataGraph->TitleLines().value(0).startsWith(QStringLiteral("Unknown / ")));
    }

    void noPortToOpen()
    {
        program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("en_US"), m_files.path() + u'/');
        program->Start();
        TmdiSubWindow* w = program->Window();
        w->cmbInterface->setCurrentIndex(0);
        w->cmbInterfaceChange();
        w->cmbPort->clear();
        w->cmdEstablishConnection->click();
        QCOMPARE(dialogs->asked.size(), size_t(1));
        QCOMPARE(dialogs->asked[0].text, CLanguage::GetText(1, 124));
        QCOMPARE(dialogs->asked[0].caption, CLanguage::GetText(1, 125));
        QVERIFY(w->NotConnected);
        QVERIFY(!w->GetChannel(1) && !tavo::g_Channel[1]);
        QVERIFY(w->cmdEstablishConnection->isEnabled());
        // Closed without a connection: nothing to save or stop.
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(dialogs->asked.size(), size_t(2));
    }

    void failedIdentificationThenConnectAgain()
    {
        tavo::SimUnit unit;
        unit.Unanswered = {"G"};
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->ChannelStopped, kBound);
        QVERIFY(w->NotConnected);
        QVERIFY(!w->Recording);
        QVERIFY(w->cmdEstablishConnection->isEnabled());
        QVERIFY(w->GetChannel(1));
        // The next press drops the stopped channel and connects anew.
        sim.Sim().SetUnit(1, tavo::SimUnit());
        dialogs->AnswerFile(recordingPath(QStringLiteral("again")));
        w->cmdEstablishConnection->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY(!w->ChannelStopped);
    }

    void panelCommandsReachTheUnit()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("panel")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        // The edition keeps the device controls off; switched on, they work.
        w->EnableDeviceCommands(true);
        TfrmPanelLight& panel = *program->panel;
        panel.cmbTempMethod->setCurrentIndex(1);
        dialogs->AnswerButton(0);  // yes
        sim.Sim().ClearFrames();
        panel.cmdKryostelStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim.Sim().ControlState(1), 'E', kBound);
        QVERIFY(sim.Sim().FrameTexts().contains(QByteArray("[M01G0DE*****DB\r")));
        // While that command waits for its second cycle a second one is not
        // taken, and the user is told.
        dialogs->AnswerButton(0);
        panel.edSetPoint->setText(QStringLiteral("25,5"));
        w->GetChannel(1)->HoldTransceiver(1);
        panel.cmdDataToKryostel->click();
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("Transmission error!"));
    }

    // A setpoint goes out only when the unit's reply reads it back as it
    // was typed; beyond that the user is told the range.
    void setpointsReadBackAsTyped()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("setpoints")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(2)->Count() > 1, kBound);
        w->EnableDeviceCommands(true);
        TfrmPanelLight& panel = *program->panel;
        for (const char* typed : {"327,67", "-151,11", "25,5"}) {
            dialogs->AnswerButton(0);  // yes
            panel.edSetPoint->setText(QString::fromLatin1(typed));
            const size_t asked = dialogs->asked.size();
            sim.Sim().ClearFrames();
            panel.cmdDataToKryostel->click();
            QCOMPARE(dialogs->asked.size(), asked + 1);  // the question only
            const double value = tavo::ParseFloat(QString::fromLatin1(typed), false).value();
            QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 2) == value, kBound);
            // The command is done once the regular G poll is back.
            QTRY_VERIFY_WITH_TIMEOUT(gPollAfterCommand(sim.Sim().FrameTexts()), kBound);
        }
        for (const char* typed : {"655,00", "327,68", "-151,12", "-200"}) {
            dialogs->asked.clear();
            dialogs->AnswerButton(0);
            panel.edSetPoint->setText(QString::fromLatin1(typed));
            sim.Sim().ClearFrames();
            panel.cmdDataToKryostel->click();
            QCOMPARE(dialogs->asked.size(), size_t(2));
            QCOMPARE(dialogs->asked[1].caption, QStringLiteral("Error"));
            QCOMPARE(dialogs->asked[1].text, QStringLiteral("Illegal range of values!\nAllowed: -151,11 to 327,67 \u00B0C"));
            for (const QByteArray& frame : sim.Sim().FrameTexts())
                QVERIFY2(!frame.contains("G0D**"), frame.constData());
        }
        QCOMPARE(lastY(w, 2), 25.5);
    }

    // A Labels.txt that another program holds (a file server's lease for
    // its client) and does not let go is passed over as a missing one after
    // about a second: the recording starts with the built-in titles and
    // records on, without the gap of the system's 45 s lease-break time.
    void labelsFileAnotherProgramHolds()
    {
        const QString labels = m_files.filePath(QStringLiteral("Labels.txt"));
        QVERIFY(tavo::test::WriteBytes(labels, "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n"));
        const auto removeLabels = qScopeGuard([&] { QFile::remove(labels); });
        tavo::test::LeaseHolder holder(labels, tavo::test::LeaseHolder::Never);
        QCOMPARE(holder.Next(), 'L');
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("held-labels")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(holder.Next(), 'B');
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Temperature in [°C]"));
        QCOMPARE(messages(), QStringList());
        // Recording on, with no hole in its points.
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 4, kBound);
        const double widest = tavo::testing::WidestGapSeconds(*w->graDataGraph->Series(0));
        qInfo("widest gap between polled points: %.2f s", widest);
        QVERIFY2(widest < 20.0, qPrintable(QString::number(widest)));
    }

    void labelsFile()
    {
        QFile labels(m_files.filePath(QStringLiteral("Labels.txt")));
        QVERIFY(labels.open(QIODevice::WriteOnly));
        QByteArray text = "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n[VALUE SERIES]\r\n-\r\n";
        for (int i = 1; i <= 24; ++i)
            text += "de" + QByteArray::number(i) + "\r\n";
        text += "-\r\n";
        for (int i = 1; i <= 22; ++i)
            text += "en" + QByteArray::number(i) + "\r\n";
        labels.write(text + "-\r\n-\r\n");
        labels.close();
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("labels")));
        TmdiSubWindow* w = connectTo(sim, true, QStringLiteral("de_DE"));
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        tavo::Chart& chart = *w->graDataGraph;
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("de1"));
        QCOMPARE(chart.Series(23)->Title(), QStringLiteral("de24"));
        QCOMPARE(chart.Series(24)->Title(), QStringLiteral("Programmgeber"));
        QCOMPARE(chart.LeftAxis().Title(), QStringLiteral("Mantel"));
        // In English the series 1-22 take their rows; A and B keep theirs.
        program->frame->mnuEnglishClick();
        w->ApplyLabels(QStringLiteral("Unit"), 1);
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("en1"));
        QCOMPARE(chart.Series(21)->Title(), QStringLiteral("en22"));
        QCOMPARE(chart.Series(22)->Title(), QStringLiteral("de23"));
        QCOMPARE(chart.RightAxis().Title(), QStringLiteral("Power"));
        // Without the file the built-in titles return.
        QFile::remove(m_files.filePath(QStringLiteral("Labels.txt")));
        w->ApplyLabels(QStringLiteral("Unit"), 1);
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("Tjacket [°C]"));
        QCOMPARE(chart.Series(20)->Title(), QStringLiteral("Speed"));
        QCOMPARE(chart.Series(22)->Title(), QStringLiteral("A"));
        QCOMPARE(chart.LeftAxis().Title(), QStringLiteral("Temperature in [°C]"));
        QCOMPARE(w->DeviceText, QStringLiteral("Unit"));
    }

    void graphRules()
    {
        program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("de_DE"));
        program->Start();
        TmdiSubWindow* w = program->Window();
        tavo::Chart& chart = *w->graDataGraph;
        // Marks: an error shows on TIntern, not on TU; values never.
        QString text = QStringLiteral("Fehler!");
        chart.Series(0)->Add(45000, 20, text);
        chart.Series(11)->Add(45000, 20, text);
        QCOMPARE(chart.Series(0)->MarkText(0), text);
        QCOMPARE(chart.Series(11)->MarkText(0), QString());
        chart.Series(2)->Add(45000, 20, QStringLiteral("21,5"));
        QCOMPARE(chart.Series(2)->MarkText(0), QString());
        chart.Series(1)->Add(45000, 20);
        QCOMPARE(chart.Series(1)->MarkText(0), QString());
        // The error display switches every mark but the setpoint's.
        w->chkError->setChecked(true);
        w->chkErrorClick();
        QVERIFY(chart.Series(0)->MarksVisible() && chart.Series(11)->MarksVisible());
        w->chkError->setChecked(false);
        w->chkErrorClick();
        QVERIFY(!chart.Series(0)->MarksVisible());

        // Legend: the whole title, the value whole or with two decimals,
        // the values in one column behind the longest title.
        chart.Series(0)->SetTitle(QStringLiteral("A very long title indeed"));
        chart.Series(1)->SetTitle(QStringLiteral("Pressure [mbar]"));
        w->LongestSeriesTitle.clear();  // as new series labels do
        w->LegendWidth = 0;
        chart.Series(0)->Add(45001, 21.004);
        chart.Series(1)->Add(45001, 21.5);
        const QString first = w->LegendText(0, chart.Series(0)->Title());
        const QString second = w->LegendText(1, chart.Series(1)->Title());
        QVERIFY(first.startsWith(QStringLiteral("A very long title indeed ")));
        QVERIFY(first.trimmed().endsWith(QStringLiteral(" 21")));
        QVERIFY(second.startsWith(QStringLiteral("Pressure [mbar] ")));
        QVERIFY(second.trimmed().endsWith(QStringLiteral("21,50")));
        QCOMPARE(first.trimmed().size(), second.trimmed().size());

        // The time window: 10 to 720 minutes.
        const struct { const char* entry; int text; double days; } windows[] = {
            {"9", 321, -1}, {"721", 321, -1}, {"abc", 124, -1}, {"10", 0, 600.0 / 86400}, {"720", 0, 43200.0 / 86400},
            {"60", 0, 3600.0 / 86400},
        };
        for (const auto& c : windows) {
            dialogs->asked.clear();
            const double before = w->TimeWindowSpan;
            w->edTimeWindow->setText(QString::fromLatin1(c.entry));
            QTest::keyClick(w->edTimeWindow, Qt::Key_Return);
            if (c.text) {
                QCOMPARE(dialogs->asked.size(), size_t(1));
                QCOMPARE(dialogs->asked[0].text, CLanguage::GetText(0, c.text));
                QCOMPARE(dialogs->asked[0].caption, QStringLiteral("Warnung"));
                QCOMPARE(w->TimeWindowSpan, before);
            } else {
                QVERIFY(dialogs->asked.empty());
                QCOMPARE(w->TimeWindowSpan, c.days);
            }
        }
    }
};

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowUnitTest>(argc, argv);
}

#include "ChannelWindowUnitTest.moc"

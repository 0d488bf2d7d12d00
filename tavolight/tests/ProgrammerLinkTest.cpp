// The programmer window against the simulated unit over loopback TCP,
// offscreen, with shortened time constants: once the link is up the
// program pages show and the programmer timer runs, the recording goes on
// as in a recording window, undo zoom fits the left axis, and closing the
// window saves the recording.

#include "tavolight/TfrmIdentification.h"
#include "tavolight/tests/LightProgram.h"

#include "UnitSimulatorThread.h"
#include "recording/CsvRecordingReader.h"
#include "recording/tests/RecorderTesting.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartSeries.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

constexpr int kBound = 30000;

}  // namespace

class ProgrammerLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        qputenv("TAVO_TEMP", m_files.path().toLocal8Bit());
        qputenv("TAVO_PROGRAMMER_MODE", "1");
        tavo::SetTimeScale(0.25);
    }

    void linkUpShowsTheProgramPagesAndTheWindowRecords()
    {
        tavo::ScriptedDialogs dialogs;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        sim.Sim().SetUnit(1, tavo::SimUnit());
        dialogs.AnswerFile(m_files.filePath(QStringLiteral("programmed")));

        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), m_files.path() + u'/');
        program.frame->show();
        program.frame->mnuProgrammgeber->trigger();
        TmdiSubWindow* w = program.Window(1);
        QVERIFY(w && w->ProgrammerMode);
        // Before the link the program pages stay hidden.
        QVERIFY(!w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(w->tabVentrix)));
        // The user confirms each identification window.
        QTimer confirm;
        connect(&confirm, &QTimer::timeout, [&] {
            for (TfrmIdentification* id : program.frame->findChildren<TfrmIdentification*>())
                if (id->bitOK->isEnabled() && !id->IsConfirmed())
                    id->bitOK->click();
        });
        confirm.start(20);
        tavo::testing::ChooseTcp(*w, sim.TcpPort(), QStringLiteral("127.0.0.1"));
        w->cmbActual->setCurrentIndex(0);
        w->cmdEstablishConnection->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);

        const int ventrix = w->tabDataControl->indexOf(w->tabVentrix);
        QVERIFY(w->tabDataControl->isTabVisible(ventrix));
        QVERIFY(w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(w->tabProgrammerGraph)));
        QCOMPARE(w->tabDataControl->tabText(ventrix), QStringLiteral("Programmer"));
        QVERIFY(w->tmrProgrammer->isActive());
        QVERIFY(!w->ProgramStarted);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() >= 3, kBound);
        // The remaining time shows below the legend.
        w->graDataGraph->RepaintNow();
        QVERIFY(w->txtRemainingTime->isVisibleTo(w));

        // Undo zoom fits the left axis to the series on it.
        tavo::ChartAxis& left = w->graDataGraph->LeftAxis();
        QVERIFY(TmdiSubWindow::SetAxisRange(left, -500, 500));
        w->graDataGraph->UndoZoom();
        QVERIFY(left.Minimum() > -100 && left.Maximum() < 200);
        QVERIFY(left.Minimum() < 20 && left.Maximum() > 26);

        // A program started in the recording window.
        w->btnCreateTP->click();
        w->btnTPStartStop->click();
        QVERIFY(w->StartRequested);

        // Closing saves the recording as a recording window does.
        dialogs.AnswerButton(0);
        program.frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program.frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        const tavo::CsvRecording r = reader.Read(m_files.filePath(QStringLiteral("programmed_11.csv")));
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(r.X.size() >= 3);
    }
};

QTEST_MAIN(ProgrammerLinkTest)
#include "ProgrammerLinkTest.moc"

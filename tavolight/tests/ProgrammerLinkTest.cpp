// The programmer window against the simulated unit over loopback TCP,
// offscreen, with shortened time constants: once the link is up the
// program pages show and the programmer timer runs, the recording goes on
// as in a recording window, undo zoom fits the left axis, and closing the
// window saves the recording. The download button sends the selected
// program to the unit on a serial line.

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
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

constexpr int kBound = 30000;

// A download frame as a word: H the first header, C the closing one, S and
// the end temperature in degrees for a segment.
QString FrameWord(const QByteArray& frame)
{
    if (frame.startsWith("[M01r21"))
        return frame.mid(29, 2) == "01" ? QStringLiteral("C") : QStringLiteral("H");
    if (frame.startsWith("[M0121"))
        return u'S' + QString::number(frame.mid(6, 4).toInt(nullptr, 16) / 1000);
    return QString::fromLatin1(frame);
}

QString FrameWords(const QList<QByteArray>& frames)
{
    QStringList words;
    for (const QByteArray& f : frames)
        words << FrameWord(f);
    return words.join(u' ');
}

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

    // A wrong echo to a segment's reply: the program goes again from the
    // header, as it was when the download started, whatever the tree shows
    // by then; the unit ends up with the segments in order, or the download
    // ends with the transfer error on the third wrong echo.
    void downloadAfterAWrongSegmentEcho_data()
    {
        QTest::addColumn<QSet<int>>("badFrames");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("message");
        const QString success = QStringLiteral("Hinweis|Temperierprogramm erfolgreich übertragen!");
        const QString failed = QStringLiteral("Fehler|Fehler bei der Übertragung!");
        QTest::newRow("nothing changed") << QSet<int>{2} << "" << "H S20 H S20 S30 S40 C" << success;
        QTest::newRow("another program selected")
            << QSet<int>{2} << "select" << "H S20 H S20 S30 S40 C" << success;
        QTest::newRow("segments deleted") << QSet<int>{3} << "delete" << "H S20 S30 H S20 S30 S40 C" << success;
        QTest::newRow("three wrong echoes") << QSet<int>{2, 4, 6} << "select" << "H S20 H S20 H S20" << failed;
    }

    void downloadAfterAWrongSegmentEcho()
    {
        QFETCH(QSet<int>, badFrames);
        QFETCH(QString, change);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        // The reply is read 300 ms after each frame.
        tavo::SetTimeScale(0.5);
        const auto restore = qScopeGuard([] { tavo::SetTimeScale(0.25); });
        tavo::ScriptedDialogs dialogs;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Pty));
        sim.Sim().SetBadEchoFrames(badFrames);

        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), m_files.path() + u'/');
        program.frame->show();
        program.frame->mnuProgrammgeber->trigger();
        TmdiSubWindow* w = program.Window(1);
        QVERIFY(w);
        w->ShowProgrammerPages();
        w->cmbPort->clear();
        w->cmbPort->addItem(sim.PtyPath());
        // Program 1 with 20, 30 and 40 degrees; program 2 with one segment.
        w->edTemperature->setText(QStringLiteral("20"));
        w->btnCreateTP->click();
        for (const char* t : {"30", "40"}) {
            w->edTemperature->setText(QString::fromLatin1(t));
            w->btnAddSegment->click();
        }
        w->edTemperature->setText(QStringLiteral("50"));
        w->btnCreateTP->click();
        QTreeWidget& tree = *w->treeTProgram;
        QTreeWidgetItem* first = tree.topLevelItem(0);
        QCOMPARE(first->childCount(), 3);
        tree.setCurrentItem(first->child(1));

        w->cmdTemp->click();
        QVERIFY(!w->cmdTemp->isEnabled());
        // Once the unit has answered the first wrong echo.
        QTRY_VERIFY_WITH_TIMEOUT(sim.Sim().Frames().size() >= *std::min_element(badFrames.begin(), badFrames.end()),
                                 kBound);
        if (change == u"select") {
            tree.setCurrentItem(tree.topLevelItem(1)->child(0));
        } else if (change == u"delete") {
            for (int i = 0; i < 2; ++i) {
                tree.setCurrentItem(first->child(first->childCount() - 1));
                w->btnDeleteSegment->click();
            }
            QCOMPARE(first->childCount(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->cmdTemp->isEnabled(), kBound);
        QCOMPARE(dialogs.Messages(true), QStringList{message});
        QCOMPARE(FrameWords(sim.Sim().FrameTexts()), sent);
    }
};

QTEST_MAIN(ProgrammerLinkTest)
#include "ProgrammerLinkTest.moc"

// TavoService's main window building its data windows from this library:
// a record window made by the main window's command connects to the
// simulated unit, is identified through the identification window, polls
// and closes with the main window.

#include "FakeHost.h"

#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/WindowTables.h"

#include "UnitSimulatorThread.h"
#include "devlink/CChannel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavoservice;

// The launcher folder receives a copy of series.xml and is passed, with a trailing slash, as the
// main window's third argument.
class MainWindowLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir launcher;

    // Presses OK in the identification window once it shows its outcome.
    static void confirmIdentification(TfrmMainWindow& main)
    {
        // Clicks OK on each identification window whose OK is enabled and not yet confirmed. It is
        // called on every poll of the wait below, so it does nothing until an outcome is shown.
        for (TfrmIdentification* ident : main.findChildren<TfrmIdentification*>())
            if (ident->bitOK->isEnabled() && !ident->IsConfirmed())
                ident->bitOK->click();
    }

private slots:
    void initTestCase()
    {
        tavo::SetTimeScale(0.25);
        // The main window started on this folder reads its series definitions from there.
        QVERIFY(QFile::copy(QStringLiteral(DATAWINDOW_SOURCE_DIR "/series.xml"), launcher.filePath(QStringLiteral("series.xml"))));
    }

    void recordWindowConnectsPollsAndCloses()
    {
        tavo::ScriptedDialogs dialogs;
        FakeWriter writer;
        tavo::UnitSimulatorThread sim;
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Tcp));
        tavo::SimUnit unit;
        // The unit refuses signals 61, 63 and 445, and reports 2150 for signal 1 and 2500 for
        // signal 100. The window shows these as 21.5 and 25.0.
        unit.RefusedES = {61, 63, 445};
        unit.Values = {{1, 2150}, {100, 2500}};
        sim.Sim().SetUnit(1, unit);

        TfrmMainWindow main({QStringLiteral("source002"), QStringLiteral("record"), launcher.path() + u'/',
                             QStringLiteral("V1 test")});
        CMainWindowLink& link = InstallDataWindows(main);
        link.LibraryFolder = QStringLiteral(VELTRANO_STUB_DIR);
        main.show();
        // The record command opens window number 1 with no series yet, and file saving stays
        // disabled until data arrives.
        main.mnuDatenaufzeichnungClick();
        auto* w = dynamic_cast<TmdiSubWindow*>(main.DataWindow(1));
        QVERIFY(w);
        QCOMPARE(w->WindowMode, int(TmdiSubWindow::RecordingMode));
        QCOMPARE(w->graDataGraph->SeriesCount(), 0);
        QVERIFY(g_WindowActive[1]);
        QVERIFY(!main.btnFileSave->isEnabled());

        w->cmbInterface->setCurrentIndex(1);
        w->cmbInterfaceChange();
        w->edIPAddress->setText(QStringLiteral("127.000.000.001"));
        w->edPort->setText(QString::number(sim.TcpPort()));
        w->cmdEstablishConnectionClick();
        // OK in the identification window once it shows the outcome.
        QVERIFY(QTest::qWaitFor([&] {
            confirmIdentification(main);
            return w->RecordingRunning;
        }, 30000));

        // 21 of the 24 default signals; TIntern and the set point scaled.
        QCOMPARE(w->graDataGraph->SeriesCount(), 21);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 0, 30000);
        QCOMPARE(w->graDataGraph->Series(0)->YValue(0), 21.5);
        QCOMPARE(w->graDataGraph->Series(2)->Tag(), 100);
        QCOMPARE(w->graDataGraph->Series(2)->YValue(0), 25.0);
        QVERIFY(main.btnFileSave->isEnabled());
        QVERIFY(main.mnuPrint->isEnabled());
        // TAVO_TEMP points into the temporary home set in main, so the window's settings file is
        // looked for there.
        QVERIFY(QFile::exists(QDir(qEnvironmentVariable("TAVO_TEMP")).filePath(QStringLiteral("002.ini"))));

        // Closing the main window (Yes) closes the data window without its
        // own question: both files saved, the channel ended.
        QVERIFY(main.close());
        // Two entries are one save: its "qlm" and "csv" halves as FakeWriter records them.
        QCOMPARE(writer.saves.size(), 2);
        QVERIFY(!tavo::g_Channel[1]);
        QVERIFY(!main.IsWindowOpen(1));
    }

    void brokenSeriesDocumentRefusesTheConnection()
    {
        tavo::ScriptedDialogs dialogs;
        QTemporaryDir broken;
        QFile file(broken.filePath(QStringLiteral("series.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The document breaks off inside an S element, so it is not well-formed.
        file.write("<Series><About/><S><ID>1</ID>");
        file.close();
        TfrmMainWindow main({QStringLiteral("source002"), QStringLiteral("record"), broken.path() + u'/',
                             QStringLiteral("V1 test")});
        CMainWindowLink& link = InstallDataWindows(main);
        link.LibraryFolder = QStringLiteral(VELTRANO_STUB_DIR);
        main.mnuDatenaufzeichnungClick();
        auto* w = dynamic_cast<TmdiSubWindow*>(main.DataWindow(1));
        QVERIFY(w);
        // Cleared so that only the messages of the connection attempt are counted.
        dialogs.asked.clear();
        w->cmdEstablishConnectionClick();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("not well-formed")));
        // No channel is made, and the port list stays enabled for another attempt.
        QVERIFY(!w->Channel());
        QVERIFY(w->PortListEnabled());
    }
};

int main(int argc, char** argv)
{
    // Points HOME, the config folder and TAVO_TEMP into a temporary folder before QApplication
    // starts, so the tests write no settings outside it. The folder lives until qExec returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    // A fixed locale keeps the tests independent of the machine's locale.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    MainWindowLinkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowLinkTest.moc"

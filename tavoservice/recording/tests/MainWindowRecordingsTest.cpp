// The recordings in TavoService's main window: its open, export and print
// commands reach the data window's graph and memos.

#include "tavoservice/tests/TDataWindowStandIn.h"
#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/MainWindowRecordings.h"

#include "FakeHost.h"
#include "TestFiles.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavoservice;
using tavoservice::test::ReadBytes;
using tavoservice::test::WriteBytes;

class MainWindowRecordingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp, m_launcher, m_files;

private slots:
    void initTestCase()
    {
        // Temporary files go under m_temp, and the fixed locale keeps locale-dependent formatting
        // the same on every machine.
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        qputenv("LC_ALL", "en_US.UTF-8");
        // series.xml goes in the launcher folder that is handed to the main window below.
        QVERIFY(WriteBytes(m_launcher.filePath("series.xml"), "<?xml version=\"1.0\"?><Series/>"));
    }

    void commandsReachTheActiveDataWindow()
    {
        // The third argument is the launcher folder, given with its trailing slash.
        TfrmMainWindow main({"source002", "record", m_launcher.path() + u'/', "V2.0 Test"});
        main.SetDataWindowFactory([](TfrmMainWindow& m, int number) -> DataWindowInterface* {
            return new TDataWindowStandIn(m, number);
        });
        FakeHost host;
        // The view window is made with no parent and registered as host window 1, so the open
        // below lands in it; the test deletes it at the end.
        auto* view = new TmdiSubWindow(host, 1, nullptr, QStringLiteral(VELTRANO_STUB_DIR));
        view->WindowMode = TmdiSubWindow::ViewMode;
        host.windows[1] = view;
        MainWindowRecordings recordings(main, host);
        // Building MainWindowRecordings makes its recording the one that RecordingWriter()
        // returns.
        QCOMPARE(RecordingWriter(), static_cast<IRecordingWriter*>(&recordings.Recording()));

        // Open: a new view window (number 1) gets the file.
        CsvRecordingSource src;
        // One series with tag 1, two points and a one-line memo is written through
        // CsvRecordingWriter, so the open reads a file in that writer's own format.
        RecordingSeries s;
        s.Tag = 1;
        s.X = {46000.5, 46000.6};
        s.Y = {1.5, 2.5};
        src.Series = {s};
        src.Memo = {QStringLiteral("memo line")};
        const QString csv = m_files.filePath("run_11.csv");
        CsvRecordingWriter writer;
        QVERIFY(WriteBytes(csv, writer.Build(src)));
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(csv);
        // The open makes channel 1 active, fills the view's first series with the two points and
        // its memo, and leaves the open button enabled.
        main.actFileOpenExecute();
        QCOMPARE(main.ActiveChannelNumber(), 1);
        QCOMPARE(view->graDataGraph->Series(0)->Count(), 2);
        QCOMPARE(view->memMemo->toPlainText(), QStringLiteral("memo line"));
        QVERIFY(main.btnFileOpen->isEnabled());

        // Export by the main window's menu entry.
        dialogs.AnswerFile(m_files.filePath("p.gif"), 3);
        // The answer with filter index 3 makes the menu entry export a GIF.
        main.mnuExport->trigger();
        QVERIFY(ReadBytes(m_files.filePath("p.gif")).startsWith("GIF8"));

        // Print the memo on the main window's printer.
        QPrinter* printer = main.GetPrinter();
        // PDF output puts the printed memo into a file whose header the test can check.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_files.filePath("memo.pdf"));
        main.mnuPrintMemo->trigger();
        QVERIFY(ReadBytes(m_files.filePath("memo.pdf")).startsWith("%PDF"));

        // The overview and arrange commands run on it without a message.
        main.cmdTotalFocus->trigger();
        main.mnuSeriesShowLeft->trigger();
        main.cmdSeriesShowRight->trigger();
        // No dialog of the whole test, including the open and the export, may have been a message.
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != QLatin1String("message"), qPrintable(a.text));
        delete view;
    }
};

QTEST_MAIN(MainWindowRecordingsTest)
#include "MainWindowRecordingsTest.moc"

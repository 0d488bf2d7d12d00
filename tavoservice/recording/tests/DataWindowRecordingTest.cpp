// The recordings of real data windows: saving a recording window through the
// data window's writer seam and reading a file into a view window.

#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/DataWindowCommands.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/FileOpenCommand.h"
#include "tavoservice/recording/RecordingSaver.h"

#include "FakeHost.h"
#include "PackageFiles.h"
#include "Spr.h"
#include "recording/tests/TestFiles.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartStream.h"
#include "tavoservice/recording/QlmRecordingWriter.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tavoservice;
using tavo::test::NumberTexts;
using tavo::test::WriteBytes;

namespace {

// The service-data part of a view window, as the open command drives it.
class FakePackageView : public IPackageView {
public:
    // The tree that TreeView1 hands out; openCommand checks that it holds no top-level items in
    // every row, and openCommandShowsAPackage checks that it holds two.
    QTreeWidget tree;
    // Each call is logged in order, so a test can compare the whole sequence, for example {"hide",
    // "clear", "package 1"}.
    QStringList calls;
    PackageIdentity identity;
    QByteArray serviceData;

    QTreeWidget* TreeView1() override { return &tree; }
    // Keeps the identity for later checks; `width > 0` goes to arg() as 1 or 0, so a shown package
    // with a positive width logs "package 1".
    void ShowPackage(const PackageIdentity& id, int width) override
    {
        identity = id;
        calls << QStringLiteral("package %1").arg(width > 0);
    }
    // Keeps the bytes so openCommand can compare them with the file it wrote.
    void ShowServiceDataView(const QByteArray& file) override
    {
        serviceData = file;
        calls << QStringLiteral("servicedata");
    }
    void HideGraph() override { calls << QStringLiteral("hide"); }
    void ClearPackage() override
    {
        tree.clear();
        calls << QStringLiteral("clear");
    }
};

// Runs the openssl command-line tool to decrypt AES-256-CBC data, passing the key and IV as hex
// and the cipher text on standard input. Closing the write channel ends that input, and the call
// waits up to 30000 ms. Whatever openssl printed is returned, so the result is empty if openssl
// could not run or failed.
QByteArray OpensslDecrypt(const QByteArray& cipherText, const QByteArray& key, const QByteArray& iv)
{
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                              QString::fromLatin1(iv.toHex())});
    openssl.write(cipherText);
    openssl.closeWriteChannel();
    openssl.waitForFinished(30000);
    return openssl.readAllStandardOutput();
}

}  // namespace

// Each test function gets a fresh FakeHost from init(); the temporary folder belongs to the test
// object and is shared by every test function in the run.
class DataWindowRecordingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> host;
    // Files from earlier test functions stay here until the object is destroyed, so each test uses
    // its own file names.
    QTemporaryDir files;

    // Creates window n in the given mode and registers it in the host's window and open maps, so
    // code that looks up a window by number finds it. cleanup() deletes every window registered
    // here.
    TmdiSubWindow* makeWindow(int n, int mode)
    {
        auto* w = new TmdiSubWindow(*host, n, nullptr, QStringLiteral(VELTRANO_STUB_DIR));
        w->WindowMode = mode;
        host->windows[n] = w;
        host->open[n] = true;
        return w;
    }

    // Builds a CSV recording with three series tagged 1, 3 and 100. Each series has twelve points
    // five seconds apart, starting at 46000.5, with Y = tag + i. For example, tag 100 at point 5
    // gives 105, which viewWindowReadsARecording checks.
    QByteArray SampleFile()
    {
        CsvRecordingSource src;
        src.FilePath = QStringLiteral("/rec/run_11.csv");
        src.UpdateSeconds = 5;
        for (int tag : {1, 3, 100}) {
            RecordingSeries s;
            s.Tag = tag;
            for (int i = 0; i < 12; ++i) {
                s.X.push_back(46000.5 + i * 5 * tavo::kOneSecond);
                s.Y.push_back(tag + i);
            }
            src.Series.push_back(s);
        }
        // Series[2] is the tag-100 series; its point 3 carries a label that must survive the round
        // trip.
        src.Series[2].Labels[3] = QStringLiteral("Timeout!");
        src.Protocol = {QStringLiteral("connected")};
        // The empty second memo entry is why the read-back memo is "first\n" with a trailing
        // newline.
        src.Memo = {QStringLiteral("first"), QString()};
        src.Info = {QStringLiteral("Dateiname:"), QStringLiteral("run_11"), QStringLiteral("Seriennummer: "),
                    QStringLiteral("4711")};
        CsvRecordingWriter writer;
        return writer.Build(src);
    }

private slots:
    // Runs before every test function. The two variables give the recording key; the clock test
    // derives the same key from these two strings to decrypt its .qlm file, and one test unsets
    // the prefix to work without a key.
    void init()
    {
        host = std::make_unique<FakeHost>();
        qputenv("TAVO_RECORDING_KEY_PREFIX", "DataWindowTestPrefix-xyz");
        qputenv("TAVO_RECORDING_KEY_TEXT", "54321");
    }

    // Windows are deleted while the host they were constructed with still exists; the host goes
    // last.
    void cleanup()
    {
        for (auto& [n, w] : host->windows)
            delete w;
        host.reset();
    }

    // Reads SampleFile into a view window with labels switched on and checks the chart, the axis,
    // the title lines, the memo and the serial-data text.
    void viewWindowReadsARecording()
    {
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(1, TmdiSubWindow::ViewMode);
        w->chkLabel->setChecked(true);
        const QString path = files.filePath("Run_11.CSV");
        QVERIFY(WriteBytes(path, SampleFile()));

        DataWindowRecording recording(*host, texts);
        int waits = 0;
        // The wait callback adds 1 when switched on and 10 when switched off.
        QVERIFY(recording.ReadCsvRecording(path, 1, [&](bool on) { waits += on ? 1 : 10; }));
        // 11 means exactly one on and one off; a second on would give 12 and a missing off would
        // give 1.
        QCOMPARE(waits, 11);
        QVERIFY(dialogs.asked.empty());
        tavo::Chart& g = *w->graDataGraph;
        QCOMPARE(g.Series(0)->Title(), QStringLiteral("TIntern [\u00B0C]"));
        QCOMPARE(g.Series(0)->Count(), 12);
        // Series 2 holds tag 100, so its point 5 is 100 + 5.
        QCOMPARE(g.Series(2)->YValue(5), 105.0);
        QCOMPARE(g.Series(2)->Label(3), QStringLiteral("Timeout!"));
        QVERIFY(g.Series(2)->MarksVisible());
        // A series the file does not contain stays inactive.
        QVERIFY(!g.Series(20)->Active());
        QCOMPARE(g.BottomAxis().Minimum(), 46000.5);
        QCOMPARE(w->UpdateSeconds, 5);
        QCOMPARE(w->edTimeMin->text(), QStringLiteral("09.12.2025 12:00:00"));
        // The title lines carry the file name as given, a date line and the serial number from the
        // file's Info section.
        QCOMPARE(g.TitleLines(),
                 (QStringList{"T308:Run_11.CSV", "T310:" + tavo::DateToStr(0), "T199:4711"}));
        QCOMPARE(w->memMemo->toPlainText(), QStringLiteral("first\n"));
        QVERIFY(w->memSerialData->toPlainText().startsWith(QStringLiteral("connected\n")));
        // The serial-data text ends with the row count, 12.
        QVERIFY(w->memSerialData->toPlainText().endsWith(QStringLiteral(" 12T134:")));
        // SavedRanges[1] keeps the first X value, the same value as the axis minimum.
        QCOMPARE(w->SavedRanges[1], 46000.5);
    }

    // Removes every data row; the axis range set beforehand must stay as it was and the series
    // must stay empty.
    void fileWithoutRowsKeepsTheTimeRange()
    {
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(1, TmdiSubWindow::ViewMode);
        w->graDataGraph->BottomAxis().SetRange(46000, 46000.5);
        QByteArray file = SampleFile();
        // The first row begins with the first X value written with a decimal comma; cutting from
        // there up to the [PROTOCOL] section leaves headers and sections but no rows.
        const int rows = file.indexOf("46000,5;"), sections = file.indexOf("[PROTOCOL]");
        file.remove(rows, sections - rows);
        const QString path = files.filePath("empty_11.csv");
        QVERIFY(WriteBytes(path, file));
        DataWindowRecording recording(*host, texts);
        QVERIFY(recording.ReadCsvRecording(path, 1));
        QVERIFY(dialogs.asked.empty());
        QCOMPARE(w->graDataGraph->BottomAxis().Minimum(), 46000.0);
        QCOMPARE(w->graDataGraph->BottomAxis().Maximum(), 46000.5);
        QCOMPARE(w->graDataGraph->Series(0)->Count(), 0);
        // With no rows, the count at the end of the serial-data text is 0.
        QVERIFY(w->memSerialData->toPlainText().endsWith(QStringLiteral(" 0T134:")));
    }

    // An empty file and a file that does not exist each raise one dialog with their own text. A
    // file with other text is refused without any dialog. An empty name means nothing is written,
    // so the read path stays missing.csv.
    void filesThatAreNotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "e.csv" << QByteArray() << "T153:";
        QTest::newRow("other text") << "o.csv" << QByteArray("a;b;c\r\n") << "";
        QTest::newRow("missing") << "" << QByteArray() << "T152:";
    }

    void filesThatAreNotRead()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        makeWindow(1, TmdiSubWindow::ViewMode);
        QString path = files.filePath("missing.csv");
        if (!name.isEmpty()) {
            path = files.filePath(name);
            QVERIFY(WriteBytes(path, bytes));
        }
        DataWindowRecording recording(*host, texts);
        QVERIFY(!recording.ReadCsvRecording(path, 1));
        // Exactly one dialog when a message is expected, and none otherwise.
        QCOMPARE(int(dialogs.asked.size()), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(dialogs.asked[0].text, message);
    }

    // Each description|pattern pair becomes one Qt filter entry. Commas inside the parentheses
    // become spaces, pairs are joined with ";;", and the pattern after each '|' is not part of the
    // result.
    void dialogFilters_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("filter");
        QTest::newRow("open") << "Datendateien (*.csv,*.qlm,*.xlu)|*.csv;*.qlm;*.xlu"
                              << "Datendateien (*.csv *.qlm *.xlu)";
        QTest::newRow("save") << "Data files (*.qlm)|*.qlm" << "Data files (*.qlm)";
        QTest::newRow("pictures") << "BMP Image (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif"
                                  << "BMP Image (*.bmp);;GIF Image (*.gif)";
    }

    void dialogFilters()
    {
        QFETCH(QString, pairs);
        QFETCH(QString, filter);
        QCOMPARE(RecordingSaver::DialogFilter(pairs), filter);
    }

    // Rows cover: service data, which opens. A package holding a part its list does not name, and
    // a package with a part whose path leads up out of the folder, which are both refused after
    // clearing. A .qlm of an unknown type and a non-.qlm file, which each raise one message. An
    // .xlu file, which is refused silently.
    void openCommand_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("message");
        using test::ListQlm;
        using test::ServicePackage;
        const QByteArray data = sprtest::MakeQlm(test::Blocks("signals"), test::kKey, test::kIV, "SERVICE_DATA");
        // The upper-case extension still opens.
        QTest::newRow("service data") << data << "Data.QLM" << true << QStringList{"hide", "servicedata"} << "";
        QTest::newRow("package with a part its list does not name")
            << ServicePackage({{"spr/list.qlm", ListQlm("/devinfo.qlm\r\n")},
                               {"spr/devinfo.qlm", "x"},
                               {"spr/devlog.qlm", "x"}})
            << "p.qlm" << false << QStringList{"hide", "clear"} << "PackageRefused";
        QTest::newRow("unknown type") << sprtest::MakeQlm("x", test::kKey, test::kIV, "CREATE_FILE") << "c.qlm"
                                      << false << QStringList{"hide"} << "CREATE_FILE";
        QTest::newRow("no qlm file") << QByteArray("plain text") << "t.qlm" << false << QStringList{"hide"}
                                     << "Inhalt der Datei kein Servicepaket";
        QTest::newRow("hostile package")
            << ServicePackage({{"spr/list.qlm", ListQlm("/devinfo.qlm\r\n")}, {"../../escaped.qlm", "x"}})
            << "h.qlm" << false << QStringList{"hide", "clear"} << "T150:";
        QTest::newRow("xlu") << QByteArray("x") << "old.xlu" << false << QStringList{"hide"} << "";
    }

    // Each row gets its own temporary folder as TAVO_TEMP and sets the .qlm key before SPR support
    // is started.
    void openCommand()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(bool, opened);
        QFETCH(QStringList, calls);
        QFETCH(QString, message);
        QTemporaryDir temp;
        qputenv("TAVO_TEMP", QFile::encodeName(temp.path()));
        Spr::SprKeys keys;
        keys.qlmKey = test::kKey;
        Spr::setKeys(keys);
        Spr::initSPRSupport();

        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        makeWindow(1, TmdiSubWindow::ViewMode);
        DataWindowRecording recording(*host, texts);
        FakePackageView view;
        // The view is handed out only for window 1.
        FileOpenCommand open(recording, texts, [&](int n) { return n == 1 ? &view : nullptr; });
        const QString path = files.filePath(name);
        QVERIFY(WriteBytes(path, file));
        QCOMPARE(open.OpenFile(path, 1), opened);
        QCOMPARE(view.calls, calls);
        if (calls.contains("servicedata"))
            QCOMPARE(view.serviceData, file);
        QCOMPARE(int(dialogs.asked.size()), message.isEmpty() ? 0 : 1);
        // "PackageRefused" is a marker, not message text; that row is checked by the words "file
        // list".
        if (message == QLatin1String("PackageRefused"))
            QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("file list")));
        else if (!message.isEmpty())
            QVERIFY2(dialogs.asked[0].text.contains(message) || dialogs.asked[0].caption == message,
                     qPrintable(dialogs.asked[0].text));
        // No row leaves anything in the tree, not even the refused packages that were cleared.
        QCOMPARE(view.tree.topLevelItemCount(), 0);
        // The part named "../../escaped.qlm" must not appear outside the temporary folder.
        QVERIFY(!QFile::exists(temp.path() + "/escaped.qlm"));
        Spr::clearKeys();
        qunsetenv("TAVO_TEMP");
    }

    // Opens a valid package whose list names two parts and checks the identity and tree the view
    // receives.
    void openCommandShowsAPackage()
    {
        QTemporaryDir temp;
        qputenv("TAVO_TEMP", QFile::encodeName(temp.path()));
        Spr::SprKeys keys;
        keys.qlmKey = test::kKey;
        Spr::setKeys(keys);
        Spr::initSPRSupport();
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        makeWindow(1, TmdiSubWindow::ViewMode);
        DataWindowRecording recording(*host, texts);
        FakePackageView view;
        FileOpenCommand open(recording, texts, [&](int) { return &view; });
        const QString path = files.filePath("package.qlm");
        QVERIFY(WriteBytes(path, test::ServicePackage({
                                     {"spr/list.qlm", test::ListQlm("/devinfo.qlm\r\n/gx/gxinfo.qlm\r\n")},
                                     {"spr/spr.ini", "[SPR]\r\nDevice=Unistat 7\r\n"},
                                     {"spr/devinfo.qlm", "x"},
                                     {"spr/gx/gxinfo.qlm", "x"},
                                 })));
        const bool shown = open.OpenFile(path, 1);
        // Keys and TAVO_TEMP are reset right after the open, before any check that could return
        // early.
        Spr::clearKeys();
        qunsetenv("TAVO_TEMP");
        // The list names the parts from the package's root ("/devinfo.qlm").
        QVERIFY2(!Spr::getFiles().isEmpty(), "the package's file list came back empty");
        QVERIFY(shown);
        // "package 1" means ShowPackage received a positive width.
        QCOMPARE(view.calls, (QStringList{"hide", "clear", "package 1"}));
        // The device type comes from the Device entry of spr.ini; the package carries no serial,
        // so the serial text reports that there is none.
        QCOMPARE(view.identity.Type, QStringLiteral("Gerätetyp: Unistat 7"));
        QCOMPARE(view.identity.Serial, QStringLiteral("Serienummer: no serial number"));
        QCOMPARE(view.tree.topLevelItemCount(), 2);
    }

    // Covers the save button on a recording window and on a view window, the whole-view command
    // and printing the memo.
    void saveCommandAndOverview()
    {
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* rec = makeWindow(1, TmdiSubWindow::RecordingMode);
        TmdiSubWindow* view = makeWindow(2, TmdiSubWindow::ViewMode);
        rec->RecordingRunning = true;
        // Saves go to ChosenPath, not SavePath: the files checked are chosen_11.*, and nothing
        // named after "other" is expected.
        rec->ChosenPath = files.filePath("chosen");
        rec->SavePath = files.filePath("other");
        rec->graDataGraph->Series(0)->Add(46000.5, 1);
        DataWindowRecording recording(*host, texts);
        DataWindowCommands commands(*host, recording, texts);

        // Not started yet: nothing is saved.
        commands.btnFileSaveClick(1);
        // Saves finish in the background; WaitForSaves is needed before the files can be checked.
        recording.WaitForSaves();
        QVERIFY(!QFile::exists(files.filePath("chosen_11.csv")));
        // Only with the connect button disabled does the save go ahead.
        rec->cmdEstablishConnection->setEnabled(false);
        commands.btnFileSaveClick(1);
        recording.WaitForSaves();
        QVERIFY(QFile::exists(files.filePath("chosen_11.qlm")));
        QVERIFY(QFile::exists(files.filePath("chosen_11.csv")));
        // A save started by the button is not silent, on either the saver or the host.
        QVERIFY(!recording.Saver().SilentSave);
        QVERIFY(!host->silentSave);
        int exported = 0;
        // On a view window the button calls the export callback once instead of saving, without
        // any dialog.
        commands.btnFileSaveClick(2, [&] { ++exported; });
        QCOMPARE(exported, 1);
        QVERIFY(dialogs.asked.empty());

        // The overview takes a view window back to its whole view.
        view->ViewLayout = true;
        // The first two values are the time range that the overview restores, as the axis checks
        // below show.
        view->WholeViewRanges = {46000, 46001, -10, 10, -110, 1000};
        view->graDataGraph->BottomAxis().SetRange(46000.2, 46000.3);
        commands.cmdTotalFocusClick(2);
        QCOMPARE(view->graDataGraph->BottomAxis().Minimum(), 46000.0);
        QCOMPARE(view->graDataGraph->BottomAxis().Maximum(), 46001.0);

        // The memo prints.
        rec->memMemo->setPlainText(QStringLiteral("line"));
        // Prints to a PDF file; a non-empty file shows that the memo was printed.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(files.filePath("memo.pdf"));
        commands.mnuPrintMemoClick(1, pdf);
        QVERIFY(QFileInfo(files.filePath("memo.pdf")).size() > 0);
    }

    // Registers the recording as the global writer. Window 2 saves both files, while window 7 does
    // not exist and reports false. Callbacks run only once WaitForSaves has finished, in the order
    // the saves were made.
    void recordingWindowSavesThroughTheSeam()
    {
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(2, TmdiSubWindow::RecordingMode);
        w->RecordingRunning = true;
        w->SavePath = files.filePath("rec");
        w->DeviceName = QStringLiteral("Unit 7");
        tavo::ChartSeries* s = w->graDataGraph->Series(0);
        s->SetTag(1);
        s->Add(46000.5, 20.5);
        DataWindowRecording recording(*host, texts);
        SetRecordingWriter(&recording);
        QList<bool> told;
        RecordingWriter()->SaveRecording(2, {QString(), [&](bool written) { told << written; }});
        RecordingWriter()->SaveRecording(7, {QString(), [&](bool written) { told << written; }});  // no such window
        QVERIFY(told.isEmpty());  // not before the files were tried
        recording.WaitForSaves();
        QCOMPARE(told, (QList<bool>{true, false}));
        // Unregistered so later tests do not reach this destroyed recording through
        // RecordingWriter().
        SetRecordingWriter(nullptr);
        QVERIFY(dialogs.asked.empty());
        QVERIFY(QFile::exists(files.filePath("rec_21.qlm")));
        const QByteArray csv = tavo::test::ReadBytes(files.filePath("rec_21.csv"));
        // The window's DeviceName is written into the CSV between separators.
        QVERIFY(csv.contains(";Unit 7;"));
        // A data row starts on a new line with the X value in decimal-comma form; the point's
        // value 20,5 appears in the fourth field.
        QVERIFY(csv.contains("\r\n46000,5;0;3;20,5;"));
    }

    // What a save through the seam tells its window (whose part changes
    // only on "written"): written once every file that can be written was.
    // A .qlm file that cannot be, for want of the recording key, leaves it
    // to the .csv file, and its notice (once) says nothing of unsaved
    // points, which the .csv file took; a file that could be written but
    // was not (a folder in its way) tells the save unwritten, and what
    // stays unsaved.
    void seamTellsWhetherTheFilesWereWritten_data()
    {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("blocked");  // the file with a folder in its way
        QTest::addColumn<bool>("written");
        QTest::newRow("both written") << true << QString() << true;
        QTest::newRow("no key") << false << QString() << true;
        QTest::newRow(".qlm blocked") << true << QStringLiteral("qlm") << false;
        QTest::newRow(".csv blocked") << true << QStringLiteral("csv") << false;
        QTest::newRow("no key, .csv blocked") << false << QStringLiteral("csv") << false;
    }

    void seamTellsWhetherTheFilesWereWritten()
    {
        QFETCH(bool, key);
        QFETCH(QString, blocked);
        QFETCH(bool, written);
        // Without the prefix there is no recording key, so no .qlm can be written.
        if (!key)
            qunsetenv("TAVO_RECORDING_KEY_PREFIX");  // set again by init()
        QTemporaryDir folder;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(2, TmdiSubWindow::RecordingMode);
        w->RecordingRunning = true;
        w->SavePath = folder.filePath("rec");
        w->graDataGraph->Series(0)->Add(46000.5, 20.5);
        if (!blocked.isEmpty())
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("rec_21.") + blocked));
        DataWindowRecording recording(*host, texts);
        SetRecordingWriter(&recording);
        // The guard unregisters even when a check returns early.
        const auto unregister = qScopeGuard([] { SetRecordingWriter(nullptr); });
        const QString unsaved = QStringLiteral("the points since then");
        QList<bool> told;
        // Two saves show that each callback gets the same answer and that the missing-key notice
        // appears only once.
        for (int save = 0; save < 2; ++save)
            RecordingWriter()->SaveRecording(2, {unsaved, [&](bool done) { told << done; }});
        recording.WaitForSaves();

        QCOMPARE(told, QList<bool>(2, written));
        // A .qlm exists only with a key and when it is not blocked; a .csv exists whenever it is
        // not blocked.
        QCOMPARE(QFileInfo(folder.filePath("rec_21.qlm")).isFile(), key && blocked != u"qlm");
        QCOMPARE(QFileInfo(folder.filePath("rec_21.csv")).isFile(), blocked != u"csv");
        int noKey = 0, failed = 0;
        // Every dialog must be a notice. The key notice names "recording_prefix" and leaves out
        // the unsaved text; every other notice must name that unsaved text.
        for (const auto& a : dialogs.asked) {
            QCOMPARE(a.kind, QStringLiteral("notice"));
            const bool aboutKey = a.text.contains(QStringLiteral("recording_prefix"));
            noKey += aboutKey ? 1 : 0;
            failed += aboutKey ? 0 : 1;
            QVERIFY2(a.text.contains(unsaved) != aboutKey, qPrintable(a.text));
        }
        QCOMPARE(noKey, key ? 0 : 1);
        QCOMPARE(failed, blocked.isEmpty() ? 0 : 1);
    }

    // The wall clock goes back an hour (end of daylight saving) while a
    // window records: both recordings keep the points in the order they
    // were taken, the later hour after the earlier one.
    void recordingKeepsTheOrderOfItsPointsWhenTheClockGoesBack()
    {
        // The clock is in days: 2/24 + 59/1440 adds 2 h 59 min to day 46000.
        double now = 46000 + 2.0 / 24 + 59.0 / 1440;  // 02:59:00
        tavo::SetNowForTests([&] { return now; });
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        TmdiSubWindow* w = makeWindow(1, TmdiSubWindow::RecordingMode);
        w->RecordingRunning = true;
        w->SavePath = files.filePath("dst");
        w->graDataGraph->Series(0)->SetTag(1);
        w->StartRecordingClock(1);
        std::vector<double> taken;
        // Forty ticks of 3 s each. Twenty ticks bring the clock to 03:00:00, and tick 20 first
        // adds 3 s and then subtracts one hour, giving 02:00:03.
        for (int tick = 0; tick < 40; ++tick) {
            now += 3 * tavo::kOneSecond;
            if (tick == 20)
                now -= 1.0 / 24;  // 03:00:00 becomes 02:00:00
            w->ValueMap()[1] = tick;
            w->NewValues = true;
            w->tmrDataUpdateTimer();
            // The X value the window should have stored for this tick: the clock minus the
            // window's TimeOffset.
            taken.push_back(now - w->TimeOffset);
            // Every tick adds exactly one point, even across the jump.
            QCOMPARE(w->graDataGraph->Series(0)->Count(), tick + 1);
        }
        tavo::SetNowForTests(nullptr);
        DataWindowRecording recording(*host, texts);
        recording.SaveCsvRecording(1);
        recording.SaveQlmRecording(1);
        recording.WaitForSaves();
        QVERIFY(dialogs.asked.empty());
        // Files are named after SavePath with "_1" and the window's recording file number.
        const QString name = files.filePath(QStringLiteral("dst_1%1").arg(w->RecordingFileNumber()));

        // The .csv rows: X and the value of series 0, as taken.
        const QList<QByteArray> lines = tavo::test::ReadBytes(name + ".csv").split('\n');
        const qsizetype first = lines.indexOf(lines.value(2)) + 1;  // behind the column titles
        for (int tick = 0; tick < 40; ++tick) {
            const QList<QByteArray> fields = lines.value(first + tick).split(';');
            // The X field must read back exactly as taken and field 3 must hold the tick's value;
            // value_or(-1) makes an unreadable X fail the comparison.
            QCOMPARE(tavo::ParseFloat(QString::fromLatin1(fields.value(0)), false).value_or(-1), taken[tick]);
            QCOMPARE(fields.value(3), QByteArray::number(tick));
        }

        // The .qlm recording: the chart stream reads back in the same order.
        const QByteArray qlm = tavo::test::ReadBytes(name + ".qlm");
        // The last 19 bytes are a trailer whose first 16 are the IV; everything before the trailer
        // is cipher text, so the file must be longer than 19 bytes.
        QVERIFY(qlm.size() > 19);
        // The key is derived from the same two strings init() puts in the environment.
        const QByteArray key = QlmRecordingWriter::RecordingKey("DataWindowTestPrefix-xyz", "54321");
        QByteArray stream = OpensslDecrypt(qlm.left(qlm.size() - 19), key, qlm.right(19).left(16));
        QBuffer buffer(&stream);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        tavo::Chart copy;
        // Reads into a fresh chart so that only the file's content is compared.
        tavo::ChartStream::Read(copy, buffer);
        const tavo::ChartSeries* s = copy.Series(0);
        QCOMPARE(s->Count(), 40);
        for (int tick = 0; tick < 40; ++tick) {
            QCOMPARE(s->XValue(tick), taken[tick]);
            QCOMPARE(s->YValue(tick), double(tick));
        }

        // Opened in a view window: the points as taken, the time axis over
        // all of them.
        TmdiSubWindow* view = makeWindow(2, TmdiSubWindow::ViewMode);
        // The CSV read back in a view window keeps the tick order of the values.
        QVERIFY(recording.ReadCsvRecording(name + ".csv", 2));
        QVERIFY(dialogs.asked.empty());
        const tavo::ChartSeries* v = view->graDataGraph->Series(0);
        QCOMPARE(v->Count(), 40);
        for (int tick = 0; tick < 40; ++tick)
            QCOMPARE(v->YValue(tick), double(tick));
        // The axis bounds show that X falls back at tick 20: the lowest X is the first one after
        // the jump, and the highest is the last one before it.
        QCOMPARE(view->graDataGraph->BottomAxis().Minimum(), taken[20]);
        QCOMPARE(view->graDataGraph->BottomAxis().Maximum(), taken[19]);
    }
};

QTEST_MAIN(DataWindowRecordingTest)
#include "DataWindowRecordingTest.moc"

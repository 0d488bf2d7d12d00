// The service-data browser in a real data window: every view fed by part
// files as a unit writes them, the error-number display, the grid export,
// the parts tree's double click, guard and drops, and the machine-data
// diagram through a stand-in libVeltrano.

#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "BrowserFixture.h"
#include "FakeHost.h"
#include "devlink/ErrorTable.h"
#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "spr/Spr.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/PackageTreeView.h"

#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>

#include <sqlite3.h>

using namespace tavoservice;
using namespace tavoservice::test;

namespace {

// Qt Test suite for TServiceDataBrowser inside real TmdiSubWindow views hosted by a FakeHost. init
// points TAVO_TEMP at a fresh temporary folder, sets the qlm key and loads an empty series list.
// cleanup deletes each window made by Window, then the host, the keys and the folder, in that
// order. Tests write parts with Part, open them through the browser's Open...Part methods, and
// check the graph, grids, text page, current tab and the dialogs ScriptedDialogs records.
// Machine-data tests load libVeltrano from a stub folder and read back its recorded calls.
// kDefinitions puts id 41, named T1, on the right axis with colour 65280.
const char* const kDefinitions =
    "<Series><File/>"
    "<S><ID>41</ID><Name>T1</Name><Axis>R</Axis><Color>65280</Color><Nakos>-2</Nakos><Selected>1</Selected>"
    "<Visible>1</Visible></S></Series>";

// An empty memo gives one empty string, not an empty list.
QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }

// The diagram as "parent > text" lines, top down.
void Outline(const QTreeWidgetItem* item, const QString& parent, QStringList& lines)
{
    // Items drawn in navy (0,0,128) get " (navy)"; top-level items are listed with "-" as their
    // parent.
    lines << parent + QStringLiteral(" > ") + item->text(0) +
                 (item->foreground(0).color() == QColor(0, 0, 128) ? QStringLiteral(" (navy)") : QString());
    for (int i = 0; i < item->childCount(); ++i)
        Outline(item->child(i), item->text(0), lines);
}

QStringList Outline(const QTreeWidget* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        Outline(tree->topLevelItem(i), QStringLiteral("-"), lines);
    return lines;
}

// Loads the same libVeltrano.so file that the window uses, so the calls the browser made are the
// ones read here. A library without VeltranoStub_Calls gives "no stub", which matches no expected
// call list.
QString StubCalls(const QString& folder)
{
    QLibrary lib(QDir(folder).filePath(QStringLiteral("libVeltrano.so")));
    auto calls = reinterpret_cast<const char* (*)()>(lib.resolve("VeltranoStub_Calls"));
    return calls ? QString::fromUtf8(calls()) : QStringLiteral("no stub");
}

// Empties the stub's call log so that a later StubCalls shows only the calls since then; a library
// without VeltranoStub_Clear is left alone.
void ClearStubCalls(const QString& folder)
{
    QLibrary lib(QDir(folder).filePath(QStringLiteral("libVeltrano.so")));
    if (auto clear = reinterpret_cast<void (*)()>(lib.resolve("VeltranoStub_Clear")))
        clear();
}

}  // namespace

class ServiceDataBrowserTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<FakeHost> m_host;
    std::vector<TmdiSubWindow*> m_windows;

    // Builds a data window for channel n with the given library folder, registers it in the host
    // as window n and as open, and records it so that cleanup deletes it.
    TmdiSubWindow* Window(int n, const QString& library = QStringLiteral(SERVICEDATA_STUB_DIR))
    {
        auto* w = new TmdiSubWindow(*m_host, n, nullptr, library);
        w->SetUpNewWindow(false);
        w->SetUpViewLayout(QStringLiteral("View / Channel %1").arg(n));
        w->FinishViewLayout();
        w->resize(1000, 600);
        m_host->windows[n] = w;
        m_host->open[n] = true;
        m_windows.push_back(w);
        return w;
    }

    // A part file somewhere in the temporary folder.
    QString Part(const QString& relative, const QByteArray& bytes)
    {
        // Parts lie under the Spr temp dir, which init points into the fresh temporary folder.
        const QString path = Spr::getTempDir() + QStringLiteral("parts/") + relative;
        sprtest::WriteFile(path, bytes);
        return path;
    }

private slots:
    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        // TAVO_TEMP is set before initSPRSupport, so getTempDir and BlobDbFile::DefaultPath fall
        // in this test's own folder.
        qputenv("TAVO_TEMP", QFile::encodeName(m_temp->path()));
        Spr::initSPRSupport();
        Spr::SprKeys keys;
        keys.qlmKey = kKey;
        Spr::setKeys(keys);
        m_host = std::make_unique<FakeHost>();
        // Each test starts with no series definitions; a test that needs some loads its own.
        QVERIFY(m_host->definitions.LoadXml("<Series><File/></Series>", nullptr));
    }

    void cleanup()
    {
        // Windows are deleted before the host they were built with.
        for (TmdiSubWindow* w : m_windows)
            delete w;
        m_windows.clear();
        m_host.reset();
        Spr::clearKeys();
        m_temp.reset();
    }

    void signalFileInTheGraph()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        // A second Ensure on the same window returns the same browser.
        QCOMPARE(TServiceDataBrowser::Ensure(*w, *m_host), b);
        tavo::ScriptedDialogs dialogs;
        // The text page is chosen first to show that opening a signal part switches to
        // Visualization.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kText);
        b->OpenDataPart(Part("data/servicedata_1.qlm", Qlm(kSignalFile)));
        QVERIFY(dialogs.asked.empty());

        tavo::Chart& g = *w->graDataGraph;
        QCOMPARE(g.SeriesCount(), 3);
        // The default colours and axes of the ids: fuchsia and dark blue on
        // the left, grey on the right.
        const struct {
            const char* title;
            int tag;
            int colour;
            tavo::ChartSeries::VerticalAxis axis;
        } expected[] = {{"TC", 23, 0xFF00FF, tavo::ChartSeries::VerticalAxis::Left},
                        {"T1", 41, 0xA00000, tavo::ChartSeries::VerticalAxis::Left},
                        {"Druck", 201, 0x808080, tavo::ChartSeries::VerticalAxis::Right}};
        for (int i = 0; i < 3; ++i) {
            const tavo::ChartSeries* s = g.Series(i);
            QCOMPARE(s->Title(), QString::fromLatin1(expected[i].title));
            QCOMPARE(s->Tag(), expected[i].tag);
            QCOMPARE(s->Color(), expected[i].colour);
            QCOMPARE(s->GetVerticalAxis(), expected[i].axis);
            QVERIFY(s->Active());
            QVERIFY(s->ShowInLegend());
            QCOMPARE(s->Count(), 3);
        }
        double start = 0;
        QVERIFY(tavo::ParseDays(QStringLiteral("11.12.2012 10:00:00"), start));
        // The second point is 30 s after the file's date and time.
        QCOMPARE(g.Series(0)->XValue(1), start + 30 * tavo::kOneSecond);
        QCOMPARE(g.Series(0)->YValue(2), 30.0);
        QCOMPARE(g.Series(1)->YValue(1), 25.0);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kVisualization));
        QCOMPARE(g.TitleLines(), QStringList{QStringLiteral("Unistat 705 / 4711 / 11.12.2012 10:00:00")});
        // The axes: time over series 0, left over 20..30, right over 0..100.
        QCOMPARE(g.BottomAxis().Minimum(), start);
        QCOMPARE(g.BottomAxis().Maximum(), start + 60 * tavo::kOneSecond);
        QCOMPARE(w->WholeViewRanges[0], start);
        QCOMPARE(w->WholeViewRanges[1], start + 60 * tavo::kOneSecond);
        // The left series span 20..30; 5% of that range, 0.5, is added on each side. The right
        // series span 0..100 and get 5 on each side.
        QCOMPARE(g.LeftAxis().Minimum(), 19.5);
        QCOMPARE(g.LeftAxis().Maximum(), 30.5);
        QCOMPARE(g.RightAxis().Minimum(), -5.0);
        QCOMPARE(g.RightAxis().Maximum(), 105.0);
        QCOMPARE(b->SignalIds(), (QStringList{"23", "41", "201"}));

        // A second file: its own lists; right 0..7 keeps its range, the
        // left axis without series goes to 41 / -61; an unknown id is black
        // on the right.
        b->OpenDataPart(Part("data/servicedata_2.qlm",
                             Qlm("[EXPONENT];0;0\r\n[SIGNAL];999\r\n[DATA];time;X\r\n;0;0\r\n;1;7\r\n")));
        QCOMPARE(g.SeriesCount(), 1);
        QCOMPARE(g.Series(0)->Color(), 0);
        QCOMPARE(g.Series(0)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        QCOMPARE(g.LeftAxis().Minimum(), -61.0);
        QCOMPARE(g.LeftAxis().Maximum(), 41.0);
        QCOMPARE(g.RightAxis().Minimum(), 0.0);
        QCOMPARE(g.RightAxis().Maximum(), 7.0);
        QCOMPARE(b->SignalIds(), QStringList{"999"});
        // Exponents lists the file's [EXPONENT] fields as given.
        QCOMPARE(b->Exponents(), (QStringList{"0", "0"}));
        // The texts of the first file stay.
        QCOMPARE(g.TitleLines(), QStringList{QStringLiteral("Unistat 705 / 4711 / 11.12.2012 10:00:00")});
    }

    void seriesDefinitionsRestyleTheirIds()
    {
        QVERIFY(m_host->definitions.LoadXml(kDefinitions, nullptr));
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        b->OpenDataPart(Part("data/servicedata_1.qlm", Qlm(kSignalFile)));
        const tavo::Chart& g = *w->graDataGraph;
        // The definition of id 41 moves T1 to the right axis with colour 65280.
        QCOMPARE(g.Series(1)->Color(), 65280);
        QCOMPARE(g.Series(1)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        QCOMPARE(g.Series(0)->Color(), 0xFF00FF);  // no definition: as it was
    }

    // A part that cannot be read shows its message over an empty graph:
    // never the graph of the part before, nor a half-read one.
    void aSignalFileThatCannotBeReadLeavesAnEmptyGraph_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("message");
        QByteArray refused = Qlm(kSignalFile);
        refused.replace("[IV]", "[XX]");
        // 4096 bytes from the fixed formula (i*37+11) mod 256, the same on every run.
        QByteArray noise(4096, Qt::Uninitialized);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 37 + 11) & 0xff);
        QTest::newRow("a value no number after a row")
            << Qlm("[DEVICE];Other\r\n[DATE];01.01.2020\r\n[TIME];00:00:00\r\n[EXPONENT];0;0\r\n"
                   "[SIGNAL];1\r\n[DATA];time;A\r\n;1;5\r\n;2;x\r\n")
            << "Signal file, line 8: the value \"x\" is no number.";
        QTest::newRow("more titles than signal ids")
            << Qlm("[DEVICE];x\r\n[SIGNAL];1\r\n[DATA];time;A;B;C\r\n;1;1;1;1\r\n")
            << "Signal file, line 3: series 2 (\"B\") has no signal id.";
        QTest::newRow("a header that is not accepted")
            << refused << "The signal file cannot be read: its header is not that of a file of this service "
                          "package, or it is damaged.";
        QTest::newRow("random bytes") << noise << "The signal file cannot be read: its header is not that of a file "
                                                  "of this service package, or it is damaged.";
        // The noise wrapped in a good header decrypts, but has no [DATA] line.
        QTest::newRow("random bytes behind a good header")
            << Qlm(noise) << "The signal file holds no signals: it has no [DATA] line.";
    }

    void aSignalFileThatCannotBeReadLeavesAnEmptyGraph()
    {
        QFETCH(QByteArray, part);
        QFETCH(QString, message);
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        // A good part first, so that the test shows the failing part clears the graph.
        b->OpenDataPart(Part("data/servicedata_1.qlm", Qlm(kSignalFile)));
        const tavo::Chart& g = *w->graDataGraph;
        QCOMPARE(g.SeriesCount(), 3);
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kText);

        tavo::ScriptedDialogs dialogs;
        b->OpenDataPart(Part("data/servicedata_2.qlm", part));
        // Exactly one dialog, captioned Error, carrying the row's message.
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Error"));
        QCOMPARE(dialogs.asked[0].text, message);
        QCOMPARE(g.SeriesCount(), 0);
        QCOMPARE(g.TitleLines(), QStringList());
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kVisualization));

        // The next good part shows as ever.
        b->OpenDataPart(Part("data/servicedata_1.qlm", Qlm(kSignalFile)));
        QCOMPARE(g.SeriesCount(), 3);
        QCOMPARE(g.TitleLines(), QStringList{QStringLiteral("Unistat 705 / 4711 / 11.12.2012 10:00:00")});
        // Still one dialog: the good part raises none.
        QCOMPARE(dialogs.asked.size(), size_t(1));
    }

    // Ids written in hex ("$17" is 23) get the colour and axis of the id
    // their series is tagged with; values near the ends of the double range
    // give finite axes and a finite whole view.
    void idsInHexAndHugeValues()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        tavo::ScriptedDialogs dialogs;
        b->OpenDataPart(Part("data/servicedata_1.qlm",
                             Qlm("[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[EXPONENT];0;300;0\r\n[SIGNAL];$17;0x29\r\n"
                                 "[DATA];time;TC;T1\r\n;0;1;-1\r\n;30;-1;1\r\n")));
        QVERIFY(dialogs.asked.empty());
        const tavo::Chart& g = *w->graDataGraph;
        QCOMPARE(g.SeriesCount(), 2);
        QCOMPARE(g.Series(0)->Tag(), 23);
        QCOMPARE(g.Series(0)->Color(), 0xFF00FF);
        QCOMPARE(g.Series(0)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Left);
        QCOMPARE(g.Series(1)->Tag(), 41);
        QCOMPARE(g.Series(1)->Color(), 0xA00000);
        QCOMPARE(g.Series(1)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Left);
        // Each whole-view bound must be finite; a failure prints the value.
        for (double v : w->WholeViewRanges)
            QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
        QVERIFY(std::isfinite(g.LeftAxis().Minimum()) && std::isfinite(g.LeftAxis().Maximum()));
        QVERIFY(g.LeftAxis().Minimum() <= -1e300 && g.LeftAxis().Maximum() >= 1e300);
    }

    void serviceDataFile()
    {
        // A recording window identified with channel 23: the .csv recording
        // writes channel 23's column.
        QVERIFY(m_host->definitions.LoadXml(
            "<Series><File/><S><ID>23</ID><Name>TC</Name><Axis>L</Axis><Color>255</Color><Nakos>-2</Nakos>"
            "<Selected>1</Selected><Visible>1</Visible></S></Series>",
            nullptr));
        // Channel 2 as a recording window whose series setup includes id 23; this is checked again
        // at the end.
        TmdiSubWindow* recording = Window(2);
        QVERIFY(recording->LoadSignalIds(nullptr));
        QVERIFY(recording->SetupSeries(true, nullptr));
        QVERIFY(TmdiSubWindow::ProgramSeriesSetup().SpecialIdPresent(23));

        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        w->show();
        // ShowServiceDataView shows a lone service-data file: the parts tree and Panel5 stay
        // hidden, while the tab bar and the X-Info tab show.
        b->ShowServiceDataView(Qlm(kSignalFile));
        QCOMPARE(w->graDataGraph->SeriesCount(), 3);
        QCOMPARE(w->graDataGraph->Series(0)->Color(), 255);  // restyled by its definition
        QCOMPARE(b->title(), QStringLiteral("Servicedaten"));
        QVERIFY(!b->TreeView1()->isVisible());
        QVERIFY(!b->Panel5->isVisible());
        QVERIFY(b->tabDataControl2->tabBar()->isVisible());
        QVERIFY(b->tabDataControl2->isTabVisible(TServiceDataBrowser::kXInfo));
        // Restyling the view window's series leaves the recording's columns.
        QVERIFY(TmdiSubWindow::ProgramSeriesSetup().SpecialIdPresent(23));
    }

    void historyRecords()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        tavo::ScriptedDialogs dialogs;
        b->OpenGxPart(Part("gx/gxinfo.qlm", Qlm(GxPart())));
        QVERIFY(dialogs.asked.empty());
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kGInfo));
        // G-Info has 16 rows in one column; X-Info has 65 rows in two, with the numbers as column
        // headers and the names as row headers.
        QCOMPARE(b->sgGInfo->model()->rowCount(), 16);
        QCOMPARE(b->sgGInfo->model()->columnCount(), 1);
        QCOMPARE(b->sgXInfo->model()->rowCount(), 65);
        QCOMPARE(b->sgXInfo->model()->columnCount(), 2);
        QCOMPARE(b->sgXInfo->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2"));
        QCOMPARE(b->sgXInfo->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("Message"));
        QCOMPARE(b->sgXInfo->model()->index(3, 1).data().toString(), QStringLiteral("11"));

        // A message cell explains its number; other cells leave the memo.
        b->sgGInfo->setCurrentIndex(b->sgGInfo->model()->index(3, 0));
        // Row 3 holds error 48; the memo gives the number, the text and the hint, one per line.
        QCOMPARE(Lines(b->memErrorTexts),
                 (QStringList{"Fehlernummer 48:", tavo::GetErrorText(48), tavo::GetErrorHint(48)}));
        QVERIFY(!tavo::GetErrorHint(48).isEmpty());
        b->sgGInfo->setCurrentIndex(b->sgGInfo->model()->index(4, 0));
        QCOMPARE(Lines(b->memErrorTexts).first(), QStringLiteral("Fehlernummer 48:"));
        // X-Info cell (2,4) holds error 11, which replaces the text in the memo.
        b->sgXInfoSelectCell(2, 4);
        QCOMPARE(Lines(b->memErrorTexts).first(), QStringLiteral("Fehlernummer 11:"));

        // G-Info shown: the grid can be saved; the export.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kXInfo);
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kGInfo);
        QVERIFY(m_host->enabled[MainCommand::btnFileSave]);
        const QString target = m_temp->filePath("ginfo");
        dialogs.AnswerFile(target);
        b->ExportGrid();
        QCOMPARE(dialogs.asked.back().kind, QStringLiteral("save"));
        // The export is written to the answered name with ".txt" added, in the form
        // GridExport::Text gives.
        QCOMPARE(sprtest::ReadFile(target + ".txt"), GridExport::Text(b->GInfoCells()));
        QVERIFY(sprtest::ReadFile(target + ".txt").startsWith("No.\t1\t\r\nType\t1\t\r\nDate\t11.12.12\t\r\n"));
        // Cancelled: nothing; another page: not even the dialog.
        const size_t asked = dialogs.asked.size();
        b->ExportGrid();
        QCOMPARE(dialogs.asked.size(), asked + 1);
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kText);
        b->ExportGrid();
        QCOMPARE(dialogs.asked.size(), asked + 1);
        // A file that cannot be written is said.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kXInfo);
        dialogs.AnswerFile(m_temp->filePath("no/such/folder/x.txt"));
        b->ExportGrid();
        QCOMPARE(dialogs.asked.back().kind, QStringLiteral("message"));

        // A cut part: its message, the grids as they were, the page stays.
        dialogs.asked.clear();
        // The first 100 bytes of the gx part alone are cut.
        b->OpenGxPart(Part("gx/cut.qlm", Qlm(GxPart().left(100))));
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(dialogs.asked[0].text.startsWith(QStringLiteral("History records: ")));
        QCOMPARE(b->sgXInfo->model()->columnCount(), 2);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kXInfo));
    }

    void deviceTexts()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        tavo::ScriptedDialogs dialogs;
        // The single byte 0xE4 must come out as the ä of the expected text, and "\r\n" as "\n".
        b->OpenTextPart(Part("devinfo/devinfo.qlm", Qlm("Ger\xe4t: DW 1\r\nSerie: 4711\r\n")));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kText));
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("Gerät: DW 1\nSerie: 4711\n"));
        // Not accepted: the text stays, page 2 all the same.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kGInfo);
        // Raw bytes with no qlm header.
        b->OpenTextPart(Part("devlog/devlog.qlm", "no qlm file"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kText));
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("Gerät: DW 1\nSerie: 4711\n"));
        QVERIFY(dialogs.asked.empty());
        // Deleted meanwhile: said, nothing else.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kGInfo);
        // A path that was never written, as if deleted after the tree was filled.
        b->OpenTextPart(Spr::getTempDir() + QStringLiteral("parts/devlog/gone.qlm"));
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("does not exist")));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kGInfo));
    }

    void machineData()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        ClearStubCalls(QStringLiteral(SERVICEDATA_STUB_DIR));
        tavo::ScriptedDialogs dialogs;
        // A machine database of 3 rows, wrapped as a db part.
        const QString part = Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 3)));
        b->OpenDbPart(part);
        QVERIFY(dialogs.asked.empty());
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QCOMPARE(b->GroupBox2->title(), QStringLiteral("Tabelleninhalt von eeprom"));
        const QAbstractItemModel* grid = b->SimGrid->model();
        // The model has no heading row or row-number column: headers carry those. Its 4 columns
        // are the 3 table columns plus descr, and row headers count from 1.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("descr"));
        QCOMPARE(grid->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("1"));
        QCOMPARE(grid->index(2, 2).data().toString(), QStringLiteral("entry 3"));
        // The blob file lives only while it is in use; it is gone once the part is shown.
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));

        const QStringList diagram = {
            "- > Arbeitsdaten",
            "Arbeitsdaten > Gerät",
            "Gerät > Typ: DW 1\nSerie: 4711 (navy)",
            "Arbeitsdaten > Pumpe",
            "Pumpe >  (navy)",
            "- > Corvane-Menu",
            "Corvane-Menu > Einstellungen",
            "Einstellungen > Regelung",
            "Regelung > Grenzwerte",
            "Grenzwerte > Max: 80 °C (navy)",
            "Regelung > Kp: 2,5 (navy)",
        };
        QCOMPARE(Outline(b->SimTree), diagram);
        QVERIFY(b->SimTree->isVisibleTo(b));
        // The stub's log: init with the blob file, captions, two values, nodes, entries, then one
        // entry call for each of the rows 0 to 2.
        QCOMPARE(StubCalls(QStringLiteral(SERVICEDATA_STUB_DIR)),
                 QStringLiteral("init blob.db;captions;value;value;nodes;entries;entry 0 blob.db;entry 1 blob.db;"
                                "entry 2 blob.db;"));

        // Again: the grid is refilled, the diagram stays as it was built.
        ClearStubCalls(QStringLiteral(SERVICEDATA_STUB_DIR));
        const QTreeWidgetItem* root = b->SimTree->topLevelItem(0);
        // The second open calls only init: the diagram is kept, down to the same root item.
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 5))));
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(b->SimTree->topLevelItem(0), root);
        QCOMPARE(StubCalls(QStringLiteral(SERVICEDATA_STUB_DIR)), QStringLiteral("init blob.db;"));
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));
    }

    void machineDataWithoutTheOptionalFunctions()
    {
        // The stub folder with only the required functions: the diagram has the Arbeitsdaten view
        // with its two children, and no second top-level item.
        TmdiSubWindow* w = Window(1, QStringLiteral(SERVICEDATA_STUB_REQUIRED_DIR));
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 2))));
        QCOMPARE(b->SimTree->topLevelItemCount(), 1);
        QCOMPARE(b->SimTree->topLevelItem(0)->text(0), QStringLiteral("Arbeitsdaten"));
        QCOMPARE(b->SimTree->topLevelItem(0)->childCount(), 2);
    }

    void machineDataThatCannotBeRead()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        tavo::ScriptedDialogs dialogs;
        // No table eeprom: the line on the text page, an empty grid, no diagram.
        const QString other = m_temp->filePath("other.db");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE other(a);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const QByteArray bytes = sprtest::ReadFile(other);
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(bytes)));
        // Code 1 from the missing eeprom table.
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("Selecting data from DB Failed 1"));
        // A failed read's 2 by 2 cells, less the heading row and the row-number column, give a 1
        // by 1 model.
        QCOMPARE(b->SimGrid->model()->rowCount(), 1);
        QCOMPARE(b->SimGrid->model()->columnCount(), 1);
        QCOMPARE(b->SimTree->topLevelItemCount(), 0);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));
        // No database at all: SQLite says so when asked.
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(QByteArray(4096, 'x'))));
        // The earlier line stays; 26 is SQLITE_NOTADB for bytes that are no database.
        QCOMPARE(Lines(b->RichEdit1),
                 (QStringList{"Selecting data from DB Failed 1", "Selecting data from DB Failed 26"}));
        QVERIFY(dialogs.asked.empty());
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));
    }

    // A database its own read had to stop is not handed to libVeltrano: the
    // library would run into the same bounds once more for its views and
    // again for its entries, with the window waiting.
    void machineDataStoppedByABound_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<qlonglong>("steps");
        QTest::addColumn<qlonglong>("timeMs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a view without end, by its steps")
            << "endless" << 2'000'000LL << MachineDatabase::kTimeLimitMs
            << "Reading stopped: the database needed more than 2000000 query steps";
        QTest::newRow("a view of slow steps, by the clock")
            << "slow" << MachineDatabase::kStepLimit << 200LL << "Reading stopped: the database took longer than 200 ms";
    }

    void machineDataStoppedByABound()
    {
        QFETCH(QString, fixture);
        QFETCH(qlonglong, steps);
        QFETCH(qlonglong, timeMs);
        QFETCH(QString, reason);
        // Sets the bounds for this run, and the destructor puts the defaults back even when a
        // failing QCOMPARE returns early.
        struct Limits {
            Limits(long long s, long long t) { MachineDatabase::SetLimits(s, MachineDatabase::kCellLimit, t); }
            ~Limits() { MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit); }
        } limits(steps, timeMs);
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        ClearStubCalls(QStringLiteral(SERVICEDATA_STUB_DIR));
        tavo::ScriptedDialogs dialogs;
        const QByteArray hostile = fixture == QLatin1String("endless") ? EndlessMachineDatabaseBytes(m_temp->path())
                                                                        : SlowMachineDatabaseBytes(m_temp->path());
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(hostile)));
        // The read was interrupted by the bound chosen for this row.
        QCOMPARE(b->DbTable().Code, SQLITE_INTERRUPT);
        // An empty log means libVeltrano was not called at all for this database.
        QCOMPARE(StubCalls(QStringLiteral(SERVICEDATA_STUB_DIR)), QString());
        QCOMPARE(b->SimTree->topLevelItemCount(), 0);
        QCOMPARE(Lines(b->RichEdit1), (QStringList{"Some error encountered", reason}));
        QCOMPARE(b->SimGrid->model()->rowCount(), 0);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QVERIFY(dialogs.asked.empty());
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));

        // The window goes on: a good database after it gets its diagram.
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 3))));
        QCOMPARE(b->SimGrid->model()->rowCount(), 3);
        QVERIFY(StubCalls(QStringLiteral(SERVICEDATA_STUB_DIR)).startsWith(QStringLiteral("init blob.db;captions;")));
        QCOMPARE(b->SimTree->topLevelItemCount(), 2);
        QVERIFY(b->SimTree->isVisibleTo(b));
        QCOMPARE(Lines(b->RichEdit1).size(), 2);
    }

    // A table cut by a bound of the read: the grid page itself says so and
    // why, beside the rows read; the text page says why as well.
    void machineDataCutByABound()
    {
        // Sets a row bound of 2 while it lives; the destructor restores the defaults.
        struct Limits {
            Limits() { MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit,
                                                  MachineDatabase::kTimeLimitMs, 2); }
            ~Limits() { MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit); }
        };
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        // Shown so that lblTableCut can report itself visible; in a hidden window each child is
        // invisible.
        w->show();
        ClearStubCalls(QStringLiteral(SERVICEDATA_STUB_DIR));
        tavo::ScriptedDialogs dialogs;
        {
            // The bound applies to this one open only.
            const Limits limits;
            b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 5))));
        }
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QCOMPARE(b->SimGrid->model()->rowCount(), 2);
        QVERIFY(b->lblTableCut->isVisible());
        QCOMPARE(b->lblTableCut->text(), QStringLiteral("The table is cut: only its first 2 rows are shown, reading "
                                                        "stopped: the database holds more than 2 rows."));
        QCOMPARE(Lines(b->RichEdit1),
                 (QStringList{"Some error encountered", "Reading stopped: the database holds more than 2 rows"}));
        // libVeltrano would refuse it too: it is not asked.
        QCOMPARE(StubCalls(QStringLiteral(SERVICEDATA_STUB_DIR)), QString());
        QCOMPARE(b->SimTree->topLevelItemCount(), 0);
        QVERIFY(dialogs.asked.empty());

        // With the default bounds, all 5 rows are read, the note hides and the diagram is built.
        b->OpenDbPart(Part("db/eeprom_simfile.qlm", Qlm(MachineDatabaseBytes(m_temp->path(), 5))));
        QCOMPARE(b->SimGrid->model()->rowCount(), 5);
        QVERIFY(!b->lblTableCut->isVisible());
        QCOMPARE(b->SimTree->topLevelItemCount(), 2);
    }

    void partsTree()
    {
        TmdiSubWindow* w = Window(1);
        TServiceDataBrowser* b = TServiceDataBrowser::Ensure(*w, *m_host);
        Spr::setDateTimeTag(1);
        Spr::createDirectory(1);
        // The extraction folder of package tag 1 under the temp dir; parts are written below it.
        const QString root = Spr::getTempDir() + QStringLiteral("spr1/") + Spr::getExtractDir(1) + QStringLiteral("/spr/");
        sprtest::WriteFile(root + "Data/Servicedata_2.qlm", Qlm(kSignalFile));
        sprtest::WriteFile(root + "devlog/commlog.qlm", Qlm("log line\r\n"));
        sprtest::WriteFile(root + "devinfo.qlm", Qlm("at the top\r\n"));
        sprtest::WriteFile(m_temp->filePath("outside.qlm"), Qlm("secret\r\n"));
        QDir().mkpath(root + "devparam");
        // devparam.qlm is a link to a file outside the package.
        QVERIFY(QFile::link(m_temp->filePath("outside.qlm"), root + "devparam/devparam.qlm"));
        PackageTreeView::FillTree(*b->TreeView1(), PackageTree::AddPackageFolder(root));
        // The link is no node; put one in as a hostile tree would have it.
        QTreeWidgetItem* devparam = nullptr;
        for (int i = 0; i < b->TreeView1()->topLevelItemCount(); ++i)
            if (b->TreeView1()->topLevelItem(i)->text(0) == QLatin1String("devparam"))
                devparam = b->TreeView1()->topLevelItem(i);
        QVERIFY(devparam);
        // FillTree left the link out, so the folder has no child.
        QCOMPARE(devparam->childCount(), 0);
        auto* link = new QTreeWidgetItem(devparam, {QStringLiteral("devparam")});
        link->setData(0, PackageTreeView::kImageRole, PackageNode::kFileImage);
        b->ShowPackage({}, 0);
        w->show();
        // Real mouse events need the window shown on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QTreeWidget* tree = b->TreeView1();
        const QList<QTreeWidgetItem*> data = tree->findItems(QStringLiteral("Servicedata_2"), Qt::MatchRecursive);
        QCOMPARE(data.size(), 1);
        // The part's folder path is relative to the temp dir and keeps the folder name's capitals.
        QCOMPARE(b->PartFolderPath(data[0]), QStringLiteral("spr1/") + Spr::getExtractDir(1) + QStringLiteral("/spr/Data/"));
        const QList<QTreeWidgetItem*> folders = tree->findItems(QStringLiteral("Data"), Qt::MatchExactly);
        QCOMPARE(folders.size(), 1);
        const QList<QTreeWidgetItem*> log = tree->findItems(QStringLiteral("commlog"), Qt::MatchRecursive);
        const QList<QTreeWidgetItem*> top = tree->findItems(QStringLiteral("devinfo"), Qt::MatchExactly);
        QCOMPARE(log.size(), 1);
        QCOMPARE(top.size(), 1);
        const QPoint dataAt = tree->visualItemRect(data[0]).center();
        const QPoint folderAt = tree->visualItemRect(folders[0]).center();

        // A folder's double click opens nothing and leaves the guard; a
        // following mouse-down may drag a part.
        tavo::ScriptedDialogs dialogs;
        tree->setCurrentItem(folders[0]);
        // A folder's double click leaves TreeTag at 0. MouseDown returns true only for a left
        // press on a part.
        b->TreeView1DblClick();
        QCOMPARE(b->TreeTag(), 0);
        QVERIFY(!b->TreeView1MouseDown(Qt::LeftButton, folderAt));
        QVERIFY(b->TreeView1MouseDown(Qt::LeftButton, dataAt));
        QVERIFY(!b->TreeView1MouseDown(Qt::RightButton, dataAt));

        // A real double click on the part: the graph shows it (folder "Data"
        // in capitals), and the mouse-down that comes with it drags nothing.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, dataAt);
        QCOMPARE(w->graDataGraph->SeriesCount(), 3);
        QCOMPARE(w->graDataGraph->Series(0)->Title(), QStringLiteral("TC"));
        QCOMPARE(b->TreeTag(), 0);
        tree->setCurrentItem(data[0]);
        // Calling the handler directly sets kTreeGuard. The next mouse-down returns false and
        // clears the guard, so the one after may drag again.
        b->TreeView1DblClick();
        QCOMPARE(b->TreeTag(), int(TServiceDataBrowser::kTreeGuard));
        QVERIFY(!b->TreeView1MouseDown(Qt::LeftButton, dataAt));
        QCOMPARE(b->TreeTag(), 0);
        QVERIFY(b->TreeView1MouseDown(Qt::LeftButton, dataAt));

        // A device log dropped on the graph opens in the text view.
        tree->setCurrentItem(log[0]);
        // The current item's drag data, sent to the graph as an enter and then a drop.
        std::unique_ptr<QMimeData> mime(b->DragMimeData());
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w->graDataGraph, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w->graDataGraph, &drop);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kText));
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("log line\n"));
        // Something else dragged in is refused.
        QMimeData text;
        text.setText(QStringLiteral("x"));
        QDragEnterEvent foreign(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
        // Plain text dragged over the X-Info grid is not accepted.
        QApplication::sendEvent(b->sgXInfo->viewport(), &foreign);
        QVERIFY(!foreign.isAccepted());
        QVERIFY(dialogs.asked.empty());

        // A part directly in the extraction folder has no folder: nothing.
        tree->setCurrentItem(top[0]);
        // The part directly in the extraction folder: the text page keeps the log and no dialog
        // appears.
        b->TreeView1DblClick();
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("log line\n"));
        QVERIFY(dialogs.asked.empty());

        // A part that leads out of the package never opens.
        tree->setCurrentItem(link);
        // The hand-made node's file is a link, so Read refuses it with a message and the text page
        // keeps the log.
        b->TreeView1DblClick();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("is a link")));
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("log line\n"));
    }
};

// Builds a main that creates the QApplication and runs each private slot, with init and cleanup
// around each test.
QTEST_MAIN(ServiceDataBrowserTest)
#include "ServiceDataBrowserTest.moc"

// A service package opened in TavoService as main.cpp composes it
// (TavoServiceProgram): the main window's open command, a view window bound
// to the shipped libVeltrano, the browser, and every part opened by a double
// click on its node.

#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "BrowserFixture.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "recording/tests/SaveCaseTesting.h"
#include "spr/Spr.h"
#include "spr/SprState.h"
#include "tavoservice/CLanguage.h"
#include "tavoservice/TavoServiceProgram.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/MainWindowRecordings.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace tavoservice;
using namespace tavoservice::test;

class ServiceDataProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp, m_launcher, m_files;

    // A node by its folder and text ("gx/gxinfo").
    static void DoubleClick(TServiceDataBrowser& b, const QString& node)
    {
        QTreeWidget* tree = b.TreeView1();
        const QString folder = node.section(u'/', 0, 0);
        QList<QTreeWidgetItem*> found = tree->findItems(node.section(u'/', 1), Qt::MatchExactly | Qt::MatchRecursive);
        found.removeIf([&](const QTreeWidgetItem* i) { return !i->parent() || i->parent()->text(0) != folder; });
        QVERIFY2(found.size() == 1, qPrintable(node));
        tree->scrollToItem(found[0]);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    }

    // The program as main.cpp builds it, started with word, its main
    // window shown.
    std::unique_ptr<TavoServiceProgram> Start(const char* word)
    {
        auto program = std::make_unique<TavoServiceProgram>(
            QStringList{"source002", QString::fromLatin1(word), m_launcher.path() + u'/', "V1.0 Test"});
        program->Link().LibraryFolder = QStringLiteral(SUITE_DIR);
        program->Main().resize(1300, 850);
        program->Main().show();
        return program;
    }

    // The windows left open close without their question at the end.
    static void CloseQuietly(TfrmMainWindow& main)
    {
        main.SilentSave = true;
        for (int i = 1; i <= 10; ++i)
            if (tavo::RecorderWindow* d = main.DataWindow(i))
                d->SetCloseWithoutQuery(true);
    }

private slots:
    void initTestCase()
    {
        qputenv("TAVO_TEMP", QFile::encodeName(m_temp.path()));
        qputenv("LC_ALL", "de_DE.UTF-8");
        Spr::SprKeys keys;
        keys.qlmKey = kKey;
        Spr::setKeys(keys);
        QVERIFY(QFile::copy(QStringLiteral(SUITE_DIR "/series.xml"), m_launcher.filePath("series.xml")));
    }

    void everyPartOfAPackage()
    {
        const auto program = Start("record");
        TfrmMainWindow& main = program->Main();
        CMainWindowLink& link = program->Link();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const QString package = m_files.filePath("service.qlm");
        sprtest::WriteFile(package, ServicePackage(m_files.path()));
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(package);
        main.actFileOpenExecute();
        const int n = main.ActiveChannelNumber();
        TmdiSubWindow* w = link.SubWindow(n);
        QVERIFY(w);
        QCOMPARE(w->WindowMode, int(TmdiSubWindow::ViewMode));
        TServiceDataBrowser* b = TServiceDataBrowser::Of(*w);
        QVERIFY(b);
        QCOMPARE(b->title(), QStringLiteral("Servicepaketdaten"));
        QCOMPARE(b->txtType->text(), QStringLiteral("Gerätetyp: Unistat 705"));
        QVERIFY(b->TreeView1()->isVisible());
        QCOMPARE(b->TreeView1()->topLevelItemCount(), 7);  // six folders and the part at the top
        QVERIFY(Lines(b->memErrorTexts).first().startsWith(QStringLiteral("Hinweis: Zur Anzeige")));

        DoubleClick(*b, QStringLiteral("Data/Servicedata_2"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kVisualization));
        QCOMPARE(w->graDataGraph->SeriesCount(), 3);
        QCOMPARE(w->graDataGraph->Series(2)->Count(), 3);
        QCOMPARE(w->graDataGraph->TitleLines().value(0), QStringLiteral("Unistat 705 / 4711 / 11.12.2012 10:00:00"));

        DoubleClick(*b, QStringLiteral("gx/gxinfo"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kGInfo));
        QCOMPARE(b->sgXInfo->model()->columnCount(), 2);
        // The save command of the view window exports the grid shown.
        QVERIFY(main.btnFileSave->isEnabled());
        dialogs.AnswerFile(m_files.filePath("ginfo.txt"));
        main.btnFileSave->trigger();
        QCOMPARE(sprtest::ReadFile(m_files.filePath("ginfo.txt")), GridExport::Text(b->GInfoCells()));

        for (const char* text : {"devinfo/devinfo", "devlog/commlog", "devparam/devparam"}) {
            b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kVisualization);
            DoubleClick(*b, QString::fromLatin1(text));
            QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kText));
        }
        QCOMPARE(b->RichEdit1->toPlainText(), QStringLiteral("Sollwert=20,00\nPumpe=3\n"));

        DoubleClick(*b, QStringLiteral("db/eeprom_simfile"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QCOMPARE(b->SimGrid->model()->rowCount(), 20);
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));
        // The shipped library answers its captions and its menu.
        QCOMPARE(b->SimTree->topLevelItemCount(), 2);
        QCOMPARE(b->SimTree->topLevelItem(0)->text(0), QStringLiteral("Arbeitsdaten"));
        QCOMPARE(b->SimTree->topLevelItem(0)->childCount(), 36);
        QCOMPARE(b->SimTree->topLevelItem(1)->text(0), QStringLiteral("Corvane-Menu"));
        QVERIFY(b->SimTree->topLevelItem(1)->childCount() > 0);

        for (const auto& asked : dialogs.asked)
            QVERIFY2(asked.kind != QLatin1String("message"), qPrintable(asked.text));

        // A SERVICE_DATA file: a new view window plots it, without a tree.
        const QString data = m_files.filePath("servicedata.qlm");
        sprtest::WriteFile(data, Qlm(kSignalFile));
        dialogs.AnswerFile(data);
        main.actFileOpenExecute();
        TmdiSubWindow* v = link.SubWindow(main.ActiveChannelNumber());
        QVERIFY(v);
        TServiceDataBrowser* vb = TServiceDataBrowser::Of(*v);
        QVERIFY(vb);
        QCOMPARE(vb->title(), QStringLiteral("Servicedaten"));
        QVERIFY(!vb->TreeView1()->isVisible());
        QCOMPARE(v->graDataGraph->SeriesCount(), 3);
        QVERIFY(v->graDataGraph->isVisible());
        CloseQuietly(main);
    }

    // The view window with a package is replaced by one with a recording,
    // and that one by a view of the package again: the machine data still
    // opens through libVeltrano, which the replaced window must not have
    // taken away with it.
    void machineDataAfterTheViewWindowWasReplaced()
    {
        const auto program = Start("view");
        TfrmMainWindow& main = program->Main();
        CMainWindowLink& link = program->Link();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const QString package = m_files.filePath("replaced.qlm");
        sprtest::WriteFile(package, ServicePackage(m_files.path()));
        CsvRecordingSource source;
        RecordingSeries series;
        series.Tag = 1;
        series.X = {46000.5, 46000.5 + 1 / 86400.0};
        series.Y = {1.5, 2.5};
        source.Series = {series};
        source.UpdateSeconds = 1;
        const QString recording = m_files.filePath("recording_11.csv");
        sprtest::WriteFile(recording, CsvRecordingWriter().Build(source));

        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(package);
        main.FormShow();  // "view": the open command at once
        dialogs.AnswerFile(recording);
        main.btnFileOpen->trigger();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.AnswerFile(package);
        main.btnFileOpen->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main.DataWindowCount(), 1);

        TmdiSubWindow* w = link.SubWindow(main.ActiveChannelNumber());
        QVERIFY(w);
        TServiceDataBrowser* b = TServiceDataBrowser::Of(*w);
        QVERIFY(b);
        DoubleClick(*b, QStringLiteral("db/eeprom_simfile"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QCOMPARE(b->SimTree->topLevelItemCount(), 2);
        QCOMPARE(b->SimTree->topLevelItem(0)->childCount(), 36);
        for (const auto& asked : dialogs.asked)
            QVERIFY2(asked.kind != QLatin1String("message"), qPrintable(asked.text));
        CloseQuietly(main);
    }

    // File > Export graph on the package's signal graph and File > Save on
    // its G-Info grid: the chosen type's extension goes to a name typed
    // without one, and an existing file of the name written is replaced
    // only after the question, asked once and only about that file; No
    // shows the dialog again.
    void savesAskAboutTheFileTheyWrite_data()
    {
        QTest::addColumn<QString>("command");
        tavo::testing::SaveCaseColumns();
        const QList<int> none, no{1}, yes{0};
        const QStringList noQuestion, aboutPic1{"pic1.jpg"}, aboutGif{"pic2.gif"}, aboutGrid{"ginfo.txt"};
        const QByteArray bmp("BM"), gif("GIF8"), jpeg("\xFF\xD8\xFF"), grid("No.\t1\t\r\nType\t1\t\r\n");
        // command, typed, filter, existing, answers, written, starts, questions
        QTest::newRow("graph: JPEG over an existing file, No")
            << "graph" << QStringList{"pic1", ""} << 2 << "pic1.jpg" << no << "" << QByteArray() << aboutPic1;
        QTest::newRow("graph: No, then another name")
            << "graph" << QStringList{"pic1", "pic3"} << 2 << "pic1.jpg" << no << "pic3.jpg" << jpeg << aboutPic1;
        QTest::newRow("graph: JPEG over an existing file, Yes")
            << "graph" << QStringList{"pic1"} << 2 << "pic1.jpg" << yes << "pic1.jpg" << jpeg << aboutPic1;
        QTest::newRow("graph: BMP beside a JPEG of the name")
            << "graph" << QStringList{"pic2"} << 1 << "pic2.jpg" << none << "pic2.bmp" << bmp << noQuestion;
        QTest::newRow("graph: GIF over an existing file, Yes")
            << "graph" << QStringList{"pic2"} << 3 << "pic2.gif" << yes << "pic2.gif" << gif << aboutGif;
        QTest::newRow("graph: typed with the extension, over an existing file, Yes")
            << "graph" << QStringList{"pic1.jpg"} << 2 << "pic1.jpg" << yes << "pic1.jpg" << jpeg << aboutPic1;
        QTest::newRow("graph: cancelled")
            << "graph" << QStringList{""} << 2 << "pic1.jpg" << none << "" << QByteArray() << noQuestion;
        QTest::newRow("grid: over an existing file, No")
            << "grid" << QStringList{"ginfo", ""} << 1 << "ginfo.txt" << no << "" << QByteArray() << aboutGrid;
        QTest::newRow("grid: over an existing file, Yes")
            << "grid" << QStringList{"ginfo"} << 1 << "ginfo.txt" << yes << "ginfo.txt" << grid << aboutGrid;
        QTest::newRow("grid: a new name beside a file of the name typed")
            << "grid" << QStringList{"ginfo"} << 1 << "ginfo" << none << "ginfo.txt" << grid << noQuestion;
        QTest::newRow("grid: cancelled")
            << "grid" << QStringList{""} << 1 << "ginfo.txt" << none << "" << QByteArray() << noQuestion;
    }

    void savesAskAboutTheFileTheyWrite()
    {
        QFETCH(QString, command);
        const auto program = Start("view");
        TfrmMainWindow& main = program->Main();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QString package = m_files.filePath("saves.qlm");
        sprtest::WriteFile(package, ServicePackage(m_files.path()));
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(package);
        main.FormShow();
        TmdiSubWindow* w = program->Link().SubWindow(main.ActiveChannelNumber());
        QVERIFY(w);
        TServiceDataBrowser* b = TServiceDataBrowser::Of(*w);
        QVERIFY(b);
        DoubleClick(*b, command == u"graph" ? QStringLiteral("Data/Servicedata_2") : QStringLiteral("gx/gxinfo"));

        QTemporaryDir folder;
        const tavo::testing::SaveCase save(dialogs, folder.path(), CLanguage::GetText(CLanguage::kGerman, 333));
        (command == u"graph" ? main.mnuExport : main.btnFileSave)->trigger();
        save.Verify();
        CloseQuietly(main);
    }

    // A package that fits the temporary folder's disk opens again and again
    // in the same window number: after its view was closed, from the view
    // that shows it (the open command replaces the view), and into that
    // view itself. The window's earlier package gives its room back first,
    // and no view shows it while the new one unpacks. The disk is a file
    // system of 35 MiB, 3.5 MiB of which stay free, holding the temporary
    // folder; the package takes 24 MiB of it.
    void aPackageThatFitsOpensAgainInItsWindow()
    {
        const qint64 kMiB = qint64(1) << 20;
        const QString temp = m_temp.path();
        std::function<void()> whileUnpacking;
        Spr::detail::SetDiskRoomProbe([&](const QString&) {
            if (whileUnpacking)
                whileUnpacking();
            Spr::detail::DiskRoom room;
            room.totalBytes = 35 * kMiB;
            room.bytes = room.totalBytes;
            QDirIterator it(temp, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext())
                room.bytes -= QFileInfo(it.next()).size();
            return room;
        });
        const auto noProbe = qScopeGuard([] { Spr::detail::SetDiskRoomProbe({}); });

        const auto program = Start("record");
        TfrmMainWindow& main = program->Main();
        CMainWindowLink& link = program->Link();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QString package = m_files.filePath("large.qlm");
        sprtest::WriteFile(package, ServicePackage(m_files.path(), 20, kSignalFile, QByteArray(),
                                                   {sprtest::TarFile("spr/data.bin", QByteArray(24 * kMiB, '\1'))}));
        tavo::ScriptedDialogs dialogs;
        // The view in front shows the package, and the temporary folder
        // holds it once.
        auto shown = [&]() -> TServiceDataBrowser* {
            TmdiSubWindow* w = link.SubWindow(main.ActiveChannelNumber());
            TServiceDataBrowser* b = w ? TServiceDataBrowser::Of(*w) : nullptr;
            if (!b || b->TreeView1()->topLevelItemCount() != 7 || !b->Panel5->isVisible())
                return nullptr;
            const QString slot = temp + "/spr" + QString::number(main.ActiveChannelNumber());
            if (QDir(slot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() != 1)
                return nullptr;
            return b;
        };

        dialogs.AnswerFile(package);
        main.actFileOpenExecute();
        QVERIFY(shown());
        const int n = main.ActiveChannelNumber();

        // The view closed with its question answered Yes, the package
        // opened again: into a new view of the same number.
        dialogs.AnswerButton(0);
        QVERIFY(main.SubWindow(n)->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main.DataWindowCount(), 0);
        dialogs.AnswerFile(package);
        main.actFileOpenExecute();
        QCOMPARE(main.ActiveChannelNumber(), n);
        QVERIFY(shown());

        // Again from the view in front, which the open command replaces.
        dialogs.AnswerFile(package);
        main.btnFileOpen->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main.DataWindowCount(), 1);
        QCOMPARE(main.ActiveChannelNumber(), n);
        TServiceDataBrowser* b = shown();
        QVERIFY(b);

        // Into the view that shows it, as the open command does when no new
        // view can be opened: the view has let go of the package before its
        // files go.
        int nodesWhileUnpacking = -1;
        whileUnpacking = [&] { nodesWhileUnpacking = b->TreeView1()->topLevelItemCount(); };
        program->Recordings().OpenChosenFile(package, n);
        whileUnpacking = nullptr;
        QCOMPARE(nodesWhileUnpacking, 0);
        QVERIFY(shown());

        // Nothing was refused; the one message was the closing question.
        QStringList messages;
        for (const auto& asked : dialogs.asked)
            if (asked.kind == QLatin1String("message"))
                messages << asked.text;
        QCOMPARE(messages, QStringList{QStringLiteral("Datenkanal %1 WIRKLICH schließen?").arg(n)});
        CloseQuietly(main);
    }

    // A package whose machine database is a view recursing without end: the
    // browser's read stops at its bound, says so on the text page and leaves
    // the database alone (libVeltrano is not asked: it would run into its
    // own bounds twice more); the window stays usable.
    void aHostileMachineDatabase()
    {
        MachineDatabase::SetLimits(2'000'000, MachineDatabase::kCellLimit);
        const auto program = Start("record");
        TfrmMainWindow& main = program->Main();
        CMainWindowLink& link = program->Link();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const QString package = m_files.filePath("hostile.qlm");
        sprtest::WriteFile(package, ServicePackage(m_files.path(), 0, kSignalFile, EndlessMachineDatabaseBytes(m_files.path())));
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(package);
        main.actFileOpenExecute();
        TmdiSubWindow* w = link.SubWindow(main.ActiveChannelNumber());
        QVERIFY(w);
        TServiceDataBrowser* b = TServiceDataBrowser::Of(*w);
        QVERIFY(b);
        DoubleClick(*b, QStringLiteral("db/eeprom_simfile"));
        MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit);
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kSQLite));
        QCOMPARE(b->SimTree->topLevelItemCount(), 0);
        QCOMPARE(Lines(b->RichEdit1),
                 (QStringList{"Some error encountered", "Reading stopped: the database needed more than 2000000 query steps"}));
        QVERIFY(!QFile::exists(BlobDbFile::DefaultPath()));
        for (const auto& asked : dialogs.asked)
            QVERIFY2(asked.kind != QLatin1String("message"), qPrintable(asked.text));

        // The other parts still open.
        DoubleClick(*b, QStringLiteral("Data/Servicedata_2"));
        QCOMPARE(b->tabDataControl2->currentIndex(), int(TServiceDataBrowser::kVisualization));
        QCOMPARE(w->graDataGraph->SeriesCount(), 3);
        CloseQuietly(main);
    }

private:
    static QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }
};

QTEST_MAIN(ServiceDataProgramTest)
#include "ServiceDataProgramTest.moc"

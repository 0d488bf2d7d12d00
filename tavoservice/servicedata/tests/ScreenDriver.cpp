// Pictures of the service-data browser for looking at: TavoService as
// main.cpp composes it opens a service package, then each part by a double
// click on its node, and the main window is saved after each step.
//
//   xvfb-run -a -s '-screen 0 1400x900x24' servicedata_screens <folder> [de|en] [machine.db]
//
// With a machine-data database file the package carries it as its db part,
// and the texts of the machine-data tree are written to <folder>/simtree.txt.

#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "BrowserFixture.h"
#include "platform/Dialogs.h"
#include "spr/Spr.h"
#include "tavoservice/TavoServiceProgram.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace tavoservice;
using namespace tavoservice::test;

namespace {

// Drives the TavoService main window under a display to save screenshots of the service-data
// browser. main sets the locale and temporary folder, installs kKey, builds a TavoServiceProgram,
// writes a service package, and opens it through the file-open action with a scripted file dialog.
// The package carries the optional machine database as its db part. main then double-clicks each
// part's node in the browser's parts tree and grabs the window after each step. Settle runs the
// event loop for a while so that each picture shows the repainted state. The exit code is 2 for
// missing arguments, 1 when the browser or a node is not found, and 0 otherwise.
void Settle(int ms = 300)
{
    QTest::qWait(ms);
}

// Finds a node of exactly this text at any depth whose direct parent has exactly the folder text;
// the first match wins, and null means none.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& folder, const QString& text)
{
    for (QTreeWidgetItem* i : tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive))
        if (i->parent() && i->parent()->text(0) == folder)
            return i;
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    // argv[1] is the output folder; without it nothing is done.
    if (argc < 2)
        return 2;
    // Set before QApplication is built; any second argument other than "en", or none, gives
    // German.
    qputenv("LC_ALL", argc > 2 && QByteArray(argv[2]) == "en" ? "en_US.UTF-8" : "de_DE.UTF-8");
    // temp becomes TAVO_TEMP, launcher receives series.xml, files holds the package; all three are
    // removed when main returns.
    QTemporaryDir temp, launcher, files;
    qputenv("TAVO_TEMP", QFile::encodeName(temp.path()));
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    Spr::SprKeys keys;
    keys.qlmKey = kKey;
    Spr::setKeys(keys);
    QFile::copy(QStringLiteral(SUITE_DIR "/series.xml"), launcher.filePath("series.xml"));

    TavoServiceProgram program({"source002", "record", launcher.path() + u'/', "V1.0"});
    TfrmMainWindow& main = program.Main();
    CMainWindowLink& link = program.Link();
    link.LibraryFolder = QStringLiteral(SUITE_DIR);
    main.setGeometry(0, 0, 1400, 900);
    main.show();
    Settle();

    const QString package = files.filePath("service.qlm");
    // With no third argument, machineDb stays empty, and the simtree texts and the 6b and 6c
    // pictures are skipped below.
    const QByteArray machineDb = argc > 3 ? sprtest::ReadFile(QString::fromLocal8Bit(argv[3])) : QByteArray();
    sprtest::WriteFile(package, ServicePackage(files.path(), 20000, HourOfSignals(), machineDb));
    tavo::ScriptedDialogs dialogs;
    // The scripted dialog answers the file-open prompt with the package path, so
    // actFileOpenExecute opens it without a real dialog.
    dialogs.AnswerFile(package);
    main.actFileOpenExecute();
    // The active channel's sub window is maximized so that the browser fills the pictures.
    if (QMdiSubWindow* sub = main.SubWindow(main.ActiveChannelNumber()))
        sub->showMaximized();
    Settle();
    main.grab().save(out.filePath("0-package.png"));

    TmdiSubWindow* w = link.SubWindow(main.ActiveChannelNumber());
    TServiceDataBrowser* b = w ? TServiceDataBrowser::Of(*w) : nullptr;
    if (!b)
        return 1;
    // Folder text, node text and picture name for each part; Node compares both texts exactly, so
    // their case must match the tree.
    const struct {
        const char* folder;
        const char* node;
        const char* picture;
    } steps[] = {{"Data", "Servicedata_2", "1-signals.png"}, {"gx", "gxinfo", "2-ginfo.png"},
                 {"devinfo", "devinfo", "4-devinfo.png"},   {"devlog", "commlog", "5-devlog.png"},
                 {"db", "eeprom_simfile", "6-machinedata.png"}};
    for (const auto& step : steps) {
        QTreeWidget* tree = b->TreeView1();
        QTreeWidgetItem* node = Node(tree, QString::fromLatin1(step.folder), QString::fromLatin1(step.node));
        if (!node)
            return 1;
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        Settle();
        // The gx part gives two pictures: G-Info with row 3 selected, then the X-Info page as
        // 3-xinfo.png.
        if (QByteArray(step.folder) == "gx") {
            b->sgGInfo->setCurrentIndex(b->sgGInfo->model()->index(3, 0));
            Settle();
            main.grab().save(out.filePath(QString::fromLatin1(step.picture)));
            b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kXInfo);
            Settle();
            main.grab().save(out.filePath("3-xinfo.png"));
            continue;
        }
        main.grab().save(out.filePath(QString::fromLatin1(step.picture)));
    }
    // Scrolls the machine-data tree to its second top-level item for 7-menu.png.
    b->SimTree->scrollToItem(b->SimTree->topLevelItem(1));
    Settle();
    main.grab().save(out.filePath("7-menu.png"));

    // A table cut by the read's bound: the page says so above the grid.
    MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit,
                               MachineDatabase::kTimeLimitMs, 1000);
    if (QTreeWidgetItem* db = Node(b->TreeView1(), QStringLiteral("db"), QStringLiteral("eeprom_simfile")))
        QTest::mouseDClick(b->TreeView1()->viewport(), Qt::LeftButton, {}, b->TreeView1()->visualItemRect(db).center());
    MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit);
    Settle();
    main.grab().save(out.filePath("6d-cut-table.png"));

    // A signal file that cannot be read: an empty graph behind its message.
    b->ShowServiceData(Qlm("no signal file\r\n"));
    Settle();
    main.grab().save(out.filePath("1b-unreadable-signals.png"));
    if (!machineDb.isEmpty()) {
        QFile texts(out.filePath("simtree.txt"));
        if (texts.open(QIODevice::WriteOnly)) {
            // Each item is written indented two spaces per level, and a text of several lines
            // carries the indent on each of its lines.
            for (QTreeWidgetItemIterator it(b->SimTree); *it; ++it) {
                int depth = 0;
                for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                    ++depth;
                const QString indent(2 * depth, u' ');
                texts.write((indent + (*it)->text(0).replace(u'\n', u'\n' + indent) + u'\n').toUtf8());
            }
        }
        // The first view's text as it stands in the tree.
        if (QTreeWidgetItem* work = b->SimTree->topLevelItem(0)) {
            // Scrolls only when the first view has a grandchild to show.
            if (work->childCount() > 0 && work->child(0)->childCount() > 0)
                b->SimTree->scrollToItem(work->child(0)->child(0), QAbstractItemView::PositionAtTop);
            Settle();
            main.grab().save(out.filePath("6b-views.png"));
        }
        // The text page, where a database that cannot be read says so.
        b->tabDataControl2->setCurrentIndex(TServiceDataBrowser::kText);
        Settle();
        main.grab().save(out.filePath("6c-text.png"));
    }

    // A lone service-data file, not a package, is opened the same way for the last picture.
    const QString data = files.filePath("servicedata.qlm");
    sprtest::WriteFile(data, Qlm(HourOfSignals()));
    dialogs.AnswerFile(data);
    main.actFileOpenExecute();
    if (QMdiSubWindow* sub = main.SubWindow(main.ActiveChannelNumber()))
        sub->showMaximized();
    Settle();
    main.grab().save(out.filePath("8-servicedata-file.png"));

    main.SilentSave = true;
    // Channels 1 to 10 are checked in turn; a channel without a data window is skipped.
    for (int i = 1; i <= 10; ++i)
        if (tavo::RecorderWindow* d = main.DataWindow(i))
            d->SetCloseWithoutQuery(true);
    return 0;
}

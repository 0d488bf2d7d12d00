// Timings of the service-data browser in TavoService as main.cpp composes it
// (offscreen), for run-browser-bench:
//
//   servicedata_bench package <package.qlm>   opening the package until its tree shows
//   servicedata_bench table <package.qlm>      then its machine-data part until the grid shows
//
// Prints "seconds <s>" for the timed step, and the peak resident memory
// before and after it ("hwm_before_kib", "hwm_after_kib"). The qlm key comes
// from the settings (TAVO_QLM_KEY).

#include "tavoservice/servicedata/TServiceDataBrowser.h"

#include "platform/Dialogs.h"
#include "tavoservice/TavoServiceProgram.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

using namespace tavoservice;

namespace {

// Returns the VmHWM entry of /proc/self/status, the peak resident size that Linux keeps for the
// process. For a line "VmHWM:   123456 kB", mid(6) drops the tag, trimming leaves "123456 kB", and
// the first space-separated piece gives 123456. Without the file or the line the result is -1, and
// that is what gets printed.
long PeakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs three passes over the pending events, so events posted while earlier ones were handled also
// get processed. It does not wait until the queue is empty.
void Drain()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The platform plugin is picked when QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With fewer than two arguments the program exits with 2 and prints nothing.
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString package = QString::fromLocal8Bit(argv[2]);

    QTemporaryDir launcher;
    QFile::copy(QStringLiteral(SUITE_DIR "/series.xml"), launcher.filePath("series.xml"));
    TavoServiceProgram program({"source002", "record", launcher.path() + u'/', "V1.0"});
    TfrmMainWindow& main = program.Main();
    program.Link().LibraryFolder = QStringLiteral(SUITE_DIR);
    // The window is shown and drained before the clock starts, so its first layout and paint are
    // left out of the timed step.
    main.resize(1400, 900);
    main.show();
    Drain();

    tavo::ScriptedDialogs dialogs;
    dialogs.AnswerFile(package);
    // VmHWM only grows, so after is never below before, and the difference is what opening added
    // to the peak.
    const long before = PeakKib();
    QElapsedTimer clock;
    clock.start();
    main.actFileOpenExecute();
    Drain();
    // The time includes the drained events, not only the open action itself.
    double seconds = clock.nsecsElapsed() / 1e9;
    TmdiSubWindow* window = program.Link().SubWindow(main.ActiveChannelNumber());
    TServiceDataBrowser* browser = window ? TServiceDataBrowser::Of(*window) : nullptr;
    // A missing window or an empty tree means the package did not open. Each dialog recorded by
    // the scripted dialogs is printed to stderr, and the exit code is 1.
    if (!browser || browser->TreeView1()->topLevelItemCount() == 0) {
        for (const auto& asked : dialogs.asked)
            std::fprintf(stderr, "%s: %s\n", qPrintable(asked.caption), qPrintable(asked.text));
        return 1;
    }
    long after = PeakKib();

    if (mode == "table") {
        QTreeWidgetItem* db = nullptr;
        // The recursive exact search goes through the whole tree, and the loop keeps the last
        // match if there are several.
        for (QTreeWidgetItem* item : browser->TreeView1()->findItems(QStringLiteral("eeprom_simfile"),
                                                                     Qt::MatchExactly | Qt::MatchRecursive))
            db = item;
        if (!db)
            return 1;
        // The item is made current, and then the double-click handler is called directly, with no
        // mouse event.
        browser->TreeView1()->setCurrentItem(db);
        const long tableBefore = PeakKib();
        clock.restart();
        browser->TreeView1DblClick();
        Drain();
        // repaint paints the grid synchronously, so the table's first paint falls inside the
        // measured seconds.
        browser->SimGrid->viewport()->repaint();
        seconds = clock.nsecsElapsed() / 1e9;
        std::printf("rows %d\n", browser->SimGrid->model()->rowCount());
        // Scrolling through the whole table, a page at a time.
        QScrollBar* bar = browser->SimGrid->verticalScrollBar();
        clock.restart();
        int pages = 0;
        double worst = 0;
        // The loop moves one page step at a time from minimum to maximum. With maximum 1000 and
        // pageStep 300 it visits 0, 300, 600 and 900, which is 4 pages, and never reaches 1000
        // itself.
        for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep(), ++pages) {
            QElapsedTimer page;
            page.start();
            bar->setValue(v);
            browser->SimGrid->viewport()->repaint();
            worst = std::max(worst, page.nsecsElapsed() / 1e9);
        }
        std::printf("scroll_pages %d scroll_seconds %.4f worst_page_seconds %.5f\n", pages,
                    clock.nsecsElapsed() / 1e9, worst);
        // In table mode the peak is read again, so hwm_after_kib covers opening, the table and
        // scrolling, while hwm_table_before_kib marks the point where the table step started.
        after = PeakKib();
        std::printf("hwm_table_before_kib %ld\n", tableBefore);
    }
    // In table mode seconds holds the table's time, because the package time was overwritten.
    std::printf("seconds %.4f\nhwm_before_kib %ld\nhwm_after_kib %ld\n", seconds, before, after);
    // Before returning, saving is made silent, and each existing data window from 1 to 10 is set
    // to close without a query.
    main.SilentSave = true;
    for (int i = 1; i <= 10; ++i)
        if (tavo::RecorderWindow* d = main.DataWindow(i))
            d->SetCloseWithoutQuery(true);
    return 0;
}

/*
 * Each handler turns a window number into the host's sub window and does nothing for numbers
 * outside 1 to 10 or when the host has no window there. It then hands the work on: saving to the
 * DataWindowRecording, printing to the owned RecordingPrinter, and picture export and axis ranges
 * to GraphCommands. Saving raises the host's silent-save flag only around the recording's save and
 * lowers it again if that save throws.
 */
#include "tavoservice/recording/DataWindowCommands.h"

#include "platform/chart/Chart.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/GraphCommands.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

namespace tavoservice {
namespace {

// An empty editor gives an empty list, not one empty line: splitting an empty text on '\n' would
// give [""].
QStringList LinesOf(const QPlainTextEdit* memo)
{
    if (!memo || memo->document()->isEmpty())
        return {};
    return memo->toPlainText().split(u'\n');
}

}  // namespace

void DataWindowCommands::btnFileSaveClick(int n, const std::function<void()>& exportGrid)
{
    TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    if (!w)
        return;
    try {
        // The save path runs only when all three hold: the window is not in view mode, its
        // connection button is disabled, and it is not in the view layout.
        if (w->WindowMode != TmdiSubWindow::ViewMode && !w->cmdEstablishConnection->isEnabled() && !w->ViewLayout) {
            // Raised just for this save; the catch below lowers it again, so an exception does not
            // leave the host silent.
            m_host.SetSilentSave(true);
            // Asked for by the user: a failure is told even when an
            // autosave told it before.
            m_recording.Saver().ForgetReportedFailures(n);
            // The saver writes under SavePath, so the chosen path has to be copied in before the
            // save starts.
            w->SavePath = w->ChosenPath;
            // Both files, the window counting the points they wrote.
            m_recording.SaveRecording(n, w->CommandSave());
            m_host.SetSilentSave(false);
        } else if (w->WindowMode == TmdiSubWindow::ViewMode && exportGrid) {
            exportGrid();
        }
    } catch (const std::exception&) {
        m_host.SetSilentSave(false);
    }
}

void DataWindowCommands::mnuPrintGraphClick(int n, QPrinter& printer)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        m_printer.PrintGraph(n, *w->graDataGraph, {w->lblXCoord, w->lblY1Coord, w->lblY2Coord, w->txtSeries, w->txtSelection},
                             printer);
}

void DataWindowCommands::mnuPrintProtocolClick(int n, QPrinter& printer)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        m_printer.PrintProtocol(n, printer, LinesOf(w->memInfo), LinesOf(w->memSerialData));
}

void DataWindowCommands::mnuPrintMemoClick(int n, QPrinter& printer)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        m_printer.PrintMemo(n, printer, LinesOf(w->memInfo), LinesOf(w->memMemo));
}

void DataWindowCommands::mnuExportClick(int n)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        GraphCommands::mnuExportClick(*w->graDataGraph, m_texts, m_parent);
}

void DataWindowCommands::cmdTotalFocusClick(int n)
{
    TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    if (!w)
        return;
    // WholeViewRanges: bottom, left, right, each minimum then maximum.
    const auto& r = w->WholeViewRanges;
    // SavedAxisRanges is filled from that layout: r[0], r[1] are the bottom axis, r[2], r[3] the
    // left and r[4], r[5] the right.
    SavedAxisRanges saved;
    saved.BottomMin = r[0];
    saved.BottomMax = r[1];
    saved.LeftMin = r[2];
    saved.LeftMax = r[3];
    saved.RightMin = r[4];
    saved.RightMax = r[5];
    GraphCommands::cmdTotalFocusClick(*w->graDataGraph, w->ViewLayout, saved, [w] { w->AlignLeftAxis(); },
                                      [w] { w->AlignRightAxis(); });
}

void DataWindowCommands::cmdSeriesShowLeftClick(int n)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        w->AlignLeftAxis();
}

void DataWindowCommands::cmdSeriesShowRightClick(int n)
{
    if (TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr)
        w->AlignRightAxis();  // a range the chart refuses reaches the caller
}

}  // namespace tavoservice

#pragma once
// The main window's print commands for one data window: the graph in
// landscape with the print look, and the text pages of the event report
// and of the memo. One print at a time per window. Where the system has
// no printer, each print offers to write its pages to a PDF file, which is
// written whole or not at all.

#include "platform/TextSource.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace tavo {
class Chart;
}

namespace tavo {

class RecordingPrinter {
public:
    static constexpr int kLinesPerPage = 55;
    static constexpr int kLeft = 200;  // units of a printer of kPrinterDpi
    static constexpr int kTop = 200;
    static constexpr int kPrinterDpi = 600;
    static constexpr int kFontPoints = 12;
    // A text print's pages: the printer's paper upright, at kPrinterDpi,
    // with these margins or the printer's own where it cannot print as
    // close to the edge. The lines stand kLeft and kTop inside them.
    static constexpr double kMarginPoints = 10;

    explicit RecordingPrinter(const tavo::TextSource& texts, QWidget* parent = nullptr)
        : m_texts(texts), m_parent(parent) {}

    // mnuPrintGraphClick. readOuts: the window's five read-out labels and
    // texts (lblXCoord first), coloured button-face while printing.
    void PrintGraph(int window, tavo::Chart& chart, const std::vector<QWidget*>& readOuts, QPrinter& printer);

    // mnuPrintProtocolClick (heading text EventReport, lines of memSerialData) and
    // mnuPrintMemoClick (heading "Memo", lines of memMemo).
    void PrintProtocol(int window, QPrinter& printer, const QStringList& info, const QStringList& events);
    void PrintMemo(int window, QPrinter& printer, const QStringList& info, const QStringList& memo);

    bool Printing(int window) const { return window >= 0 && window < 11 && m_busy[window]; }

    // The pages of a text print, each a list of its printed lines (the
    // layout without a printer): the information block, the heading and the
    // lines, 56 printed lines on the first page and 55 on each further one,
    // whose first line stands one line lower. room: how many lines of the
    // font's height a page has room for below its top margin; where that is
    // fewer than 56, a page holds only what fits (at least one line).
    // wrap: the printed lines that one line takes, more than one where it
    // is wider than the paper (at least one); without it, one each.
    static std::vector<QStringList> TextPages(const QStringList& info, const QString& heading,
                                              const QStringList& lines, int room = kLinesPerPage + 1,
                                              const std::function<QStringList(const QString&)>& wrap = {});

private:
    bool Begin(int window);
    // Where the system has no printer, the user is offered a PDF file
    // (proposed name: name) for this print; false when cancelled.
    bool ChooseOutput(QPrinter& printer, const QString& name);
    void PrintText(int window, QPrinter& printer, const QStringList& info, const QString& heading,
                   const QStringList& lines);

    const tavo::TextSource& m_texts;
    QWidget* m_parent;
    std::array<bool, 11> m_busy{};
};

}  // namespace tavo

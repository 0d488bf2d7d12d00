#include "recording/RecordingPrinter.h"

#include "platform/Dialogs.h"
#include "platform/LanguageTable.h"
#include "platform/SaveFile.h"
#include "platform/chart/Chart.h"
#include "recording/CoreTextId.h"
#include "recording/RecordingTexts.h"
#include "recording/SaveFileDialog.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace tavo {
namespace {

// The graph's screen look, kept while the print look is on.
struct ScreenLook {
    int gridWidth = 1;
    bool gradient = false;
    bool gridBand = false;
    QColor readOutColour;
    tavo::Chart::LegendStyle legend = tavo::Chart::LegendStyle::Automatic;
    QColor backWall;
    QColor leftMinor, bottomMinor;
};

ScreenLook Remember(tavo::Chart& chart, const std::vector<QWidget*>& readOuts)
{
    ScreenLook look;
    look.gridWidth = chart.LeftAxis().GridWidth();
    look.gradient = chart.GradientVisible();
    look.gridBand = chart.GridBandActive();
    if (!readOuts.empty() && readOuts[0])
        look.readOutColour = readOuts[0]->palette().color(readOuts[0]->backgroundRole());
    look.legend = chart.GetLegendStyle();
    look.backWall = chart.BackWallColor();
    look.leftMinor = chart.LeftAxis().MinorTickColor();
    look.bottomMinor = chart.BottomAxis().MinorTickColor();
    return look;
}

void SetColour(QWidget* w, const QColor& colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(w->backgroundRole(), colour);
    w->setPalette(p);
}

void PrintLook(tavo::Chart& chart, const std::vector<QWidget*>& readOuts)
{
    for (QWidget* w : readOuts)
        SetColour(w, w ? w->palette().color(QPalette::Button) : QColor());
    chart.SetLegendStyle(tavo::Chart::LegendStyle::Series);
    chart.Repaint();
    chart.LeftAxis().SetMinorTickColor(Qt::black);
    chart.BottomAxis().SetMinorTickColor(Qt::black);
    chart.SetBackWallColor(Qt::white);
    chart.SetGradientVisible(false);
    chart.SetGridBandActive(false);
    chart.LeftAxis().SetGridWidth(0);
    chart.RightAxis().SetGridWidth(0);
    chart.BottomAxis().SetGridWidth(0);
}

void Restore(tavo::Chart& chart, const std::vector<QWidget*>& readOuts, const ScreenLook& look)
{
    for (QWidget* w : readOuts)
        SetColour(w, look.readOutColour);
    chart.SetLegendStyle(look.legend);
    chart.Repaint();
    chart.LeftAxis().SetMinorTickColor(look.leftMinor);
    chart.BottomAxis().SetMinorTickColor(look.bottomMinor);
    chart.SetBackWallColor(look.backWall);
    chart.SetGradientVisible(look.gradient);
    chart.SetGridBandActive(look.gridBand);
    chart.LeftAxis().SetGridWidth(look.gridWidth);
    chart.RightAxis().SetGridWidth(look.gridWidth);
    chart.BottomAxis().SetGridWidth(look.gridWidth);
}

// Makes one print, draw(device) drawing its pages: on the printer, or where
// the printer writes a PDF file, into a PDF document of the print's own,
// which is then saved whole. A save that fails keeps the file there was
// and throws with the reason. The printer's own PDF output writes straight
// into the named file, and after a write that failed it writes nothing at
// all, in every later print of the program's run.
template <typename Draw>
void Output(QPrinter& printer, Draw&& draw)
{
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        draw(printer);
        return;
    }
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&document);
    pdf.setPdfVersion(printer.pdfVersion());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    pdf.setPageLayout(printer.pageLayout());
    pdf.setResolution(printer.resolution());
    draw(pdf);
    // The page set-up the print made stays with the printer, as on paper.
    printer.setPageLayout(pdf.pageLayout());
    printer.setResolution(pdf.resolution());
    QString reason;
    if (!SaveWholeFile(printer.outputFileName(), document.data(), &reason))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(printer.outputFileName(), reason).toStdString());
}

// The pages of a text print at the device's resolution.
void DrawTextPages(QPagedPaintDevice& device, int resolution, const std::vector<QStringList>& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the printer cannot be started");
    QFont font = painter.font();
    font.setPointSize(RecordingPrinter::kFontPoints);
    painter.setFont(font);
    // The margins are units of a 600-dpi printer, whatever this one's
    // resolution; the lines of a page (56 with a further page's first
    // line one lower) are drawn closer where the paper is too short
    // for them at the font's own height.
    const double unit = resolution / double(RecordingPrinter::kPrinterDpi);
    const int left = qRound(RecordingPrinter::kLeft * unit);
    const int top = qRound(RecordingPrinter::kTop * unit);
    const int height = std::max(1, std::min(painter.fontMetrics().height(),
                                            (device.height() - 2 * top) / (RecordingPrinter::kLinesPerPage + 1)));
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !device.newPage())
            throw std::runtime_error("no new page");
        // The first line of a further page stands one line below the top.
        int y = top + (p > 0 ? height : 0);
        for (const QString& line : pages[p]) {
            painter.drawText(left, y + painter.fontMetrics().ascent(), line);
            y += height;
        }
    }
    if (!painter.end())
        throw std::runtime_error("the print job failed");
}

}  // namespace

bool RecordingPrinter::ChooseOutput(QPrinter& printer, const QString& name)
{
    // Without a printer the printer object can only write a PDF file, and
    // has none to write to until the user names one.
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    const auto* table = dynamic_cast<const tavo::LanguageTable*>(&m_texts);
    const int language = table ? table->Language() : tavo::LanguageTable::kEnglish;
    const QString path = AskSaveFileName(m_parent, m_texts, RecordingText(RecordingTextId::PrintToPdf, language), name,
                                         QStringLiteral("PDF (*.pdf)"), {QStringLiteral("pdf")}, nullptr);
    if (path.isEmpty())
        return false;
    printer.setOutputFileName(path);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
}

bool RecordingPrinter::Begin(int window)
{
    if (window < 0 || window >= 11)
        return false;
    if (m_busy[window]) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(CoreTextId::CaptionWarning),
                                m_texts.Text(CoreTextId::MsgPrintPending));
        return false;
    }
    m_busy[window] = true;
    return true;
}

void RecordingPrinter::PrintGraph(int window, tavo::Chart& chart, const std::vector<QWidget*>& readOuts,
                                  QPrinter& printer)
{
    if (!Begin(window))
        return;
    const bool namedByCaller = !printer.outputFileName().isEmpty();
    if (!ChooseOutput(printer, QStringLiteral("Graph"))) {
        m_busy[window] = false;
        return;
    }
    const ScreenLook look = Remember(chart, readOuts);
    try {
        PrintLook(chart, readOuts);
        Output(printer, [&](auto& device) { chart.Print(device); });  // landscape, no margins
    } catch (const std::exception&) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(CoreTextId::CaptionWarning),
                                m_texts.Text(CoreTextId::MsgPrinterError));
    }
    Restore(chart, readOuts, look);
    if (!namedByCaller)
        printer.setOutputFileName(QString());  // the next print asks again
    m_busy[window] = false;
}

std::vector<QStringList> RecordingPrinter::TextPages(const QStringList& info, const QString& heading,
                                                     const QStringList& lines)
{
    QStringList all{QStringLiteral("Information"), QStringLiteral(" ")};
    all << info << QStringLiteral(" ") << heading << QStringLiteral(" ") << lines;
    // A new page every 55 lines after the first page's 56; where the head
    // lines alone fill the first page, what follows them goes on further
    // pages alike, so no line is drawn below the paper. A page is started
    // only for a line that needs it, so a print that fills its last page
    // exactly ends without an empty sheet.
    std::vector<QStringList> pages;
    for (qsizetype next = 0; next < all.size();) {
        const qsizetype room = pages.empty() ? kLinesPerPage + 1 : kLinesPerPage;
        pages.push_back(all.mid(next, room));
        next += room;
    }
    return pages;
}

void RecordingPrinter::PrintText(int window, QPrinter& printer, const QStringList& info, const QString& heading,
                                 const QStringList& lines)
{
    if (!Begin(window))
        return;
    const bool namedByCaller = !printer.outputFileName().isEmpty();
    if (!ChooseOutput(printer, heading)) {
        m_busy[window] = false;
        return;
    }
    try {
        const std::vector<QStringList> pages = TextPages(info, heading, lines);
        Output(printer, [&](auto& device) { DrawTextPages(device, device.resolution(), pages); });
    } catch (const std::exception&) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(CoreTextId::CaptionWarning),
                                m_texts.Text(CoreTextId::MsgPrinterError));
    }
    if (!namedByCaller)
        printer.setOutputFileName(QString());  // the next print asks again
    m_busy[window] = false;
}

void RecordingPrinter::PrintProtocol(int window, QPrinter& printer, const QStringList& info,
                                     const QStringList& events)
{
    PrintText(window, printer, info, m_texts.Text(CoreTextId::EventReport), events);
}

void RecordingPrinter::PrintMemo(int window, QPrinter& printer, const QStringList& info, const QStringList& memo)
{
    PrintText(window, printer, info, QStringLiteral("Memo"), memo);
}

}  // namespace tavo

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
#include <QScopeGuard>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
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
// keepLayout: the page set-up the print made stays with the printer (the
// graph's landscape page, as on paper); otherwise the printer keeps the
// layout and resolution it had, whatever the print set up for itself.
template <typename Draw>
void Output(QPrinter& printer, bool keepLayout, Draw&& draw)
{
    if (printer.outputFormat() != QPrinter::PdfFormat) {
        const QPageLayout layout = printer.pageLayout();
        const int resolution = printer.resolution();
        const auto restore = qScopeGuard([&] {
            if (!keepLayout) {
                printer.setPageLayout(layout);
                printer.setResolution(resolution);
            }
        });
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
    if (keepLayout) {
        printer.setPageLayout(pdf.pageLayout());
        printer.setResolution(pdf.resolution());
    }
    QString reason;
    if (!SaveWholeFile(printer.outputFileName(), document.data(), &reason))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(printer.outputFileName(), reason).toStdString());
}

// A text print's own pages, whatever an earlier print (the graph's
// landscape page without margins) left on the printer: its paper upright,
// with the text margins, at the resolution the line positions are given in.
template <typename Device>
void UseTextLayout(Device& device)
{
    // Turned first, so that a printer gives the margins it needs upright.
    device.setPageOrientation(QPageLayout::Portrait);
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Point);
    layout.setMode(QPageLayout::StandardMode);
    const QMarginsF least = layout.minimumMargins();
    const double margin = RecordingPrinter::kMarginPoints;
    layout.setMargins(QMarginsF(std::max(margin, least.left()), std::max(margin, least.top()),
                                std::max(margin, least.right()), std::max(margin, least.bottom())));
    device.setPageLayout(layout);
    device.setResolution(RecordingPrinter::kPrinterDpi);
}

// The pages of a text print on the device, laid out for it.
template <typename Device>
void DrawTextPages(Device& device, const QStringList& info, const QString& heading, const QStringList& lines)
{
    UseTextLayout(device);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the printer cannot be started");
    QFont font = painter.font();
    font.setPointSize(RecordingPrinter::kFontPoints);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    // The margins are units of a 600-dpi printer, whatever resolution this
    // one keeps. Each line stands the font's height below the one before,
    // so no line runs into the next; a page holds the lines that fit
    // above its bottom margin.
    const double unit = device.resolution() / double(RecordingPrinter::kPrinterDpi);
    const double left = RecordingPrinter::kLeft * unit;
    const double top = RecordingPrinter::kTop * unit;
    const double height = std::ceil(metrics.height());
    const int room = int((device.height() - top) / height);
    // A line wider than the paper continues on the lines after it, broken
    // between words where it can be, inside a word that is wider alone.
    const double width = device.width() - left;
    const auto wrap = [&](const QString& line) {
        QTextLayout layout(line, font, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList printed;
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            printed << line.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
        return printed.size() > 1 ? printed : QStringList{line};
    };
    const std::vector<QStringList> pages = RecordingPrinter::TextPages(info, heading, lines, room, wrap);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !device.newPage())
            throw std::runtime_error("no new page");
        // The first line of a further page stands one line below the top.
        double y = top + (p > 0 && room > 1 ? height : 0);
        for (const QString& line : pages[p]) {
            painter.drawText(QPointF(left, y + metrics.ascent()), line);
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
        Output(printer, true, [&](auto& device) { chart.Print(device); });  // landscape, no margins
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
                                                     const QStringList& lines, int room,
                                                     const std::function<QStringList(const QString&)>& wrap)
{
    QStringList all{QStringLiteral("Information"), QStringLiteral(" ")};
    all << info << QStringLiteral(" ") << heading << QStringLiteral(" ") << lines;
    if (wrap) {
        QStringList printed;
        for (const QString& line : std::as_const(all))
            printed << wrap(line);
        all = printed;
    }
    // A new page every 55 printed lines after the first page's 56, or
    // earlier where the paper has room for fewer; where the head lines alone
    // fill the first page, what follows them goes on further pages alike,
    // so no line is drawn below the paper. A page is started only for a
    // line that needs it, so a print that fills its last page exactly ends
    // without an empty sheet.
    const qsizetype first = std::clamp(room, 1, kLinesPerPage + 1);
    const qsizetype further = std::clamp(room - 1, 1, kLinesPerPage);
    std::vector<QStringList> pages;
    for (qsizetype next = 0; next < all.size();) {
        const qsizetype take = pages.empty() ? first : further;
        pages.push_back(all.mid(next, take));
        next += take;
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
        Output(printer, false, [&](auto& device) { DrawTextPages(device, info, heading, lines); });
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

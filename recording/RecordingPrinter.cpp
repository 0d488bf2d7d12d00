#include "recording/RecordingPrinter.h"

#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <exception>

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

}  // namespace

bool RecordingPrinter::Begin(int window)
{
    if (window < 0 || window >= 11)
        return false;
    if (m_busy[window]) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(265), m_texts.Text(317));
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
    const ScreenLook look = Remember(chart, readOuts);
    try {
        PrintLook(chart, readOuts);
        chart.Print(printer);  // landscape, no margins
    } catch (const std::exception&) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(265), m_texts.Text(289));
    }
    Restore(chart, readOuts, look);
    m_busy[window] = false;
}

std::vector<QStringList> RecordingPrinter::TextPages(const QStringList& info, const QString& heading,
                                                     const QStringList& lines)
{
    std::vector<QStringList> pages(1);
    int counter = 0;
    auto put = [&](const QString& line) {
        pages.back() << line;
        ++counter;
    };
    put(QStringLiteral("Information"));
    put(QStringLiteral(" "));
    for (const QString& line : info)
        put(line);
    put(QStringLiteral(" "));
    put(heading);
    put(QStringLiteral(" "));
    bool pageDue = false;
    for (const QString& line : lines) {
        // A page is started only for a line that needs it, so a report
        // that fills its last page exactly ends without an empty sheet.
        if (pageDue) {
            pages.emplace_back();
            pageDue = false;
        }
        pages.back() << line;
        if (counter != 0 && counter % kLinesPerPage == 0) {
            pageDue = true;
            counter = 0;
        }
        ++counter;
    }
    return pages;
}

void RecordingPrinter::PrintText(int window, QPrinter& printer, const QStringList& info, const QString& heading,
                                 const QStringList& lines)
{
    if (!Begin(window))
        return;
    try {
        QPainter painter;
        if (!painter.begin(&printer))
            throw std::runtime_error("the printer cannot be started");
        QFont font = painter.font();
        font.setPointSize(kFontPoints);
        painter.setFont(font);
        const std::vector<QStringList> pages = TextPages(info, heading, lines);
        const int height = painter.fontMetrics().height();
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0 && !printer.newPage())
                throw std::runtime_error("no new page");
            // The first line of a further page stands one line below the top.
            int y = kTop + (p > 0 ? height : 0);
            for (const QString& line : pages[p]) {
                painter.drawText(kLeft, y + painter.fontMetrics().ascent(), line);
                y += height;
            }
        }
        if (!painter.end())
            throw std::runtime_error("the print job failed");
    } catch (const std::exception&) {
        tavo::Dialogs().Warning(m_parent, m_texts.Text(265), m_texts.Text(289));
    }
    m_busy[window] = false;
}

void RecordingPrinter::PrintProtocol(int window, QPrinter& printer, const QStringList& info,
                                     const QStringList& events)
{
    PrintText(window, printer, info, m_texts.Text(69), events);
}

void RecordingPrinter::PrintMemo(int window, QPrinter& printer, const QStringList& info, const QStringList& memo)
{
    PrintText(window, printer, info, QStringLiteral("Memo"), memo);
}

}  // namespace tavo

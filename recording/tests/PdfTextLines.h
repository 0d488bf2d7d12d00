#pragma once
// The lines of text of a printed PDF file as poppler finds them
// (pdftotext -bbox-layout): each with its box on the page, to tell
// whether a line runs into the next or out of the page's margins.

#include "recording/RecordingPrinter.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace tavo::test {

struct PdfLine {
    QString text;  // the line's words, one blank between them
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left corner
};

struct PdfPage {
    double width = 0, height = 0;  // points
    std::vector<PdfLine> lines;    // top down
};

inline std::vector<PdfPage> ReadPdfLines(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    std::vector<PdfPage> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    auto number = [&xml](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.emplace_back();
            pages.back().width = number("width");
            pages.back().height = number("height");
        } else if (xml.name() == u"line" && !pages.empty()) {
            pages.back().lines.push_back({QString(), number("xMin"), number("yMin"), number("xMax"), number("yMax")});
        } else if (xml.name() == u"word" && !pages.empty() && !pages.back().lines.empty()) {
            QString& text = pages.back().lines.back().text;
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + xml.readElementText();
        }
    }
    for (PdfPage& page : pages)
        std::stable_sort(page.lines.begin(), page.lines.end(),
                         [](const PdfLine& a, const PdfLine& b) { return a.yMin < b.yMin; });
    return pages;
}

// The lines of every page, in order.
inline QStringList PdfLineTexts(const std::vector<PdfPage>& pages)
{
    QStringList texts;
    for (const PdfPage& page : pages)
        for (const PdfLine& line : page.lines)
            texts << line.text;
    return texts;
}

// What is wrong with the lines of printed text pages: a line whose box
// reaches into the next line's, a line not wholly inside the page's
// margins of margin points. Empty when every line is readable.
inline QStringList TextLineFaults(const std::vector<PdfPage>& pages, double margin)
{
    constexpr double rounding = 0.01;  // points; pdftotext writes six decimals
    QStringList faults;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PdfPage& page = pages[p];
        for (size_t i = 0; i < page.lines.size(); ++i) {
            const PdfLine& line = page.lines[i];
            const QString where = QStringLiteral("page %1, \"%2\"").arg(p + 1).arg(line.text);
            if (line.xMin < margin - rounding || line.yMin < margin - rounding ||
                line.xMax > page.width - margin + rounding || line.yMax > page.height - margin + rounding)
                faults << QStringLiteral("%1 is not inside the margins (%2..%3 of %4 pt across, %5..%6 of %7 pt down)")
                              .arg(where)
                              .arg(line.xMin)
                              .arg(line.xMax)
                              .arg(page.width)
                              .arg(line.yMin)
                              .arg(line.yMax)
                              .arg(page.height);
            if (i + 1 < page.lines.size() && line.yMax > page.lines[i + 1].yMin + rounding)
                faults << QStringLiteral("%1 runs %2 pt into the next line")
                              .arg(where)
                              .arg(line.yMax - page.lines[i + 1].yMin);
        }
    }
    return faults;
}

// How printed lines differ from the text lines printed: each text line
// stands whole on one printed line or, where it is wider than the paper,
// continues on the printed lines after it, broken between words or inside
// a word only where that word alone fills a printed line. Empty when they
// agree.
inline QString WrappedLinesDiffer(const QStringList& printed, const QStringList& texts)
{
    qsizetype next = 0;
    for (const QString& text : texts) {
        QString rest = text;
        while (!rest.isEmpty()) {
            if (next == printed.size())
                return QStringLiteral("\"%1\" is missing").arg(rest);
            const QString& line = printed[next++];
            if (line.isEmpty() || !rest.startsWith(line))
                return QStringLiteral("\"%1\" stands where \"%2\" belongs").arg(line, rest);
            rest = rest.mid(line.size());
            if (rest.startsWith(u' '))
                rest = rest.mid(1);
            else if (!rest.isEmpty() && line.contains(u' '))
                return QStringLiteral("\"%1\" breaks a word that would fit on the next line").arg(line);
        }
    }
    if (next < printed.size())
        return QStringLiteral("%1 printed lines more, the first \"%2\"").arg(printed.size() - next).arg(printed[next]);
    return {};
}

// What is wrong with a printed text PDF: pages that are not upright, lines
// other than texts (blank lines are not text; a line wider than the paper
// continues on the lines after it), pages with other numbers of printed
// text lines than pageLines (not compared when empty), and the faults of
// its lines within the text margins (the first few and how many). Empty
// when nothing is.
inline QString TextPrintProblems(const QString& path, const QStringList& texts, const QList<int>& pageLines = {})
{
    const std::vector<PdfPage> pages = ReadPdfLines(path);
    QStringList problems;
    if (pages.empty())
        return path + QStringLiteral(": no pages");
    QList<int> sizes;
    for (const PdfPage& page : pages) {
        sizes << int(page.lines.size());
        if (page.width >= page.height)
            problems << QStringLiteral("a page of %1 x %2 pt is not upright").arg(page.width).arg(page.height);
    }
    const QString differ = WrappedLinesDiffer(PdfLineTexts(pages), texts);
    if (!differ.isEmpty())
        problems << QStringLiteral("the lines are not the %1 printed: %2").arg(texts.size()).arg(differ);
    if (!pageLines.isEmpty() && sizes != pageLines) {
        QStringList numbers;
        for (int n : sizes)
            numbers << QString::number(n);
        problems << QStringLiteral("pages of %1 lines").arg(numbers.join(QStringLiteral(", ")));
    }
    const QStringList faults = TextLineFaults(pages, RecordingPrinter::kMarginPoints);
    if (!faults.isEmpty())
        problems << QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.mid(0, 3).join(QStringLiteral("; ")));
    return problems.isEmpty() ? QString() : path + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
}

}  // namespace tavo::test

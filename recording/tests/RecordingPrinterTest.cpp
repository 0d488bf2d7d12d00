// Printing to PDF files (poppler's pdfinfo and pdftotext read them).

#include "recording/RecordingPrinter.h"

#include "recording/tests/PdfTextLines.h"
#include "recording/tests/TestFiles.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/tests/FullDisk.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using tavo::RecordingPrinter;
using tavo::test::NumberTexts;
using tavo::test::PdfPage;
using tavo::test::ReadPdfLines;
using tavo::test::TextPrintProblems;
using tavo::test::ReadBytes;
using tavo::testing_disk::FullDisk;

namespace {

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;
};

PdfInfo ReadPdfInfo(const QString& path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfInfo info;
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(out);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

// The lines of text on one page (1-based) of a PDF file, blank ones left out.
QStringList PdfPageLines(const QString& path, int page)
{
    QProcess p;
    p.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    p.waitForFinished(30000);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QString text = line.trimmed().remove(QChar(u'\f'));
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

// series series of 50 points each.
void FillChart(tavo::Chart& chart, int series = 1)
{
    while (chart.SeriesCount() < series) {
        tavo::ChartSeries* s = chart.AddSeries();
        for (int i = 0; i < 50; ++i)
            s->Add(46000 + i / 8640.0, (i * 7919 + chart.SeriesCount()) % 97);
    }
    chart.BottomAxis().SetRange(46000, 46000 + 49 / 8640.0);
    chart.resize(640, 400);
}

QStringList Lines(int count, const char* stem, int first = 1)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(i);
    return lines;
}

// One line of count words: "word001 word002 ...".
QString Words(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QChar(u'0'));
    return words.join(u' ');
}

}  // namespace

class RecordingPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void textPages_data()
    {
        QTest::addColumn<int>("infoLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("room");  // lines of the font's height a page has room for
        // How many printed lines each line of the information block and of
        // the memo takes (as where it is wider than the paper); 1: no wrap.
        QTest::addColumn<int>("parts");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::newRow("100 after one info line") << 1 << 100 << 56 << 1 << QList<int>{56, 50};
        QTest::newRow("further pages hold 55") << 1 << 160 << 56 << 1 << QList<int>{56, 55, 55};
        QTest::newRow("last page filled exactly") << 1 << 50 << 56 << 1 << QList<int>{56};
        QTest::newRow("no lines") << 0 << 0 << 56 << 1 << QList<int>{5};
        // A page holds 56 lines; where the head lines fill it, the rest
        // goes on further pages of 55.
        QTest::newRow("information block longer than a page") << 60 << 3 << 56 << 1 << QList<int>{56, 12};
        QTest::newRow("head lines fill the first page") << 51 << 2 << 56 << 1 << QList<int>{56, 2};
        QTest::newRow("information block over three pages") << 120 << 0 << 56 << 1 << QList<int>{56, 55, 14};
        // More room changes nothing; less breaks the pages earlier, a
        // further page's first line one lower still.
        QTest::newRow("room for more") << 1 << 100 << 80 << 1 << QList<int>{56, 50};
        QTest::newRow("room for 53") << 1 << 100 << 53 << 1 << QList<int>{53, 52, 1};
        QTest::newRow("room for 2") << 1 << 1 << 2 << 1 << QList<int>{2, 1, 1, 1, 1, 1};
        // A page too small for the offset or any line at all: one a page.
        QTest::newRow("room for 1") << 0 << 1 << 1 << 1 << QList<int>{1, 1, 1, 1, 1, 1};
        QTest::newRow("no room") << 0 << 1 << 0 << 1 << QList<int>{1, 1, 1, 1, 1, 1};
        // The pages count printed lines: 5 head lines, 4 of the information
        // line and 80 of the memo's 20; memo line 12 takes the first page's
        // last three lines and the second page's first.
        QTest::newRow("wrapped lines") << 1 << 20 << 56 << 4 << QList<int>{56, 33};
    }

    void textPages()
    {
        QFETCH(int, infoLines);
        QFETCH(int, lines);
        QFETCH(int, room);
        QFETCH(int, parts);
        QFETCH(QList<int>, pageSizes);
        // A stand-in for the printer's wrap: the information and memo lines
        // are wide, the others fit.
        const auto wrap = [parts](const QString& line) {
            QStringList printed{line};
            if (line.startsWith(QLatin1String("info ")) || line.startsWith(QLatin1String("line ")))
                for (int i = 2; i <= parts; ++i)
                    printed << QStringLiteral("%1, part %2").arg(line).arg(i);
            return printed;
        };
        const auto pages = parts == 1 ? RecordingPrinter::TextPages(Lines(infoLines, "info"), "Memo",
                                                                    Lines(lines, "line"), room)
                                      : RecordingPrinter::TextPages(Lines(infoLines, "info"), "Memo",
                                                                    Lines(lines, "line"), room, wrap);
        QList<int> sizes;
        for (const QStringList& p : pages)
            sizes << int(p.size());
        QCOMPARE(sizes, pageSizes);
        QStringList all;
        for (const QStringList& p : pages)
            all << p;
        QStringList expected{"Information", " "};
        for (const QString& line : Lines(infoLines, "info"))
            expected << wrap(line);
        expected << " " << "Memo" << " ";
        for (const QString& line : Lines(lines, "line"))
            expected << wrap(line);
        QCOMPARE(all, expected);
    }

    // Every line of a memo print after a long information block is on the
    // paper: the first page is full with 56 lines, the rest follows.
    void longInformationBlockPrintsEveryLine()
    {
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        RecordingPrinter printer(texts);
        QPrinter pdf;
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath("memo.pdf"));
        printer.PrintMemo(1, pdf, Lines(60, "info"), Lines(3, "memo"));
        QVERIFY(dialogs.asked.empty());
        QCOMPARE(ReadPdfInfo(dir.filePath("memo.pdf")).pages, 2);
        // The blank lines are not text: 55 of the first page's 56 lines.
        QCOMPARE(PdfPageLines(dir.filePath("memo.pdf"), 1), QStringList{"Information"} + Lines(54, "info"));
        QCOMPARE(PdfPageLines(dir.filePath("memo.pdf"), 2),
                 Lines(6, "info", 55) + QStringList{"Memo"} + Lines(3, "memo"));
    }

    // A PDF is written whole or not at all. On a full disk the earlier
    // file stays as it was, the printer error is shown and nothing is left
    // behind; the next print, with room again, is whole. One printer
    // serves every print, as the main window keeps one.
    void pdfOnAFullDisk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("graph") << QStringLiteral("graph");
        QTest::newRow("event report") << QStringLiteral("report");
        QTest::newRow("memo") << QStringLiteral("memo");
    }

    void pdfOnAFullDisk()
    {
        QFETCH(QString, command);
        FullDisk disk;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        tavo::Chart chart;
        QLabel x;
        RecordingPrinter printer(texts);
        QPrinter kept;
        kept.setOutputFormat(QPrinter::PdfFormat);
        // A short print, then a long one that the disk has no room for.
        auto print = [&](const QString& name, int size) {
            kept.setOutputFileName(disk.FilePath(name));
            if (command == QLatin1String("graph")) {
                FillChart(chart, size / 10);
                printer.PrintGraph(1, chart, {&x}, kept);
            } else if (command == QLatin1String("report")) {
                printer.PrintProtocol(1, kept, {"Unit 7"}, Lines(size, "event"));
            } else {
                printer.PrintMemo(1, kept, {"Unit 7"}, Lines(size, "memo"));
            }
            QVERIFY(!printer.Printing(1));
        };
        const int shortPrint = 10, longPrint = 2000;
        const QStringList printerError{"T265:|T289:"};

        print("earlier.pdf", shortPrint);
        QVERIFY(dialogs.asked.empty());
        const QByteArray earlier = ReadBytes(disk.FilePath("earlier.pdf"));
        QCOMPARE(ReadPdfInfo(disk.FilePath("earlier.pdf")).pages, 1);

        disk.Fill();
        print("earlier.pdf", longPrint);
        QCOMPARE(dialogs.Messages(true), printerError);
        QCOMPARE(ReadBytes(disk.FilePath("earlier.pdf")), earlier);
        print("new.pdf", shortPrint);
        QCOMPARE(dialogs.Messages(true), printerError + printerError);
        QCOMPARE(disk.Files(), QStringList{"earlier.pdf"});

        disk.Free();
        print("new.pdf", shortPrint);
        print("earlier.pdf", longPrint);
        QCOMPARE(dialogs.Messages(true).size(), 2);
        const bool graph = command == QLatin1String("graph");
        const PdfInfo shortInfo = ReadPdfInfo(disk.FilePath("new.pdf"));
        QCOMPARE(shortInfo.pages, 1);
        QCOMPARE(shortInfo.width > shortInfo.height, graph);
        // 6 head lines and 2000 more: 56 on the first page, 55 on the others.
        QCOMPARE(ReadPdfInfo(disk.FilePath("earlier.pdf")).pages, graph ? 1 : 37);
    }

    void memoAndReportPrintAsPdf()
    {
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        RecordingPrinter printer(texts);
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath("memo.pdf"));
        printer.PrintMemo(1, pdf, {"Unit 7"}, Lines(100, "memo"));
        QVERIFY(dialogs.asked.empty());
        QVERIFY(!printer.Printing(1));
        const PdfInfo info = ReadPdfInfo(dir.filePath("memo.pdf"));
        QCOMPARE(info.pages, 2);
        QVERIFY(info.height > info.width);

        QPrinter broken(QPrinter::HighResolution);
        broken.setOutputFormat(QPrinter::PdfFormat);
        broken.setOutputFileName(dir.filePath("missing/report.pdf"));
        printer.PrintProtocol(2, broken, {}, Lines(3, "event"));
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("T265:"));
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("T289:"));
        QVERIFY(!printer.Printing(2));
    }

    // One printer serves every print: a memo and an event report printed
    // after the graph lay out their own upright pages on the printer's
    // paper, every word of every line inside its margins, each printed line
    // at the font's height below the one before; the printer keeps the
    // graph's landscape page for the next graph.
    void textPrintsAfterAGraphPrint_data()
    {
        QTest::addColumn<int>("paper");  // QPageSize::PageSizeId
        QTest::addColumn<int>("mode");   // QPrinter::PrinterMode
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("pageLines");  // printed text lines of each page, blank ones not counted
        const QStringList info = Lines(2, "info");
        const QStringList lines = Lines(110, "line");
        // 7 head lines (3 of them blank) and 110 more, in 12-point DejaVu
        // Sans, whose lines are 14 pt high: 56 lines on the first page, 55
        // on the second, the last 6 on the third.
        QTest::newRow("A4") << int(QPageSize::A4) << int(QPrinter::ScreenResolution) << info << lines
                            << QList<int>{53, 55, 6};
        QTest::newRow("A4, high resolution") << int(QPageSize::A4) << int(QPrinter::HighResolution) << info
                                             << lines << QList<int>{53, 55, 6};
        // Too short for 56 such lines: the pages break earlier, after 53
        // lines on letter paper (52 on further pages), after 39 on A5.
        QTest::newRow("letter") << int(QPageSize::Letter) << int(QPrinter::ScreenResolution) << info << lines
                                << QList<int>{50, 52, 12};
        QTest::newRow("A5") << int(QPageSize::A5) << int(QPrinter::HighResolution) << info << lines
                            << QList<int>{36, 38, 38, 2};
        // A line wider than the paper continues on the lines after it, over
        // a page break too: the 40 words of line 48 take 5 printed lines, the
        // first page's last two and the second page's first three; the
        // pages hold as many printed lines as before.
        QTest::newRow("A4, a line of 40 words") << int(QPageSize::A4) << int(QPrinter::ScreenResolution) << info
                                                << Lines(47, "line") + QStringList{Words(40)} + Lines(62, "line", 49)
                                                << QList<int>{53, 55, 10};
        // A word wider than the paper is broken inside, on lines of its own
        // (6 full ones and the rest); the information block wraps alike (7
        // lines for 40 words on A5).
        const QString longWord = QStringLiteral("0123456789").repeated(30);
        QTest::newRow("A5, a word wider than the paper")
            << int(QPageSize::A5) << int(QPrinter::HighResolution) << QStringList{Words(40), "info 2"}
            << Lines(20, "line") + QStringList{"start " + longWord + " end"} + Lines(10, "line", 22)
            << QList<int>{36, 12};
    }

    void textPrintsAfterAGraphPrint()
    {
        QFETCH(int, paper);
        QFETCH(int, mode);
        QFETCH(QStringList, info);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, pageLines);
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        tavo::Chart chart;
        FillChart(chart);
        QLabel x;
        RecordingPrinter printer(texts);
        QPrinter kept{QPrinter::PrinterMode(mode)};
        kept.setOutputFormat(QPrinter::PdfFormat);
        const QPageSize paperSize{QPageSize::PageSizeId(paper)};
        kept.setPageSize(paperSize);
        const QSize upright = paperSize.sizePoints();

        kept.setOutputFileName(dir.filePath("graph.pdf"));
        printer.PrintGraph(1, chart, {&x}, kept);
        const QPageLayout graphLayout = kept.pageLayout();
        QCOMPARE(graphLayout.orientation(), QPageLayout::Landscape);
        kept.setOutputFileName(dir.filePath("memo.pdf"));
        printer.PrintMemo(1, kept, info, lines);
        kept.setOutputFileName(dir.filePath("report.pdf"));
        printer.PrintProtocol(1, kept, info, lines);
        QVERIFY(dialogs.asked.empty());

        for (const auto& [file, heading] : {std::pair{"memo.pdf", "Memo"}, std::pair{"report.pdf", "T69:"}}) {
            const QString problems = TextPrintProblems(
                dir.filePath(file), QStringList{"Information"} + info + QStringList{heading} + lines, pageLines);
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            for (const PdfPage& page : ReadPdfLines(dir.filePath(file)))
                QCOMPARE(QSizeF(page.width, page.height).toSize(), upright);
        }
        // The printer's layout is the graph's again.
        QCOMPARE(kept.pageLayout(), graphLayout);
        kept.setOutputFileName(dir.filePath("graph2.pdf"));
        printer.PrintGraph(1, chart, {&x}, kept);
        const PdfInfo graph = ReadPdfInfo(dir.filePath("graph2.pdf"));
        QCOMPARE(QSizeF(graph.width, graph.height).toSize(), upright.transposed());
    }

    void graphPrintsLandscapeAndKeepsItsLook()
    {
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        tavo::Chart chart;
        FillChart(chart);
        chart.LeftAxis().SetGridWidth(2);
        chart.SetBackWallColor(QColor(200, 220, 240));
        chart.SetGradientVisible(true);
        QLabel x, y1, y2;
        QPalette pal = x.palette();
        pal.setColor(x.backgroundRole(), QColor(1, 2, 3));
        x.setPalette(pal);

        RecordingPrinter printer(texts);
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath("graph.pdf"));
        printer.PrintGraph(1, chart, {&x, &y1, &y2}, pdf);
        QVERIFY(dialogs.asked.empty());
        const PdfInfo info = ReadPdfInfo(dir.filePath("graph.pdf"));
        QCOMPARE(info.pages, 1);
        QVERIFY(info.width > info.height);

        QCOMPARE(chart.RightAxis().GridWidth(), 2);  // all three get the left axis' width back
        QCOMPARE(chart.BottomAxis().GridWidth(), 2);
        QCOMPARE(chart.BackWallColor(), QColor(200, 220, 240));
        QVERIFY(chart.GradientVisible());
        QCOMPARE(y2.palette().color(y2.backgroundRole()), QColor(1, 2, 3));
        QVERIFY(!printer.Printing(1));
    }
};

QTEST_MAIN(RecordingPrinterTest)
#include "RecordingPrinterTest.moc"

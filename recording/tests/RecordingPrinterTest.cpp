// Printing to PDF files (poppler's pdfinfo reads them).

#include "recording/RecordingPrinter.h"

#include "recording/tests/TestFiles.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using tavo::RecordingPrinter;
using tavo::test::NumberTexts;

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

void FillChart(tavo::Chart& chart)
{
    tavo::ChartSeries* s = chart.AddSeries();
    for (int i = 0; i < 50; ++i)
        s->Add(46000 + i / 8640.0, i % 7);
    chart.BottomAxis().SetRange(46000, 46000 + 49 / 8640.0);
    chart.resize(640, 400);
}

QStringList Lines(int count, const char* stem)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(QLatin1String(stem)).arg(i);
    return lines;
}

}  // namespace

class RecordingPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void textPages_data()
    {
        QTest::addColumn<int>("infoLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::newRow("100 after one info line") << 1 << 100 << QList<int>{56, 50};
        QTest::newRow("further pages hold 55") << 1 << 160 << QList<int>{56, 55, 55};
        QTest::newRow("last page filled exactly") << 1 << 50 << QList<int>{56};
        QTest::newRow("no lines") << 0 << 0 << QList<int>{5};
        QTest::newRow("long information block stays whole") << 60 << 3 << QList<int>{68};
    }

    void textPages()
    {
        QFETCH(int, infoLines);
        QFETCH(int, lines);
        QFETCH(QList<int>, pageSizes);
        const auto pages = RecordingPrinter::TextPages(Lines(infoLines, "info"), "Memo", Lines(lines, "line"));
        QList<int> sizes;
        for (const QStringList& p : pages)
            sizes << int(p.size());
        QCOMPARE(sizes, pageSizes);
        QCOMPARE(pages[0].first(), QStringLiteral("Information"));
        QCOMPARE(pages[0][infoLines + 3], QStringLiteral("Memo"));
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

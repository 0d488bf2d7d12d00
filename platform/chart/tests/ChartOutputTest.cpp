// Picture export and printing: the file format is the one the caller
// chooses, whatever the file name says, checked by the magic bytes and by
// ImageMagick's identify; printing to PDF gives one landscape page
// (poppler's pdfinfo).

#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/chart/Chart.h"

using tavo::Chart;
using tavo::ChartError;

namespace {

// Three series of 201 points each, 3 s apart (k from 0 to 200), span exactly the 600 s of the
// bottom axis. The colour numbers work out to 0x0000FF, 0x00FF00 and 0xFF0000, each one full
// channel.
void Fill(Chart& chart)
{
    chart.resize(850, 450);
    // pdftotext looks for this title word to measure how high it is printed.
    chart.SetTitleLines({"Datenaufzeichnung"});
    chart.BottomAxis().SetRange(46000, 46000 + 600 / 86400.0);
    chart.LeftAxis().SetRange(-61, 41);
    chart.RightAxis().SetRange(-110, 1000);
    for (int i = 0; i < 3; ++i) {
        tavo::ChartSeries* s = chart.AddSeries();
        s->SetTitle(QString("Reihe %1").arg(i));
        s->SetColor(0x0000FF << (8 * i));
        for (int k = 0; k <= 200; ++k)
            s->Add(46000 + k * 3 / 86400.0, 10 * i + (k % 20));
    }
}

// The chart printed to a PDF printer.
void PrintToPdf(Chart& chart, const QString& path)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // An output file name in a folder that does not exist makes Print throw, as
    // printerThatCannotBeUsed expects.
    chart.Print(printer);
}

// The chart printed as the page of a PDF document of its own (portrait A4
// to begin with).
void WritePdf(Chart& chart, const QString& path)
{
    QFile file(path);
    // A QVERIFY failure here records the failure and returns from WritePdf only, so the calling
    // test goes on to check the file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QPdfWriter pdf(&file);
    chart.Print(pdf);
}

// Returns an empty string when the program does not start, runs past 60 s or exits with a non-zero
// code, so the comparisons that follow fail instead of waiting.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ChartOutputTest : public QObject {
    Q_OBJECT

private slots:
    void pictures_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QString>("identified");  // ImageMagick's name; BMP3 is the Windows bitmap
        QTest::newRow("bmp") << int(Chart::PictureFormat::Bmp) << "Picture.bmp" << QByteArray("BM") << "BMP3";
        QTest::newRow("jpeg") << int(Chart::PictureFormat::Jpeg) << "Picture.jpg" << QByteArray("\xFF\xD8\xFF")
                              << "JPEG";
        QTest::newRow("gif") << int(Chart::PictureFormat::Gif) << "Picture.gif" << QByteArray("GIF8") << "GIF";
        // The last two rows give the file another format's extension, so the magic bytes must
        // follow the format argument, not the name.
        QTest::newRow("gif named .jpg") << int(Chart::PictureFormat::Gif) << "Picture.jpg" << QByteArray("GIF8")
                                        << "GIF";
        QTest::newRow("bmp named .gif") << int(Chart::PictureFormat::Bmp) << "Picture.gif" << QByteArray("BM")
                                        << "BMP3";
    }
    void pictures()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QFETCH(QString, identified);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Chart chart;
        Fill(chart);
        const QString path = dir.filePath(name);
        chart.SavePicture(path, Chart::PictureFormat(format));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(magic.size()) == magic);
        file.close();

        QImage back(path, identified.left(3).toLatin1());  // read as what it is, not by its name
        QCOMPARE(back.size(), QSize(850, 450));

        // The skip comes after the in-process checks, so without identify the magic bytes and the
        // size are still tested.
        if (QStandardPaths::findExecutable("identify").isEmpty())
            QSKIP("ImageMagick's identify is not installed");
        const QString out = Run("identify", {"-format", "%m %w %h", path});
        QCOMPARE(out, identified + " 850 450");
    }

    // The GIF keeps the chart's colours: the red series is there.
    void gifColours()
    {
        QTemporaryDir dir;
        Chart chart;
        Fill(chart);
        const QString path = dir.filePath("p.gif");
        chart.SavePicture(path, Chart::PictureFormat::Gif);
        const QImage gif(path, "GIF");
        QVERIFY(!gif.isNull());
        bool red = false;
        // The search stops at the first pixel that is exactly pure red, so the palette reduction
        // must keep that colour unchanged.
        for (int y = 0; y < gif.height() && !red; ++y)
            for (int x = 0; x < gif.width() && !red; ++x)
                red = gif.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(red);
    }

    void unwritablePicture()
    {
        QTemporaryDir dir;
        Chart chart;
        Fill(chart);
        // The folder "missing" is never created, so the save must throw and leave no file behind.
        const QString path = dir.filePath("missing/Picture.bmp");
        QVERIFY_THROWS_EXCEPTION(ChartError, chart.SavePicture(path, Chart::PictureFormat::Bmp));
        QVERIFY(!QFile::exists(path));
    }

    void printToPdf_data()
    {
        QTest::addColumn<bool>("writer");
        QTest::newRow("PDF printer") << false;
        QTest::newRow("PDF document") << true;
    }

    void printToPdf()
    {
        QFETCH(bool, writer);
        QTemporaryDir dir;
        Chart chart;
        Fill(chart);
        const QString path = dir.filePath("graph.pdf");
        // QPdfWriter starts out with a portrait page, so the landscape check below shows that
        // Print turns the page in both cases.
        if (writer)
            WritePdf(chart, path);
        else
            PrintToPdf(chart, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("poppler's pdfinfo is not installed");
        const QString info = Run("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QRegularExpressionMatch size =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Width greater than height, both in points.
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());  // landscape

        // The title keeps its size relative to the page (a printer of a
        // higher resolution once blew the texts up twelvefold).
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler's pdftotext is not installed");
        // With -bbox, each word comes with its coordinates. The pattern takes the title's yMin and
        // yMax, whose difference is its height in points.
        const QString words = Run("pdftotext", {"-bbox", path, "-"});
        const QRegularExpressionMatch title =
            QRegularExpression("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">Datenaufzeichnung<")
                .match(words);
        QVERIFY2(title.hasMatch(), qPrintable(words.left(2000)));
        const double height = title.captured(2).toDouble() - title.captured(1).toDouble();
        QVERIFY2(height > 5 && height < 30, qPrintable(QString::number(height)));
    }

    void printerThatCannotBeUsed()
    {
        QTemporaryDir dir;
        Chart chart;
        Fill(chart);
        // PrintToPdf gives the printer a file name in a folder that does not exist.
        QVERIFY_THROWS_EXCEPTION(ChartError, PrintToPdf(chart, dir.filePath("missing/graph.pdf")));
    }
};

QTEST_MAIN(ChartOutputTest)
#include "ChartOutputTest.moc"

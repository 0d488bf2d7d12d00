// The graph commands: the picture export and the overview.

#include "tavoservice/recording/GraphCommands.h"

#include "recording/tests/TestFiles.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavoservice;
using tavo::test::NumberTexts;
using tavo::test::ReadBytes;

namespace {

// Fifty points ten seconds apart (1/8640 of a day is 10 s), with y values cycling 0 to 6; the
// bottom axis spans exactly the points, and the fixed size gives the exported picture its pixels.
void FillChart(tavo::Chart& chart)
{
    tavo::ChartSeries* s = chart.AddSeries();
    for (int i = 0; i < 50; ++i)
        s->Add(46000 + i / 8640.0, i % 7);
    chart.BottomAxis().SetRange(46000, 46000 + 49 / 8640.0);
    chart.resize(640, 400);
}

}  // namespace

class GraphCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a filter index, a file name and the leading bytes that mark the written
    // picture format: index 1 is BMP, 2 is JPEG and 3 is GIF.
    void pictureFormatByFilterIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("bmp") << 1 << "p.bmp" << QByteArray("BM");
        QTest::newRow("jpeg") << 2 << "p.jpg" << QByteArray("\xFF\xD8\xFF");
        QTest::newRow("gif") << 3 << "p.gif" << QByteArray("GIF8");
        // The format follows the filter index, not the suffix: index 3 writes a GIF even under a
        // .jpg name.
        QTest::newRow("gif named jpg") << 3 << "p.jpg" << QByteArray("GIF8");
        QTest::newRow("no extension gets .jpg") << 2 << "Picture" << QByteArray("\xFF\xD8\xFF");
    }

    void pictureFormatByFilterIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::Chart chart;
        FillChart(chart);
        tavo::ScriptedDialogs dialogs;
        // The scripted answer is the chosen path together with the filter index.
        dialogs.AnswerFile(dir.filePath(name), index);
        GraphCommands::mnuExportClick(chart, texts);
        // Exactly one dialog is asked, the file prompt, and the name it proposes is "Picture".
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("T360:"));
        QCOMPARE(QFileInfo(dialogs.asked[0].text).fileName(), QStringLiteral("Picture"));
        // A name without a suffix is written with ".jpg" appended, so "Picture" becomes
        // "Picture.jpg".
        const QString written = dir.filePath(QFileInfo(name).suffix().isEmpty() ? name + ".jpg" : name);
        QVERIFY(ReadBytes(written).startsWith(magic));
    }

    void exportErrors()
    {
        QTemporaryDir dir;
        NumberTexts texts;
        tavo::Chart chart;
        FillChart(chart);
        // Filter index 4 is none of the three formats, so no file is written.
        GraphCommands::ExportPicture(chart, dir.filePath("none.bmp"), 4);
        QVERIFY(!QFile::exists(dir.filePath("none.bmp")));

        tavo::ScriptedDialogs dialogs;
        // The folder "missing" does not exist, so writing fails after the file dialog has been
        // answered.
        dialogs.AnswerFile(dir.filePath("missing/p.gif"), 3);
        GraphCommands::mnuExportClick(chart, texts);
        // The second dialog is the failure message, checked by its text and caption.
        QCOMPARE(dialogs.asked.size(), size_t(2));
        QCOMPARE(dialogs.asked[1].text, QStringLiteral("T322:"));
        QCOMPARE(dialogs.asked[1].caption, QStringLiteral("T265:"));

        // With no file answer scripted, the file dialog is the only one asked and no message
        // follows it.
        tavo::ScriptedDialogs cancelled;
        GraphCommands::mnuExportClick(chart, texts);
        QCOMPARE(cancelled.asked.size(), size_t(1));
    }

    void overview()
    {
        tavo::Chart chart;
        FillChart(chart);
        int aligned = 0;
        // Both alignment callbacks count into aligned, so each run that reaches them adds 2.
        auto align = [&] { ++aligned; };
        SavedAxisRanges saved;
        saved.BottomMin = 46000;
        saved.BottomMax = 46001;
        saved.LeftMin = -5;
        saved.LeftMax = 5;
        // With true, the bottom and left axes take the saved ranges and the right axis minimum
        // becomes -110.
        GraphCommands::cmdTotalFocusClick(chart, true, saved, align, align);
        QCOMPARE(chart.BottomAxis().Minimum(), 46000.0);
        QCOMPARE(chart.BottomAxis().Maximum(), 46001.0);
        QCOMPARE(chart.LeftAxis().Maximum(), 5.0);
        QCOMPARE(chart.RightAxis().Minimum(), -110.0);
        QCOMPARE(aligned, 2);

        saved.BottomMax = 1e9;  // beyond the year 9999: the command ends
        // A saved maximum out of range ends the command before it touches the axes or calls either
        // callback.
        GraphCommands::cmdTotalFocusClick(chart, true, saved, align, align);
        QCOMPARE(chart.BottomAxis().Maximum(), 46001.0);
        QCOMPARE(aligned, 2);

        chart.RightAxis().SetRange(0, 10);
        // With false, the saved BottomMax of 1e9 no longer stops the command: the right axis goes
        // from 0..10 back to -110..1000 and both callbacks run again.
        GraphCommands::cmdTotalFocusClick(chart, false, saved, align, align);
        QCOMPARE(chart.RightAxis().Minimum(), -110.0);
        QCOMPARE(chart.RightAxis().Maximum(), 1000.0);
        QCOMPARE(aligned, 4);
    }
};

QTEST_MAIN(GraphCommandsTest)
#include "GraphCommandsTest.moc"

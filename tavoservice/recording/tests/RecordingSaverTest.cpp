// The save commands and the reading of a .csv recording into a graph, on
// real charts (offscreen).

#include "recording/CsvRecordingReader.h"
#include "tavoservice/recording/QlmRecordingWriter.h"
#include "tavoservice/recording/RecordingChart.h"
#include "tavoservice/recording/RecordingSaver.h"

#include "recording/tests/TestFiles.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavoservice;
using tavo::test::NumberTexts;
using tavo::test::ReadBytes;

namespace {

// Shaped as RecordingKey requires: 24 characters and five digits.
const QByteArray kPrefix = "SaverTestPrefix-abcdefgh";
const QByteArray kText = "12345";

// Four series with tags 1, 3, 100 and 23, each with ten points 5 seconds apart (5/86400 of a day)
// and y = tag + 0.5 per step; two of the points carry labels that must come back from the .csv.
void FillRecording(tavo::Chart& chart)
{
    const int tags[] = {1, 3, 100, 23};
    for (int tag : tags) {
        tavo::ChartSeries* s = chart.AddSeries();
        s->SetTag(tag);
        s->SetTitle(QStringLiteral("S%1").arg(tag));
        for (int i = 0; i < 10; ++i)
            s->Add(46000.5 + i * 5 / 86400.0, tag + i * 0.5);
    }
    chart.Series(0)->SetLabel(0, QStringLiteral("Neue Datenaufzeichnung!"));
    chart.Series(2)->SetLabel(4, QStringLiteral("Timeout!"));
}

// The state of a running recording on window 1 that saves under savePath, with the memo and info
// lines the saver receives.
RecordingWindowState Window(const tavo::Chart& chart, const QString& savePath)
{
    RecordingWindowState w;
    w.WindowNumber = 1;
    w.RecordingRunning = true;
    w.SavePath = savePath;
    w.FileNumber = 2;
    w.Graph = &chart;
    w.DeviceName = QStringLiteral("Unit 7");
    w.UpdateSeconds = 5;
    w.Memo = {QStringLiteral("memo")};
    w.Info = {QStringLiteral("Dateiname:"), QStringLiteral("run_12"), QStringLiteral("Seriennummer: "),
              QStringLiteral("4711")};
    return w;
}

// openssl decrypts from stdin to stdout; on failure the output is empty, and the comparison that
// uses it fails.
QByteArray OpensslDecrypt(const QByteArray& cipherText, const QByteArray& key, const QByteArray& iv)
{
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                              QString::fromLatin1(iv.toHex())});
    openssl.write(cipherText);
    openssl.closeWriteChannel();
    openssl.waitForFinished(30000);
    return openssl.readAllStandardOutput();
}

}  // namespace

class RecordingSaverTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, and the key is set again each time because
    // failuresAreReported removes its text.
    void init()
    {
        qputenv("TAVO_RECORDING_KEY_PREFIX", kPrefix);
        qputenv("TAVO_RECORDING_KEY_TEXT", kText);
    }

    void silentSaveWritesBothFiles()
    {
        QTemporaryDir dir;
        tavo::Chart chart;
        FillRecording(chart);
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        RecordingSaver saver(texts);
        // A silent save with a set path asks no dialog.
        saver.SilentSave = true;
        saver.SpecialIdPresent = {true, false, false, false};
        saver.InstallationNumber = 70000;
        bool chosen = false;
        const RecordingWindowState w = Window(chart, dir.filePath("run"));
        saver.FileSave1Execute(w, chosen);
        saver.FileSave2Execute(w, chosen);
        QVERIFY(dialogs.asked.empty());
        // Both files get "_12" before their suffix in the save folder.
        QCOMPARE(saver.LastQlmFile(), dir.filePath("run_12.qlm"));
        QCOMPARE(saver.LastCsvFile(), dir.filePath("run_12.csv"));

        // The .qlm recording holds the chart stream.
        const QByteArray qlm = ReadBytes(dir.filePath("run_12.qlm"));
        // The file must hold more than the 19 trailer bytes.
        QVERIFY(qlm.size() > 19);
        // The installation number 70000 ends the file in its three low bytes.
        QCOMPARE(qlm.right(3), QByteArray("\x70\x11\x01"));
        const QByteArray key = QlmRecordingWriter::RecordingKey(kPrefix, kText);
        // The last 19 bytes are the IV followed by those three bytes; everything before them is
        // the cipher text of the chart stream.
        const QByteArray iv = qlm.right(19).left(16);
        QCOMPARE(OpensslDecrypt(qlm.left(qlm.size() - 19), key, iv), ChartStreamOf(chart));

        // The .csv recording reads back into a view window's graph.
        const tavo::CsvRecording file = tavo::CsvRecordingReader(40).Read(dir.filePath("run_12.csv"));
        QCOMPARE(file.status, tavo::CsvRecording::Status::Read);
        QCOMPARE(file.RowsRead(), 10);
        QVERIFY(file.Labels[4] == QStringLiteral("Timeout!"));

        // The reader is built with 40, and the view gets 40 series.
        tavo::Chart view;
        for (int i = 0; i < 40; ++i)
            view.AddSeries();
        // ApplyColumns sets titles and visibility from the file and returns the "Visible" group of
        // its first 20 series; each series after those is inactive and left out of the legend.
        tavo::ChartSeriesGroup* visible = RecordingChart::ApplyColumns(view, file);
        RecordingChart::AddPoints(view, file, texts);
        QCOMPARE(visible->Name(), QStringLiteral("Visible"));
        QCOMPARE(visible->Series().size(), 20);
        QCOMPARE(view.Series(0)->Title(), QStringLiteral("TIntern [\u00B0C]"));
        QVERIFY(view.Series(19)->Active());
        QVERIFY(!view.Series(20)->Active());
        QVERIFY(!view.Series(20)->ShowInLegend());
        QCOMPARE(view.Series(0)->Count(), 10);
        // 2.5 is tag 1 plus 3 × 0.5, the fourth point of the channel-1 series; likewise 24.5 in
        // series 4 is 23 + 1.5.
        QCOMPARE(view.Series(0)->YValue(3), 2.5);
        QCOMPARE(view.Series(4)->YValue(3), 24.5);  // TC from the series of channel 23
        // The labels come back on their rows, on series 0 and 2.
        QCOMPARE(view.Series(0)->Label(0), QStringLiteral("Neue Datenaufzeichnung!"));
        QCOMPARE(view.Series(2)->Label(4), QStringLiteral("Timeout!"));
        QCOMPARE(view.BottomAxis().Minimum(), file.X.front());
        QCOMPARE(view.BottomAxis().Maximum(), file.X.back());
    }

    // An empty field is a gap: its series has no point in that row, and
    // the row's other values and the next rows keep their series.
    void emptyFieldsLeaveGapsInTheGraph()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("gaps_11.csv");
        // The numbers use decimal commas. The first row's second field is empty, and the third
        // row's first field is empty and it has no third field at all.
        QVERIFY(tavo::test::WriteBytes(
            path, "\xA7;13.12.2026;14:05:06;/r.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;;C;\r\n"
                  "46000,5;0;5;1;;3;\r\n46000,75;0;5;4;5;6;\r\n46001;0;5;;8;\r\n$;\r\n"));
        const tavo::CsvRecording file = tavo::CsvRecordingReader(40).Read(path);
        QCOMPARE(file.status, tavo::CsvRecording::Status::Read);
        // An empty header field still counts as a column, with an empty title.
        QCOMPARE(file.Titles, (QStringList{"A", "", "C"}));
        tavo::Chart view;
        for (int i = 0; i < 40; ++i)
            view.AddSeries();
        RecordingChart::ApplyColumns(view, file);
        NumberTexts texts;
        RecordingChart::AddPoints(view, file, texts);
        // Each series holds only the rows where its field had a value: series 1 starts at the
        // second row, and series 0 and 2 stop before the third.
        const struct { int series; std::vector<double> x, y; } expected[] = {
            {0, {46000.5, 46000.75}, {1, 4}}, {1, {46000.75, 46001}, {5, 8}}, {2, {46000.5, 46000.75}, {3, 6}}};
        for (const auto& e : expected) {
            const tavo::ChartSeries* s = view.Series(e.series);
            QCOMPARE(s->Count(), int(e.x.size()));
            for (int k = 0; k < s->Count(); ++k) {
                QCOMPARE(s->XValue(k), e.x[size_t(k)]);
                QCOMPARE(s->YValue(k), e.y[size_t(k)]);
            }
        }
        QCOMPARE(view.BottomAxis().Minimum(), 46000.5);
        QCOMPARE(view.BottomAxis().Maximum(), 46000.75);
    }

    void dialogNameIsAskedOnceAndKeepsItsCase()
    {
        QTemporaryDir dir;
        tavo::Chart chart;
        FillRecording(chart);
        NumberTexts texts;
        // The answered name keeps its upper-case suffix.
        tavo::ScriptedDialogs dialogs;
        dialogs.AnswerFile(dir.filePath("Messung.QLM"));
        RecordingSaver saver(texts);
        bool chosen = false;
        const RecordingWindowState w = Window(chart, QString());
        // With no save path, the first command asks for the name and the second reuses it, so only
        // one save dialog comes up.
        saver.FileSave1Execute(w, chosen);
        saver.FileSave2Execute(w, chosen);
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("T362:"));
        QVERIFY(chosen);
        // The .qlm name gets "_12" before its suffix, kept as "QLM", while the .csv name gets
        // "_12.csv" after the whole answered name.
        QVERIFY(QFile::exists(dir.filePath("Messung_12.QLM")));
        QVERIFY(QFile::exists(dir.filePath("Messung.QLM_12.csv")));

        // Cancelled: nothing written, the name stays unchosen.
        tavo::ScriptedDialogs cancelled;
        bool chosen2 = false;
        // A fresh saver holds no name from the first one.
        RecordingSaver other(texts);
        other.FileSave1Execute(w, chosen2);
        QVERIFY(!chosen2);
        QVERIFY(other.LastQlmFile().isEmpty());
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QStringList>("messages");
        // Each row lists the expected messages in order: for a stopped recording, a missing folder
        // (two messages), a missing key, or no save path.
        QTest::newRow("no device") << false << true << true << QStringList{"T149:"};
        QTest::newRow("no folder") << true << true << false << QStringList{"T151:", "T149:"};
        QTest::newRow("no key") << true << false << true << QStringList{"The encrypted recording (.qlm) was not saved."};
        QTest::newRow("no path") << true << true << true << QStringList{"T149:"};
    }

    void failuresAreReported()
    {
        QFETCH(bool, running);
        QFETCH(bool, key);
        QFETCH(bool, folderExists);
        QFETCH(QStringList, messages);
        // Only the text part is removed, and init puts it back for the next row.
        if (!key)
            qunsetenv("TAVO_RECORDING_KEY_TEXT");
        const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
        // The config folder points at a path that does not exist, so no stored settings come into
        // the run.
        qputenv("XDG_CONFIG_HOME", "/nonexistent-tavo-config");
        QTemporaryDir dir;
        tavo::Chart chart;
        FillRecording(chart);
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        RecordingSaver saver(texts);
        saver.SilentSave = true;
        RecordingWindowState w = Window(chart, folderExists ? dir.filePath("run") : dir.filePath("missing/run"));
        // The "no path" row clears the path after Window has set it.
        if (QByteArray(QTest::currentDataTag()) == "no path")
            w.SavePath.clear();
        w.RecordingRunning = running;
        // chosen starts true so the test can show that a failed save turns it false.
        bool chosen = true;
        saver.FileSave1Execute(w, chosen);
        saver.FileSave2Execute(w, chosen);
        QVERIFY(!chosen);
        QCOMPARE(int(dialogs.asked.size()), int(messages.size()));
        for (int i = 0; i < messages.size() && i < int(dialogs.asked.size()); ++i) {
            QCOMPARE(dialogs.asked[i].kind, QStringLiteral("notice"));  // the recording goes on
            QCOMPARE(dialogs.asked[i].caption, QStringLiteral("T150:"));
            // Each message comes under caption T150:, and its text begins with the expected one.
            QVERIFY2(dialogs.asked[i].text.startsWith(messages[i]), qPrintable(dialogs.asked[i].text));
        }
        // The same cause again is not told again, until the user saves.
        saver.FileSave1Execute(w, chosen);
        saver.FileSave2Execute(w, chosen);
        QCOMPARE(int(dialogs.asked.size()), int(messages.size()));
        // After ForgetReportedFailures for the window, each message comes once more, which doubles
        // the count.
        saver.ForgetReportedFailures(w.WindowNumber);
        saver.FileSave1Execute(w, chosen);
        saver.FileSave2Execute(w, chosen);
        QCOMPARE(int(dialogs.asked.size()), 2 * int(messages.size()));
        // Without a key, no .qlm file is left in the folder.
        if (!key)
            QVERIFY(!QFile::exists(dir.filePath("run_12.qlm")));
        qputenv("XDG_CONFIG_HOME", configBefore);
    }
};

QTEST_MAIN(RecordingSaverTest)
#include "RecordingSaverTest.moc"

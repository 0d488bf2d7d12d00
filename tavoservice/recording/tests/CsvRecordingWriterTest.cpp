/*
 * Tests CsvRecordingWriter against a file built by hand, Python's csv module, the project's own
 * reader, and its error-field, column and save rules. Series makes a series with points a quarter
 * day apart and marks by index; SampleWindow is the source most tests start from or change. The
 * save tests use temporary folders and change a folder's permissions, restoring them at the end.
 */
#include "tavoservice/recording/CsvRecordingWriter.h"

#include "recording/CsvRecordingReader.h"

#include "recording/tests/CsvReadingTesting.h"
#include "recording/tests/TestFiles.h"
#include "platform/DateTime.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavoservice {
namespace {

using tavo::test::ReadBytes;

// E.g. Series(1, {20.5, 7}) gets x 46000.5 and 46000.75; empty labels are not stored, so {"", "x"}
// gives Labels {1: "x"}.
RecordingSeries Series(int tag, std::vector<double> y, std::vector<QString> labels = {})
{
    RecordingSeries s;
    s.Tag = tag;
    s.Y = std::move(y);
    for (size_t i = 0; i < s.Y.size(); ++i)
        s.X.push_back(46000.5 + 0.25 * static_cast<double>(i));
    for (size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].isEmpty())
            s.Labels[int(i)] = labels[i];
    return s;
}

// A window with two points, channel 23 present, marks on series 0 and 2 and
// every kind of memo line.
CsvRecordingSource SampleWindow()
{
    // The ";" in the device name and protocol, the empty memo line and the non-ASCII memo
    // character are each checked by the golden file's expected form.
    CsvRecordingSource src;
    src.FilePath = QStringLiteral("/rec/run_11.csv");
    src.WrittenAt = tavo::ToDays(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 6)));
    src.Version = QStringLiteral("V106.12.11.0");
    src.DeviceName = QStringLiteral("Unit; 7");
    src.UpdateSeconds = 5;
    src.SpecialIdPresent = {true, false, false, false};
    src.Series.push_back(Series(1, {20.5, 1234567.8915}, {QStringLiteral("Neue Datenaufzeichnung!"), QStringLiteral("x")}));
    src.Series.push_back(Series(100, {40, 40}));
    src.Series.push_back(Series(23, {0.1, 2.25}, {QString(), QStringLiteral("Timeout!")}));
    src.Series.push_back(Series(21, {9, 9}));
    src.Series.push_back(Series(3, {1.5, -0.0004}));
    src.Protocol = {QStringLiteral("13.12.2026 14:00:00 connected"), QString(), QStringLiteral("a;b")};
    src.Memo = {QStringLiteral("first"), QString(), QStringLiteral("x$y\u00A7z")};
    src.Info = {QStringLiteral("Info"), QStringLiteral("Seriennummer: "), QStringLiteral("12345")};
    return src;
}

// Built by hand from the file layout, byte for byte.
const QByteArray kGolden =
    "\xA7;13.12.2026;14:05:06;/rec/run_11.csv;V106.12.11.0;Unit, 7;Quelmar;Service;Quelmar Service;\r\n"
    "[DATA];\r\n"
    "Date|Time;Error;TimeStep;TIntern [\xB0""C];TProzess [\xB0""C];Sollwert [\xB0""C];HT;TC [\xB0""C];T1;T0;V;"
    "Heizung [%];F [%];I;TU [\xB0""C];TX0;TX1;AIF_In [%];AIF_Out;PoKo;ECS;Drehzahl;Druck [mbar];\r\n"
    "46000,5;Neue Datenaufzeichnung!;5;20,5;1,5;40;0;0,1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
    "46000,75;Timeout!;5;1234567,892;0;40;0;2,25;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
    "[PROTOCOL];\r\n13.12.2026 14:00:00 connected;\r\n;\r\na,b;\r\n\xA7;\r\n"
    "[MEMO];\r\nfirst;\r\n(null);\r\nx$ySz;\r\n\xA7;\r\n"
    "[INFO];\r\nInfo;\r\nSeriennummer: ;\r\n12345;\r\n\xA7;\r\n"
    "$;\r\n";

TEST(CsvRecordingWriter, WritesTheGoldenFile)
{
    CsvRecordingWriter writer;
    const QByteArray bytes = writer.Build(SampleWindow());
    // The bytes are printed on failure to show where they differ.
    EXPECT_EQ(bytes, kGolden) << bytes.toStdString();
}

TEST(CsvRecordingWriter, PythonCsvModuleReadsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run_11.csv");
    CsvRecordingWriter writer;
    QString error;
    ASSERT_TRUE(SaveRecordingFile(path, writer.Build(SampleWindow()), &error)) << error.toStdString();

    // Read as cp1252 with ";" as delimiter, as the file is written.
    const char* script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // 21 rows: header, [DATA], titles, two data rows, then protocol, memo and info with five rows
    // each, and the "$" row.
    ASSERT_EQ(rows.size(), 21);
    const QJsonArray header = rows[0].toArray();
    EXPECT_EQ(header[0].toString(), QStringLiteral("\u00A7"));
    EXPECT_EQ(header[5].toString(), QStringLiteral("Unit, 7"));
    const QJsonArray titles = rows[2].toArray();
    ASSERT_EQ(titles.size(), 24);  // 23 fields and the empty one behind the last ";"
    EXPECT_EQ(titles[3].toString(), QStringLiteral("TIntern [\u00B0C]"));
    EXPECT_EQ(titles[22].toString(), QStringLiteral("Druck [mbar]"));
    // Rows 3 and 4 are the data rows; the ";" after the last value gives an empty 24th field.
    for (int r : {3, 4}) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), 24);
        EXPECT_EQ(row[23].toString(), QString());
    }
    // The value 1234567.8915 comes back with a comma and rounded to 1234567,892.
    EXPECT_EQ(rows[4].toArray()[3].toString(), QStringLiteral("1234567,892"));
    EXPECT_EQ(rows[20].toArray()[0].toString(), QStringLiteral("$"));
}

TEST(CsvRecordingWriter, ErrorFieldFromTheMarksOfSeriesZeroAndTwo)
{
    struct Case {
        const char* first;
        const char* third;
        const char* written;
    } cases[] = {
        {"", "", "0"},
        {"Neue Datenaufzeichnung!", "", "Neue Datenaufzeichnung!"},
        {"", "Timeout!", "Timeout!"},
        {"Neue Datenaufzeichnung!", "Timeout!", "Timeout!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Series index 2 here has tag 100, so the marks are picked by position, not tag; the cases
        // show series 2's mark wins and no mark writes "0".
        std::vector<RecordingSeries> series = {Series(1, {1}, {QString::fromUtf8(c.first)}), Series(3, {1}),
                                               Series(100, {1}, {QString::fromUtf8(c.third)})};
        EXPECT_EQ(CsvRecordingWriter::ErrorField(series, 0), QString::fromUtf8(c.written));
    }
}

TEST(CsvRecordingWriter, ColumnsFiveToEightFollowTheSpecialIds)
{
    // One series per candidate id, each with its id as value.
    std::vector<RecordingSeries> series;
    // Each flag swaps one column; the flags run 23, 33, 43, 303 while the columns hold 21/23,
    // 41/43, 31/33, 301/303, so the 33 flag changes column 7 and the 43 flag column 6.
    for (int id : {21, 23, 41, 43, 31, 33, 301, 303})
        series.push_back(Series(id, {double(id)}));
    struct Case {
        std::array<bool, 4> special;  // 23, 33, 43, 303
        const char* columns5to8;
    } cases[] = {
        {{false, false, false, false}, "21;41;31;301;"},
        {{true, false, false, false}, "23;41;31;301;"},
        {{false, true, false, false}, "21;41;33;301;"},
        {{false, false, true, false}, "21;43;31;301;"},
        {{false, false, false, true}, "21;41;31;303;"},
        {{true, true, true, true}, "23;43;33;303;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns5to8);
        CsvRecordingWriter writer;
        writer.ResetCsvColumnIds(c.special);
        writer.MapCsvColumns(series);
        const QList<QByteArray> fields = writer.WriteCsvValues(series, 0).split(';');
        // 20 values plus the empty field after the trailing ";"; mid(4, 4) takes columns 5 to 8.
        ASSERT_EQ(fields.size(), 21);
        EXPECT_EQ(fields.mid(4, 4).join(';') + ';', QByteArray(c.columns5to8));
    }
}

TEST(CsvRecordingWriter, ColumnsWithoutSeriesAndRowsWithoutValuesWriteZero)
{
    // No series of channel 100; the series of channel 3 has one point less.
    std::vector<RecordingSeries> series = {Series(1, {1.5, 2.5}), Series(3, {7})};
    CsvRecordingWriter writer;
    writer.ResetCsvColumnIds({});
    writer.MapCsvColumns(series);
    // Tag 3 fills the second column; the missing tag 100 and every other column write 0.
    EXPECT_EQ(writer.WriteCsvValues(series, 0), QByteArray("1,5;7;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;"));
    // The tag 3 series has no point 1, so its column writes 0.
    EXPECT_EQ(writer.WriteCsvValues(series, 1), QByteArray("2,5;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;"));
    // The first series with the id fills the column.
    series.push_back(Series(1, {99, 99}));
    writer.ResetCsvColumnIds({});
    writer.MapCsvColumns(series);
    // The added tag 1 series comes later and does not take the column.
    EXPECT_TRUE(writer.WriteCsvValues(series, 0).startsWith("1,5;"));
}

TEST(CsvRecordingWriter, WindowsWithoutPointsOrWithFewSeries)
{
    CsvRecordingWriter writer;
    CsvRecordingSource empty = SampleWindow();
    for (auto& s : empty.Series) {
        s.X.clear();
        s.Y.clear();
        s.Labels.clear();
    }
    const QByteArray noRows = writer.Build(empty);
    const int dataAt = kGolden.indexOf("46000,5;");
    const int protocolAt = kGolden.indexOf("[PROTOCOL]");
    // Without points, the file equals the golden one with its two data rows cut out.
    EXPECT_EQ(noRows, kGolden.left(dataAt) + kGolden.mid(protocolAt));

    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        CsvRecordingSource few = SampleWindow();
        few.Series.resize(count);
        const QByteArray bytes = writer.Build(few);
        // Even with no series the file still ends with the "$" line.
        EXPECT_TRUE(bytes.endsWith("$;\r\n"));
        if (count > 0) {
            EXPECT_TRUE(bytes.contains("\r\n46000,5;Neue Datenaufzeichnung!;5;20,5;"));
        }
    }
}

TEST(CsvRecordingWriter, SaveReplacesTheFileOrKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run_11.csv");
    QString error;
    bool created = false;
    ASSERT_TRUE(SaveRecordingFile(path, "first", &error, &created));
    // created is true only when the file did not exist before.
    EXPECT_TRUE(created);
    ASSERT_TRUE(SaveRecordingFile(path, "second", &error));
    EXPECT_EQ(ReadBytes(path), QByteArray("second"));
    // Replacing leaves one file in the folder, the new one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"run_11.csv"});  // no leftovers

    // A missing folder fails without creating anything and gives a reason.
    EXPECT_FALSE(SaveRecordingFile(dir.filePath("missing/run_11.csv"), "x", &error, &created));
    EXPECT_FALSE(created);
    EXPECT_FALSE(error.isEmpty());

    // A folder that cannot be written: the old file stays whole.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Checked first, as the folder can stay writable despite the permissions, e.g. for a
    // privileged user; then the case is skipped.
    if (!QFileInfo(dir.path()).isWritable()) {
        EXPECT_FALSE(SaveRecordingFile(path, "third", &error));
        EXPECT_EQ(ReadBytes(path), QByteArray("second"));
    }
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(CsvRecordingWriter, TheReaderReadsWhatTheWriterWrites)
{
    CsvRecordingSource src;
    QTemporaryDir dir;
    src.FilePath = dir.filePath("rt_11.csv");
    src.UpdateSeconds = 3;
    for (int tag : {1, 3, 100}) {
        RecordingSeries s;
        s.Tag = tag;
        for (int i = 0; i < 100; ++i) {
            s.X.push_back(46000 + i / 86400.0);
            // Values in the thousands with fractions check that no digit grouping appears in the
            // file.
            s.Y.push_back(tag * 1000.0 + i * 0.125);  // thousands: no grouping may creep in
        }
        s.Labels[10] = QStringLiteral("Neue Datenaufzeichnung!");
        s.Labels[20] = QStringLiteral("Timeout!");
        src.Series.push_back(s);
    }
    src.Memo = {"one", "", "three"};
    src.Info = {"Info", "Seriennummer: ", "777"};
    CsvRecordingWriter writer;
    ASSERT_TRUE(tavo::test::WriteBytes(src.FilePath, writer.Build(src)));
    // The reader is given 40 series, as a view window's graph has.
    const tavo::CsvRecording r = tavo::CsvRecordingReader(40).Read(src.FilePath);
    ASSERT_EQ(r.status, tavo::CsvRecording::Status::Read);
    EXPECT_EQ(r.FileSeriesCount, 20);
    ASSERT_EQ(r.X.size(), 100u);
    EXPECT_EQ(r.UpdateSeconds, 3);
    EXPECT_EQ(r.Labels[10], QStringLiteral("Neue Datenaufzeichnung!"));
    EXPECT_EQ(r.Labels[20], QStringLiteral("Timeout!"));
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(r.X[i], src.Series[0].X[i], 1e-9);
        // Tags 1, 3 and 100 land in the reader's series 0, 1 and 2; series 3 has no source and
        // reads 0.
        EXPECT_DOUBLE_EQ(r.Y[0][i], src.Series[0].Y[i]);   // TIntern
        EXPECT_DOUBLE_EQ(r.Y[1][i], src.Series[1].Y[i]);   // TProzess
        EXPECT_DOUBLE_EQ(r.Y[2][i], src.Series[2].Y[i]);   // Sollwert
        EXPECT_EQ(r.Y[3][i], 0);
    }
    EXPECT_EQ(r.Memo, (QStringList{"one", "", "three"}));
    // The last title entry is built from the Info section's serial number line.
    EXPECT_EQ(r.GraphTitle(tavo::test::NumberTexts()).last(), QStringLiteral("T199:777"));
}

// What the writer writes ends soundly for either program's reading, with
// its sections and without them (the file cut after its last row): values
// and times of every form it writes, marks, no points at all.
TEST(CsvRecordingWriter, WrittenFilesHaveNoDamagedRow)
{
    auto window = [](std::vector<double> x, std::vector<double> y) {
        CsvRecordingSource src;
        src.UpdateSeconds = 2;
        // Marks sit on points 0 and 2; a given x replaces the default spacing.
        RecordingSeries s = Series(1, y, {QStringLiteral("Neue Datenaufzeichnung!"), QString(), QStringLiteral("Timeout!")});
        if (!x.empty())
            s.X = std::move(x);
        src.Series = {s, Series(3, y), Series(100, y)};
        src.Protocol = {QStringLiteral("connected")};
        return src;
    };
    const struct {
        const char* what;
        CsvRecordingSource source;
    } cases[] = {
        {"negative, fractional and large values", window({}, {-0.5, -1234.5678, 123456789012.25, -0.0004})},
        {"times written with an exponent", window({1e-5, 2.5e-5, -3e-7}, {1, 2, 3})},
        {"no points", window({}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The values of series 0 must read back fully, with no damaged last row.
        tavo::test::ExpectReadToTheEnd(CsvRecordingWriter().Build(c.source), c.source.Series[0].Y);
    }
}

// A mark with a "[" reads back as a mark, with the rows after it, however
// the "[" stands in it; from series 0 as from series 2.
TEST(CsvRecordingWriter, MarksWithBracketsReadBack)
{
    for (const auto& c : tavo::test::kMarksWithBrackets) {
        for (const size_t marked : {size_t(0), size_t(2)}) {
            SCOPED_TRACE(std::string(c.mark) + ", series " + std::to_string(marked));
            CsvRecordingSource src;
            src.UpdateSeconds = 2;
            src.Series = {Series(1, {1, 2, 3}), Series(3, {1, 2, 3}), Series(100, {1, 2, 3})};
            src.Series[marked].Labels[1] = QString::fromUtf8(c.mark);
            // The rows without the mark read back as "0".
            tavo::test::ExpectReadToTheEnd(CsvRecordingWriter().Build(src), {1, 2, 3},
                                           {"0", QString::fromUtf8(c.readBack), "0"});
        }
    }
    // Marks read from a file written elsewhere, saved again.
    const std::vector<QString> marks = tavo::test::MarksReadFromElsewhere();
    ASSERT_FALSE(marks.empty());
    const std::vector<double> y(marks.size(), 1);
    CsvRecordingSource src;
    src.UpdateSeconds = 2;
    src.Series = {Series(1, y, marks), Series(3, y), Series(100, y)};
    // Marks read from a file written elsewhere must read back as they were after being written
    // again.
    tavo::test::ExpectReadToTheEnd(CsvRecordingWriter().Build(src), y, marks);
}

}  // namespace
}  // namespace tavoservice

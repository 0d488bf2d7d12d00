// TavoLight's recording files without windows: the .csv recording as the
// writer builds it and the shared reader reads it back, the .xlu reader,
// Labels.txt and the axis alignment.

#include "tavolight/AxisAlignment.h"
#include "tavolight/LabelsFile.h"
#include "tavolight/LightCsvWriter.h"
#include "tavolight/XluFile.h"

#include "recording/CsvRecordingReader.h"
#include "recording/tests/CsvReadingTesting.h"

#include "platform/DateTime.h"
#include "platform/TextSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace tavolight;

namespace {

// "T<number>:" for every text number.
class NumberTexts : public tavo::TextSource {
public:
    // GraphTitle and TranslateCsvLabel results below are compared against this form, so
    // "T308:run_11.csv" reads as text 308 followed by the file name, and "T178:" is text 178 with
    // nothing after it.
    QString Text(int number) const override { return QStringLiteral("T%1:").arg(number); }
};

// True only when the file opened and every byte went out. Callers ASSERT on it so that a short or
// failed write stops the test before a reader sees a partial file.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Times start at day 45000.5 and step one second (1/86400 of a day) per point, so two points give
// 45000.5 and 45000.5000115741. Labels may be shorter than y, as in the sample's setpoint series.
LightCsvSeries series(int tag, const char* title, int colour, bool right, std::vector<double> y,
                      std::vector<QString> labels = {})
{
    LightCsvSeries s;
    s.Tag = tag;
    s.Title = QString::fromUtf8(title);
    s.Colour = colour;
    s.RightAxis = right;
    // X is sized from y before y is moved into s.Y; after the move y's size can no longer be
    // relied on.
    for (size_t k = 0; k < y.size(); ++k)
        s.X.push_back(45000.5 + double(k) / 86400.0);
    s.Y = std::move(y);
    s.Labels = std::move(labels);
    return s;
}

// Three temperatures and the heater, written on 02.03.2023 at 14:05:06.
LightCsvSource sample()
{
    LightCsvSource source;
    source.FilePath = QStringLiteral("/data/run_11.csv");
    // The header row writes this as 02.03.2023;14:05:06.
    source.WrittenAt = tavo::ToDays(QDateTime(QDate(2023, 3, 2), QTime(14, 5, 6)));
    source.Version = QStringLiteral("TL1.4.4");
    // The ';' inside this text comes out as ',' in the header ("Unit, 7"), so it cannot split the
    // field.
    source.DeviceText = QStringLiteral("Unit; 7");
    source.OwnerText = QStringLiteral("TavoLight recorder");
    source.TimeStep = 5;
    // 1234.5678 is written and read back as 1234,568; "Timeout!" marks the second row.
    source.Series.push_back(series(1, "TIntern [°C]", 0x008000, false, {1234.5678, -0.5}, {"", "Timeout!"}));
    source.Series.push_back(series(1, "TProzess[°C]", 0x0000FF, false, {20, 20.125}));
    // Its one label marks row 0 and wins that row's Error field over TIntern's empty label.
    source.Series.push_back(series(1, "Sollwert [°C]", 0xFF0000, false, {20, 21}, {"Neue Datenaufzeichnung!"}));
    // Tag 0 leaves this series out of the titles, colour, axis and data columns, so the file has
    // four series, not five.
    source.Series.push_back(series(0, "HT", 0x408000, true, {1, 1}));           // not recorded
    // With one value for two rows, the second row carries 0 in its column.
    source.Series.push_back(series(1, "Heizung [%]", 0x8000FF, true, {55.5}));  // one point short
    // The empty protocol line is written as ";" and is dropped again on reading.
    source.Protocol = {QStringLiteral("02.03.2023 14:00:00 start"), QString()};
    // The empty memo line is written as "(null)" and reads back as an empty string; "; 200 §"
    // becomes ", 200 S", which keeps the section-end byte out of the text.
    source.Memo = {QStringLiteral("Subject: glass reactor"), QString(), QStringLiteral("Mixer; 200 §")};
    source.Info = {QStringLiteral("File name:"), QStringLiteral("Serial number: "), QStringLiteral("12345")};
    return source;
}

}  // namespace

TEST(LightCsvWriter, GoldenBytes)
{
    // cp1252 bytes: the degree sign is the single byte \xB0. Rows end in ";\r\n", each section
    // ends in a section-sign row and the file ends in "$;". The second time keeps ten decimals
    // (45000,5000115741), while values are cut to 1234,568.
    const QByteArray expected =
        "$;02.03.2023;14:05:06;/data/run_11.csv;TL1.4.4;Unit, 7;;;TavoLight recorder;\r\n"
        "[DATA];\r\n"
        "Date|Time;Error;TimeStep;TIntern [\xB0" "C];TProzess[\xB0" "C];Sollwert [\xB0" "C];Heizung [%];\r\n"
        "008000;0000FF;FF0000;8000FF;\r\n"
        "L;L;L;R;\r\n"
        "45000,5;Neue Datenaufzeichnung!;5;1234,568;20;20;55,5;\r\n"
        "45000,5000115741;Timeout!;5;-0,5;20,125;21;0;\r\n"
        "[PROTOCOL];\r\n"
        "02.03.2023 14:00:00 start;\r\n"
        ";\r\n"
        "\xA7;\r\n"
        "[MEMO];\r\n"
        "Subject: glass reactor;\r\n"
        "(null);\r\n"
        "Mixer, 200 S;\r\n"
        "\xA7;\r\n"
        "[INFO];\r\n"
        "File name:;\r\n"
        "Serial number: ;\r\n"
        "12345;\r\n"
        "\xA7;\r\n"
        "$;\r\n";
    EXPECT_EQ(BuildLightCsv(sample()), expected);
}

// Each row's Error field is the label of the latest series that has a non-empty one, otherwise
// "0". Row 1 has only "A0". Row 3 has both "A0" and "C2" and gets "C2". An empty series list gives
// "0".
TEST(LightCsvWriter, ErrorFieldPrefersTheSetpointsMark)
{
    const std::vector<LightCsvSeries> s = {series(1, "a", 0, false, {1, 1, 1, 1}, {"", "A0", "", "A0"}),
                                           series(1, "b", 0, false, {1, 1, 1, 1}),
                                           series(1, "c", 0, false, {1, 1, 1, 1}, {"", "", "C2", "C2"})};
    EXPECT_EQ(LightCsvErrorField(s, 0), QStringLiteral("0"));
    EXPECT_EQ(LightCsvErrorField(s, 1), QStringLiteral("A0"));
    EXPECT_EQ(LightCsvErrorField(s, 2), QStringLiteral("C2"));
    EXPECT_EQ(LightCsvErrorField(s, 3), QStringLiteral("C2"));
    EXPECT_EQ(LightCsvErrorField({}, 0), QStringLiteral("0"));
}

// Checks that an independent CSV reader splits the file the same way, with cp1252 and ';' as
// delimiter. Fails rather than skips where python3 cannot be started.
TEST(LightCsvWriter, PythonsCsvModuleReadsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run_11.csv"));
    ASSERT_TRUE(writeBytes(path, BuildLightCsv(sample())));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),delimiter=';'))\n"
                                 "print(len(rows));print('|'.join(rows[2]));print('|'.join(rows[5]));print(rows[-1])"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    // 22 rows: five header and format rows, two data rows, then the protocol (4), memo (5) and
    // info (5) sections, and the final "$;" row.
    EXPECT_EQ(out.value(0), QStringLiteral("22"));
    EXPECT_EQ(out.value(1), QStringLiteral("Date|Time|Error|TimeStep|TIntern [°C]|TProzess[°C]|Sollwert [°C]|Heizung [%]|"));
    EXPECT_EQ(out.value(2), QStringLiteral("45000,5|Neue Datenaufzeichnung!|5|1234,568|20|20|55,5|"));
    EXPECT_EQ(out.value(3), QStringLiteral("['$', '']"));
}

TEST(LightCsvRecording, WrittenFileReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run_11.csv"));
    ASSERT_TRUE(writeBytes(path, BuildLightCsv(sample())));
    // 24 is the most series the reader keeps; the 27-column case in ReaderTable is cut to 24 and
    // sets Clamped.
    tavo::CsvRecordingReader reader(24);
    reader.SetTimeAsNumber(true);
    const tavo::CsvRecording r = reader.Read(path);
    ASSERT_EQ(r.status, tavo::CsvRecording::Status::Read);
    EXPECT_EQ(r.Marker, '$');
    EXPECT_EQ(r.CsvFileName, QStringLiteral("run_11.csv"));
    EXPECT_EQ(r.CsvFileDate, QStringLiteral("02.03.2023"));
    EXPECT_EQ(r.Titles, (QStringList{"TIntern [°C]", "TProzess[°C]", "Sollwert [°C]", "Heizung [%]"}));
    EXPECT_EQ(r.Colours, (std::vector<quint32>{0x008000, 0x0000FF, 0xFF0000, 0x8000FF}));
    EXPECT_EQ(r.RightAxis, (std::vector<bool>{false, false, false, true}));
    // Four, not five: the tag-0 series was never written.
    EXPECT_EQ(r.FileSeriesCount, 4);
    ASSERT_EQ(r.X.size(), size_t(2));
    EXPECT_DOUBLE_EQ(r.X[0], 45000.5);
    EXPECT_NEAR(r.X[1], 45000.5 + 1.0 / 86400.0, 1e-9);
    EXPECT_EQ(r.Labels, (std::vector<QString>{"Neue Datenaufzeichnung!", "Timeout!"}));
    EXPECT_EQ(r.Y[0], (std::vector<double>{1234.568, -0.5}));
    EXPECT_EQ(r.Y[1], (std::vector<double>{20, 20.125}));
    // Heizung is the fourth column in the file, so Y[3]; its second value is the 0 the writer
    // filled in.
    EXPECT_EQ(r.Y[3], (std::vector<double>{55.5, 0}));
    EXPECT_EQ(r.UpdateSeconds, 5);
    // An empty protocol line is dropped; an empty memo line comes back empty.
    EXPECT_EQ(r.Protocol, QStringList{"02.03.2023 14:00:00 start"});
    EXPECT_EQ(r.Memo, (QStringList{"Subject: glass reactor", "", "Mixer, 200 S"}));
    EXPECT_EQ(r.Info, (QStringList{"File name:", "Serial number: ", "12345"}));
    // File name (text 308), file date (text 310) and the serial number 12345 from the Info section
    // (text 199).
    EXPECT_EQ(r.GraphTitle(NumberTexts()),
              (QStringList{"T308:run_11.csv", "T310:02.03.2023", "T199:12345"}));
}

// What the writer writes ends soundly for either program's reading, with
// its sections and without them (the file cut after its last row): values
// and times of every form it writes, marks, no points at all.
TEST(LightCsvRecording, WrittenFilesHaveNoDamagedRow)
{
    // Gives every series the same y. Given x replaces X outright. Without it, resize keeps the
    // sample's existing times, pads new points with 45000.5, or cuts X back to y's length (empty
    // for "no points"). Labels stay as in the sample.
    auto recording = [](std::vector<double> x, std::vector<double> y) {
        LightCsvSource source = sample();
        for (LightCsvSeries& s : source.Series) {
            s.Y = y;
            if (!x.empty())
                s.X = x;
            else
                s.X.resize(y.size(), 45000.5);
        }
        return source;
    };
    const struct {
        const char* what;
        LightCsvSource source;
    } cases[] = {
        {"the sample", sample()},
        {"negative, fractional and large values", recording({}, {-0.5, -1234.5678, 123456789012.25, -0.0004})},
        {"times written with an exponent", recording({1e-5, 2.5e-5, -3e-7}, {1, 2, 3})},
        {"no points", recording({}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first series's values are passed as the expected result, since all series hold
        // the same y.
        tavo::test::ExpectReadToTheEnd(BuildLightCsv(c.source), c.source.Series[0].Y);
    }
}

// A mark with a "[" reads back as a mark, with the rows after it, however
// the "[" stands in it.
TEST(LightCsvRecording, MarksWithBracketsReadBack)
{
    // Each case pairs a mark with the text expected back after reading. The mark sits on the
    // setpoint series in row 1 only, so rows 0 and 2 read back as "0".
    for (const auto& c : tavo::test::kMarksWithBrackets) {
        SCOPED_TRACE(c.mark);
        LightCsvSource source = sample();
        for (LightCsvSeries& s : source.Series) {
            s.Y = {1, 2, 3};
            s.X = {45000.5, 45000.6, 45000.7};
            s.Labels.clear();
        }
        source.Series[2].Labels = {QString(), QString::fromUtf8(c.mark)};
        tavo::test::ExpectReadToTheEnd(BuildLightCsv(source), {1, 2, 3}, {"0", QString::fromUtf8(c.readBack), "0"});
    }
    // Marks read from a file written elsewhere, saved again.
    const std::vector<QString> marks = tavo::test::MarksReadFromElsewhere();
    ASSERT_FALSE(marks.empty());
    LightCsvSource source = sample();
    // Keeps the three temperature series and drops HT and Heizung. Every row gets its own time,
    // one day apart.
    source.Series.resize(3);
    for (LightCsvSeries& s : source.Series) {
        s.Y.assign(marks.size(), 1);
        s.X.clear();
        for (size_t k = 0; k < marks.size(); ++k)
            s.X.push_back(45000.5 + double(k));
        s.Labels.clear();
    }
    source.Series[2].Labels = marks;
    tavo::test::ExpectReadToTheEnd(BuildLightCsv(source), source.Series[0].Y, marks);
}

namespace {

// One reader case: the raw bytes, the expected status, FileSeriesCount, per-series values with
// gaps removed, labels after TranslateCsvLabel, memo, and whether the column count was clamped.
struct ReaderCase {
    const char* name;
    QByteArray bytes;
    tavo::CsvRecording::Status status;
    int series;
    std::vector<std::vector<double>> y;
    std::vector<QString> labels;
    QStringList memo;
    bool clamped;
};

// The points series i shows, as (x, y): the rows it has a value in.
std::vector<std::pair<double, double>> pointsOf(const tavo::CsvRecording& r, int i)
{
    std::vector<std::pair<double, double>> points;
    for (size_t k = 0; k < r.Y[size_t(i)].size(); ++k)
        if (!std::isnan(r.Y[size_t(i)][k]))
            points.emplace_back(r.X[k], r.Y[size_t(i)][k]);
    return points;
}

std::vector<double> valuesOf(const tavo::CsvRecording& r, int i)
{
    std::vector<double> values;
    for (const auto& p : pointsOf(r, i))
        values.push_back(p.second);
    return values;
}

// Three fixed columns, then S0..S(n-1); titleRow(3) gives
// "Date|Time;Error;TimeStep;S0;S1;S2;\r\n".
QByteArray titleRow(int columns)
{
    QByteArray line = "Date|Time;Error;TimeStep;";
    for (int i = 0; i < columns; ++i)
        line += "S" + QByteArray::number(i) + ';';
    return line + "\r\n";
}

// Every field is followed by ';', as in the writer's rows; used for the colour, axis and data
// rows.
QByteArray repeated(const QByteArray& field, int count)
{
    QByteArray line;
    for (int i = 0; i < count; ++i)
        line += field + ';';
    return line + "\r\n";
}

}  // namespace

TEST(LightCsvRecording, ReaderTable)
{
    const QByteArray head = "$;01.02.2023;10:00:00;x;TL1.4.4;;;;o;\r\n[DATA];\r\n";
    // The '$' flavour carries a colour row and an L/R row after the titles; the section-sign
    // flavour below has neither.
    const QByteArray three = head + titleRow(3) + repeated("008000", 3) + repeated("L", 3);
    const ReaderCase cases[] = {
        {"marks 0 to 3 and another text",
         three + "45000,5;0;5;1;2;3;\r\n45000,6;1;5;1;2;3;\r\n45000,7;2;5;1;2;3;\r\n45000,8;3;5;1;2;3;\r\n"
                 "45000,9;Ende;5;1;2;3;\r\n[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n(null);\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n",
         tavo::CsvRecording::Status::Read, 3, {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}},
         {"", "T178:", "T179:", "T315:", "Ende"}, {""}, false},
        {"an empty field is a gap in its series; the next row is read as it stands",
         three + "45000,5;1;5;20,1;;21,3;\r\n45001;0;5;7;8;9;\r\n$;\r\n", tavo::CsvRecording::Status::Read, 3,
         {{20.1, 7}, {8}, {21.3, 9}}, {"T178:", ""}, {}, false},
        {"a decimal point, and no sections before the end of the file",
         three + "45000.5;0;5;1.5;2,5;3;\r\n", tavo::CsvRecording::Status::Read, 3, {{1.5}, {2.5}, {3}}, {""}, {},
         false},
        {"TavoService's flavour: titles only",
         "\xA7;01.02.2023;10:00:00;x;V;d;m;Service;o;\r\n[DATA];\r\n" + titleRow(2)
             + "45000,5;0;3;4;5;\r\n[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n",
         tavo::CsvRecording::Status::Read, 2, {{4}, {5}}, {""}, {}, false},
        {"27 columns: the first 24 are read, the rows stay aligned",
         head + titleRow(27) + repeated("FF", 27) + repeated("R", 27) + "45000,5;0;5;" + repeated("1", 27)
             + "45000,6;0;5;" + repeated("2", 27) + "$;\r\n",
         tavo::CsvRecording::Status::Read, 24, std::vector<std::vector<double>>(24, {1, 2}), {"", ""}, {}, true},
        {"a first byte that is neither $ nor the section sign", "#;01.02.2023;\r\n",
         tavo::CsvRecording::Status::NotRecording, 0, {}, {}, {}, false},
        {"an empty file", "", tavo::CsvRecording::Status::BadHeader, 0, {}, {}, {}, false},
    };
    QTemporaryDir dir;
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case.csv"));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.FileSeriesCount, c.series);
        EXPECT_EQ(r.Clamped, c.clamped);
        // Status, series count and Clamped are checked for every case; values, labels and memo
        // only when the file was read.
        if (c.status != tavo::CsvRecording::Status::Read)
            continue;
        ASSERT_EQ(r.Y.size(), c.y.size());
        for (size_t i = 0; i < c.y.size(); ++i)
            EXPECT_EQ(valuesOf(r, int(i)), c.y[i]) << i;
        std::vector<QString> labels;
        for (const QString& l : r.Labels)
            labels.push_back(tavo::TranslateCsvLabel(l, NumberTexts()));
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(r.Memo, c.memo);
    }
}

// Empty fields, short and long rows, empty titles: every value stays in
// its column, in both flavours and both ways of reading the time.
TEST(LightCsvRecording, EmptyFieldsAreGapsAndColumnsKeepTheirPlace)
{
    const QByteArray rows =
        "45000,5;1;5;20,1;;21,3;\r\n"      // an empty value
        "45001;0;5;7;8;9;\r\n"
        "45002;0;5;;;\r\n"                 // no values at all
        "45003;0;5;1;2\r\n"                // short, its last field without ";"
        "45004;;;4;5;6;\r\n"               // no mark, no time step
        ";0;5;1;2;3;\r\n"                  // no time: no point
        "\r\n"
        "45005;0;7;1;2;3;4;5;\r\n"         // more fields than columns
        "45006;0;7; ;2;3;\r\n"             // a blank field
        "[PROTOCOL];\r\nend;\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    // The middle title is empty but its column keeps its place; in the expected points it is
    // series 1.
    const QByteArray light = "$;01.02.2023;10:00:00;x;TL1.4.4;;;;o;\r\n[DATA];\r\n"
                             "Date|Time;Error;TimeStep;TIntern;;Sollwert;\r\n008000;0000FF;FF0000;\r\nL;L;R;\r\n";
    const QByteArray service = "\xA7;01.02.2023;10:00:00;x;V;d;m;Service;o;\r\n[DATA];\r\n"
                               "Date|Time;Error;TimeStep;TIntern;;Sollwert;\r\n";
    using Points = std::vector<std::pair<double, double>>;
    const Points first{{45000.5, 20.1}, {45001, 7}, {45003, 1}, {45004, 4}, {45005, 1}};
    const Points second{{45001, 8}, {45003, 2}, {45004, 5}, {45005, 2}, {45006, 2}};
    const Points third{{45000.5, 21.3}, {45001, 9}, {45004, 6}, {45005, 3}, {45006, 3}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gaps.csv"));
    for (const QByteArray& head : {light, service}) {
        for (bool timeAsNumber : {true, false}) {
            // The result must not depend on the header flavour or on SetTimeAsNumber; XError stays
            // empty either way.
            SCOPED_TRACE(std::string(head.startsWith('$') ? "$" : "section sign") + (timeAsNumber ? ", time as number" : ", time as text"));
            ASSERT_TRUE(writeBytes(path, head + rows));
            tavo::CsvRecordingReader reader(24);
            reader.SetTimeAsNumber(timeAsNumber);
            const tavo::CsvRecording r = reader.Read(path);
            ASSERT_EQ(r.status, tavo::CsvRecording::Status::Read);
            EXPECT_EQ(r.Titles, (QStringList{"TIntern", "", "Sollwert"}));
            ASSERT_EQ(r.FileSeriesCount, 3);
            EXPECT_EQ(r.X, (std::vector<double>{45000.5, 45001, 45002, 45003, 45004, 45005, 45006}));
            EXPECT_EQ(r.Labels.size(), r.X.size());
            EXPECT_EQ(tavo::TranslateCsvLabel(r.Labels[0], NumberTexts()), QStringLiteral("T178:"));
            EXPECT_EQ(tavo::TranslateCsvLabel(r.Labels[4], NumberTexts()), QString());
            EXPECT_EQ(pointsOf(r, 0), first);
            EXPECT_EQ(pointsOf(r, 1), second);
            EXPECT_EQ(pointsOf(r, 2), third);
            // The last time step read (7), not the first (5).
            EXPECT_EQ(r.UpdateSeconds, 7);
            EXPECT_EQ(r.Protocol, QStringList{"end"});
            EXPECT_TRUE(r.XError.isEmpty()) << r.XError.toStdString();
        }
    }
}

// ---------------------------------------------------------------- .xlu

TEST(XluFile, HeaderWords)
{
    // Dates in three forms. The month-name form is shown with spaces and without leading zeros
    // ("03/Mar/08" becomes "3 Mar 8"). A bare "C:\" is a Word, not a Path; "(x)" is Ignored.
    const struct { const char* word; XluWordKind kind; const char* shown; } cases[] = {
        {"C:\\data\\run1.xlu", XluWordKind::Path, "C:\\data\\run1.xlu"},
        {"12.03.2008", XluWordKind::Date, "12.03.2008"},
        {"12/Dec/2023", XluWordKind::Date, "12 Dec 2023"},
        {"03/Mar/08", XluWordKind::Date, "3 Mar 8"},
        {"12-03-2008", XluWordKind::Date, "12-03-2008"},
        {"14:35", XluWordKind::Time, "14:35"},
        {"7", XluWordKind::Word, "7"},
        {"1.5", XluWordKind::Word, "1.5"},
        {"Probe", XluWordKind::Word, "Probe"},
        {"Übung", XluWordKind::Word, "Übung"},
        {"(x)", XluWordKind::Ignored, "(x)"},
        {"C:\\", XluWordKind::Word, "C:\\"},
    };
    for (const auto& c : cases) {
        const XluWord w = ClassifyXluWord(QString::fromUtf8(c.word));
        EXPECT_EQ(w.kind, c.kind) << c.word;
        EXPECT_EQ(w.shown, QString::fromUtf8(c.shown)) << c.word;
    }
}

namespace {

// A tab-separated title line: "Zeit" then T1 [C] and on, so titles(16) has 16 columns and 15
// series names.
QByteArray titles(int count, const QByteArray& end = "\n")
{
    QByteArray line = "Zeit";
    for (int i = 1; i < count; ++i)
        line += "\tT" + QByteArray::number(i) + " [C]";
    return line + end;
}

XluAnalysis analyse(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The path given here appears only in the report, as "T161:/tmp/run.xlu".
    return XluReader(buffer).Analyse(QStringLiteral("/tmp/run.xlu"), NumberTexts());
}

}  // namespace

TEST(XluFile, HeaderLineWithAndWithoutDate)
{
    // Path, date and time go to Info under texts 162, 163 and 164; the remaining header words go
    // to Memo.
    const XluAnalysis a = analyse("C:\\data\\run1.xlu 12.03.2008 14:35 Probe run 7\n" + titles(16));
    EXPECT_TRUE(a.Ok);
    EXPECT_EQ(a.Info, (QStringList{"T162:C:\\data\\run1.xlu", "T163:12.03.2008", "T164:14:35"}));
    EXPECT_EQ(a.Memo, (QStringList{"Probe", "run", "7"}));
    EXPECT_TRUE(a.TestData.isEmpty());
    EXPECT_EQ(a.Report.mid(0, 3), (QStringList{"T160:", QString(35, u'-'), "T161:/tmp/run.xlu"}));
    EXPECT_TRUE(a.Report.contains(QStringLiteral("T165:run")));

    // Without a date, the same remaining words go to TestData instead of Memo, and the report
    // lists them under text 166.
    const XluAnalysis b = analyse("C:\\data\\run1.xlu Probe run 7\n" + titles(16));
    EXPECT_TRUE(b.Memo.isEmpty());
    EXPECT_EQ(b.TestData, (QStringList{"Probe", "run", "7"}));
    EXPECT_TRUE(b.Report.contains(QStringLiteral("T166:Probe")));
}

TEST(XluFile, ColumnCounts)
{
    // Ok holds for 15, 16 and 24 columns but not for 17, 99 or above. ColumnCount stops at 100
    // (140 gives 100). Names are columns minus the time column, at most 24.
    const struct { QByteArray line; int count; bool ok; int names; const char* last; } cases[] = {
        {titles(15), 15, true, 14, "T14"},
        {titles(16), 16, true, 15, "T15"},
        {titles(16, "\r\n"), 16, true, 15, "T15"},
        {titles(17), 17, false, 16, "T16"},
        {titles(24), 24, true, 23, "T23"},
        // More titles than the graph has series: only 24 are kept.
        {titles(99), 99, false, 24, "T24"},
        {titles(100), 100, false, 24, "T24"},
        {titles(140), 100, false, 24, "T24"},
        {"\n", 0, false, 0, ""},
    };
    for (const auto& c : cases) {
        const XluAnalysis a = analyse("header\n" + c.line + "1\t2\n");
        EXPECT_EQ(a.ColumnCount, c.count) << c.count;
        EXPECT_EQ(a.Ok, c.ok) << c.count;
        ASSERT_EQ(a.ColumnNames.size(), c.names) << c.count;
        if (c.names > 0) {
            EXPECT_EQ(a.ColumnNames.last(), QString::fromUtf8(c.last));
        }
        // The report carries text 171 exactly when XluColumnCountKnown rejects the count.
        EXPECT_EQ(a.Report.contains(QStringLiteral("T171:")), !XluColumnCountKnown(c.count)) << c.count;
        // From 100 titles on, the report shows the faulty file and its next line.
        if (c.count >= 100) {
            EXPECT_EQ(a.Report.mid(0, 3), (QStringList{"T168:", "T169:", "1\t2"}));
        }
    }
    // For 16 columns the right-axis series are 3, 7, 8, 9, 10 and 14; a count without a layout
    // (17) has none.
    EXPECT_EQ(XluRightAxisSeries(16), (std::vector<int>{3, 7, 8, 9, 10, 14}));
    EXPECT_EQ(XluRightAxisSeries(23), (std::vector<int>{3, 7, 8, 9, 10, 13, 18}));
    EXPECT_TRUE(XluRightAxisSeries(17).empty());
}

TEST(XluFile, Rows)
{
    QBuffer buffer;
    buffer.setData("h\n" + titles(15) + "12.5\t20.1\t20,2\n"
                   "13\t1\t2\t3\t4\t5\t6\t7\t8\t9\t130\t455\t12\t13\t14\n"
                   "14\t1\tx\t3\n"
                   "15,5\r\n"
                   "\n"
                   "16\t1\n");
    buffer.open(QIODevice::ReadOnly);
    // Analyse is called first; it reads the header and title lines, and the first NextRow then
    // starts at the first data row; 15 columns leave 14 series.
    XluReader reader(buffer);
    ASSERT_TRUE(reader.Analyse(QStringLiteral("r.xlu"), NumberTexts()).Ok);
    XluRow row;
    // Missing fields count as 0, also in the columns whose values are
    // converted; columns 11 and 12 that are there are converted.
    ASSERT_TRUE(reader.NextRow(14, row));
    EXPECT_DOUBLE_EQ(row.Time, 12.5);
    ASSERT_EQ(row.Values.size(), size_t(14));
    EXPECT_DOUBLE_EQ(row.Values[0], 20.1);
    EXPECT_DOUBLE_EQ(row.Values[1], 20.2);
    for (int i = 2; i < 14; ++i)
        EXPECT_EQ(row.Values[size_t(i)], 0.0) << i;
    ASSERT_TRUE(reader.NextRow(14, row));
    // 130 and 455 in the file come back as 30 and 45.5.
    EXPECT_DOUBLE_EQ(row.Values[9], 30.0);
    EXPECT_DOUBLE_EQ(row.Values[10], 45.5);
    EXPECT_DOUBLE_EQ(row.Values[13], 14.0);
    // A value that is no number ends its row.
    ASSERT_TRUE(reader.NextRow(14, row));
    // Not padded to 14: the row holds only the value before "x".
    EXPECT_EQ(row.Values, std::vector<double>{1});
    // CR LF reads like LF.
    ASSERT_TRUE(reader.NextRow(14, row));
    EXPECT_DOUBLE_EQ(row.Time, 15.5);
    // An empty line ends the data.
    EXPECT_FALSE(reader.NextRow(14, row));
}

// ---------------------------------------------------------------- Labels.txt

namespace {

// A ';' comment line, the axes header, six axis rows ("-", two German, "-", two English), then the
// series header and seriesRows rows named "row 0" upward.
QByteArray labelsFile(const QByteArray& axesHeader, const QByteArray& seriesHeader, int seriesRows = 50)
{
    QByteArray f = "; site titles\r\n" + axesHeader + "\r\n-\r\nTemp links\r\nLeistung rechts\r\n-\r\n"
                   "Temp left\r\nPower right\r\n" + seriesHeader + "\r\n";
    for (int i = 0; i < seriesRows; ++i)
        f += "row " + QByteArray::number(i) + "\r\n";
    return f;
}

}  // namespace

TEST(LabelsFile, Fixtures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Labels.txt"));
    // A '#' after the axes header's name disables that header, so no axis texts are read and the
    // file is not Complete, even with a valid series header.
    const struct { const char* name; QByteArray bytes; bool axes; bool complete; } cases[] = {
        {"both sections", labelsFile("[AXES LABELS]", "[VALUE SERIES]"), true, true},
        {"headers in lower case", labelsFile("[axes labels]", "  [value series] "), true, true},
        {"a # disables a header", labelsFile("[AXES LABELS]", "#[VALUE SERIES]"), true, false},
        {"a # behind the name too", labelsFile("[AXES LABELS] #", "[VALUE SERIES]"), false, false},
        {"a file that ends inside a section", labelsFile("[AXES LABELS]", "[VALUE SERIES]", 10), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const SeriesLabels l = ReadLabelsFile(path);
        EXPECT_EQ(l.Complete, c.complete);
        // Axes always has 6 entries and Series 50, whatever the file holds; rows not in the file
        // stay empty.
        ASSERT_EQ(l.Axes.size(), 6);
        ASSERT_EQ(l.Series.size(), 50);
        // LeftAxis(0) is the second axis row and RightAxis(1) the last, as the fixture layout
        // shows.
        EXPECT_EQ(l.LeftAxis(0), c.axes ? QStringLiteral("Temp links") : QString());
        EXPECT_EQ(l.RightAxis(1), c.axes ? QStringLiteral("Power right") : QString());
        if (c.complete) {
            EXPECT_EQ(l.Series[1], QStringLiteral("row 1"));
            EXPECT_EQ(l.Series[9], QStringLiteral("row 9"));
            // The 10-row file still counts as complete; row 49 is then empty.
            EXPECT_EQ(l.Series[49], c.bytes.contains("row 49") ? QStringLiteral("row 49") : QString());
        }
    }
    // A file that does not exist is never Complete.
    EXPECT_FALSE(ReadLabelsFile(dir.filePath(QStringLiteral("missing.txt"))).Complete);
}

TEST(LabelsFile, RowsAreTakenAsTheyStand)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Labels.txt"));
    // 600 characters: read as 498, then the remaining 102.
    const QByteArray longRow(600, 'x');
    // A header among a section's rows is a row; a section met again
    // replaces its rows; a long line is read in pieces of 498.
    ASSERT_TRUE(writeBytes(path, "[AXES LABELS]\na0\nold\n[VALUE SERIES]\na3\nold\nold\n"
                                 "[AXES LABELS]\r\n-\r\nTemp\r\n\r\n-\r\n" + longRow + "\r\n"
                                 "[VALUE SERIES]\n-\n   \nL\n"));
    const SeriesLabels l = ReadLabelsFile(path);
    EXPECT_TRUE(l.Complete);
    // The second axes section replaced "a0" and "old". Its empty line is kept as "", and rows are
    // not trimmed.
    EXPECT_EQ(l.Axes.mid(0, 4), (QStringList{"-", "Temp", "", "-"}));
    EXPECT_EQ(l.Axes[4].size(), 498);
    EXPECT_EQ(l.Axes[5].size(), 102);
    // "   " keeps its spaces; entries after the last row are empty.
    EXPECT_EQ(l.Series.mid(0, 4), (QStringList{"-", "   ", "L", ""}));
}

// ---------------------------------------------------------------- axis alignment

TEST(AxisAlignment, Vectors)
{
    auto left = [](std::vector<SeriesSpan> s) { return AlignLeft(s); };
    auto right = [](std::vector<SeriesSpan> s) { return AlignRight(s); };
    // In these cases the margin is 5% of the span. For 20..24 that is 0.2 on each side; a constant
    // value gets ±0.05 on the left and ±1 on the right. Series marked false are ignored. 0.25
    // shows as 0.2 on the left and 2.5 as 2 on the right.
    const struct { const char* name; std::optional<AxisSpan> got; double lower, upper; } cases[] = {
        {"left 20 .. 24", left({{true, 20, 24}}), 19.8, 24.2},
        {"left constant 20", left({{true, 20, 20}}), 19.95, 20.05},
        {"left, series not counted are left out", left({{true, 20, 22}, {false, -50, 90}}), 19.9, 22.1},
        {"left, a margin of 0.25 rounds to 0.2", left({{true, 0, 5}}), -0.2, 5.2},
        {"left, data beyond 330 keeps the start value", left({{true, 400, 500}}), 321.5, 508.5},
        {"right constant 50", right({{true, 50, 50}}), 49, 51},
        {"right 0 .. 100", right({{true, 0, 100}}), -5, 105},
        {"right 0 .. 50: a margin of 2.5 rounds to 2", right({{true, 0, 50}}), -2, 52},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got) << c.name;
        EXPECT_NEAR(c.got->lower, c.lower, 1e-9) << c.name;
        EXPECT_NEAR(c.got->upper, c.upper, 1e-9) << c.name;
    }
    // Without a counted series, or with none at all, there is no axis span.
    EXPECT_FALSE(AlignLeft({{false, 1, 2}}));
    EXPECT_FALSE(AlignRight({}));
}

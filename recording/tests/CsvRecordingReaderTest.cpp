#include "recording/CsvRecordingReader.h"

#include "recording/tests/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavo {
namespace {

using test::NumberTexts;
using test::WriteBytes;

class CsvRecordingReaderTest : public ::testing::Test {
protected:
    // Writes bytes as a file of the given name and reads it back.
    CsvRecording ReadFile(const QByteArray& bytes, int maxSeries = 40,
                          const QString& name = QStringLiteral("run_11.csv"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return CsvRecordingReader(maxSeries).Read(path);
    }

    QTemporaryDir m_dir;
};

// A TavoService file with three value columns, two rows and all sections;
// its header line is shorter than 59 bytes.
const QByteArray kShort =
    "\xA7;13.12.2026;14:05:06;/r.csv;\r\n"
    "[DATA];\r\n"
    "Date|Time;Error;TimeStep;TIntern [\xB0""C];TProzess;Sollwert;\r\n"
    "46000,5;0;5;1.5;2;3;\r\n"
    "46000,75;Timeout!;10;-4,25;5;6;\r\n"
    "[PROTOCOL];\r\nconnected;\r\n;\r\n\xA7;\r\n"
    "[MEMO];\r\nfirst;\r\n(null);\r\nlast;\r\n\xA7;\r\n"
    "[INFO];\r\n(null);\r\nSeriennummer: ;\r\n12345;\r\n\xA7;\r\n"
    "$;\r\n";

TEST_F(CsvRecordingReaderTest, ReadsTavoServiceFlavour)
{
    const CsvRecording r = ReadFile(kShort);
    ASSERT_EQ(r.status, CsvRecording::Status::Read);
    EXPECT_EQ(r.Marker, '\xA7');
    EXPECT_EQ(r.CsvFileName, QStringLiteral("run_11.csv"));
    EXPECT_EQ(r.CsvFileDate, QStringLiteral("13.12.2026"));
    EXPECT_EQ(r.Titles, (QStringList{"TIntern [\u00B0C]", "TProzess", "Sollwert"}));
    EXPECT_EQ(r.FileSeriesCount, 3);
    EXPECT_FALSE(r.Clamped);
    EXPECT_EQ(r.X, (std::vector<double>{46000.5, 46000.75}));
    EXPECT_EQ(r.Labels, (std::vector<QString>{"0", "Timeout!"}));
    EXPECT_EQ(r.UpdateSeconds, 10);
    ASSERT_EQ(r.Y.size(), 3u);
    EXPECT_EQ(r.Y[0], (std::vector<double>{1.5, -4.25}));  // "." in a number field
    EXPECT_EQ(r.Y[2], (std::vector<double>{3, 6}));
    EXPECT_EQ(r.RowsRead(), 2);
    EXPECT_TRUE(r.XError.isEmpty());

    ASSERT_TRUE(r.SectionsRead);
    EXPECT_EQ(r.Protocol, QStringList{"connected"});
    EXPECT_EQ(r.Memo, (QStringList{"first", "", "last"}));  // "(null)" reads back empty
    EXPECT_EQ(r.Info, (QStringList{"(null)", "Seriennummer: ", "12345"}));
    EXPECT_EQ(r.GraphTitle(NumberTexts()),
              (QStringList{"T308:run_11.csv", "T310:13.12.2026", "T199:12345"}));
}

TEST_F(CsvRecordingReaderTest, TavoLightReadsANullInformationLineAsEmpty)
{
    const QString path = m_dir.filePath(QStringLiteral("run_11.csv"));
    ASSERT_TRUE(WriteBytes(path, kShort));
    CsvRecordingReader reader;
    reader.SetInfoNullAsEmpty(true);
    const CsvRecording r = reader.Read(path);
    EXPECT_EQ(r.Memo, (QStringList{"first", "", "last"}));
    EXPECT_EQ(r.Info, (QStringList{"", "Seriennummer: ", "12345"}));
    EXPECT_EQ(r.Protocol, QStringList{"connected"});
}

TEST_F(CsvRecordingReaderTest, ReadsTavoLightFlavour)
{
    const QByteArray light =
        "$;13.12.2026;09:00:00;/home/u/light.csv;V1;\r\n"
        "[DATA];\r\n"
        "Date|Time;Error;TimeStep;TIntern;Setpoint;Pump;\r\n"
        "0000FF;00FF00;FF0000;\r\n"
        "L;R;Left;\r\n"
        "46001;0;3;1;2;3;\r\n"
        "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    const CsvRecording r = ReadFile(light);
    ASSERT_EQ(r.status, CsvRecording::Status::Read);
    EXPECT_EQ(r.Marker, '$');
    EXPECT_EQ(r.CsvFileDate, QStringLiteral("13.12.2026"));
    EXPECT_EQ(r.Titles, (QStringList{"TIntern", "Setpoint", "Pump"}));
    EXPECT_EQ(r.Colours, (std::vector<quint32>{0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_EQ(r.RightAxis, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(r.X, std::vector<double>{46001});
    EXPECT_EQ(r.Y[1], std::vector<double>{2});
    EXPECT_TRUE(r.ColumnsError.isEmpty());
    EXPECT_TRUE(r.SectionsRead);
}

TEST_F(CsvRecordingReaderTest, FilesThatAreNotRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        CsvRecording::Status status;
    } cases[] = {
        {"run.qlm", kShort, CsvRecording::Status::NotCsv},
        {"run.txt", kShort, CsvRecording::Status::NotCsv},
        {"empty.csv", "", CsvRecording::Status::BadHeader},
        {"other.csv", "Date;Time;Value\r\n1;2;3\r\n", CsvRecording::Status::NotRecording},
        {"UPPER.CSV", kShort, CsvRecording::Status::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFile(c.bytes, 40, QString::fromLatin1(c.name)).status, c.status);
    }
    EXPECT_EQ(CsvRecordingReader().Read(m_dir.filePath("missing.csv")).status,
              CsvRecording::Status::CannotOpen);
}

// A name that is no regular file cannot be read, and says so at once: a
// pipe would wait for a writer, a device give endless or no data.
TEST_F(CsvRecordingReaderTest, NamesThatAreNoRegularFileCannotBeOpened)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath("fifo.csv")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(m_dir.filePath("fifo.csv"), m_dir.filePath("fifo-link.csv")));
    ASSERT_TRUE(QDir().mkdir(m_dir.filePath("folder.csv")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath("zero.csv")));
    for (const char* name : {"fifo.csv", "fifo-link.csv", "folder.csv", "zero.csv"}) {
        SCOPED_TRACE(name);
        const CsvRecording r = CsvRecordingReader().Read(m_dir.filePath(QString::fromLatin1(name)));
        EXPECT_EQ(r.status, CsvRecording::Status::CannotOpen);
        EXPECT_EQ(r.CsvFileName, QString::fromLatin1(name));
    }
}

TEST_F(CsvRecordingReaderTest, DataEndings)
{
    const QByteArray head =
        "\xA7;13.12.2026;14:05:06;/r.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;B;\r\n";
    struct Case {
        const char* what;
        QByteArray rows;
        size_t xCount;
        size_t aPoints, bPoints;
        bool sections;
        bool xError;
    } cases[] = {
        {"no data rows", "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n", 0, 0, 0, true, false},
        {"no sections", "1;0;5;1;2;\r\n2;0;5;3;4;\r\n", 2, 2, 2, false, false},
        {"cut inside a row", "1;0;5;1;2;\r\n2;0;5;3", 2, 1, 1, false, false},  // "3" may be cut
        {"only the column lines", "", 0, 0, 0, false, false},
        {"$ ends the data", "1;0;5;1;2;\r\n$;\r\n", 1, 1, 1, false, false},
        {"x is no number", "1;0;5;1;2;\r\nabc;0;5;3;4;\r\n", 1, 1, 1, false, true},
        {"x with a point", "1;0;5;1;2;\r\n2.5;0;5;3;4;\r\n", 1, 1, 1, false, true},
        {"value is no number", "1;0;5;1;2;\r\n2;0;5;x;4;\r\n", 2, 1, 1, true, false},
        {"overlong value", "1;0;5;" + QByteArray(300, '1') + ";2;\r\n", 1, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvRecording r = ReadFile(head + c.rows);
        ASSERT_EQ(r.status, CsvRecording::Status::Read);
        EXPECT_EQ(r.X.size(), c.xCount);
        EXPECT_EQ(r.Y[0].size(), c.aPoints);
        EXPECT_EQ(r.Y[1].size(), c.bPoints);
        EXPECT_EQ(r.SectionsRead, c.sections);
        EXPECT_EQ(!r.XError.isEmpty(), c.xError) << r.XError.toStdString();
    }
}

// Where the data end: at the start of a row with the sections, the "$"
// line or the file's end, the file is sound; anywhere else the row in which
// they ended is named, and the rows before it are read as they stand. Both
// flavours, read as either program reads them (TavoLight takes the time as
// a number, TavoService as a text).
TEST_F(CsvRecordingReaderTest, DataThatEndInsideARowNameTheRow)
{
    // 96 rows of two values, as both programs write them.
    auto rows = [](int count) {
        QByteArray bytes;
        for (int k = 1; k <= count; ++k)
            bytes += QByteArray::number(46000 + k) + ",5;0;5;-" + QByteArray::number(k) + ",25;" + QByteArray::number(k)
                     + ";\r\n";
        return bytes;
    };
    const QByteArray table = rows(96);
    const QByteArray sections = "[PROTOCOL];\r\nconnected;\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    // Row 4 with its first value changed.
    QByteArray badValue = table;
    badValue.replace("46004,5;0;5;-4,25;", "46004,5;0;5;-4x25;");
    QByteArray dollarInRow = table;
    dollarInRow.replace("46004,5;0;5;-4,25;", "46004,5;0;5;$4,25;");
    QByteArray badTime = table;
    badTime.replace("46004,5;0;5;", "46004:5;0;5;");
    QByteArray bracketMark = table;
    bracketMark.replace("46004,5;0;5;", "46004,5;[x];5;");
    QByteArray emptyField = table;  // an empty field is a gap, no damage
    emptyField.replace("46004,5;0;5;-4,25;", "46004,5;0;5;;");
    QByteArray shortRow = table;  // so is a row that ends early
    shortRow.replace("-4,25;4;\r\n", "-4,25;\r\n");
    const QByteArray lastRow = "46096,5;0;5;-96,25;96;\r\n";
    const QByteArray beforeLast = table.left(table.size() - lastRow.size());

    struct Case {
        const char* what;
        QByteArray rows;
        int damagedRow;
        size_t xCount;  // rows with a time read
        int rowsRead;   // as the reader counts them
    } cases[] = {
        {"sections after the last row", table + sections, 0, 96, 96},
        {"no sections", table, 0, 96, 96},
        {"the $ line after the last row", table + "$;\r\n", 0, 96, 96},
        {"no rows, sections", sections, 0, 0, 0},
        {"no rows, no sections", "", 0, 0, 0},
        {"cut right after a row's line end", beforeLast, 0, 95, 95},
        {"cut after the last field's ;", table.left(table.size() - 2), 0, 96, 96},
        {"cut between CR and LF", table.left(table.size() - 1), 0, 96, 96},
        {"a blank line at the end", table + "  \r\n", 0, 96, 96},
        {"an empty field", emptyField + sections, 0, 96, 96},
        {"a short row", shortRow + sections, 0, 96, 96},
        {"value no number in row 4 of 96", badValue + sections, 4, 4, 3},
        {"time no number in row 4", badTime + sections, 4, 3, 3},
        {"$ inside row 4", dollarInRow + sections, 4, 4, 3},
        {"[ as the mark of row 4", bracketMark + sections, 4, 3, 3},
        {"cut inside a row", beforeLast + "46096,5;0;5;-96,25;", 96, 96, 95},
        // A value, a time step or a mark that runs into the file's end may
        // have lost its last digits: the row ends before it.
        {"cut inside the last value", beforeLast + "46096,5;0;5;-96,25;9", 96, 96, 95},
        {"cut right after the last value", beforeLast + "46096,5;0;5;-96,25;96", 96, 96, 95},
        {"cut inside the first value", beforeLast + "46096,5;0;5;-96,2", 96, 96, 95},
        {"cut inside a value's blanks", beforeLast + "46096,5;0;5;-96,25;  ", 96, 96, 95},
        {"cut inside the time step", beforeLast + "46096,5;0;1", 96, 95, 95},
        {"cut after the time step", beforeLast + "46096,5;0;5;", 96, 96, 95},
        {"cut inside the mark", beforeLast + "46096,5;Time", 96, 95, 95},
        {"cut inside the time", beforeLast + "4609", 96, 95, 95},
        {"cut inside a row without a time", table + ";0;5;1", 97, 96, 96},
    };
    const QByteArray heads[] = {
        "\xA7;13.12.2026;14:05:06;/r.csv;V1;;Quelmar;Service;Quelmar Service;\r\n[DATA];\r\n"
        "Date|Time;Error;TimeStep;A;B;\r\n",
        "$;13.12.2026;09:00:00;/r.csv;TL1.4.4;;;;o;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;B;\r\n"
        "0000FF;00FF00;\r\nL;R;\r\n",
    };
    for (const QByteArray& head : heads) {
        for (const bool timeAsNumber : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (head[0] == '$' ? ", $ file" : ", \xA7 file")
                             + (timeAsNumber ? ", time as a number" : ", time as a text"));
                const QString path = m_dir.filePath(QStringLiteral("run_11.csv"));
                ASSERT_TRUE(WriteBytes(path, head + c.rows));
                CsvRecordingReader reader(40);
                reader.SetTimeAsNumber(timeAsNumber);
                const CsvRecording r = reader.Read(path);
                ASSERT_EQ(r.status, CsvRecording::Status::Read);
                EXPECT_EQ(r.DamagedRow, c.damagedRow);
                EXPECT_EQ(r.X.size(), c.xCount);
                EXPECT_EQ(r.RowsRead(), c.rowsRead);
                // The rows before the damaged one as they stand, and no
                // value that was not written so (a gap is none).
                for (size_t k = 0; k < std::min<size_t>(r.X.size(), 3); ++k) {
                    EXPECT_EQ(r.X[k], 46000.5 + double(k + 1));
                    EXPECT_EQ(r.Y[0][k], -double(k + 1) - 0.25);
                }
                for (size_t k = 0; k < r.Y[0].size(); ++k) {
                    if (!std::isnan(r.Y[0][k])) {
                        EXPECT_EQ(r.Y[0][k], -double(k + 1) - 0.25) << "row " << k + 1;
                    }
                }
                for (size_t k = 0; k < r.Y[1].size(); ++k) {
                    if (!std::isnan(r.Y[1][k])) {
                        EXPECT_EQ(r.Y[1][k], double(k + 1)) << "row " << k + 1;
                    }
                }
                EXPECT_EQ(r.UpdateSeconds, r.X.empty() ? 0 : 5);
                if (c.damagedRow == 0) {
                    EXPECT_EQ(r.SectionsRead, c.rows.endsWith(sections));
                }
            }
        }
    }
    // TavoService's reading says what the time was, in the same box.
    const QString path = m_dir.filePath(QStringLiteral("run_11.csv"));
    ASSERT_TRUE(WriteBytes(path, heads[0] + badTime + sections));
    const CsvRecording r = CsvRecordingReader(40).Read(path);
    EXPECT_EQ(r.DamagedRow, 4);
    EXPECT_FALSE(r.XError.isEmpty());
}

// Long files, read through many stretches of rows, where the first row
// makes the guess of the number of rows too small (a long first row: the
// lists grow as they go) or too large (a short one): every row arrives, in
// order, with its mark and values.
TEST_F(CsvRecordingReaderTest, LongFilesWhoseFirstRowMisleads)
{
    constexpr int kRows = 150000;
    for (const bool longFirstRow : {true, false}) {
        SCOPED_TRACE(longFirstRow ? "long first row" : "short first row");
        QByteArray file = "\xA7;13.12.2026;14:05:06;/r.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;B;\r\n";
        file.reserve(kRows * 40);
        for (int k = 0; k < kRows; ++k) {
            // Blanks around numbers, within the fields' 100 bytes.
            const QByteArray pad = k == 0 ? QByteArray(longFirstRow ? 90 : 0, ' ') : QByteArray(longFirstRow ? 0 : 12, ' ');
            file += QByteArray::number(k) + ";" + (k % 1000 == 0 ? "Timeout!" : "0") + ";1;" + pad
                    + QByteArray::number(k % 997) + ",5;" + pad + "-" + QByteArray::number(k) + ";\r\n";
        }
        file += "$;\r\n";
        const CsvRecording r = ReadFile(file);
        ASSERT_EQ(r.status, CsvRecording::Status::Read);
        ASSERT_EQ(r.X.size(), size_t(kRows));
        ASSERT_EQ(r.Labels.size(), size_t(kRows));
        ASSERT_EQ(r.Y.size(), 2u);
        ASSERT_EQ(r.Y[0].size(), size_t(kRows));
        ASSERT_EQ(r.Y[1].size(), size_t(kRows));
        for (int k = 0; k < kRows; ++k) {
            ASSERT_EQ(r.X[size_t(k)], k) << k;
            ASSERT_EQ(r.Labels[size_t(k)], k % 1000 == 0 ? QStringLiteral("Timeout!") : QStringLiteral("0")) << k;
            ASSERT_EQ(r.Y[0][size_t(k)], k % 997 + 0.5) << k;
            ASSERT_EQ(r.Y[1][size_t(k)], -k) << k;
        }
    }
}

TEST_F(CsvRecordingReaderTest, MoreColumnsThanTheGraphHasSeries)
{
    QByteArray file = "\xA7;13.12.2026;14:05:06;/r.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;";
    for (int i = 0; i < 50; ++i)
        file += "S" + QByteArray::number(i) + ";";
    file += "\r\n";
    for (int row = 0; row < 3; ++row) {
        file += QByteArray::number(46000 + row) + ";0;5;";
        for (int i = 0; i < 50; ++i)
            file += QByteArray::number(row * 100 + i) + ";";
        file += "\r\n";
    }
    file += "[PROTOCOL];\r\n\xA7;\r\n$;\r\n";
    const CsvRecording r = ReadFile(file, 40);
    EXPECT_EQ(r.FileColumns, 50);
    EXPECT_EQ(r.FileSeriesCount, 40);
    EXPECT_TRUE(r.Clamped);
    EXPECT_EQ(r.Titles.size(), 40);
    EXPECT_EQ(r.Titles.last(), QStringLiteral("S39"));
    ASSERT_EQ(r.X.size(), 3u);  // the rows stay aligned behind the extra columns
    EXPECT_EQ(r.X[2], 46002);
    EXPECT_EQ(r.Y[39], (std::vector<double>{39, 139, 239}));
    EXPECT_EQ(r.RowsRead(), 3);
}

TEST_F(CsvRecordingReaderTest, LongSectionLinesAndBadColoursAreKept)
{
    const QByteArray longLine(1000, 'm');
    const QByteArray file =
        "$;13.12.2026;09:00:00;/x.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;\r\nZZ;\r\nL;\r\n"
        "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n" + longLine + ";\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    const CsvRecording r = ReadFile(file);
    EXPECT_EQ(r.Memo, QStringList{QString::fromLatin1(longLine)});
    EXPECT_FALSE(r.ColumnsError.isEmpty());
    EXPECT_EQ(r.Colours, std::vector<quint32>{0});
}

// A cut anywhere reads without harm; it names a damaged row exactly when
// it falls inside a data row, after its start and before its last ";".
TEST_F(CsvRecordingReaderTest, EveryCutOfAFileReadsWithoutHarm)
{
    struct Row {
        int number;
        qsizetype start, lastSeparator;
    };
    std::vector<Row> rows;
    for (qsizetype start = kShort.indexOf("46000,5;"); start < kShort.indexOf("[PROTOCOL]");) {
        const qsizetype end = kShort.indexOf('\n', start) + 1;
        rows.push_back({int(rows.size()) + 1, start, kShort.lastIndexOf(';', end)});
        start = end;
    }
    ASSERT_EQ(rows.size(), 2u);
    const QString path = m_dir.filePath(QStringLiteral("cut_11.csv"));
    ASSERT_TRUE(WriteBytes(path, kShort));
    const CsvRecording whole = CsvRecordingReader(40).Read(path);
    for (int size = 0; size <= kShort.size(); ++size) {
        int damaged = 0;
        for (const Row& row : rows)
            if (size > row.start && size <= row.lastSeparator)
                damaged = row.number;
        for (const bool timeAsNumber : {true, false}) {
            SCOPED_TRACE(testing::Message() << size << (timeAsNumber ? " time as a number" : " time as a text"));
            ASSERT_TRUE(WriteBytes(path, kShort.left(size)));
            CsvRecordingReader reader(40);
            reader.SetTimeAsNumber(timeAsNumber);
            const CsvRecording r = reader.Read(path);
            EXPECT_LE(r.X.size(), 2u);
            for (const auto& y : r.Y)
                EXPECT_LE(y.size(), r.X.size());
            EXPECT_EQ(r.DamagedRow, damaged);
            // Only values the whole file holds, where it holds them.
            for (size_t i = 0; i < r.Y.size() && i < whole.Y.size(); ++i) {
                ASSERT_LE(r.Y[i].size(), whole.Y[i].size());
                for (size_t k = 0; k < r.Y[i].size(); ++k)
                    EXPECT_EQ(r.Y[i][k], whole.Y[i][k]) << "series " << i << ", row " << k + 1;
            }
        }
    }
}

TEST(CsvRecordingLabels, MarkCodesOfOlderFiles)
{
    const NumberTexts texts;
    EXPECT_EQ(TranslateCsvLabel("0", texts), QString());
    EXPECT_EQ(TranslateCsvLabel("1", texts), QStringLiteral("T178:"));
    EXPECT_EQ(TranslateCsvLabel("2", texts), QStringLiteral("T179:"));
    EXPECT_EQ(TranslateCsvLabel("3", texts), QStringLiteral("T315:"));
    EXPECT_EQ(TranslateCsvLabel("Timeout!", texts), QStringLiteral("Timeout!"));
}

}  // namespace
}  // namespace tavo

// The quick reading of a field's number gives what the general rules give
// (blanks of both code pages, one decimal comma, "." only in value fields,
// signs, exponents, numbers too large or too small).
TEST(CsvFieldNumber, FollowsTheNumberRules)
{
    struct Case {
        const char* bytes;
        std::optional<double> value;  // value field
        std::optional<double> time;   // time field
    };
    const Case cases[] = {
        {"20,5", 20.5, 20.5},
        {"20.5", 20.5, std::nullopt},
        {" 1,5 ", 1.5, 1.5},
        {"\t7", 7.0, 7.0},
        {"\xA0" "7", 7.0, 7.0},          // no-break space: blank in both
        {"\x85" "7", 7.0, std::nullopt},  // Latin-1 blank, Windows-1252 "..."
        {"+5", 5.0, 5.0},
        {"+-5", std::nullopt, std::nullopt},
        {"-,5", -0.5, -0.5},
        {"5,", 5.0, 5.0},
        {"1e3", 1000.0, 1000.0},
        {"-2E-2", -0.02, -0.02},
        {"1e400", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"1.2,3", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"\xB2", std::nullopt, std::nullopt},
        // Plain digits and a comma, around the limits of exact reading.
        {"46004,50001157408", 46004.50001157408, 46004.50001157408},
        {"46004,500011574074", 46004.500011574074, 46004.500011574074},
        {"007,50", 7.5, 7.5},
        {",5", 0.5, 0.5},
        {"9007199254740992", 9007199254740992.0, 9007199254740992.0},
        {"9007199254740993", 9007199254740992.0, 9007199254740992.0},
        {"9007199254740995", 9007199254740996.0, 9007199254740996.0},
        {"1234567890123456789", 1234567890123456789.0, 1234567890123456789.0},
        {"12345678901234567890", 12345678901234567890.0, 12345678901234567890.0},
        {"0,1234567890123456789012", 0.1234567890123456789012, 0.1234567890123456789012},
        {"3,0000000000000000000001", 3.0000000000000000000001, 3.0000000000000000000001},
        {"0,00000000000000000000017", 0.00000000000000000000017, 0.00000000000000000000017},
        {"-0,00", -0.0, -0.0},
        {"1,5.", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(tavo::CsvRecordingReader::FieldNumber(QByteArray(c.bytes), true), c.value);
        EXPECT_EQ(tavo::CsvRecordingReader::FieldNumber(QByteArray(c.bytes), false), c.time);
    }
    EXPECT_TRUE(std::signbit(*tavo::CsvRecordingReader::FieldNumber("-0,00", true)));
    EXPECT_FALSE(std::signbit(*tavo::CsvRecordingReader::FieldNumber("0,00", true)));
    // A value field longer than the programs' 100-byte buffer is no number;
    // the time field is read from its first 100 bytes.
    EXPECT_EQ(tavo::CsvRecordingReader::FieldNumber(QByteArray(101, '1'), true), std::nullopt);
    EXPECT_EQ(tavo::CsvRecordingReader::FieldNumber(QByteArray(101, '1'), false), 1.1111111111111111e99);
}

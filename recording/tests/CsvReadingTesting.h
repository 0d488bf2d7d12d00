#pragma once
// The check both recorders' writer tests make of a file their writer
// wrote: it is read to its end, as either program reads it.

#include "recording/CsvRecordingReader.h"
#include "recording/tests/TestFiles.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace tavo::test {

// Marks a recording may carry, taken from a file read from elsewhere, and
// the mark both programs read back from a file their writer wrote: a "["
// at a mark's start would begin the sections, so it is written "(" (as ";"
// is written "," and "$" "S"); a "[" anywhere else stays.
struct MarkReadBack {
    const char* mark;
    const char* readBack;
};
inline const MarkReadBack kMarksWithBrackets[] = {
    {"[x", "(x"},
    {"[", "("},
    {"[[x]", "([x]"},
    {" [x", " [x"},
    {"a[b", "a[b"},
    {"[a;b$c", "(a,bSc"},
    {";[x", ",[x"},
    {"$[x", "S[x"},
    {"\n[x", " [x"},
};

// The marks of a file written elsewhere, as the reader takes them (one per
// row): a "[" behind blanks or further in, "§", a Windows-1252 character,
// a mark longer than the reader keeps. Saved again, they must read back so.
inline std::vector<QString> MarksReadFromElsewhere()
{
    const QByteArray marks[] = {" [x", "\t[tab", "a[b]", "(x", "\xA7 5", "\x80 12", QByteArray(150, 'm')};
    QByteArray file = "\xA7;13.12.2026;14:05:06;/r.csv;\r\n[DATA];\r\nDate|Time;Error;TimeStep;A;\r\n";
    for (size_t k = 0; k < std::size(marks); ++k)
        file += QByteArray::number(46000 + int(k)) + ";" + marks[k] + ";5;1;\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("elsewhere_11.csv"));
    if (!WriteBytes(path, file))
        return {};
    const CsvRecording r = CsvRecordingReader(40).Read(path);
    return r.DamagedRow == 0 && r.Labels.size() == std::size(marks) ? r.Labels : std::vector<QString>{};
}

// The written file, and the same file cut after its last row (without its
// sections), read with the time as a number (TavoLight) and as a text
// (TavoService): no damaged row, every row, the first series' values as
// written (at most three decimals), and, when given, each row's mark.
inline void ExpectReadToTheEnd(const QByteArray& file, const std::vector<double>& firstSeries,
                               const std::vector<QString>& marks = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sound_11.csv"));
    for (const QByteArray& bytes : {file, file.left(file.indexOf("[PROTOCOL]"))}) {
        ASSERT_TRUE(WriteBytes(path, bytes));
        for (const bool timeAsNumber : {true, false}) {
            SCOPED_TRACE(std::string(bytes == file ? "with sections" : "no sections")
                         + (timeAsNumber ? ", time as a number" : ", time as a text"));
            CsvRecordingReader reader(40);
            reader.SetTimeAsNumber(timeAsNumber);
            const CsvRecording r = reader.Read(path);
            ASSERT_EQ(r.status, CsvRecording::Status::Read);
            EXPECT_EQ(r.DamagedRow, 0);
            EXPECT_TRUE(r.XError.isEmpty()) << r.XError.toStdString();
            ASSERT_EQ(r.X.size(), firstSeries.size());
            EXPECT_EQ(r.RowsRead(), int(firstSeries.size()));
            for (size_t k = 0; k < firstSeries.size(); ++k)
                EXPECT_DOUBLE_EQ(r.Y[0][k], std::round(firstSeries[k] * 1000) / 1000);
            EXPECT_EQ(r.SectionsRead, bytes == file);
            if (!marks.empty()) {
                EXPECT_EQ(r.Labels, marks);
            }
        }
    }
}

}  // namespace tavo::test

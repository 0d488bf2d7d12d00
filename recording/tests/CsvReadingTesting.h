#pragma once
// The check both recorders' writer tests make of a file their writer
// wrote: it is read to its end, as either program reads it.

#include "recording/CsvRecordingReader.h"
#include "recording/tests/TestFiles.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace tavo::test {

// The written file, and the same file cut after its last row (without its
// sections), read with the time as a number (TavoLight) and as a text
// (TavoService): no damaged row, every row, the first series' values as
// written (at most three decimals).
inline void ExpectReadToTheEnd(const QByteArray& file, const std::vector<double>& firstSeries)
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
        }
    }
}

}  // namespace tavo::test

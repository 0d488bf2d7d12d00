#include "recording/CsvFieldText.h"
#include "recording/RecordingFileName.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(RecordingFileName, InsertsWindowAndFileNumberBeforeTheExtension)
{
    struct Case {
        const char* name;
        const char* extension;
        int window, file;
        const char* expected;
    } cases[] = {
        {"/rec/test", ".csv", 1, 2, "/rec/test_12.csv"},
        {"/rec/test", ".qlm", 2, 1, "/rec/test_21.qlm"},
        {"/rec/test.csv", ".csv", 1, 1, "/rec/test_11.csv"},
        {"/rec/Test.QLM", ".qlm", 2, 1, "/rec/Test_21.QLM"},      // case kept
        {"/rec/Messung", ".csv", 10, 12, "/rec/Messung_1012.csv"},
        {"/rec.csv/run", ".csv", 1, 3, "/rec.csv/run_13.csv"},     // folder untouched
        {"/a.qlm/b.qlm/run.qlm", ".qlm", 1, 1, "/a.qlm/b.qlm/run_11.qlm"},
        {"/rec/test.qlm", ".csv", 1, 1, "/rec/test.qlm_11.csv"},   // the other extension stays
        {"test", ".csv", 1, 1, "test_11.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordingFileName(QString::fromUtf8(c.name), QString::fromLatin1(c.extension), c.window, c.file),
                  QString::fromUtf8(c.expected));
    }
}

TEST(RecordingFileName, OpenCommandLooksAtTheFileNameInAnyCase)
{
    EXPECT_TRUE(HasRecordingExtension("/data/run_11.csv", ".csv"));
    EXPECT_TRUE(HasRecordingExtension("/data/RUN_11.CSV", ".csv"));
    EXPECT_TRUE(HasRecordingExtension("/data/Paket.Qlm", ".qlm"));
    EXPECT_FALSE(HasRecordingExtension("/data.csv/run.qlm", ".csv"));
    EXPECT_FALSE(HasRecordingExtension("/data/run.xlu", ".csv"));
    EXPECT_FALSE(HasRecordingExtension("/data/run.xlu", ".qlm"));
}

TEST(CsvFieldText, ReplacesOnlyWhatBreaksAReaderWhereTheFieldStands)
{
    using tavo::CsvField;
    struct Case {
        const char* in;
        CsvField field;
        const char* out;
    } cases[] = {
        {"plain text 12,5 \xC2\xB0""C", CsvField::SectionLine, "plain text 12,5 \xC2\xB0""C"},
        {"a;b", CsvField::Header, "a,b"},
        {"a;b", CsvField::SectionLine, "a,b"},
        {"line\r\nnext", CsvField::SectionLine, "line  next"},
        {"cr\ronly", CsvField::Header, "cr only"},
        // "\xC2\xA7" ends a section, "$" the data.
        {"\xC2\xA7 7 costs 5$", CsvField::SectionLine, "S 7 costs 5$"},
        {"\xC2\xA7 7 costs 5$", CsvField::DataRow, "\xC2\xA7 7 costs 5S"},
        {"\xC2\xA7 7 costs 5$", CsvField::Header, "\xC2\xA7 7 costs 5$"},
        {"", CsvField::DataRow, ""},
        // "[" at a data field's start begins the sections; elsewhere it is text.
        {"[x]", CsvField::DataRow, "(x]"},
        {"a[b", CsvField::DataRow, "a[b"},
        {"\n[x", CsvField::DataRow, " [x"},
        {"[x]", CsvField::Header, "[x]"},
        {"[x]", CsvField::SectionLine, "[x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CsvFieldText(QString::fromUtf8(c.in), c.field), QString::fromUtf8(c.out));
    }
}

}  // namespace
}  // namespace tavo

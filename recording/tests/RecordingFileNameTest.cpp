#include "recording/CsvFieldText.h"
#include "recording/RecordingFileName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// Files of earlier recordings, each written as a part of some recording
// (or of none); which of them a recording under a name in a window would
// write over.
TEST(RecordingFileName, PartsOfAnEarlierRecordingInTheSameWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"first_11.csv", "qlm_11.qlm", "later_12.csv", "tenth_110.qlm", "Case_11.csv",
                             "twice_11.csv.csv", "apart_21.csv", "apart_10.csv", "apart_1.csv", "apart_11.csv.bak",
                             "apart2_11.csv", "win_101.csv", ".hidden_13.csv"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder_12.csv")));
    const QStringList both{QStringLiteral(".qlm"), QStringLiteral(".csv")};
    const QStringList csv{QStringLiteral(".csv")};
    struct Case {
        const char* name;
        QStringList extensions;
        int window;
        bool exists;
    } cases[] = {
        {"first", both, 1, true},           // the first part's .csv alone
        {"qlm", both, 1, true},             // its .qlm alone
        {"qlm", csv, 1, false},             // a .qlm the recording never writes
        {"later", both, 1, true},           // a later part alone
        {"tenth", both, 1, true},           // part 10
        {"first.csv", csv, 1, true},        // ".csv" typed into the name
        {"twice.csv.csv", csv, 1, true},    // written as twice_11.csv.csv
        {"twice.csv", csv, 1, false},       // written as twice_11.csv
        {"case", csv, 1, false},            // names differ by case
        {"apart", both, 1, false},          // other windows' parts, names that are no part
        {"apart", both, 2, true},
        {"win", csv, 1, false},             // window 10's first part
        {"win", csv, 10, true},
        {".hidden", csv, 1, true},
        {"folder", csv, 1, true},           // anything of that name is in the way
        {"nothing", both, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.window);
        EXPECT_EQ(RecordingPartExists(dir.filePath(QString::fromLatin1(c.name)), c.extensions, c.window), c.exists);
    }
}

// A default name is taken by its recording's first file from the moment it
// is chosen, and given back when the recording ends without having saved.
TEST(RecordingFileName, DefaultNameIsTakenUntilItsRecordingEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reserved;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &reserved), dir.filePath(QStringLiteral("default")));
    EXPECT_EQ(reserved, dir.filePath(QStringLiteral("default_11.csv")));
    EXPECT_TRUE(QFileInfo(reserved).isFile());
    EXPECT_EQ(QFileInfo(reserved).size(), 0);

    // Another window or program choosing now gets another name; so do
    // earlier recordings' files of any part and window.
    QString second;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 2, &second), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(second, dir.filePath(QStringLiteral("default2_21.csv")));
    for (const char* name : {"default3_13.qlm", "default4_21.csv"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString fifth;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &fifth), dir.filePath(QStringLiteral("default5")));

    // Saved: the file stays. Never saved: it goes.
    {
        QFile saved(reserved);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("$;saved\r\n");
    }
    ReleaseDefaultRecordingPath(reserved);
    EXPECT_TRUE(QFile::exists(reserved));
    ReleaseDefaultRecordingPath(second);
    EXPECT_FALSE(QFile::exists(second));
    ReleaseDefaultRecordingPath(QString());
    QString again;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 2, &again), dir.filePath(QStringLiteral("default2")));

    // A folder where nothing can be created: the name without a file, at once.
    const QString notAFolder = dir.filePath(QStringLiteral("default5_11.csv"));
    QString none = QStringLiteral("x");
    EXPECT_EQ(ReserveDefaultRecordingPath(notAFolder, 1, &none), notAFolder + QStringLiteral("/default"));
    EXPECT_TRUE(none.isEmpty());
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

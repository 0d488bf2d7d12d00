#include "recording/CsvFieldText.h"
#include "recording/RecordingFileName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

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

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A name is taken by creating its file, only where nothing of that name is
// there; what cannot be created says why.
TEST(RecordingNameReservation, TakesANameOnlyWhereNothingIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("there_11.csv")), "$;earlier\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder_11.csv")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("link_11.csv"))));
    const struct {
        QString file;
        int error;
    } cases[] = {
        {dir.filePath(QStringLiteral("fresh_11.csv")), 0},
        {dir.filePath(QStringLiteral("there_11.csv")), EEXIST},
        {dir.filePath(QStringLiteral("folder_11.csv")), EEXIST},
        {dir.filePath(QStringLiteral("link_11.csv")), EEXIST},  // a dangling link is not followed
        {dir.filePath(QString(250, u'n') + QStringLiteral("_11.csv")), ENAMETOOLONG},
        {dir.filePath(QStringLiteral("missing/run_11.csv")), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        RecordingNameReservation reservation;
        EXPECT_EQ(reservation.Take(c.file), c.error);
        EXPECT_EQ(reservation.Taken(), c.error == 0);
        EXPECT_EQ(reservation.File(), c.error == 0 ? c.file : QString());
    }
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("there_11.csv"))), QByteArray("$;earlier\r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    // A reservation that ends without giving its name back leaves its file.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("fresh_11.csv"))).isFile());

    // Two recorders choosing one name: the second finds it taken.
    RecordingNameReservation first, second;
    EXPECT_EQ(first.Take(dir.filePath(QStringLiteral("both_11.csv"))), 0);
    EXPECT_EQ(second.Take(dir.filePath(QStringLiteral("both_11.csv"))), EEXIST);
}

// The name is given back by removing its file only while that is the very
// file the reservation created and nothing was written to it.
TEST(RecordingNameReservation, GivesBackOnlyItsOwnEmptyFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    enum class Meanwhile { Nothing, Written, ReplacedBySave, ReplacedByEmptyFile, Removed };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        bool stays;
    } cases[] = {
        {"nothing", Meanwhile::Nothing, false},
        {"written in place", Meanwhile::Written, true},
        {"replaced by a save", Meanwhile::ReplacedBySave, true},
        {"replaced by another empty file", Meanwhile::ReplacedByEmptyFile, true},
        {"removed", Meanwhile::Removed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral("_11.csv"));
        RecordingNameReservation reservation;
        ASSERT_EQ(reservation.Take(file), 0);
        const QString other = dir.filePath(QStringLiteral("other"));
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::Written: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("$;saved\r\n");
            break;
        }
        case Meanwhile::ReplacedBySave:
            writeFile(other, "$;saved\r\n");
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
            break;
        case Meanwhile::ReplacedByEmptyFile:
            writeFile(other, QByteArray());
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
            break;
        case Meanwhile::Removed:
            ASSERT_TRUE(QFile::remove(file));
            break;
        }
        const QByteArray before = bytesOf(file);
        reservation.Release();
        EXPECT_FALSE(reservation.Taken());
        EXPECT_EQ(QFileInfo::exists(file), c.stays);
        if (c.stays) {
            EXPECT_EQ(bytesOf(file), before);
        }
        reservation.Release();  // once given back, nothing more happens
        EXPECT_EQ(QFileInfo::exists(file), c.stays);
    }

    // A moved reservation is given back by its new owner only.
    const QString file = dir.filePath(QStringLiteral("moved_11.csv"));
    RecordingNameReservation from;
    ASSERT_EQ(from.Take(file), 0);
    RecordingNameReservation to(std::move(from));
    from.Release();
    EXPECT_TRUE(QFileInfo::exists(file));
    to.Release();
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A default name is taken by its recording's first file from the moment it
// is chosen, and given back when the recording ends without having saved.
TEST(RecordingFileName, DefaultNameIsTakenUntilItsRecordingEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingNameReservation reserved;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &reserved), dir.filePath(QStringLiteral("default")));
    EXPECT_EQ(reserved.File(), dir.filePath(QStringLiteral("default_11.csv")));
    EXPECT_TRUE(QFileInfo(reserved.File()).isFile());
    EXPECT_EQ(QFileInfo(reserved.File()).size(), 0);

    // Another window or program choosing now gets another name; so do
    // earlier recordings' files of any part and window.
    RecordingNameReservation second;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 2, &second), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(second.File(), dir.filePath(QStringLiteral("default2_21.csv")));
    writeFile(dir.filePath(QStringLiteral("default3_13.qlm")), "qlm");
    writeFile(dir.filePath(QStringLiteral("default4_21.csv")), "$;earlier\r\n");
    RecordingNameReservation fifth;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &fifth), dir.filePath(QStringLiteral("default5")));

    // Saved: the file stays. Never saved: it goes.
    const QString first = reserved.File();
    {
        QFile saved(first);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("$;saved\r\n");
    }
    reserved.Release();
    EXPECT_TRUE(QFile::exists(first));
    const QString secondFile = second.File();
    second.Release();
    EXPECT_FALSE(QFile::exists(secondFile));
    RecordingNameReservation again;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 2, &again), dir.filePath(QStringLiteral("default2")));

    // Taking a name again gives the one held back first.
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 3, &again), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(again.File(), dir.filePath(QStringLiteral("default2_31.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("default2_21.csv"))));

    // A folder where nothing can be created: the name without a file, at once.
    const QString notAFolder = dir.filePath(QStringLiteral("default5_11.csv"));
    RecordingNameReservation none;
    EXPECT_EQ(ReserveDefaultRecordingPath(notAFolder, 1, &none), notAFolder + QStringLiteral("/default"));
    EXPECT_FALSE(none.Taken());
}

// The first file of a default name whose recorder ended without giving it
// back (killed, crashed) is empty and no recorder holds it: the name is
// free again. A name a recorder still holds, another empty file and an
// earlier recording's files keep their name taken.
TEST(RecordingFileName, DefaultNameLeftBehindIsTakenAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto left = [&dir](const char* name, const QByteArray& bytes = QByteArray()) {
        writeFile(dir.filePath(QLatin1String(name)), bytes);
    };
    // A recorder in another process holds "default"; it is killed below.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        RecordingNameReservation own;
        const char taken = own.Take(dir.filePath(QStringLiteral("default_11.csv"))) == 0 ? 't' : 'f';
        if (::write(ready[1], &taken, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(taken, 't');

    left("default2_11.csv");                   // left behind
    left("default2_31.csv");                   // left behind by another window
    left("default3_11.csv");                   // left behind ...
    left("default3_12.csv");                   // ... beside a later part (an empty one)
    left("default4_21.csv", "$;earlier\r\n");  // an earlier recording
    left("default5_11.csv");                   // left behind ...
    left("default5_notes.txt");                // ... beside a file of the user's
    RecordingNameReservation live;
    ASSERT_EQ(live.Take(dir.filePath(QStringLiteral("default6_11.csv"))), 0);

    RecordingNameReservation mine;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &mine), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(mine.File(), dir.filePath(QStringLiteral("default2_11.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("default2_31.csv"))));
    // Now taken: not left behind for the next one.
    RecordingNameReservation next;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 1, &next), dir.filePath(QStringLiteral("default7")));
    for (const char* kept : {"default3_11.csv", "default3_12.csv", "default4_21.csv", "default5_11.csv",
                             "default5_notes.txt", "default6_11.csv"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QLatin1String(kept)))) << kept;

    // The recorder holding "default" is killed: its name is free.
    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    RecordingNameReservation afterKill;
    EXPECT_EQ(ReserveDefaultRecordingPath(dir.path(), 2, &afterKill), dir.filePath(QStringLiteral("default")));
    EXPECT_EQ(afterKill.File(), dir.filePath(QStringLiteral("default_21.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("default_11.csv"))));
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

#include "recording/CsvFieldText.h"
#include "recording/RecordingFile.h"
#include "recording/RecordingFileName.h"
#include "recording/tests/NoLocks.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/RenameSeam.h"
#include "platform/tests/FullDisk.h"
#include "platform/tests/Nobody.h"
#include "platform/tests/WithoutProc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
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
        const QString name = dir.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(RecordingPartExists(name, c.extensions, c.window), c.exists);
        EXPECT_EQ(!RecordingParts(name, c.extensions, c.window).isEmpty(), c.exists);
    }
}

// The parts a recording under a name would write over, each named as the
// saves name it, in the order of the extensions and of the file numbers
// (10 after 9, a number past any counter last).
TEST(RecordingFileName, PartsListedInTheOrderTheyAreWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"run_110.csv", "run_12.csv", "run_19.csv", "run_11.qlm", "run_199999999999999999999.csv",
                             "run_21.csv", "run_102.csv", "run_1x.csv", "run_10.csv", "runs_12.csv"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto inDir = [&dir](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names)
            paths << dir.filePath(name);
        return paths;
    };
    const QString run = dir.filePath(QStringLiteral("run"));
    EXPECT_EQ(RecordingParts(run, {QStringLiteral(".csv"), QStringLiteral(".qlm")}, 1),
              inDir({"run_12.csv", "run_19.csv", "run_110.csv", "run_199999999999999999999.csv", "run_11.qlm"}));
    EXPECT_EQ(RecordingParts(run, {QStringLiteral(".qlm")}, 1), inDir({"run_11.qlm"}));
    EXPECT_EQ(RecordingParts(run, {QStringLiteral(".csv")}, 10), inDir({"run_102.csv"}));
    EXPECT_TRUE(RecordingParts(dir.filePath(QStringLiteral("none")), {QStringLiteral(".csv")}, 1).isEmpty());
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

// The files of a folder, hidden ones too.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The default name taken in folder; empty where none was taken.
QString reserveDefault(const QString& folder, int window, RecordingNameReservation* reservation)
{
    QString path;
    return ReserveDefaultRecordingPath(folder, window, reservation, &path) == 0 ? path : QString();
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

    // A name as long as a file name may be is given back too.
    const QString longest = dir.filePath(QString(120, u'\u00e4') + QStringLiteral("_11.csv"));  // 247 bytes
    {
        RecordingNameReservation reservation;
        ASSERT_EQ(reservation.Take(longest), 0);
        reservation.Release();
        EXPECT_FALSE(QFileInfo::exists(longest));
        EXPECT_EQ(filesIn(dir.path()).filter(QString(u'\u00e4')), QStringList());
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
    EXPECT_EQ(reserveDefault(dir.path(), 1, &reserved), dir.filePath(QStringLiteral("default")));
    EXPECT_EQ(reserved.File(), dir.filePath(QStringLiteral("default_11.csv")));
    EXPECT_TRUE(QFileInfo(reserved.File()).isFile());
    EXPECT_EQ(QFileInfo(reserved.File()).size(), 0);

    // Another window or program choosing now gets another name; so do
    // earlier recordings' files of any part and window.
    RecordingNameReservation second;
    EXPECT_EQ(reserveDefault(dir.path(), 2, &second), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(second.File(), dir.filePath(QStringLiteral("default2_21.csv")));
    writeFile(dir.filePath(QStringLiteral("default3_13.qlm")), "qlm");
    writeFile(dir.filePath(QStringLiteral("default4_21.csv")), "$;earlier\r\n");
    RecordingNameReservation fifth;
    EXPECT_EQ(reserveDefault(dir.path(), 1, &fifth), dir.filePath(QStringLiteral("default5")));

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
    EXPECT_EQ(reserveDefault(dir.path(), 2, &again), dir.filePath(QStringLiteral("default2")));

    // Taking a name again gives the one held back first.
    EXPECT_EQ(reserveDefault(dir.path(), 3, &again), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(again.File(), dir.filePath(QStringLiteral("default2_31.csv")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("default2_21.csv"))));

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
    EXPECT_EQ(reserveDefault(dir.path(), 1, &mine), dir.filePath(QStringLiteral("default2")));
    EXPECT_EQ(mine.File(), dir.filePath(QStringLiteral("default2_11.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("default2_31.csv"))));
    // Now taken: not left behind for the next one.
    RecordingNameReservation next;
    EXPECT_EQ(reserveDefault(dir.path(), 1, &next), dir.filePath(QStringLiteral("default7")));
    for (const char* kept : {"default3_11.csv", "default3_12.csv", "default4_21.csv", "default5_11.csv",
                             "default5_notes.txt", "default6_11.csv"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QLatin1String(kept)))) << kept;

    // The recorder holding "default" is killed: its name is free.
    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    RecordingNameReservation afterKill;
    EXPECT_EQ(reserveDefault(dir.path(), 2, &afterKill), dir.filePath(QStringLiteral("default")));
    EXPECT_EQ(afterKill.File(), dir.filePath(QStringLiteral("default_21.csv")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("default_11.csv"))));
}

// A folder and a file in it: their owners and modes.
struct Owners {
    uid_t folderOwner;
    mode_t folderMode;
    uid_t fileOwner;
    mode_t fileMode;
};

// What start said (its lines), run in a child process as the user
// "nobody" where asNobody (else as the test's user); empty where the child
// did not end well.
QList<QByteArray> saidInChildProcess(bool asNobody, const std::function<QByteArray()>& start)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const uid_t user = testing::ProcessAsNobody::kNobody;
        if (asNobody
            && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0))
            ::_exit(2);
        const QByteArray said = start();
        const bool written = ::write(out[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(out[0]);
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return said.split('\n');
}

// What a recording's first save said: "saved" or the reason.
QByteArray savedOrWhyNot(const QString& file, const QByteArray& recording)
{
    QString error;
    return SaveRecordingFile(file, recording, &error) ? QByteArray("saved") : error.toUtf8();
}

// What a default start did in a child process run as the user "nobody":
// the system's reason where it was refused, the name it took (or could not
// make), the inode of the file it held, and what its first save said
// ("saved" or the reason).
struct StartAsNobody {
    int error = -1;
    QString path;
    ino_t inode = 0;
    QString saved;
};

StartAsNobody startAndSaveAsNobody(const QString& folder, const QByteArray& recording)
{
    const QList<QByteArray> lines = saidInChildProcess(true, [&] {
        RecordingNameReservation mine;
        QString path;
        const int refused = ReserveDefaultRecordingPath(folder, 1, &mine, &path);
        QByteArray said = QByteArray::number(refused) + '\n' + QFile::encodeName(path) + '\n';
        if (refused == 0) {
            // The inode of the file held, before the save replaces it.
            said += QByteArray::number(qulonglong(testing::InodeOf(mine.File()))) + '\n';
            said += savedOrWhyNot(mine.File(), recording);
        } else {
            said += "0\n";
        }
        return said;
    });
    if (lines.size() != 4)
        return {};
    return {lines[0].toInt(), QFile::decodeName(lines[1]), ino_t(lines[2].toULongLong()), QString::fromUtf8(lines[3])};
}

// A first file left behind is taken over only where the recording's saves
// could replace it: this user's own and writable, in a folder this user
// may write into, and still so once held. Another user's (a recorder of
// root's killed in the user's folder, a shared folder) is removed where
// the folder lets this user, else it stays and the next name is taken;
// one changed while it is taken over stays as it is, and the next name is
// taken. Either way the recording saves whole under a default name, or,
// where nothing can be made in the folder, the start is refused at once
// with the system's reason.
TEST(RecordingFileName, LeftBehindFileOfAnotherUserIsNotTakenOver)
{
    if (const QString why = testing::WhyNoFilesOfAnotherUser(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    constexpr uid_t kRoot = 0, kUser = testing::ProcessAsNobody::kNobody;
    const struct {
        const char* name;
        Owners owners;
        const char* taken;
        bool kept;  // the file left behind is the recording's file
        int refused = 0;
        // Done to the file left behind while the start holds it (as the
        // start removes another window's file left behind).
        mode_t modeWhileHeld = 0;
    } cases[] = {
        {"another user's, in the user's own folder", {kUser, 0755, kRoot, 0644}, "default", false},
        {"another user's, in a shared folder", {kRoot, 0777, kRoot, 0644}, "default", false},
        {"another user's, in a sticky shared folder", {kRoot, 01777, kRoot, 0666}, "default2", false},
        {"the user's own, in the user's own folder", {kUser, 0755, kUser, 0644}, "default", true},
        {"the user's own, in a sticky shared folder", {kRoot, 01777, kUser, 0644}, "default", true},
        {"the user's own, read-only", {kUser, 0755, kUser, 0444}, "default", false},
        {"the user's own, in another user's folder", {kRoot, 0755, kUser, 0644}, "default", false, EACCES},
        {"the user's own, made read-only as it is held", {kUser, 0755, kUser, 0644}, "default2", false, 0, 0444},
    };
    const QByteArray recording = "$;recorded\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("Documents"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString left = QDir(folder).filePath(QStringLiteral("default_11.csv"));
        writeFile(left, QByteArray());
        ASSERT_EQ(::chown(QFile::encodeName(left).constData(), c.owners.fileOwner, c.owners.fileOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(left).constData(), c.owners.fileMode), 0);
        if (c.modeWhileHeld != 0) {
            const QString another = QDir(folder).filePath(QStringLiteral("default_21.csv"));
            writeFile(another, QByteArray());
            ASSERT_EQ(::chown(QFile::encodeName(another).constData(), c.owners.fileOwner, c.owners.fileOwner), 0);
            testing::RunBeforeRename(another, [&left, &c] {
                ::chmod(QFile::encodeName(left).constData(), c.modeWhileHeld);
            });
        }
        const QByteArray folderName = QFile::encodeName(folder);
        ASSERT_EQ(::chown(folderName.constData(), c.owners.folderOwner, c.owners.folderOwner), 0);
        ASSERT_EQ(::chmod(folderName.constData(), c.owners.folderMode), 0);
        // Kept open here, the file keeps its inode number even if removed,
        // so a file made in its place has another one.
        QFile leftOpen(left);
        ASSERT_TRUE(leftOpen.open(QIODevice::ReadOnly));
        const ino_t leftInode = testing::InodeOf(left);

        const StartAsNobody start = startAndSaveAsNobody(folder, recording);
        testing::ForgetReplacements();
        EXPECT_EQ(start.error, c.refused);
        EXPECT_EQ(start.path.toStdString(), QDir(folder).filePath(QLatin1String(c.taken)).toStdString());
        struct stat there {};
        ASSERT_EQ(::stat(QFile::encodeName(left).constData(), &there), 0);
        if (c.refused != 0) {
            // Nothing made, nothing removed.
            EXPECT_EQ(there.st_ino, leftInode);
            EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("default_11.csv")});
            continue;
        }
        EXPECT_EQ(start.inode == leftInode, c.kept);
        EXPECT_EQ(start.saved.toStdString(), "saved");
        EXPECT_EQ(bytesOf(RecordingFileName(start.path, QStringLiteral(".csv"), 1, 1)).toStdString(),
                  recording.toStdString());
        if (start.path.endsWith(QStringLiteral("default2"))) {
            // Left as it was.
            EXPECT_EQ(there.st_ino, leftInode);
            EXPECT_EQ(there.st_uid, c.owners.fileOwner);
            EXPECT_EQ(there.st_size, 0);
            EXPECT_EQ(RecordingFileState(left), 0);  // not held
        } else {
            EXPECT_EQ(there.st_uid, kUser);
        }
        EXPECT_EQ(filesIn(folder).size(), start.path.endsWith(QStringLiteral("default2")) ? 2 : 1)
            << filesIn(folder).join(u' ').toStdString();
    }
}

// A first file left behind that another program writes into while the
// start takes it over is no file left behind after all: its bytes stay,
// the recording's saves never replace them, and the next name is taken.
TEST(RecordingFileName, LeftBehindFileWrittenToAsItIsTakenKeepsItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString left = dir.filePath(QStringLiteral("default_11.csv"));
    writeFile(left, QByteArray());
    // Another window's, removed between the check of this window's and its
    // takeover.
    writeFile(dir.filePath(QStringLiteral("default_21.csv")), QByteArray());
    const QByteArray written = "$;written by another program\r\n";
    testing::RunBeforeRename(dir.filePath(QStringLiteral("default_21.csv")), [&] {
        QFile f(left);
        if (f.open(QIODevice::Append))
            f.write(written);
    });
    RecordingNameReservation mine;
    EXPECT_EQ(reserveDefault(dir.path(), 1, &mine), dir.filePath(QStringLiteral("default2")));
    testing::ForgetReplacements();
    EXPECT_EQ(mine.File(), dir.filePath(QStringLiteral("default2_11.csv")));
    EXPECT_EQ(RecordingFileState(left), 0);  // not held
    ASSERT_TRUE(SaveRecordingFile(mine.File(), "$;recorded\r\n", nullptr));
    mine.Release();
    EXPECT_EQ(bytesOf(left), written);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("default2_11.csv"), QStringLiteral("default_11.csv")}));
}

// Where the user agreed to write over the files of a name, its first file
// is held as a free name's is: opened as it is (made where it is missing)
// and locked; given back, it is removed only where this recorder made it
// and nothing was saved. What stands there is looked at before the user
// is asked: a file another recorder holds, or anything a recording cannot
// be written over, is told with its reason.
TEST(RecordingNameReservation, HoldsTheFirstFileOfANameTheUserMayWriteOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray earlier = "$;earlier\r\n";
    const auto path = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    writeFile(path("earlier_11.csv"), earlier);
    writeFile(path("later_12.csv"), earlier);
    writeFile(path("held_11.csv"), earlier);
    writeFile(path("readonly_11.csv"), earlier);
    ASSERT_EQ(::chmod(QFile::encodeName(path("readonly_11.csv")).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder_11.csv")));
    ASSERT_TRUE(QFile::link(path("earlier_11.csv"), path("link_11.csv")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe_11.csv")).constData(), 0666), 0);
    RecordingNameReservation other;
    ASSERT_EQ(other.Hold(path("held_11.csv")), 0);

    const struct {
        const char* file;
        int state;    // before the question
        int held;     // the answer of Hold
        bool asNobody;
        bool made;    // Hold made the file
    } cases[] = {
        {"earlier_11.csv", 0, 0, false, false},
        {"later_11.csv", 0, 0, false, true},  // a later part alone
        {"held_11.csv", kNameHeldByRecording, kNameHeldByRecording, false, false},
        {"folder_11.csv", EISDIR, EISDIR, false, false},
        {"link_11.csv", ELOOP, ELOOP, false, false},
        {"pipe_11.csv", ENXIO, ENXIO, false, false},
        {"readonly_11.csv", EACCES, EACCES, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(c.file);
        RecordingNameReservation mine;
        {
            std::optional<testing::FileAccessAsNobody> nobody;
            if (c.asNobody)
                nobody.emplace();
            EXPECT_EQ(RecordingFileState(file), c.state);
            EXPECT_EQ(mine.Hold(file), c.held);
        }
        EXPECT_EQ(mine.Taken(), c.held == 0);
        if (c.held != 0)
            continue;
        EXPECT_EQ(mine.File(), file);
        EXPECT_TRUE(mine.Locked());
        // Held now: the next recorder is told, never asked.
        RecordingNameReservation next;
        EXPECT_EQ(RecordingFileState(file), kNameHeldByRecording);
        EXPECT_EQ(next.Hold(file), kNameHeldByRecording);
        EXPECT_EQ(next.Take(file), EEXIST);
        EXPECT_EQ(bytesOf(file), c.made ? QByteArray() : earlier);
        mine.Release();
        EXPECT_EQ(QFileInfo::exists(file), !c.made);
        EXPECT_EQ(RecordingFileState(file), 0);
    }
    EXPECT_EQ(bytesOf(path("later_12.csv")), earlier);
    EXPECT_EQ(bytesOf(path("held_11.csv")), earlier);
}

// A typed name over an earlier recording is asked about only where the
// recording's saves could replace its file (each writes a new file beside
// it and renames it over the name): the folder must let this user write,
// and in a folder with the sticky bit the file or the folder must be this
// user's, unless the user is root. Else the start is refused with the
// system's reason before any question, and the file stays as it was. The
// hold after the question checks the same, so a file changed while the
// user was asked is refused then.
TEST(RecordingNameReservation, TypedNameOverAFileTheSavesCannotReplaceIsRefused)
{
    if (const QString why = testing::WhyNoFilesOfAnotherUser(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    constexpr uid_t kRoot = 0, kUser = testing::ProcessAsNobody::kNobody;
    const struct {
        const char* name;
        Owners owners;
        int refused;  // the state before the question, and Hold's answer
        bool asRoot = false;
    } cases[] = {
        {"the user's own, in another user's folder", {kRoot, 0755, kUser, 0644}, EACCES},
        {"another user's, in a shared folder with the sticky bit", {kRoot, 01777, kRoot, 0666}, EPERM},
        {"the user's own, in the user's own folder", {kUser, 0755, kUser, 0644}, 0},
        {"another user's, in a shared folder", {kRoot, 0777, kRoot, 0666}, 0},
        {"the user's own, in a shared folder with the sticky bit", {kRoot, 01777, kUser, 0644}, 0},
        {"another user's, in the user's own folder with the sticky bit", {kUser, 01777, kRoot, 0666}, 0},
        {"root, another user's file in a shared folder with the sticky bit", {kRoot, 01777, kUser, 0644}, 0, true},
    };
    const QByteArray earlier = "$;earlier recording\r\n", recording = "$;recorded\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("recordings"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString first = QDir(folder).filePath(QStringLiteral("mine_11.csv"));
        writeFile(first, earlier);
        ASSERT_EQ(::chown(QFile::encodeName(first).constData(), c.owners.fileOwner, c.owners.fileOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), c.owners.fileMode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.owners.folderOwner, c.owners.folderOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.owners.folderMode), 0);
        const ino_t inode = testing::InodeOf(first);

        const QList<QByteArray> said = saidInChildProcess(!c.asRoot, [&] {
            RecordingNameReservation mine;
            const int state = RecordingFileState(first);
            // As where the file changed while the user was asked.
            const int held = mine.Hold(first);
            const QByteArray saved = held == 0 ? savedOrWhyNot(mine.File(), recording) : QByteArray();
            return QByteArray::number(state) + '\n' + QByteArray::number(held) + '\n' + saved;
        });
        ASSERT_EQ(said.size(), 3);
        EXPECT_EQ(said[0].toInt(), c.refused);
        EXPECT_EQ(said[1].toInt(), c.refused);
        if (c.refused != 0) {
            EXPECT_EQ(testing::InodeOf(first), inode);
            EXPECT_EQ(bytesOf(first), earlier);
            EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("mine_11.csv")});
            continue;
        }
        EXPECT_EQ(said[2].toStdString(), "saved");
        EXPECT_EQ(bytesOf(first).toStdString(), recording.toStdString());
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("mine_11.csv")});
    }
}

// The saves replace the first file by a new one each time: the name stays
// held by whatever file the last save put there, for as long as the
// recorder lives, and a file the recording saved is never removed when
// the name is given back.
TEST(RecordingNameReservation, NameStaysHeldThroughItsSaves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool agreedToWriteOver : {false, true}) {
        SCOPED_TRACE(agreedToWriteOver ? "held after Yes" : "taken while free");
        const QString file = dir.filePath(agreedToWriteOver ? QStringLiteral("yes_11.csv") : QStringLiteral("free_11.csv"));
        if (agreedToWriteOver)
            writeFile(file, "$;earlier\r\n");
        RecordingNameReservation mine;
        ASSERT_EQ(agreedToWriteOver ? mine.Hold(file) : mine.Take(file), 0);
        QByteArray saved;
        for (int save = 1; save <= 3; ++save) {
            saved = "$;save " + QByteArray::number(save) + "\r\n";
            QString error;
            ASSERT_TRUE(SaveRecordingFile(file, saved, &error)) << error.toStdString();
            EXPECT_EQ(RecordingFileState(file), kNameHeldByRecording);
        }
        RecordingNameReservation other;
        EXPECT_EQ(other.Hold(file), kNameHeldByRecording);
        EXPECT_EQ(other.Take(file), EEXIST);
        // A save of a file no recorder holds takes nothing.
        const QString apart = dir.filePath(QStringLiteral("apart_11.csv"));
        ASSERT_TRUE(SaveRecordingFile(apart, "$;apart\r\n", nullptr));
        EXPECT_EQ(RecordingFileState(apart), 0);

        mine.Release();
        EXPECT_EQ(bytesOf(file), saved);
        EXPECT_EQ(RecordingFileState(file), 0);
    }
}

// A part's file removed or replaced between two saves: the next save holds
// the name again, as the part was held at first, so that no other recorder
// can take it; a file put there is held as it is (nothing of the name is
// removed). Where another recorder took the name meanwhile, the save is
// refused and that recorder's file stays as it is. The same for a
// recording's first file, never saved yet.
TEST(RecordingNameReservation, PartWhoseFileWentIsHeldAgainAtTheNextSave)
{
    enum class Meanwhile { Removed, Replaced, TakenByAnotherRecorder };
    const struct {
        const char* name;
        bool firstFileNeverSaved;
        Meanwhile meanwhile;
    } cases[] = {
        {"saved part removed", false, Meanwhile::Removed},
        {"saved part replaced by another file", false, Meanwhile::Replaced},
        {"saved part removed and taken by another recorder", false, Meanwhile::TakenByAnotherRecorder},
        {"first file removed", true, Meanwhile::Removed},
        {"first file replaced by another empty file", true, Meanwhile::Replaced},
        {"first file removed and taken by another recorder", true, Meanwhile::TakenByAnotherRecorder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString part = dir.filePath(QStringLiteral("run_12.csv"));
        RecordingNameReservation mine;
        if (c.firstFileNeverSaved) {
            ASSERT_EQ(mine.Take(part), 0);
        } else {
            ASSERT_EQ(mine.HoldPart(part), 0);
            ASSERT_TRUE(SaveRecordingFile(part, "$;save 1\r\n", nullptr));
        }
        RecordingNameReservation other;
        ino_t putThere = 0;
        switch (c.meanwhile) {
        case Meanwhile::Removed:
            ASSERT_TRUE(QFile::remove(part));
            break;
        case Meanwhile::Replaced:
            putThere = testing::PutFileInPlaceOf(part);
            ASSERT_NE(putThere, ino_t(0));
            break;
        case Meanwhile::TakenByAnotherRecorder:
            ASSERT_TRUE(QFile::remove(part));
            ASSERT_EQ(other.Take(part), 0);
            putThere = testing::InodeOf(part);
            break;
        }
        if (c.meanwhile == Meanwhile::TakenByAnotherRecorder) {
            EXPECT_EQ(mine.HoldPart(part), kNameHeldByRecording);
            EXPECT_FALSE(mine.Taken());
            EXPECT_EQ(testing::InodeOf(part), putThere);
            EXPECT_EQ(bytesOf(part), QByteArray());
            EXPECT_EQ(RecordingFileState(part), kNameHeldByRecording);
            continue;
        }
        ASSERT_EQ(mine.HoldPart(part), 0);
        if (putThere != 0) {
            EXPECT_EQ(testing::InodeOf(part), putThere);
        }
        RecordingNameReservation second;
        EXPECT_EQ(second.Take(part), EEXIST);
        EXPECT_EQ(second.Hold(part), kNameHeldByRecording);
        ASSERT_TRUE(SaveRecordingFile(part, "$;save 2\r\n", nullptr));
        EXPECT_EQ(second.Hold(part), kNameHeldByRecording);  // through the save
        EXPECT_EQ(mine.HoldPart(part), 0);
        mine.Release();
        EXPECT_EQ(bytesOf(part), QByteArray("$;save 2\r\n"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("run_12.csv")});
    }
}

// A first file that is not there yet is asked about only where this user
// may make it: its folder's reason otherwise.
TEST(RecordingNameReservation, MissingFileIsFreeOnlyWhereItCanBeMade)
{
    if (const QString why = testing::WhyNoFilesOfAnotherUser(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), testing::kNobodyId, testing::kNobodyId), 0);
    const QList<QByteArray> said = saidInChildProcess(true, [&] {
        return QByteArray::number(RecordingFileState(QDir(locked).filePath(QStringLiteral("mine_11.csv")))) + '\n'
               + QByteArray::number(RecordingFileState(QDir(own).filePath(QStringLiteral("mine_11.csv")))) + '\n'
               + QByteArray::number(RecordingFileState(dir.filePath(QStringLiteral("gone/mine_11.csv"))));
    });
    ASSERT_EQ(said.size(), 3);
    EXPECT_EQ(said[0].toInt(), EACCES);
    EXPECT_EQ(said[1].toInt(), 0);
    EXPECT_EQ(said[2].toInt(), ENOENT);
    EXPECT_TRUE(filesIn(locked).isEmpty());
    EXPECT_TRUE(filesIn(own).isEmpty());
}

// The next part of a recording is held as its first file was, from the
// first save that writes it on; the part before stays as its saves left
// it, held no more. What cannot be held (a link, a folder, another live
// recording's file) is told and left as it is.
TEST(RecordingNameReservation, NextPartIsHeldFromItsFirstSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString part1 = dir.filePath(QStringLiteral("run_11.csv")), part2 = dir.filePath(QStringLiteral("run_12.csv"));
    RecordingNameReservation mine;
    ASSERT_EQ(mine.Take(part1), 0);
    EXPECT_EQ(mine.HoldPart(part1), 0);  // held already
    ASSERT_TRUE(SaveRecordingFile(part1, "$;part 1\r\n", nullptr));
    ASSERT_EQ(mine.HoldPart(part2), 0);
    EXPECT_EQ(mine.File(), part2);
    EXPECT_EQ(RecordingFileState(part2), kNameHeldByRecording);
    EXPECT_EQ(RecordingFileState(part1), 0);
    EXPECT_EQ(bytesOf(part1), QByteArray("$;part 1\r\n"));
    ASSERT_TRUE(SaveRecordingFile(part2, "$;part 2\r\n", nullptr));
    EXPECT_EQ(RecordingFileState(part2), kNameHeldByRecording);  // through the save

    const QString target = dir.filePath(QStringLiteral("target.csv"));
    writeFile(target, "$;another file\r\n");
    const QString link = dir.filePath(QStringLiteral("run_13.csv"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString folder = dir.filePath(QStringLiteral("run_14.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString others = dir.filePath(QStringLiteral("run_15.csv"));
    writeFile(others, "$;another recording\r\n");
    RecordingNameReservation other;
    ASSERT_EQ(other.Hold(others), 0);
    const struct {
        QString file;
        int refused;
    } cases[] = {{link, ELOOP}, {folder, EISDIR}, {others, kNameHeldByRecording}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ASSERT_EQ(mine.HoldPart(part2), 0);
        EXPECT_EQ(mine.HoldPart(c.file), c.refused);
        EXPECT_FALSE(mine.Taken());
    }
    EXPECT_EQ(bytesOf(target), QByteArray("$;another file\r\n"));
    EXPECT_EQ(bytesOf(others), QByteArray("$;another recording\r\n"));
    EXPECT_EQ(bytesOf(part2), QByteArray("$;part 2\r\n"));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"run_11.csv", "run_12.csv", "run_13.csv", "run_14.csv", "run_15.csv",
                                                "target.csv"}));
}

// A save never writes through a link at the file's own name: it is
// refused, as a file that cannot be made, and the file the link points to
// keeps its bytes; nothing is left beside it.
TEST(RecordingFile, SaveRefusesALinkAtItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.csv"));
    writeFile(target, "$;another file\r\n");
    for (const QString& pointed : {target, dir.filePath(QStringLiteral("missing.csv"))}) {
        SCOPED_TRACE(pointed.toStdString());
        const QString link = dir.filePath(QStringLiteral("run_12.csv"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(pointed, link));
        QString error;
        bool created = true;
        EXPECT_FALSE(SaveRecordingFile(link, "$;recorded\r\n", &error, &created));
        EXPECT_FALSE(created);
        EXPECT_EQ(error, qt_error_string(ELOOP));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), pointed);
        EXPECT_EQ(bytesOf(target), QByteArray("$;another file\r\n"));
        EXPECT_EQ(filesIn(dir.path()), (QStringList{"run_12.csv", "target.csv"}));
    }
}

// A link put at a save's name while the save runs, and taken away again,
// is never followed: the save replaces the link itself or is refused, and
// the file the link points to keeps its bytes and its inode however the
// moments fall. Where the recorders hold the part before each save, so
// does the test.
TEST(RecordingFile, LinkPutAtTheNameDuringTheSaveIsNeverWrittenThrough)
{
    const QByteArray kept = "$;another file\r\n";
    for (const bool heldBeforeEachSave : {false, true}) {
        SCOPED_TRACE(heldBeforeEachSave ? "the part held before each save" : "a file no recorder holds");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("target.csv"));
        writeFile(target, kept);
        const ino_t targetInode = testing::InodeOf(target);
        const QString name = dir.filePath(QStringLiteral("mine_12.csv"));
        writeFile(name, "$;put back\r\n");
        const QByteArray namePath = QFile::encodeName(name), targetPath = QFile::encodeName(target);
        const QByteArray linkAside = QFile::encodeName(dir.filePath(QStringLiteral("link")));
        RecordingNameReservation mine;

        // Put there right before the new file is renamed onto the name.
        ASSERT_EQ(::symlink(targetPath.constData(), linkAside.constData()), 0);
        testing::ReplaceBeforeRenameTo(name, dir.filePath(QStringLiteral("link")));
        const int before = testing::ReplacedBeforeRename();
        if (heldBeforeEachSave) {
            ASSERT_EQ(mine.HoldPart(name), 0);
        }
        QString error;
        EXPECT_TRUE(SaveRecordingFile(name, "$;recorded\r\n", &error)) << error.toStdString();
        testing::ForgetReplacements();
        EXPECT_EQ(testing::ReplacedBeforeRename(), before + 1);
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(bytesOf(name), QByteArray("$;recorded\r\n"));
        EXPECT_EQ(bytesOf(target), kept);

        // At any moment: another program swaps a link in at the name and
        // out again, over and over, while the recording saves. A link the
        // saves replaced is made again.
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop) {
                struct stat st {};
                if (::lstat(linkAside.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
                    ::unlink(linkAside.constData());
                    if (::symlink(targetPath.constData(), linkAside.constData()) != 0)
                        continue;
                }
                for (int swap = 0; swap < 2; ++swap)
                    ::renameat2(AT_FDCWD, linkAside.constData(), AT_FDCWD, namePath.constData(), RENAME_EXCHANGE);
            }
        });
        int saved = 0;
        for (int save = 0; save < 3000; ++save) {
            if (heldBeforeEachSave && mine.HoldPart(name) != 0)
                continue;
            saved += SaveRecordingFile(name, "$;recorded\r\n", nullptr) ? 1 : 0;
        }
        stop = true;
        swapper.join();
        mine.Release();
        EXPECT_GT(saved, 0);
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(testing::InodeOf(target), targetInode);
        EXPECT_EQ(bytesOf(target), kept);
        ::unlink(linkAside.constData());
        EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("mine_12.csv"), QStringLiteral("target.csv")}));
    }
}

// A save's new file is made in the name's folder and renamed onto the
// name: the file it replaces keeps its permissions, a new one gets the
// usual ones, a name as long as a file name may be is saved too, a file
// this user may not write is refused, and a full disk is told with its
// reason. Nothing is left beside the name. Where /proc is not there, the
// new file has a name of its own until it takes the name.
using SavedRecordingFile = test::Procs;

TEST_P(SavedRecordingFile, TakesTheNameByARenameAndLeavesNothingBeside)
{
    Run([] {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const mode_t umask = ::umask(0);
        ::umask(umask);
        const QString kept = dir.filePath(QStringLiteral("kept_11.csv"));
        writeFile(kept, "$;earlier\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
        const QString fresh = dir.filePath(QStringLiteral("fresh_11.csv"));
        const QString longest = dir.filePath(QString(NAME_MAX - 4, u'l') + QStringLiteral(".csv"));
        for (const QString& file : {kept, fresh, longest}) {
            SCOPED_TRACE(QFileInfo(file).fileName().left(20).toStdString());
            const bool existed = QFileInfo::exists(file);
            QString error;
            bool created = false;
            ASSERT_TRUE(SaveRecordingFile(file, "$;recorded\r\n", &error, &created)) << error.toStdString();
            EXPECT_TRUE(created);
            EXPECT_EQ(bytesOf(file), QByteArray("$;recorded\r\n"));
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, existed ? 0640u : 0666u & ~umask);
        }
        EXPECT_EQ(filesIn(dir.path()), (QStringList{QFileInfo(fresh).fileName(), QFileInfo(kept).fileName(),
                                                    QFileInfo(longest).fileName()}));

        for (const qint64 room : {qint64(0), qint64(8 * 1024)}) {
            SCOPED_TRACE(room == 0 ? "a full disk" : "room for a part of it");
            testing_disk::FullDisk disk;
            const QString file = disk.FilePath(QStringLiteral("rec_11.csv"));
            ASSERT_TRUE(SaveRecordingFile(file, "$;earlier\r\n", nullptr));
            disk.Fill(room);
            QString error;
            bool created = false;
            EXPECT_FALSE(SaveRecordingFile(file, QByteArray(64 * 1024, 'n'), &error, &created));
            const QString reason = disk.Reason();
            disk.Free();
            EXPECT_TRUE(created);
            EXPECT_EQ(error.toStdString(), reason.toStdString());
            EXPECT_EQ(bytesOf(file), QByteArray("$;earlier\r\n"));
            EXPECT_EQ(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
        }

        // A file this user may not write, in a folder this user may write
        // into: root may write any, so the save runs as another user.
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0440), 0);
        const auto savedOrWhyNot = [&kept] {
            QString error;
            bool created = true;
            const bool saved = SaveRecordingFile(kept, "$;recorded again\r\n", &error, &created);
            return QByteArray::number(saved) + '\n' + QByteArray::number(created) + '\n' + error.toUtf8();
        };
        QList<QByteArray> said;
        if (::geteuid() == 0) {
            if (const QString why = testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            said = saidInChildProcess(true, savedOrWhyNot);
        } else {
            said = savedOrWhyNot().split('\n');
        }
        ASSERT_EQ(said.size(), 3);
        EXPECT_EQ(said[0], "0");
        EXPECT_EQ(said[1], "0");
        EXPECT_EQ(QString::fromUtf8(said[2]), qt_error_string(EACCES));
        EXPECT_EQ(bytesOf(kept), QByteArray("$;recorded\r\n"));
        EXPECT_EQ(filesIn(dir.path()).size(), 3);
    });
}

INSTANTIATE_TEST_SUITE_P(Proc, SavedRecordingFile, ::testing::Values(test::Proc::Mounted, test::Proc::Hidden),
                         test::ProcName);

// A file system without locks: a name is taken by its file's creation
// alone, at once, and such a name is never taken for one left behind (no
// lock tells a live recorder's from a gone one's).
TEST(RecordingNameReservation, NameIsTakenWhereTheFileSystemHasNoLocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testing::NoLocks noLocks;
    RecordingNameReservation typed;
    EXPECT_EQ(typed.Take(dir.filePath(QStringLiteral("typed_11.csv"))), 0);
    EXPECT_FALSE(typed.Locked());
    const QString earlier = dir.filePath(QStringLiteral("earlier_11.csv"));
    writeFile(earlier, "$;earlier\r\n");
    EXPECT_EQ(RecordingFileState(earlier), 0);
    RecordingNameReservation agreed;
    EXPECT_EQ(agreed.Hold(earlier), 0);

    const QString documents = dir.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    RecordingNameReservation first, second;
    EXPECT_EQ(reserveDefault(documents, 1, &first), QDir(documents).filePath(QStringLiteral("default")));
    EXPECT_EQ(filesIn(documents), QStringList{QStringLiteral("default_11.csv")});
    EXPECT_EQ(reserveDefault(documents, 2, &second), QDir(documents).filePath(QStringLiteral("default2")));
    EXPECT_EQ(filesIn(documents), (QStringList{QStringLiteral("default2_21.csv"), QStringLiteral("default_11.csv")}));

    // The saves keep the name; given back, a saved file stays and one
    // never saved goes.
    ASSERT_TRUE(SaveRecordingFile(first.File(), "$;saved\r\n", nullptr));
    first.Release();
    second.Release();
    EXPECT_EQ(filesIn(documents), QStringList{QStringLiteral("default_11.csv")});
    EXPECT_EQ(bytesOf(QDir(documents).filePath(QStringLiteral("default_11.csv"))), QByteArray("$;saved\r\n"));
}

// Where no default name can be made, the search says why and which name
// it could not make, at once; nothing is taken.
TEST(RecordingFileName, DefaultNameThatCannotBeMade)
{
    if (const QString why = testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const testing::ReadOnlyFolder readOnly;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    writeFile(notAFolder, "x");
    const struct {
        QString folder;
        int error;
    } cases[] = {
        {readOnly.Path(), EACCES},
        {notAFolder, ENOTDIR},
        {dir.filePath(QStringLiteral("missing")), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        RecordingNameReservation none;
        QString path;
        {
            const testing::FileAccessAsNobody nobody;
            EXPECT_EQ(ReserveDefaultRecordingPath(c.folder, 1, &none, &path), c.error);
        }
        EXPECT_EQ(path, c.folder + QStringLiteral("/default"));
        EXPECT_FALSE(none.Taken());
    }
    EXPECT_TRUE(QDir(readOnly.Path()).isEmpty());
}

// The search for a default name ends: where every name made is taken by
// another recorder at once (every lock held elsewhere), it gives up after
// a few names with EEXIST; a folder of many earlier recordings still gets
// the next free name.
TEST(RecordingFileName, DefaultNameSearchEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString crowded = dir.filePath(QStringLiteral("crowded"));
    ASSERT_TRUE(QDir().mkpath(crowded));
    for (int k = 1; k <= 500; ++k)
        writeFile(QDir(crowded).filePath(k == 1 ? QStringLiteral("default_11.csv")
                                                : QStringLiteral("default%1_11.csv").arg(k)),
                  "$;earlier\r\n");
    RecordingNameReservation next;
    EXPECT_EQ(reserveDefault(crowded, 1, &next), QDir(crowded).filePath(QStringLiteral("default501")));

    const QString contested = dir.filePath(QStringLiteral("contested"));
    ASSERT_TRUE(QDir().mkpath(contested));
    const testing::NoLocks heldElsewhere(EWOULDBLOCK);
    RecordingNameReservation none;
    QString path;
    EXPECT_EQ(ReserveDefaultRecordingPath(contested, 1, &none, &path), EEXIST);
    EXPECT_FALSE(none.Taken());
    EXPECT_LE(filesIn(contested).size(), 100);
}

// The files of folder that are neither hidden nor name, with their bytes.
std::map<QString, QByteArray> visibleFilesBeside(const QString& folder, const QString& name)
{
    std::map<QString, QByteArray> out;
    for (const QString& entry : QDir(folder).entryList(QDir::Files))
        if (entry != name)
            out[entry] = bytesOf(QDir(folder).filePath(entry));
    return out;
}

// A file left behind or given back is removed only while it is the very
// file checked: one put in its place at that moment (a recording moved
// there) goes back to its name whole, and a left-behind name is not taken.
// Where yet another file took the name meanwhile, the one moved out keeps
// a name beside it that a file dialog shows. No file is left hidden.
TEST(RecordingFileName, FileThatTookALeftBehindFilesPlaceStays)
{
    const QByteArray recording = "$;a recording moved here\r\n";
    {
        SCOPED_TRACE("left behind by another window");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("default_21.csv"));
        writeFile(file, QByteArray());
        const QString moved = dir.filePath(QStringLiteral("moved.csv"));
        writeFile(moved, recording);
        testing::ReplaceBeforeRename(file, moved);
        const int before = testing::ReplacedBeforeRename();
        RecordingNameReservation mine;
        EXPECT_EQ(reserveDefault(dir.path(), 1, &mine), dir.filePath(QStringLiteral("default2")));
        EXPECT_EQ(testing::ReplacedBeforeRename(), before + 1);
        EXPECT_EQ(bytesOf(file), recording);
        EXPECT_EQ(filesIn(dir.path()),
                  (QStringList{QStringLiteral("default2_11.csv"), QStringLiteral("default_21.csv")}));
    }
    for (const bool takenAgain : {false, true}) {
        SCOPED_TRACE(takenAgain ? "given back, and the name taken again before the file moved out goes back"
                                : "given back");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("run_11.csv"));
        RecordingNameReservation mine;
        ASSERT_EQ(mine.Take(file), 0);
        const QString moved = dir.filePath(QStringLiteral("moved.csv"));
        writeFile(moved, recording);
        const QByteArray another = "$;another one\r\n";
        const QString later = dir.filePath(QStringLiteral("later.csv"));
        writeFile(later, another);
        testing::ReplaceBeforeRename(file, moved);
        if (takenAgain)
            testing::ReplaceBeforeRenameTo(file, later);
        const int before = testing::ReplacedBeforeRename();
        mine.Release();
        EXPECT_EQ(testing::ReplacedBeforeRename(), before + (takenAgain ? 2 : 1));
        EXPECT_EQ(bytesOf(file), takenAgain ? another : recording);
        const auto beside = visibleFilesBeside(dir.path(), QStringLiteral("run_11.csv"));
        if (!takenAgain) {
            EXPECT_EQ(beside, (std::map<QString, QByteArray>{{QStringLiteral("later.csv"), another}}));
            EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("later.csv"), QStringLiteral("run_11.csv")}));
            continue;
        }
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_TRUE(beside.begin()->first.startsWith(QStringLiteral("run_11.")));
        EXPECT_TRUE(beside.begin()->first.endsWith(QStringLiteral(".csv")));
        EXPECT_EQ(beside.begin()->second, recording);
        EXPECT_EQ(filesIn(dir.path()).size(), 2);
    }
}

// A name given back removes its own empty first file and touches nothing
// else: a recording put over it and a save whose file the name was not
// handed on to stay at the name, byte for byte. Where the file system has
// no rename flags (nor hard links), nothing is moved, so the own empty
// file stays too; a name left behind there is still taken.
TEST(RecordingNameReservation, NameGivenBackTouchesNothingButItsOwnEmptyFile)
{
    const QByteArray recording = "$;a recording put here\r\n";
    enum class Meanwhile { Nothing, RecordingPutOverIt, SavedWithoutHandOver };
    const struct {
        const char* name;
        Meanwhile meanwhile;
    } cases[] = {
        {"never saved", Meanwhile::Nothing},
        {"a recording put over it", Meanwhile::RecordingPutOverIt},
        {"saved, the name not handed on", Meanwhile::SavedWithoutHandOver},
    };
    for (const bool renameFlags : {true, false}) {
        SCOPED_TRACE(renameFlags ? "rename flags" : "no rename flags nor hard links");
        std::optional<testing::NoRenameFlagsNorLinks> plain;
        if (!renameFlags)
            plain.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString file = dir.filePath(QStringLiteral("run_11.csv"));
            RecordingNameReservation mine;
            ASSERT_EQ(mine.Take(file), 0);
            QByteArray expected;
            switch (c.meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::RecordingPutOverIt: {
                const QString restored = dir.filePath(QStringLiteral("restored"));
                writeFile(restored, recording);
                ASSERT_EQ(::rename(QFile::encodeName(restored).constData(), QFile::encodeName(file).constData()), 0);
                expected = recording;
                break;
            }
            case Meanwhile::SavedWithoutHandOver: {
                const testing::NoLocks lockRefusedOnce;
                ASSERT_TRUE(SaveRecordingFile(file, recording, nullptr));
                expected = recording;
                break;
            }
            }
            if (c.meanwhile == Meanwhile::SavedWithoutHandOver) {
                EXPECT_EQ(RecordingFileState(file), 0);  // the save's file is not held
            }
            mine.Release();
            const bool stays = c.meanwhile != Meanwhile::Nothing || !renameFlags;
            EXPECT_EQ(filesIn(dir.path()), stays ? QStringList{QStringLiteral("run_11.csv")} : QStringList());
            if (stays) {
                EXPECT_EQ(bytesOf(file), expected);
            }
        }

        // A name left behind: this window's file is held as it is, another
        // window's goes where it can.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath(QStringLiteral("default_11.csv")), QByteArray());
        writeFile(dir.filePath(QStringLiteral("default_21.csv")), QByteArray());
        // Kept open here, the file keeps its inode number even if removed,
        // so a file made in its place has another one.
        QFile leftOpen(dir.filePath(QStringLiteral("default_11.csv")));
        ASSERT_TRUE(leftOpen.open(QIODevice::ReadOnly));
        struct stat left {};
        ASSERT_EQ(::fstat(leftOpen.handle(), &left), 0);
        RecordingNameReservation mine;
        EXPECT_EQ(reserveDefault(dir.path(), 1, &mine), dir.filePath(QStringLiteral("default")));
        struct stat held {};
        ASSERT_EQ(::stat(QFile::encodeName(mine.File()).constData(), &held), 0);
        EXPECT_EQ(held.st_ino, left.st_ino);
        EXPECT_EQ(filesIn(dir.path()), renameFlags ? QStringList{QStringLiteral("default_11.csv")}
                                                   : (QStringList{QStringLiteral("default_11.csv"),
                                                                  QStringLiteral("default_21.csv")}));
    }
}

// The exit status of a child process that runs body and then ends.
int statusOfChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

// A recorder killed while it gives its name back leaves no file hidden:
// a recording put over its file is not moved at all; one put there at the
// very moment the file is taken out of its name, and the recorder's own
// empty file, are under a name beside it that a file dialog shows.
TEST(RecordingNameReservation, KilledRecorderHidesNoFile)
{
    const QByteArray recording = "$;a recording put here\r\n";
    enum class PutOverIt { Before, AsItIsMovedOut, Never };
    const struct {
        const char* name;
        PutOverIt put;
        bool killed;
    } cases[] = {
        {"a recording put over it", PutOverIt::Before, false},
        {"a recording put over it as it is taken out of its name", PutOverIt::AsItIsMovedOut, true},
        {"its own empty file", PutOverIt::Never, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("run_11.csv"));
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        const QString put = elsewhere.filePath(QStringLiteral("put"));
        writeFile(put, recording);
        const int status = statusOfChild([&] {
            RecordingNameReservation mine;
            if (mine.Take(file) != 0)
                ::_exit(3);
            if (c.put == PutOverIt::Before
                && ::rename(QFile::encodeName(put).constData(), QFile::encodeName(file).constData()) != 0)
                ::_exit(4);
            if (c.put == PutOverIt::AsItIsMovedOut)
                testing::ReplaceBeforeRename(file, put);
            testing::KillAfterNextRename();
            mine.Release();
        });
        if (c.killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const QStringList files = filesIn(dir.path());
        ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        const QString kept = files.front();
        if (c.put == PutOverIt::Before) {
            EXPECT_EQ(kept, QStringLiteral("run_11.csv"));
        } else {
            EXPECT_TRUE(kept.startsWith(QStringLiteral("run_11.")) && kept.endsWith(QStringLiteral(".csv"))
                        && kept != QStringLiteral("run_11.csv"))
                << kept.toStdString();
        }
        EXPECT_EQ(bytesOf(dir.filePath(kept)), c.put == PutOverIt::Never ? QByteArray() : recording);
    }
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

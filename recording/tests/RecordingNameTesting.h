#pragma once
// What the recorders' tests of recording names share: another recorder in
// a process of its own (another program, or another start of the same
// one), folders and file systems a recording cannot write into, the file
// access of another user, earlier parts of a recording, and the start's
// message for a name it cannot take.

#include "recording/tests/HookedDialogs.h"
#include "platform/tests/Nobody.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <optional>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace tavo::testing {

// A test program started as a recorder: "--record-as <name> <home>". An
// empty name cancels the save dialog (a default name in <home>'s documents
// folder).
constexpr const char* kRecordAs = "--record-as";

// Another recorder, running while the test starts its own: a test program
// (this one or the other program's) started with kRecordAs. It records
// until Finish, then ends its recording as a user does.
class OtherRecorder {
public:
    // Started and recording under name (or a default name in home's
    // documents folder when name is empty); false, with what it said, when
    // it does not get to record.
    bool Start(const QString& program, const QString& name, const QString& home)
    {
        // Its temporary folders go into one of this test's own, removed
        // here however the recorder ends (killed, it removes nothing).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_temp.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {QString::fromLatin1(kRecordAs), name, home});
        m_said = NextLine();
        return m_said.startsWith(QStringLiteral("recording "));
    }
    // The recording's name as the recorder holds it.
    QString Name() const { return m_said.mid(int(sizeof("recording ")) - 1); }

    // The user saves the recording (the save command); true when saved.
    bool Save()
    {
        m_process.write("save\n");
        return NextLine() == QStringLiteral("saved");
    }

    // Ends the recording as the user does (the last save) and the program;
    // true when it ended well.
    bool Finish()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(kBoundMs) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }
    // Killed before it could end its recording.
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(kBoundMs);
    }
    ~OtherRecorder()
    {
        if (m_process.state() != QProcess::NotRunning)
            Kill();
    }

private:
    // The recorder's next line of output; empty where it ended first.
    QString NextLine()
    {
        if (!QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                             kBoundMs)
            || !m_process.canReadLine())
            return QString();
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    static constexpr int kBoundMs = 60000;  // a bound on an outcome, never a measured time
    QTemporaryDir m_temp;
    QProcess m_process;
    QString m_said;
};

// The recorder's side (in main, for kRecordAs): the recording started by
// start under name, "recording <name>" on the output, then the recording
// runs until the test closes the input (or goes), and end ends it. A line
// "save" on the input saves the recording through save, which answers
// "saved" or "not saved". start gives the recording's name, empty when it
// did not get to record.
template <typename StartRecording, typename SaveRecording, typename EndRecording>
int RunAsOtherRecorder(int argc, char** argv, StartRecording start, SaveRecording save, EndRecording end)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 4)
        return 2;
    qputenv("HOME", QByteArray(argv[3]));
    const QString name = start(QString::fromLocal8Bit(argv[2]));
    if (name.isEmpty())
        return 3;
    std::printf("recording %s\n", QFile::encodeName(name).constData());
    std::fflush(stdout);
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            loop.quit();
            return;
        }
        line.append(buffer, n);
        for (qsizetype end = line.indexOf('\n'); end >= 0; end = line.indexOf('\n')) {
            if (line.left(end) == "save") {
                std::printf(save() ? "saved\n" : "not saved\n");
                std::fflush(stdout);
            }
            line.remove(0, end + 1);
        }
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);  // no test leaves it longer
    loop.exec();
    return end() ? 0 : 4;
}

// HOME (and with it the documents folder) elsewhere while it lives.
class OtherHome {
public:
    OtherHome() : m_before(qgetenv("HOME")) { qputenv("HOME", m_home.path().toLocal8Bit()); }
    ~OtherHome() { qputenv("HOME", m_before); }
    OtherHome(const OtherHome&) = delete;
    OtherHome& operator=(const OtherHome&) = delete;

    QString Documents() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
    QString Path(const QString& name) const { return m_home.filePath(name); }
    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_before;
};

// The calling thread's file access as the user "nobody" while it lives,
// where the test runs as root, whom no folder's permission stops: only
// this thread's file-system identity changes (its fsuid and fsgid), not
// the process's. For a test run by a user nothing changes.
class FileAccessAsNobody {
public:
    FileAccessAsNobody()
    {
        if (::geteuid() != 0)
            return;
        m_gid = int(::syscall(SYS_setfsgid, 65534));
        m_uid = int(::syscall(SYS_setfsuid, 65534));
        m_changed = true;
    }
    ~FileAccessAsNobody() { Restore(); }
    void Restore()
    {
        if (!m_changed)
            return;
        ::syscall(SYS_setfsuid, m_uid);
        ::syscall(SYS_setfsgid, m_gid);
        m_changed = false;
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    bool m_changed = false;
    int m_uid = 0, m_gid = 0;
};

// The window's file access as "nobody"'s from the save dialog's first
// answer to the next message, while it lives and where watch is true: the
// window's try to create the recording's file in between meets a folder's
// permission as a user's would, and the rest of the test runs as before.
// It watches dialogs, which must outlive it.
class NobodyFromAnswerToMessage {
public:
    explicit NobodyFromAnswerToMessage(HookedDialogs& dialogs, bool watch = true) : m_dialogs(dialogs)
    {
        if (!watch)
            return;
        m_watching = true;
        dialogs.onSaveDialog = [this] {
            if (!m_asNobody)
                m_asNobody.emplace();
        };
        dialogs.onMessage = [this](const QString&) {
            if (m_asNobody)
                m_asNobody->Restore();
        };
    }
    ~NobodyFromAnswerToMessage()
    {
        if (m_watching) {
            m_dialogs.onSaveDialog = nullptr;
            m_dialogs.onMessage = nullptr;
        }
    }
    NobodyFromAnswerToMessage(const NobodyFromAnswerToMessage&) = delete;
    NobodyFromAnswerToMessage& operator=(const NobodyFromAnswerToMessage&) = delete;

private:
    HookedDialogs& m_dialogs;
    bool m_watching = false;
    std::optional<FileAccessAsNobody> m_asNobody;
};

// A recording's file as the start's messages name it: a long one by its
// start and end.
inline QString ShownInMessage(const QString& file)
{
    return file.size() <= 61 ? file : file.left(30) + u'\u2026' + file.right(30);
}

// The start's message ("caption|text") for a name it cannot take: its
// first file and the reason.
inline QString NameRefusedMessage(const QString& firstFile, const QString& reason)
{
    return QStringLiteral("Error|Error in making the file!\n%1: %2").arg(ShownInMessage(firstFile), reason);
}
inline const QString kHeldByAnotherRecording = QStringLiteral("Another running recording is writing this file.");

// Parts of an earlier recording under name (later parts of window 1, the
// first part of window 2), which a recording under that name in window 1
// must leave as they are.
class EarlierParts {
public:
    explicit EarlierParts(const QString& name)
        : m_files{name + QStringLiteral("_12.csv"), name + QStringLiteral("_13.csv"), name + QStringLiteral("_21.csv")}
    {
        for (const QString& file : m_files) {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(kBytes);
        }
    }
    // The first one that is not as it was written; empty where all are.
    QString Changed() const
    {
        for (const QString& file : m_files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != kBytes)
                return file;
        }
        return QString();
    }

private:
    static constexpr const char* kBytes = "$;earlier recording\r\n";
    QStringList m_files;
};

// The inode of the file at path; 0 where there is none.
inline ino_t InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
}

// Another file, of bytes, put in the place of file (renamed over it, as
// a user or another program may do): its inode, 0 where that failed.
inline ino_t PutFileInPlaceOf(const QString& file, const QByteArray& bytes = QByteArray())
{
    const QString other = file + QStringLiteral(".other");
    {
        QFile f(other);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    const ino_t inode = InodeOf(other);
    return ::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0 ? inode : 0;
}

// A default name's first file left empty in home's documents by a recorder
// that is gone, and beside home a recording that a test may move over it.
class LeftBehindFile {
public:
    LeftBehindFile(const OtherHome& home, const QString& name)
        : m_file(QDir(home.Documents()).filePath(name)), m_moved(home.Path(QStringLiteral("moved.csv")))
    {
        QFile left(m_file), moved(m_moved);
        m_made = QDir().mkpath(home.Documents()) && left.open(QIODevice::WriteOnly)
                 && moved.open(QIODevice::WriteOnly) && moved.write(Recording()) == Recording().size();
        left.close();
        // Kept open here, the file keeps its inode number even if removed,
        // so a file made in its place has another one.
        m_made = m_made && m_open.open(QIODevice::ReadOnly);
        m_inode = InodeOf(m_file);
    }
    bool Made() const { return m_made; }
    QString File() const { return m_file; }
    QString Moved() const { return m_moved; }
    ino_t Inode() const { return m_inode; }
    static QByteArray Recording() { return "$;a recording moved here\r\n"; }

private:
    QString m_file, m_moved;
    QFile m_open{m_file};
    ino_t m_inode = 0;
    bool m_made = false;
};

// The whole program, every thread of it, as the user "nobody" while it
// lives, where the test runs as root: its real and effective ids are
// nobody's, so every permission and owner the program meets are a user's.
// The saved id stays root's, which takes the process back at the end.
// Where the test does not run as root, nothing changes.
class ProcessAsNobody {
public:
    ProcessAsNobody()
    {
        if (::geteuid() != 0)
            return;
        m_root = ::getresgid(&m_gids[0], &m_gids[1], &m_gids[2]) == 0;
        m_groups.resize(size_t(std::max(::getgroups(0, nullptr), 0)));
        m_groups.resize(size_t(std::max(::getgroups(int(m_groups.size()), m_groups.data()), 0)));
        m_changed = m_root && ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, 0) == 0
                    && ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~ProcessAsNobody() { Restore(); }
    void Restore()
    {
        if (!m_root)
            return;
        m_root = false;
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(m_gids[0], m_gids[1], m_gids[2]) != 0
            || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();  // the rest of the tests would run as nobody
    }
    bool Changed() const { return m_changed; }
    ProcessAsNobody(const ProcessAsNobody&) = delete;
    ProcessAsNobody& operator=(const ProcessAsNobody&) = delete;

    static constexpr uid_t kNobody = kNobodyId;

private:
    gid_t m_gids[3] = {};
    std::vector<gid_t> m_groups;
    bool m_root = false, m_changed = false;
};

// The rows of a start over a default name's first file left behind:
// leftBehindName, and whether a recording is moved over it as it is
// removed.
inline void LeftBehindAtTheStartRows()
{
    QTest::addColumn<QString>("leftBehindName");
    QTest::addColumn<bool>("movedOverIt");
    QTest::newRow("this window's, held") << QStringLiteral("default_11.csv") << false;
    QTest::newRow("another window's, a recording moved over it") << QStringLiteral("default_21.csv") << true;
}

// The rows of a file put in the place of a held name: its bytes, and
// whether the file system has rename flags (and hard links).
inline void FileInPlaceOfAHeldNameRows()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("renameFlags");
    QTest::newRow("an empty file") << QByteArray() << true;
    QTest::newRow("a recording, no rename flags nor hard links") << QByteArray("$;put back here\r\n") << false;
}

// What folder holds, hidden entries too, besides the files of the
// recording name's first part.
inline QStringList EntriesBesideRecording(const QDir& folder, const QString& name)
{
    QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeIf([&name](const QString& entry) { return entry.startsWith(name + QStringLiteral("_11.")); });
    return entries;
}

// A default name's first file of window 1 left empty by a recorder of
// root's that is gone, in the documents folder of home, whose user is
// "nobody": the user's own folder, or a shared folder with the sticky bit
// (root's, anyone may write into it) where the user can neither write nor
// remove root's file. Made as root, where nobody can enter the temporary
// folder; else Made() is false.
class AnotherUsersFileLeftBehind {
public:
    AnotherUsersFileLeftBehind(const OtherHome& home, bool sticky)
        : m_documents(home.Documents()), m_file(m_documents.filePath(QStringLiteral("default_11.csv"))),
          m_sticky(sticky)
    {
        const QByteArray homePath = QFile::encodeName(home.Home());
        const QByteArray documents = QFile::encodeName(home.Documents());
        const uid_t folderOwner = sticky ? 0 : ProcessAsNobody::kNobody;
        const uid_t user = ProcessAsNobody::kNobody;
        m_whyNotMade = WhyNoFilesOfAnotherUser();
        m_made = m_whyNotMade.isEmpty() && ::chown(homePath.constData(), user, user) == 0
                 && QDir().mkpath(home.Documents())
                 && ::chown(documents.constData(), folderOwner, folderOwner) == 0
                 && ::chmod(documents.constData(), sticky ? 01777 : 0755) == 0;
        QFile left(m_file);
        m_made = m_made && left.open(QIODevice::WriteOnly) && ::fchmod(left.handle(), sticky ? 0666 : 0644) == 0;
        left.close();
        m_inode = InodeOf(m_file);
        if (!m_made && m_whyNotMade.isEmpty())
            m_whyNotMade = QStringLiteral("another user's file could not be made");
    }
    bool Made() const { return m_made; }
    // Why not, where it was not made: a reason to skip the test.
    QString WhyNotMade() const { return m_whyNotMade; }

    // What differs, after a recording under the default name taken was
    // saved, from what the row asks: the recording the user's, and root's
    // file left behind either gone or as it was, nothing else beside; empty
    // where nothing does.
    QString Unexpected(const QString& taken) const
    {
        const QString recorded = m_documents.filePath(taken + QStringLiteral("_11.csv"));
        if (QFileInfo(recorded).ownerId() != ProcessAsNobody::kNobody)
            return QStringLiteral("the recording is not the user's");
        if (m_sticky && (InodeOf(m_file) != m_inode || QFileInfo(m_file).size() != 0))
            return QStringLiteral("root's file left behind is not as it was");
        const QStringList beside = EntriesBesideRecording(m_documents, taken);
        if (beside != (m_sticky ? QStringList{QStringLiteral("default_11.csv")} : QStringList()))
            return QStringLiteral("beside the recording: ") + beside.join(QStringLiteral(", "));
        return QString();
    }

    // The rows: the folder, and the default name the start takes there.
    static void Rows()
    {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<QString>("taken");
        QTest::newRow("the user's own documents") << false << QStringLiteral("default");
        QTest::newRow("shared documents with the sticky bit") << true << QStringLiteral("default2");
    }

private:
    QDir m_documents;
    QString m_file;
    bool m_sticky;
    ino_t m_inode = 0;
    bool m_made = false;
    QString m_whyNotMade;
};

// The files of an earlier recording under the name "mine" in a folder of
// its own, for a start by the user "nobody" (or by root) that types that
// name, each file given as "<name> <owner> <mode>" (owner "user" for
// nobody, "root"; mode in octal) or "<name> link" (a symbolic link to a
// file of root's beside the folder, whose bytes the start must leave as
// they are). Beside it a folder of the user's own, where the name given
// after a refusal records. Made as root, where nobody can enter the
// temporary folder; else Made() is false.
class EarlierPartsOfAUser {
public:
    EarlierPartsOfAUser(bool folderIsUsers, int folderMode, const QStringList& files)
    {
        m_whyNotMade = WhyNoFilesOfAnotherUser();
        const uid_t user = ProcessAsNobody::kNobody;
        const QByteArray top = QFile::encodeName(m_top.path());
        const QByteArray folder = QFile::encodeName(Folder()), own = QFile::encodeName(m_top.filePath("own"));
        m_made = m_whyNotMade.isEmpty() && ::chmod(top.constData(), 0755) == 0 && QDir().mkdir(Folder())
                 && QDir().mkdir(m_top.filePath("own")) && ::chown(own.constData(), user, user) == 0;
        QFile target(Target());
        m_made = m_made && target.open(QIODevice::WriteOnly) && target.write(TargetBytes()) == TargetBytes().size()
                 && ::fchmod(target.handle(), 0666) == 0;
        target.close();
        for (const QString& given : files) {
            const QStringList words = given.split(u' ');
            const QString name = words.value(0);
            m_names << name;
            if (words.value(1) == QLatin1String("link")) {
                m_made = m_made && QFile::link(Target(), File(name));
            } else {
                QFile file(File(name));
                const uid_t owner = words.value(1) == QLatin1String("user") ? user : 0;
                m_made = m_made && file.open(QIODevice::WriteOnly) && file.write(Bytes()) == Bytes().size()
                         && ::fchown(file.handle(), owner, owner) == 0
                         && ::fchmod(file.handle(), mode_t(words.value(2).toInt(nullptr, 8))) == 0;
            }
            struct stat st {};
            m_inodes << (::lstat(QFile::encodeName(File(name)).constData(), &st) == 0 ? st.st_ino : ino_t(0));
        }
        const uid_t folderOwner = folderIsUsers ? user : 0;
        m_made = m_made && ::chown(folder.constData(), folderOwner, folderOwner) == 0
                 && ::chmod(folder.constData(), mode_t(folderMode)) == 0;
        if (!m_made && m_whyNotMade.isEmpty())
            m_whyNotMade = QStringLiteral("the earlier recording could not be made");
    }
    bool Made() const { return m_made; }
    // Why not, where it was not made: a reason to skip the test.
    QString WhyNotMade() const { return m_whyNotMade; }

    // The name to type, and one of its files.
    QString Name() const { return QDir(Folder()).filePath(QStringLiteral("mine")); }
    QString File(const QString& name) const { return QDir(Folder()).filePath(name); }
    // The name given after a refusal, in the user's own folder.
    QString Instead() const { return m_top.filePath(QStringLiteral("own/instead")); }

    // The first of the earlier files that is not as it was made (the same
    // file, a link still, the same bytes), the link's target too; empty
    // where all are. except: files the recording wrote.
    QString Changed(const QStringList& except = {}) const
    {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (except.contains(m_names[i]))
                continue;
            struct stat st {};
            const QByteArray path = QFile::encodeName(File(m_names[i]));
            if (::lstat(path.constData(), &st) != 0 || st.st_ino != m_inodes[i])
                return m_names[i];
            QFile f(File(m_names[i]));
            if (!S_ISLNK(st.st_mode) && (!f.open(QIODevice::ReadOnly) || f.readAll() != Bytes()))
                return m_names[i];
        }
        QFile target(Target());
        if (!target.open(QIODevice::ReadOnly) || target.readAll() != TargetBytes())
            return QStringLiteral("the link's target");
        return QString();
    }
    // What the folder holds.
    QStringList Entries() const
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

    // The rows: whose folder, its mode, the earlier files, whether the
    // start runs as root (else as nobody), and what the start gives at once:
    // the system's reason and the file it names (0: the user is asked,
    // says Yes, and the recording is saved over the earlier one).
    static void Rows()
    {
        QTest::addColumn<bool>("folderIsUsers");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("refusedFile");
        QTest::newRow("another user's later part in a shared folder with the sticky bit")
            << false << 01777 << QStringList{"mine_12.csv root 0666"} << false << EPERM << "mine_12.csv";
        QTest::newRow("another user's later part beside the user's first, sticky bit")
            << false << 01777 << QStringList{"mine_11.csv user 0644", "mine_12.csv root 0666"} << false << EPERM
            << "mine_12.csv";
        QTest::newRow("the user's own later part alone in another user's folder")
            << false << 0755 << QStringList{"mine_12.csv user 0644"} << false << EACCES << "mine_12.csv";
        QTest::newRow("a later part that is a link, as the user")
            << true << 0755 << QStringList{"mine_11.csv user 0644", "mine_12.csv link"} << false << ELOOP
            << "mine_12.csv";
        QTest::newRow("a later part that is a link, as root")
            << false << 0755 << QStringList{"mine_12.csv link"} << true << ELOOP << "mine_12.csv";
        QTest::newRow("the user's own parts in the user's folder")
            << true << 0755 << QStringList{"mine_11.csv user 0644", "mine_12.csv user 0644"} << false << 0
            << QString();
        QTest::newRow("another user's later part in a shared folder")
            << false << 0777 << QStringList{"mine_12.csv root 0666"} << false << 0 << QString();
        QTest::newRow("another user's later part in a sticky folder, as root")
            << false << 01777 << QStringList{"mine_12.csv user 0644"} << true << 0 << QString();
    }

    static QByteArray Bytes() { return "$;earlier recording\r\n"; }
    static QByteArray TargetBytes() { return "$;a file the link points to\r\n"; }

protected:
    // The earlier files' names.
    const QStringList& Names() const { return m_names; }

private:
    QString Folder() const { return m_top.filePath(QStringLiteral("recordings")); }
    QString Target() const { return m_top.filePath(QStringLiteral("target.csv")); }

    QTemporaryDir m_top;
    QStringList m_names;
    QList<ino_t> m_inodes;
    bool m_made = false;
    QString m_whyNotMade;
};

// An earlier recording under the name "mine", whose first files the test
// names, all of one owner and mode, for a start by the user "nobody" that
// types that name (see EarlierPartsOfAUser).
class EarlierRecordingOfAUser : public EarlierPartsOfAUser {
public:
    EarlierRecordingOfAUser(bool folderIsUsers, int folderMode, bool fileIsUsers, int fileMode,
                            const QStringList& files)
        : EarlierPartsOfAUser(folderIsUsers, folderMode, Described(files, fileIsUsers, fileMode))
    {
    }

    // The first of the earlier files among names that is not as it was made
    // (the same file, the same bytes); empty where all are.
    QString Changed(const QStringList& names) const
    {
        QStringList others = Names();
        others.removeIf([&names](const QString& file) { return names.contains(file); });
        return EarlierPartsOfAUser::Changed(others);
    }

    // The columns: whose folder and file, their modes, and the system's
    // reason the start gives at once (0: the user is asked, says Yes, and
    // the recording is saved over the earlier one).
    static void Columns()
    {
        QTest::addColumn<bool>("folderIsUsers");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("fileIsUsers");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("refused");
    }
    static QTestData& Row(const char* name, bool folderIsUsers, int folderMode, bool fileIsUsers, int fileMode,
                          int refused)
    {
        return QTest::newRow(name) << folderIsUsers << folderMode << fileIsUsers << fileMode << refused;
    }
    // The rows, the files given by the test.
    static void Rows()
    {
        Columns();
        Row("the user's own, in another user's folder", false, 0755, true, 0644, EACCES);
        Row("another user's, in a shared folder with the sticky bit", false, 01777, false, 0666, EPERM);
        Row("the user's own, in the user's own folder", true, 0755, true, 0644, 0);
        Row("another user's, in a shared folder", false, 0777, false, 0666, 0);
        Row("the user's own, in a shared folder with the sticky bit", false, 01777, true, 0644, 0);
    }

private:
    static QStringList Described(const QStringList& files, bool fileIsUsers, int fileMode)
    {
        QStringList described;
        for (const QString& file : files)
            described << file + (fileIsUsers ? QStringLiteral(" user ") : QStringLiteral(" root "))
                             + QString::number(fileMode, 8);
        return described;
    }
};

// A folder where nothing can be written: a read-only file system mounted
// on it (as root, which CI is; root's writes fail there too); where the
// mount is refused, a folder nobody may write into (r-x for all), whose
// permission a test run by root meets as "nobody" (FileAccessAsNobody).
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& path) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
        if (!m_mounted)
            ::chmod(m_path.constData(), 0555);
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
        else
            ::chmod(m_path.constData(), 0755);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool Mounted() const { return m_mounted; }
    // What the system says of a file made there.
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? EROFS : EACCES)); }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// A folder anyone may look into but nobody may write into (r-x for all).
class ReadOnlyFolder {
public:
    ReadOnlyFolder()
    {
        ::chmod(QFile::encodeName(m_parent.path()).constData(), 0755);
        QDir(m_parent.path()).mkdir(QStringLiteral("locked"));
        ::chmod(QFile::encodeName(Path()).constData(), 0555);
    }
    ~ReadOnlyFolder() { ::chmod(QFile::encodeName(Path()).constData(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    QString Path() const { return m_parent.filePath(QStringLiteral("locked")); }
    QString FilePath(const QString& name) const { return QDir(Path()).filePath(name); }

private:
    QTemporaryDir m_parent;
};

}  // namespace tavo::testing

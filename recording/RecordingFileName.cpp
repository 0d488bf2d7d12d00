#include "recording/RecordingFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tavo {
namespace {

qsizetype fileNameStart(const QString& path)
{
    return path.lastIndexOf(u'/') + 1;
}

// A recording's file name with its extension in place, and where the
// window and file numbers go into it.
struct NumberedName {
    QString name;
    qsizetype at = 0;
};

NumberedName numberedName(const QString& name, const QString& extension)
{
    NumberedName out{name, name.indexOf(extension, fileNameStart(name), Qt::CaseInsensitive)};
    if (out.at < 0) {
        out.at = out.name.size();
        out.name += extension;
    }
    return out;
}

QString windowMark(int windowNumber)
{
    return u'_' + QString::number(windowNumber);
}

// A file number as RecordingFileName writes it: digits, no leading zero.
bool isFileNumber(QStringView text)
{
    if (text.isEmpty() || text.front() == u'0')
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

QString RecordingFileName(const QString& name, const QString& extension, int windowNumber,
                          int fileNumber)
{
    NumberedName out = numberedName(name, extension);
    out.name.insert(out.at, windowMark(windowNumber) + QString::number(fileNumber));
    return out.name;
}

bool HasRecordingExtension(const QString& path, const QString& extension)
{
    return path.indexOf(extension, fileNameStart(path), Qt::CaseInsensitive) >= 0;
}

namespace {

// Where the files of a recording's parts begin and end: the text before the
// file number and after it, in the name's folder.
struct PartPattern {
    QString before, after;
};

PartPattern partPattern(const QString& name, const QString& extension, int windowNumber)
{
    const qsizetype start = fileNameStart(name);
    const NumberedName numbered = numberedName(name, extension);
    return {numbered.name.mid(start, numbered.at - start) + windowMark(windowNumber), numbered.name.mid(numbered.at)};
}

// The file number of entry where it is a part's file of pattern; 0 where not.
qulonglong partNumber(const QString& entry, const PartPattern& pattern)
{
    if (entry.size() <= pattern.before.size() + pattern.after.size() || !entry.startsWith(pattern.before)
        || !entry.endsWith(pattern.after))
        return 0;
    const QStringView digits =
        QStringView(entry).mid(pattern.before.size(), entry.size() - pattern.before.size() - pattern.after.size());
    if (!isFileNumber(digits))
        return 0;
    // A number too long for the counter still names a part: it sorts last.
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok);
    return ok ? number : ULLONG_MAX;
}

QStringList folderEntries(const QString& name)
{
    const qsizetype start = fileNameStart(name);
    return QDir(start > 0 ? name.left(start) : QStringLiteral("."))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

bool RecordingPartExists(const QString& name, const QStringList& extensions, int windowNumber)
{
    QStringList entries;
    bool listed = false;
    for (const QString& extension : extensions) {
        // The first part by its name, even where the folder cannot be listed.
        if (QFileInfo(RecordingFileName(name, extension, windowNumber, 1)).exists())
            return true;
        if (!listed) {
            entries = folderEntries(name);
            listed = true;
        }
        const PartPattern pattern = partPattern(name, extension, windowNumber);
        for (const QString& entry : entries)
            if (partNumber(entry, pattern) != 0)
                return true;
    }
    return false;
}

QStringList RecordingParts(const QString& name, const QStringList& extensions, int windowNumber)
{
    const QStringList entries = folderEntries(name);
    const qsizetype start = fileNameStart(name);
    const QString folder = name.left(start);
    QStringList parts;
    for (const QString& extension : extensions) {
        const PartPattern pattern = partPattern(name, extension, windowNumber);
        std::vector<std::pair<qulonglong, QString>> found;
        for (const QString& entry : entries)
            if (const qulonglong number = partNumber(entry, pattern))
                found.emplace_back(number, entry);
        std::sort(found.begin(), found.end());
        for (const auto& [number, entry] : found)
            parts << folder + entry;
    }
    return parts;
}

namespace {

// The reservations of this program that hold a file, and their fields,
// under one mutex: a save may hand a name on from any thread.
std::mutex g_heldMutex;
std::vector<RecordingNameReservation*> g_held;

enum class LockAnswer { Locked, HeldElsewhere, NoLocks };

// A lock on fd where no other recorder holds one. A file system that
// offers no locks (a network file system without its lock service, some
// FUSE file systems) answers anything but EWOULDBLOCK.
LockAnswer LockFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockAnswer::Locked;
    return errno == EWOULDBLOCK ? LockAnswer::HeldElsewhere : LockAnswer::NoLocks;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether path names the file whose identity is own.
bool Names(const QByteArray& path, const struct stat& own)
{
    struct stat named {};
    return ::lstat(path.constData(), &named) == 0 && SameFile(own, named);
}

// The reason a recording cannot be written over something that is no
// regular file.
int NotARegularFile(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
}

// The user whose permissions the file system checks (as a rule the
// effective user; a thread may have set another for its file access).
uid_t FileUser()
{
    // An id that cannot be set answers with the one in force.
    return uid_t(::syscall(SYS_setfsuid, -1));
}

// Whether this process may remove and replace any user's file in a folder
// with the sticky bit (root's privilege).
bool MayReplaceAnyUsersFile()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0
           && (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// 0 where this user may create files in folder and rename them there (as
// the saves do), else the system's reason.
int FolderWritable(const QByteArray& folder)
{
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
}

// 0 where a recording's saves can replace the file at path (whose
// identity is file): each save writes a new file beside it and renames it
// over the name, which needs the folder writable and searchable and, in a
// folder with the sticky bit, the file or the folder to be this user's
// (or the privilege to replace anyone's). Else the reason the system
// would give the save: EACCES or EROFS for the folder, EPERM for another
// user's file that the sticky bit keeps.
int SavesCanReplace(const QByteArray& path, const struct stat& file)
{
    const QByteArray folder = FolderOf(path);
    if (const int error = FolderWritable(folder))
        return error;
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0)
        return errno;
    const uid_t user = FileUser();
    if ((dir.st_mode & S_ISVTX) != 0 && file.st_uid != user && dir.st_uid != user && !MayReplaceAnyUsersFile())
        return EPERM;
    return 0;
}

// What became of a file that was to be removed from its name.
enum class Removal {
    Removed,
    // Something else is at the name (another file, or the file written
    // meanwhile), or nothing is: it is not touched.
    NotThere,
    // The very empty file, which stays: this file system cannot move it
    // aside and put another file back for certain.
    Stays,
};

// The name in path's folder that a file taken out of path has while it is
// checked: beside it, with its extension, so that a file dialog shows it,
// and used by nobody else.
QByteArray AsideName(const QByteArray& path)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    qsizetype extension = path.lastIndexOf('.');
    if (extension <= nameStart)
        extension = path.size();
    const QByteArray mark = ".removing-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    // A name as long as a file name may be loses the end of its stem (whole
    // characters) to the mark.
    qsizetype stemEnd = extension;
    while (stemEnd > nameStart && path.size() - nameStart + mark.size() - (extension - stemEnd) > NAME_MAX) {
        --stemEnd;
        while (stemEnd > nameStart && (static_cast<unsigned char>(path[stemEnd]) & 0xC0) == 0x80)
            --stemEnd;
    }
    return path.left(stemEnd) + mark + path.mid(extension);
}

// Removes the file open as fd from path, only while path names that very
// file and nothing was written to it: anything else at path is never
// touched. The file is first taken out of its name (to a name beside it),
// so that what is checked and what is removed are one file whatever is put
// at path meanwhile; a file taken out that is not this one goes back, or
// where yet another file took the name, keeps the name beside it, which the
// user sees. Where the file system cannot take a file out of its name
// without replacing one there (no rename flags), nothing is moved.
Removal RemoveVeryEmptyFile(const QByteArray& path, int fd)
{
    struct stat own {}, named {};
    if (::fstat(fd, &own) != 0 || ::lstat(path.constData(), &named) != 0 || !SameFile(own, named)
        || own.st_size != 0)
        return Removal::NotThere;
    const QByteArray aside = AsideName(path);
    if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) != 0)
        return errno == ENOENT ? Removal::NotThere : Removal::Stays;
    struct stat moved {};
    if (::lstat(aside.constData(), &moved) == 0 && SameFile(own, moved) && ::fstat(fd, &own) == 0
        && own.st_size == 0) {
        ::unlink(aside.constData());
        return Removal::Removed;
    }
    ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE);
    return Removal::NotThere;
}

}  // namespace

RecordingNameReservation::~RecordingNameReservation()
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    DropLocked();
}

RecordingNameReservation::RecordingNameReservation(RecordingNameReservation&& other) noexcept
{
    *this = std::move(other);
}

RecordingNameReservation& RecordingNameReservation::operator=(RecordingNameReservation&& other) noexcept
{
    if (this == &other)
        return *this;
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    DropLocked();
    m_file = std::exchange(other.m_file, QString());
    m_fd = std::exchange(other.m_fd, -1);
    m_locked = std::exchange(other.m_locked, false);
    m_created = std::exchange(other.m_created, false);
    m_device = other.m_device;
    m_inode = other.m_inode;
    std::replace(g_held.begin(), g_held.end(), &other, this);
    return *this;
}

void RecordingNameReservation::DropLocked()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        g_held.erase(std::remove(g_held.begin(), g_held.end(), this), g_held.end());
    }
    m_fd = -1;
    m_locked = m_created = false;
    m_file.clear();
}

bool RecordingNameReservation::Taken() const
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    return m_fd >= 0;
}

QString RecordingNameReservation::File() const
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    return m_file;
}

bool RecordingNameReservation::Locked() const
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    return m_locked;
}

// Keeps file, open as fd (and created by this reservation where created),
// as the name held: locked where the file system locks, and only while the
// name still names it. EEXIST (created) or kNameHeldByRecording (opened as
// it was) where another recorder has it; EAGAIN where the name no longer
// names it.
int RecordingNameReservation::Keep(const QString& file, int fd, bool created)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(own.st_mode)) {
        ::close(fd);
        return NotARegularFile(own);
    }
    // Locked at once; a recorder that finds a created file unlocked and
    // empty in between takes it as left behind: then the name is not
    // ours, and the file is that recorder's to keep or remove.
    const LockAnswer lock = LockFile(fd);
    if (lock == LockAnswer::HeldElsewhere || !Names(QFile::encodeName(file), own)) {
        ::close(fd);
        return lock != LockAnswer::HeldElsewhere ? EAGAIN : created ? EEXIST : kNameHeldByRecording;
    }
    const std::lock_guard<std::mutex> guard(g_heldMutex);
    DropLocked();
    m_fd = fd;
    m_file = file;
    m_locked = lock == LockAnswer::Locked;
    m_created = created;
    m_device = own.st_dev;
    m_inode = own.st_ino;
    g_held.push_back(this);
    return 0;
}

int RecordingNameReservation::Take(const QString& file)
{
    Release();
    // Created only when no file of that name is there: of two recorders
    // choosing at the same moment, one gets the name.
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno;
    const int error = Keep(file, fd, true);
    return error == EAGAIN ? EEXIST : error;
}

int RecordingNameReservation::Hold(const QString& file)
{
    Release();
    const QByteArray path = QFile::encodeName(file);
    // Each try either finds the file or creates it; a file removed or
    // replaced between the open and the check is tried again, a few times.
    int error = EAGAIN;
    for (int attempt = 0; attempt < 3 && error == EAGAIN; ++attempt) {
        bool created = true;
        int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        }
        if (fd < 0)
            error = errno == ENOENT && !created ? EAGAIN : errno;
        else
            error = Keep(file, fd, created);
        if (error == EEXIST)  // created, and at once taken by another recorder
            error = kNameHeldByRecording;
    }
    if (error != 0)
        return error;
    // The user may have been asked long before: a file the saves can no
    // longer replace (made another user's, its folder locked) is told now,
    // not at the first save.
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        struct stat own {};
        error = ::fstat(m_fd, &own) == 0 ? SavesCanReplace(path, own) : errno;
    }
    if (error != 0)
        Release();
    return error;
}

int RecordingNameReservation::HoldPart(const QString& file)
{
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        struct stat own {};
        if (m_fd >= 0 && ::fstat(m_fd, &own) == 0) {
            // The file held already, under this name or another one of it.
            if (Names(QFile::encodeName(file), own))
                return 0;
            // The part's own file was removed or replaced since it was
            // held: nothing of it at its name is this reservation's to give
            // back; the name is taken again below as at its first taking.
            if (m_file == file)
                DropLocked();
        }
    }
    // The part held so far was saved, or is given back as any name is.
    return Hold(file);
}

void RecordingNameReservation::Forget()
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    DropLocked();
}

void RecordingNameReservation::Release()
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    if (m_fd < 0)
        return;
    if (m_created)
        RemoveVeryEmptyFile(QFile::encodeName(m_file), m_fd);
    DropLocked();
}

int RecordingFileState(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Nothing there: the recording makes the file where this user may
        // write into the folder.
        struct stat st {};
        if (errno == ENOENT && ::lstat(path.constData(), &st) != 0 && errno == ENOENT)
            return FolderWritable(FolderOf(path));
        return errno;
    }
    struct stat st {};
    int state = 0;
    if (::fstat(fd, &st) != 0)
        state = errno;
    else if (!S_ISREG(st.st_mode))
        state = NotARegularFile(st);
    else if (LockFile(fd) == LockAnswer::HeldElsewhere)
        state = kNameHeldByRecording;
    else
        state = SavesCanReplace(path, st);
    ::close(fd);
    return state;
}

HeldNameHandOver::HeldNameHandOver(const QString& file, int replacement)
{
    struct stat named {};
    if (replacement < 0 || ::lstat(QFile::encodeName(file).constData(), &named) != 0)
        return;
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    const auto held = std::find_if(g_held.begin(), g_held.end(), [&named](const RecordingNameReservation* r) {
        return r->m_device == named.st_dev && r->m_inode == named.st_ino;
    });
    if (held == g_held.end())
        return;
    // A lock of its own on the replacement, which outlives the save's
    // handle of it.
    m_fd = ::fcntl(replacement, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    if ((*held)->m_locked && LockFile(m_fd) != LockAnswer::Locked) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_device = named.st_dev;
    m_inode = named.st_ino;
}

HeldNameHandOver::~HeldNameHandOver()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void HeldNameHandOver::Replaced()
{
    struct stat own {};
    if (m_fd < 0 || ::fstat(m_fd, &own) != 0)
        return;
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    for (RecordingNameReservation* r : g_held) {
        if (r->m_device != m_device || r->m_inode != m_inode)
            continue;
        ::close(r->m_fd);
        r->m_fd = std::exchange(m_fd, -1);
        r->m_device = own.st_dev;
        r->m_inode = own.st_ino;
        r->m_created = false;  // a saved file, never given back by removal
        return;
    }
}

namespace {

// Whether a file left behind at path, open as fd, may become this user's
// recording: still empty, this user's own and writable by it, in a folder
// where the saves can put their new file in its place. Any other file
// would be kept only to have every save of the recording refused.
bool MayBecomeRecording(const QByteArray& path, int fd)
{
    struct stat own {};
    return ::fstat(fd, &own) == 0 && own.st_size == 0 && own.st_uid == FileUser() && (own.st_mode & S_IWUSR) != 0
           && SavesCanReplace(path, own) == 0;
}

// The files of a name left behind, each locked here until it is removed
// or taken over.
class LeftBehind {
public:
    ~LeftBehind()
    {
        for (const File& file : m_files)
            ::close(file.fd);
    }
    // Whether every one of entries (files of the name at path in dir) is a
    // first .csv file left empty by a recorder that is gone. Where no lock
    // can be had, no file counts as left behind.
    bool AddAll(const QDir& dir, const QString& path, const QStringList& entries)
    {
        for (const QString& entry : entries) {
            const QString file = dir.absoluteFilePath(entry);
            bool firstFile = false;
            for (int window = 1; window <= 10 && !firstFile; ++window)
                firstFile = file == RecordingFileName(path, QStringLiteral(".csv"), window, 1);
            if (!firstFile || !Add(QFile::encodeName(file)))
                return false;
        }
        return true;
    }
    // The open, locked file of path, handed over where it may become this
    // user's recording (MayBecomeRecording). -1 where path is not one of
    // them or is one the saves could not replace: such a file stays among
    // those removed.
    int TakeOut(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        const auto it =
            std::find_if(m_files.begin(), m_files.end(), [&name](const File& file) { return file.path == name; });
        if (it == m_files.end() || !MayBecomeRecording(it->path, it->fd))
            return -1;
        const int fd = it->fd;
        m_files.erase(it);
        return fd;
    }
    // Removes the very files checked; false where one of them is no
    // longer at its name (another file took its place). One that this
    // file system cannot remove safely stays, empty.
    bool Remove()
    {
        bool all = true;
        for (const File& file : m_files)
            all = RemoveVeryEmptyFile(file.path, file.fd) != Removal::NotThere && all;
        return all;
    }

private:
    struct File {
        QByteArray path;
        int fd;
    };

    bool Add(const QByteArray& path)
    {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        m_files.push_back({path, fd});
        struct stat own {};
        return LockFile(fd) == LockAnswer::Locked && ::fstat(fd, &own) == 0 && Names(path, own)
               && S_ISREG(own.st_mode) && own.st_size == 0;
    }

    std::vector<File> m_files;
};

// How many default names are looked at at most, and how many of them are
// tried to be created: a name found taken at its creation was taken since
// the folder was listed, which only another recorder at the same moment
// does, a few times at most.
constexpr int kMaxDefaultNames = 100000;
constexpr int kMaxDefaultTakes = 100;

// The number k of the default name ("default" 1, "default<k>") whose files
// entry may be (it begins with that name and "_", in any case); 0 for none.
int DefaultNameNumber(const QString& entry)
{
    static const QString kDefault = QStringLiteral("default");
    if (!entry.startsWith(kDefault, Qt::CaseInsensitive))
        return 0;
    const qsizetype mark = entry.indexOf(u'_', kDefault.size());
    if (mark < 0)
        return 0;
    const QStringView digits = QStringView(entry).mid(kDefault.size(), mark - kDefault.size());
    if (digits.isEmpty())
        return 1;
    if (!isFileNumber(digits) || digits.size() > 6)
        return 0;
    const int k = digits.toInt();
    return k >= 2 && k <= kMaxDefaultNames ? k : 0;
}

}  // namespace

int ReserveDefaultRecordingPath(const QString& folder, int windowNumber, RecordingNameReservation* reservation,
                                QString* path)
{
    reservation->Release();
    const QDir dir(folder);
    // The folder is listed once: the files of each default name by its number.
    std::map<int, QStringList> files;
    for (const QString& entry : dir.entryList({QStringLiteral("default*")},
                                              QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (const int k = DefaultNameNumber(entry))
            files[k] << entry;
    int error = EEXIST;
    int takes = 0;
    for (int k = 1; k <= kMaxDefaultNames && takes < kMaxDefaultTakes; ++k) {
        *path = dir.absoluteFilePath(k == 1 ? QStringLiteral("default") : QStringLiteral("default%1").arg(k));
        const QString firstFile = RecordingFileName(*path, QStringLiteral(".csv"), windowNumber, 1);
        const auto there = files.find(k);
        if (there != files.end()) {
            // A name left behind: the first file of this window's, where it
            // is there, is kept as it is; the others are removed.
            LeftBehind left;
            if (!left.AddAll(dir, *path, there->second))
                continue;
            // Nothing can be removed or made where this user may not write:
            // told at once, as where nothing was left.
            if (const int folderError = FolderWritable(QFile::encodeName(dir.absolutePath())))
                return folderError;
            const int own = left.TakeOut(firstFile);
            if (!left.Remove()) {
                if (own >= 0)
                    ::close(own);
                continue;
            }
            if (own >= 0) {
                if (reservation->Keep(firstFile, own, true) != 0)
                    continue;  // another file took its place
                // Changed since it was checked (written to, made read-only,
                // given to another user, its folder locked): no file left
                // behind for this recording; it stays as it is, and so does
                // the name.
                if (MayBecomeRecording(QFile::encodeName(firstFile), own))
                    return 0;
                reservation->Forget();
                continue;
            }
        }
        ++takes;
        error = reservation->Take(firstFile);
        if (error != EEXIST)
            return error;
    }
    return error;
}

}  // namespace tavo

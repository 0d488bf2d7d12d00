#include "recording/RecordingFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Locks fd, a file opened at path, where no other recorder holds it, and
// tells whether path still names that very file (*own is its identity).
bool LockWhileNamed(int fd, const QByteArray& path, struct stat* own)
{
    struct stat named {};
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, own) == 0 && ::lstat(path.constData(), &named) == 0
           && own->st_dev == named.st_dev && own->st_ino == named.st_ino;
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

bool RecordingPartExists(const QString& name, const QStringList& extensions, int windowNumber)
{
    const qsizetype start = fileNameStart(name);
    const QDir folder(start > 0 ? name.left(start) : QStringLiteral("."));
    QStringList entries;
    bool listed = false;
    for (const QString& extension : extensions) {
        // The first part by its name, even where the folder cannot be listed.
        if (QFileInfo(RecordingFileName(name, extension, windowNumber, 1)).exists())
            return true;
        const NumberedName numbered = numberedName(name, extension);
        const QString before = numbered.name.mid(start, numbered.at - start) + windowMark(windowNumber);
        const QString after = numbered.name.mid(numbered.at);
        if (!listed) {
            entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            listed = true;
        }
        for (const QString& entry : entries)
            if (entry.size() > before.size() + after.size() && entry.startsWith(before) && entry.endsWith(after)
                && isFileNumber(QStringView(entry).mid(before.size(), entry.size() - before.size() - after.size())))
                return true;
    }
    return false;
}

RecordingNameReservation::~RecordingNameReservation() { Drop(); }

RecordingNameReservation::RecordingNameReservation(RecordingNameReservation&& other) noexcept
    : m_file(std::exchange(other.m_file, QString())), m_fd(std::exchange(other.m_fd, -1)),
      m_device(other.m_device), m_inode(other.m_inode)
{
}

RecordingNameReservation& RecordingNameReservation::operator=(RecordingNameReservation&& other) noexcept
{
    if (this != &other) {
        Drop();
        m_file = std::exchange(other.m_file, QString());
        m_fd = std::exchange(other.m_fd, -1);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

void RecordingNameReservation::Drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_file.clear();
}

int RecordingNameReservation::Take(const QString& file)
{
    Release();
    const QByteArray path = QFile::encodeName(file);
    // Created only when no file of that name is there: of two recorders
    // choosing at the same moment, one gets the name.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    // Locked at once; a recorder that finds the file unlocked and empty in
    // between takes it as left behind and removes it: then the name is
    // not ours, and the file there (if any) is not the one created here.
    struct stat own {};
    if (!LockWhileNamed(fd, path, &own)) {
        ::close(fd);
        return EEXIST;
    }
    m_fd = fd;
    m_file = file;
    m_device = own.st_dev;
    m_inode = own.st_ino;
    return 0;
}

void RecordingNameReservation::Release()
{
    if (m_fd < 0)
        return;
    struct stat named {};
    const QByteArray path = QFile::encodeName(m_file);
    if (::lstat(path.constData(), &named) == 0 && S_ISREG(named.st_mode) && named.st_size == 0
        && named.st_dev == m_device && named.st_ino == m_inode)
        ::unlink(path.constData());
    Drop();
}

namespace {

// Locks on the files of a name left behind, held until they are removed.
class LeftBehind {
public:
    ~LeftBehind()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    // Whether file is the empty first file of a recording whose recorder
    // is gone: it is locked here, until Remove.
    bool Add(const QString& file)
    {
        const QByteArray path = QFile::encodeName(file);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        m_fds.push_back(fd);
        struct stat own {};
        if (!LockWhileNamed(fd, path, &own) || !S_ISREG(own.st_mode) || own.st_size != 0)
            return false;
        m_paths.push_back(path);
        return true;
    }
    void Remove()
    {
        for (const QByteArray& path : m_paths)
            ::unlink(path.constData());
    }

private:
    std::vector<int> m_fds;
    std::vector<QByteArray> m_paths;
};

// Whether every one of entries (files of the name at path in dir) is a
// first .csv file left empty by a recorder that is gone; those are then
// removed.
bool ReclaimLeftBehind(const QDir& dir, const QString& path, const QStringList& entries)
{
    LeftBehind left;
    for (const QString& entry : entries) {
        bool firstFile = false;
        for (int window = 1; window <= 10 && !firstFile; ++window)
            firstFile = dir.absoluteFilePath(entry) == RecordingFileName(path, QStringLiteral(".csv"), window, 1);
        if (!firstFile || !left.Add(dir.absoluteFilePath(entry)))
            return false;
    }
    left.Remove();
    return true;
}

}  // namespace

QString ReserveDefaultRecordingPath(const QString& folder, int windowNumber, RecordingNameReservation* reservation)
{
    reservation->Release();
    const QDir dir(folder);
    for (int k = 1;; ++k) {
        const QString stem = k == 1 ? QStringLiteral("default") : QStringLiteral("default%1").arg(k);
        const QString path = dir.absoluteFilePath(stem);
        const QStringList entries =
            dir.entryList({stem + QStringLiteral("_*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        if (!entries.isEmpty() && !ReclaimLeftBehind(dir, path, entries))
            continue;
        const int error = reservation->Take(RecordingFileName(path, QStringLiteral(".csv"), windowNumber, 1));
        if (error != EEXIST)
            return path;
    }
}

}  // namespace tavo

#include "recording/RecordingFile.h"

#include "recording/RecordingFileName.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tavo {
namespace {

// The folder of path, as a path ("." for a name alone).
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A name beside path for a save's new file: path's name and a random
// mark, the name losing its end (whole characters) where it would be
// longer than a file name may be.
QByteArray NameBeside(const QByteArray& path)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const QByteArray mark = ".saving-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    qsizetype end = path.size();
    while (end > nameStart && end - nameStart + mark.size() > NAME_MAX) {
        --end;
        while (end > nameStart && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80)
            --end;
    }
    return path.left(end) + mark;
}

// A save's new file in the folder of the name it is to take: without a
// name where the system offers such files (nothing of it stays if the
// program dies before it is complete), else under a name of its own beside
// it. It is put in place by a rename onto the name itself, which replaces
// whatever is there and never follows a link.
class NewFile {
public:
    NewFile(const QByteArray& path, mode_t mode) : m_path(path)
    {
        // An unnamed file gets its name through /proc, which is not there
        // everywhere (a chroot, a minimal container).
        if (::access("/proc/self/fd", X_OK) == 0) {
            m_fd = ::open(FolderOf(path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            m_error = m_fd < 0 ? errno : 0;
            if (m_fd >= 0 || (m_error != EOPNOTSUPP && m_error != EISDIR && m_error != EINVAL))
                return;
        }
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_temporary = NameBeside(path);
            m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            m_error = m_fd < 0 ? errno : 0;
            if (m_error != EEXIST)
                break;
        }
        if (m_fd < 0)
            m_temporary.clear();
    }
    // A file that was not put in place goes.
    ~NewFile()
    {
        if (!m_temporary.isEmpty())
            RemoveTemporary();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int Fd() const { return m_fd; }
    // Why there is no file (Fd() -1).
    int Error() const { return m_error; }

    // Takes the name; 0, else the system's reason.
    int PutInPlace()
    {
        if (m_temporary.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            for (int attempt = 0; attempt < 16 && m_temporary.isEmpty(); ++attempt) {
                const QByteArray name = NameBeside(m_path);
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                    m_temporary = name;
                else if (errno != EEXIST)
                    return errno;
            }
            if (m_temporary.isEmpty())
                return EEXIST;
        }
        if (::rename(m_temporary.constData(), m_path.constData()) != 0)
            return errno;
        m_temporary.clear();
        return 0;
    }

private:
    // Removes the temporary name while it still names this file.
    void RemoveTemporary()
    {
        struct stat own {}, named {};
        if (::fstat(m_fd, &own) == 0 && ::lstat(m_temporary.constData(), &named) == 0 && own.st_dev == named.st_dev
            && own.st_ino == named.st_ino)
            ::unlink(m_temporary.constData());
    }

    QByteArray m_path, m_temporary;
    int m_fd = -1;
    int m_error = 0;
};

// Writes every byte; 0, else the system's reason.
int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// Where the file system holds data back until the sync (delayed
// allocation, network file systems), the sync is where a full disk shows.
// A file system without syncs has nothing held back.
int Sync(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP)
        return 0;
    return errno;
}

}  // namespace

bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error, bool* created)
{
    const QByteArray path = QFile::encodeName(fileName);
    const auto fail = [error](int reason) {
        if (error)
            *error = qt_error_string(reason);
        return false;
    };
    if (created)
        *created = false;
    // A link at the name is refused, as a file that cannot be made. One
    // put there later is replaced by the save's rename, never followed.
    struct stat there {};
    const bool exists = ::lstat(path.constData(), &there) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists && S_ISLNK(there.st_mode))
        return fail(ELOOP);
    if (exists && S_ISDIR(there.st_mode))
        return fail(EISDIR);
    // A file there that this user may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    // The new file has the permissions of the one it replaces; until they
    // are set, no one else may open it.
    NewFile file(path, exists ? 0600 : 0666);
    if (file.Fd() < 0)
        return fail(file.Error());
    if (created)
        *created = true;
    if (exists)
        ::fchmod(file.Fd(), there.st_mode & 0777);
    if (const int reason = WriteAll(file.Fd(), bytes))
        return fail(reason);
    if (const int reason = Sync(file.Fd()))
        return fail(reason);
    // A recording's first file whose name this program holds: the name
    // stays held by the file that takes its place.
    HeldNameHandOver handOver(fileName, file.Fd());
    if (const int reason = file.PutInPlace())
        return fail(reason);
    handOver.Replaced();
    return true;
}

QString ShortenedForMessage(const QString& text)
{
    constexpr qsizetype kEnds = 30;
    if (text.size() <= 2 * kEnds + 1)
        return text;
    return text.left(kEnds) + u'\u2026' + text.right(kEnds);
}

QString FileAndReason(const QString& fileName, const QString& reason)
{
    return QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + reason;
}

QString JoinSaveFailures(const QStringList& messages)
{
    std::vector<std::pair<QString, QStringList>> groups;
    for (const QString& message : messages) {
        const qsizetype end = message.indexOf(u'\n');
        const QString head = message.left(end);
        const QStringList rest = end < 0 ? QStringList() : message.mid(end + 1).split(u'\n');
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&head](const auto& g) { return g.first == head; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {head, {}});
        for (const QString& line : rest)
            if (!group->second.contains(line))
                group->second << line;
    }
    QStringList blocks;
    for (const auto& [head, lines] : groups)
        blocks << (QStringList{head} + lines).join(u'\n');
    return blocks.join(QStringLiteral("\n\n"));
}

}  // namespace tavo

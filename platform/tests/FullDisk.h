#pragma once
// A folder on a file system that is full, for the tests of saves on a full
// disk. As root (which CI is) a small tmpfs is mounted on the folder and
// filled, and a write there fails as on a full disk ("No space left on
// device"). Where mounting is refused, the failure is injected instead: the
// process's file-size limit is lowered while the disk counts as full, and a
// write past it fails with "File too large". Either way Reason() is the
// text the system gives.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tavo::testing_disk {

class FullDisk {
public:
    FullDisk()
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV, "size=512k") == 0;
    }
    ~FullDisk()
    {
        Free();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }
    bool Mounted() const { return m_mounted; }
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

    // The disk fills up, up to room bytes left (whole pages on tmpfs).
    void Fill(qint64 room = 0)
    {
        if (!m_mounted) {
            // A write that would end past room bytes into a file fails.
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            rlimit lowered = m_limit;
            lowered.rlim_cur = static_cast<rlim_t>(room);
            m_limited = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
            return;
        }
        const int fd = ::open(QFile::encodeName(FilePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray page(4096, 'f');
        while (::write(fd, page.constData(), page.size()) > 0) {
        }
        ::close(fd);
        // Room is made by giving back the last pages of the filler.
        if (room > 0) {
            QFile filler(FilePath(QStringLiteral(".filler")));
            filler.resize(qMax<qint64>(0, filler.size() - room));
        }
    }
    // Space again.
    void Free()
    {
        if (m_limited)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        m_limited = false;
        QFile::remove(FilePath(QStringLiteral(".filler")));
    }

    // The files in the folder, the filler left out: a failed save leaves no
    // half-written copy behind.
    QStringList Files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_limit{};
};

}  // namespace tavo::testing_disk

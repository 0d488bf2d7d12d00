#pragma once
// A name that is no regular file, for the tests of the readers that must
// refuse one at once: a pipe (opening it would wait for a writer), a folder
// or a link to /dev/zero (endless data).

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo::test {

enum class NoRegularFile { Pipe, Folder, DevZero };

inline bool MakeNoRegularFile(const QString& path, NoRegularFile kind)
{
    switch (kind) {
    case NoRegularFile::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case NoRegularFile::Folder:
        return QDir().mkdir(path);
    case NoRegularFile::DevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    return false;
}

// Whether a pipe has a reader: a writer that does not wait opens only then.
inline bool PipeHasAReader(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return !(fd < 0 && errno == ENXIO);
}

}  // namespace tavo::test

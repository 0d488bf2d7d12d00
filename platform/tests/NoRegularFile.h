#pragma once
// A name that is no regular file, for the tests of the readers that must
// refuse one at once: a pipe (opening it would wait for a writer), a folder
// or a link to /dev/zero (endless data).

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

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

}  // namespace tavo::test

#include "recording/RecordingFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

QString ReserveDefaultRecordingPath(const QString& folder, int windowNumber, QString* reserved)
{
    reserved->clear();
    const QDir dir(folder);
    for (int k = 1;; ++k) {
        const QString stem = k == 1 ? QStringLiteral("default") : QStringLiteral("default%1").arg(k);
        if (!dir.entryList({stem + QStringLiteral("_*")}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty())
            continue;
        const QString path = dir.absoluteFilePath(stem);
        const QString first = RecordingFileName(path, QStringLiteral(".csv"), windowNumber, 1);
        // Created only when no file of that name is there: of two recorders
        // choosing at the same moment, one gets the name, the other the next.
        const int fd = ::open(QFile::encodeName(first).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            *reserved = first;
            return path;
        }
        if (errno != EEXIST)
            return path;
    }
}

void ReleaseDefaultRecordingPath(const QString& reserved)
{
    if (reserved.isEmpty())
        return;
    const QFileInfo file(reserved);
    if (file.isFile() && !file.isSymLink() && file.size() == 0)
        QFile::remove(reserved);
}

}  // namespace tavo

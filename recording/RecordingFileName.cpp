#include "recording/RecordingFileName.h"

#include <QDir>

namespace tavo {
namespace {

qsizetype fileNameStart(const QString& path)
{
    return path.lastIndexOf(u'/') + 1;
}

}  // namespace

QString RecordingFileName(const QString& name, const QString& extension, int windowNumber,
                          int fileNumber)
{
    QString out = name;
    const qsizetype start = fileNameStart(out);
    qsizetype at = out.indexOf(extension, start, Qt::CaseInsensitive);
    if (at < 0) {
        at = out.size();
        out += extension;
    }
    out.insert(at, u'_' + QString::number(windowNumber) + QString::number(fileNumber));
    return out;
}

bool HasRecordingExtension(const QString& path, const QString& extension)
{
    return path.indexOf(extension, fileNameStart(path), Qt::CaseInsensitive) >= 0;
}

QString UniqueDefaultRecordingPath(const QString& folder)
{
    const QDir dir(folder);
    for (int k = 1;; ++k) {
        const QString stem = k == 1 ? QStringLiteral("default") : QStringLiteral("default%1").arg(k);
        if (dir.entryList({stem + QStringLiteral("_*")}, QDir::Files | QDir::Hidden).isEmpty())
            return dir.absoluteFilePath(stem);
    }
}

}  // namespace tavo

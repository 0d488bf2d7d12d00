// Any bytes as Labels.txt: the rows always come out at their counts.

#include "tavolight/LabelsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Writes each fuzz input to one temporary Labels.txt, reused for the whole run, and reads it with
// ReadLabelsFile. It traps unless there are exactly 6 axis rows and 50 series rows, each at most
// 498 characters long.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("Labels.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const tavolight::SeriesLabels labels = tavolight::ReadLabelsFile(path);
    if (labels.Axes.size() != 6 || labels.Series.size() != 50)
        __builtin_trap();
    for (const QStringList* rows : {&labels.Axes, &labels.Series})
        for (const QString& row : *rows)
            if (row.size() > 498)
                __builtin_trap();
    return 0;
}

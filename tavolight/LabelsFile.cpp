#include "tavolight/LabelsFile.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"

#include <QFile>

namespace tavolight {
namespace {

constexpr int kAxisRows = 6;
constexpr int kSeriesRows = 50;
// A line is read in pieces of this many bytes at most; each piece counts
// as a line of its own.
constexpr qint64 kPiece = 498;

bool isHeader(const QString& line, const char* name)
{
    return line.contains(QLatin1String(name), Qt::CaseInsensitive) && !line.contains(u'#');
}

// The row text: the line without its first CR and its first LF.
QString rowText(QString line)
{
    const qsizetype cr = line.indexOf(u'\r');
    if (cr >= 0)
        line.remove(cr, 1);
    const qsizetype lf = line.indexOf(u'\n');
    if (lf >= 0)
        line.remove(lf, 1);
    return line;
}

}  // namespace

SeriesLabels ReadLabelsFile(const QString& path)
{
    SeriesLabels labels;
    for (int i = 0; i < kAxisRows; ++i)
        labels.Axes << QString();
    for (int i = 0; i < kSeriesRows; ++i)
        labels.Series << QString();
    QFile file;
    if (!tavo::OpenRegularFile(file, path))
        return labels;
    bool axesFound = false;
    bool seriesFound = false;
    QStringList* rows = nullptr;
    int next = 0;
    while (!file.atEnd()) {
        // readLine(n) reads at most n - 1 bytes.
        const QString line = tavo::FromCp1252(file.readLine(kPiece + 1));
        if (rows) {
            (*rows)[next++] = rowText(line);
            if (next == rows->size())
                rows = nullptr;
            continue;
        }
        if (isHeader(line, "[AXES LABELS]")) {
            axesFound = true;
            rows = &labels.Axes;
            next = 0;
        } else if (isHeader(line, "[VALUE SERIES]")) {
            seriesFound = true;
            rows = &labels.Series;
            next = 0;
        }
    }
    labels.Complete = axesFound && seriesFound;
    return labels;
}

}  // namespace tavolight

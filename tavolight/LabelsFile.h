#pragma once
// Labels.txt in the launcher's folder: a site's own titles for the value
// series and the two value axes of the channel graph, German and English.
//
//   [AXES LABELS]     then 6 rows: -, left (de), right (de), -, left (en), right (en)
//   [VALUE SERIES]    then 50 rows: -, series 1-24 (de), -, series 1-22 (en), -, -
//
// A header line counts only without a "#" anywhere in it (a commented-out
// section is skipped); letter case does not matter. The rows after a
// header are taken whatever they hold.

#include <QString>
#include <QStringList>

namespace tavolight {

struct SeriesLabels {
    QStringList Axes;    // 6 rows
    QStringList Series;  // 50 rows
    // Both headers were met; otherwise the built-in titles apply.
    bool Complete = false;

    QString LeftAxis(int language) const { return Axes.value(language == 0 ? 1 : 4); }
    QString RightAxis(int language) const { return Axes.value(language == 0 ? 2 : 5); }
};

// A missing or unreadable file, or one that is no regular file (a pipe is
// not waited on), gives rows that are all empty and Complete false.
SeriesLabels ReadLabelsFile(const QString& path);

}  // namespace tavolight

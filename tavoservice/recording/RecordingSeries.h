#pragma once
// One graph series as the recording writers see it: the channel id in its
// Tag, its title, its points and the mark text of each point.

#include <QString>
#include <vector>

namespace tavoservice {

struct RecordingSeries {
    int Tag = 0;                   // channel id; 0 for a series without one
    QString Title;
    std::vector<double> X;         // date-times in days
    std::vector<double> Y;
    std::vector<QString> Labels;   // mark texts; may be shorter than X (no mark)

    int PointCount() const { return static_cast<int>(X.size()); }
    QString Label(int point) const
    {
        return point >= 0 && point < static_cast<int>(Labels.size()) ? Labels[point] : QString();
    }
};

}  // namespace tavoservice

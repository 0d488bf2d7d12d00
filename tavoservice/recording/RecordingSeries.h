#pragma once
// One graph series as the recording writers see it: the channel id in its
// Tag, its title, its points and the mark text of each point.

#include <QString>
#include <map>
#include <vector>

namespace tavoservice {

struct RecordingSeries {
    int Tag = 0;                   // channel id; 0 for a series without one
    QString Title;
    std::vector<double> X;         // date-times in days
    std::vector<double> Y;
    std::map<int, QString> Labels; // mark texts by point; most points carry none

    int PointCount() const { return static_cast<int>(X.size()); }
    QString Label(int point) const
    {
        const auto it = Labels.find(point);
        return it == Labels.end() ? QString() : it->second;
    }
};

}  // namespace tavoservice

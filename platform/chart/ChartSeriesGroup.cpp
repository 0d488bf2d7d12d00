/*
 * Holds a group's series in the order they were added, with no null entry and no series twice;
 * Remove takes out every occurrence.
 */
#include "ChartSeriesGroup.h"

namespace tavo {

bool ChartSeriesGroup::Contains(const ChartSeries* series) const
{
    return m_series.contains(const_cast<ChartSeries*>(series));
}

void ChartSeriesGroup::Add(ChartSeries* series)
{
    if (series && !Contains(series))
        m_series.append(series);
}

void ChartSeriesGroup::Remove(ChartSeries* series)
{
    m_series.removeAll(series);
}

}  // namespace tavo

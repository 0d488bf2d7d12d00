#pragma once
// A named set of a chart's series ("Visible"), to which the series check
// list can be attached.

#include <QList>
#include <QString>

namespace tavo {

class ChartSeries;

class ChartSeriesGroup {
public:
    explicit ChartSeriesGroup(const QString& name) : m_name(name) {}

    QString Name() const { return m_name; }
    const QList<ChartSeries*>& Series() const { return m_series; }
    bool Contains(const ChartSeries* series) const;
    void Add(ChartSeries* series);
    void Remove(ChartSeries* series);

private:
    QString m_name;
    QList<ChartSeries*> m_series;
};

}  // namespace tavo

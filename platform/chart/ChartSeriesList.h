#pragma once
// The series check list beside a chart (clbDataGraph): one line per series
// of the chart, or of one of its series groups, with a check box that shows
// or hides the series and the series title, which can be renamed in place.
// Series cannot be added, deleted or changed in type here.

#include <QListWidget>
#include <QPointer>

#include "Chart.h"

namespace tavo {

class ChartSeriesList : public QListWidget {
    Q_OBJECT
public:
    explicit ChartSeriesList(QWidget* parent = nullptr);

    // All series of the chart; or those of the named group (none while the
    // chart has no such group).
    void Attach(Chart* chart, const QString& group = QString());
    Chart* AttachedChart() const { return m_chart; }
    ChartSeries* SeriesAt(int row) const;
    ChartSeries* SelectedSeries() const;
    // Starts the in-place rename of the selected series; false when none
    // is selected.
    bool StartRename();
    void Refresh();

private:
    void ItemChanged(QListWidgetItem* item);

    QPointer<Chart> m_chart;
    QString m_group;
    QList<ChartSeries*> m_shown;
    QMetaObject::Connection m_connection;
    bool m_refreshing = false;
};

}  // namespace tavo

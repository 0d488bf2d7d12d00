/*
 * Shows the attached chart's series, or one named group's, as check list lines, and writes back to
 * a series what the user changes on its line. Refresh rebuilds the lines only when the list of
 * series itself differs, then sets each line's title, check state and colour swatch. ItemChanged
 * passes check and title edits on to the series.
 */
#include "ChartSeriesList.h"

#include <QPainter>
#include <QPixmap>

namespace tavo {

ChartSeriesList::ChartSeriesList(QWidget* parent) : QListWidget(parent)
{
    // Titles change only through StartRename, which calls editItem itself; single selection leaves
    // SelectedSeries one line to report.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, &ChartSeriesList::ItemChanged);
}

void ChartSeriesList::Attach(Chart* chart, const QString& group)
{
    // Leaves the chart attached before, so its series changes no longer refresh this list.
    disconnect(m_connection);
    m_chart = chart;
    m_group = group;
    if (chart)
        m_connection = connect(chart, &Chart::seriesChanged, this, &ChartSeriesList::Refresh);
    Refresh();
}

void ChartSeriesList::Refresh()
{
    QList<ChartSeries*> series;
    if (m_chart) {
        if (m_group.isEmpty()) {
            for (int i = 0; i < m_chart->SeriesCount(); ++i)
                series.append(m_chart->Series(i));
        } else if (const ChartSeriesGroup* g = m_chart->FindSeriesGroup(m_group)) {
            series = g->Series();
        }
    }
    // Setting text and check state below emits itemChanged; the flag makes ItemChanged ignore
    // those signals, so a refresh never writes back to the series.
    m_refreshing = true;
    // The same series as shown: update the lines in place, so that a change
    // made through a line does not delete that line under its own signal.
    if (series != m_shown) {
        clear();
        m_shown = series;
        for (int i = 0; i < m_shown.size(); ++i) {
            auto* item = new QListWidgetItem(this);
            // ItemIsEditable is what lets editItem in StartRename open the editor.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                           | Qt::ItemIsEditable);
        }
    }
    for (int i = 0; i < m_shown.size(); ++i) {
        const ChartSeries* s = m_shown[i];
        QListWidgetItem* line = item(i);
        if (line->text() != s->Title())
            line->setText(s->Title());
        line->setCheckState(s->Active() ? Qt::Checked : Qt::Unchecked);
        QPixmap swatch(16, 10);
        swatch.fill(s->QtColor());
        line->setIcon(QIcon(swatch));
    }
    m_refreshing = false;
}

ChartSeries* ChartSeriesList::SeriesAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? m_shown[row] : nullptr;
}

ChartSeries* ChartSeriesList::SelectedSeries() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : SeriesAt(row(items.first()));
}

bool ChartSeriesList::StartRename()
{
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty() || !SelectedSeries())
        return false;
    editItem(items.first());
    return true;
}

void ChartSeriesList::ItemChanged(QListWidgetItem* item)
{
    if (m_refreshing)
        return;
    ChartSeries* s = SeriesAt(row(item));
    if (!s)
        return;
    const bool active = item->checkState() == Qt::Checked;
    const QString title = item->text();
    // Only a property that differs is set, since one changed signal arrives for either a check or
    // a title edit.
    if (title != s->Title())
        s->SetTitle(title);
    if (active != s->Active())
        s->SetActive(active);
}

}  // namespace tavo

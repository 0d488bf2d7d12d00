#pragma once
// A grid of the service-data views in a QTableView: the grid's fixed row
// becomes the horizontal header, its fixed column the vertical header, so
// captions and numbers stay in view while the cells scroll. Cells are
// asked for only when shown.

#include "tavoservice/servicedata/GridExport.h"

#include <QAbstractTableModel>

namespace tavoservice {

class GridCellsModel : public QAbstractTableModel {
public:
    explicit GridCellsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The grid shown from now on (not owned; nullptr shows an empty grid).
    void SetGrid(const IGridCells* grid);
    const IGridCells* Grid() const { return m_grid; }

    // Grid row and column of a model index (the fixed row and column are 0).
    static int GridRow(const QModelIndex& index) { return index.row() + 1; }
    static int GridColumn(const QModelIndex& index) { return index.column() + 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const IGridCells* m_grid = nullptr;
};

}  // namespace tavoservice

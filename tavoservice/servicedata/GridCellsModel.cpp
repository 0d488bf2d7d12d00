/*
 * Adapts an IGridCells to a Qt table model by moving every index one row and one column inward:
 * grid row 0 feeds the horizontal header, grid column 0 the vertical header, and the rest the
 * cells. With no grid, every count is 0.
 */
#include "tavoservice/servicedata/GridCellsModel.h"

namespace tavoservice {

void GridCellsModel::SetGrid(const IGridCells* grid)
{
    // The reset brackets the pointer swap, so attached views drop indexes and sizes taken from the
    // old grid.
    beginResetModel();
    m_grid = grid;
    endResetModel();
}

int GridCellsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_grid)
        return 0;
    // qMax keeps a grid with no rows at 0 rather than -1.
    return qMax(0, m_grid->RowCount() - 1);
}

int GridCellsModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_grid)
        return 0;
    return qMax(0, m_grid->ColumnCount() - 1);
}

QVariant GridCellsModel::data(const QModelIndex& index, int role) const
{
    if (!m_grid || !index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return m_grid->Cell(GridRow(index), GridColumn(index));
}

QVariant GridCellsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_grid || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Header section s comes from grid cell (0, s+1) or (s+1, 0); for example, horizontal section
    // 0 shows the caption of the first data column.
    return orientation == Qt::Horizontal ? m_grid->Cell(0, section + 1) : m_grid->Cell(section + 1, 0);
}

}  // namespace tavoservice

#include "tavoservice/servicedata/GridExport.h"

#include "platform/Cp1252.h"

#include <QBuffer>
#include <QSaveFile>

namespace tavoservice {

bool GridExport::Write(const IGridCells& grid, QIODevice& out)
{
    // A row at a time: a grid of many records never sits in memory whole.
    QByteArray row;
    for (int r = 0; r < grid.RowCount(); ++r) {
        row.clear();
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            row += tavo::ToCp1252(grid.Cell(r, c));
            row += '\t';
        }
        row += "\r\n";
        if (out.write(row) != row.size())
            return false;
    }
    return true;
}

QByteArray GridExport::Text(const IGridCells& grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Write(grid, buffer);
    return buffer.data();
}

bool GridExport::Save(const IGridCells& grid, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !Write(grid, file) || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tavoservice

#pragma once
// A grid of texts as the service-data views show it (the fixed row and
// column included), and its text export: every cell followed by a tab (the
// last one too), every row ended by CR LF, in Windows-1252.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tavoservice {

class IGridCells {
public:
    virtual ~IGridCells() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString Cell(int row, int column) const = 0;
};

class GridExport {
public:
    // Writes the grid, row by row. False when the device refuses a write.
    static bool Write(const IGridCells& grid, QIODevice& out);
    static QByteArray Text(const IGridCells& grid);
    // Writes the grid to path through a temporary file that replaces it
    // when complete. False, with error, when the file cannot be written.
    static bool Save(const IGridCells& grid, const QString& path, QString* error = nullptr);
};

}  // namespace tavoservice

// History records as a package may bring them: any bytes give the grids or
// a clear error; every cell of the grids can be asked for and exported.

#include "tavoservice/servicedata/GxRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavoservice::CGxRecords gx;
    QString error;
    const QByteArray part(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!gx.Read(part, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    // The first columns and the last, and one past every edge.
    for (const auto log : {tavoservice::GxGridCells::Log::G, tavoservice::GxGridCells::Log::X}) {
        const tavoservice::GxGridCells cells(gx, log);
        const int columns = cells.ColumnCount();
        for (int row = -1; row <= cells.RowCount(); ++row) {
            for (int column = -1; column <= std::min(columns, 8); ++column)
                (void)cells.Cell(row, column);
            (void)cells.Cell(row, columns - 1);
            (void)cells.Cell(row, columns);
        }
        if (columns <= 64)
            (void)tavoservice::GridExport::Text(cells);
    }
    return 0;
}

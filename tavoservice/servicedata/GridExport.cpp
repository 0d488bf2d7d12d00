/*
 * Serialises a grid row by row into Windows-1252 text. ForEachRow builds one row and hands it to a
 * callback. Write passes each row to a device, Text collects rows in a QBuffer, and Save gathers
 * rows into 64 KiB chunks for a QSaveFile, committed only when every step succeeds.
 */
#include "tavoservice/servicedata/GridExport.h"

#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QSaveFile>

#include <functional>

namespace tavoservice {

namespace {

// Hands each row's bytes to take, a row at a time, so a grid of many
// records never sits in memory whole; stops when take refuses one.
bool ForEachRow(const IGridCells& grid, const std::function<bool(const QByteArray&)>& take)
{
    QByteArray row;
    for (int r = 0; r < grid.RowCount(); ++r) {
        row.clear();
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            row += tavo::ToCp1252(grid.Cell(r, c));
            row += '\t';
        }
        row += "\r\n";
        if (!take(row))
            return false;
    }
    return true;
}

}  // namespace

bool GridExport::Write(const IGridCells& grid, QIODevice& out)
{
    // A short write counts as refused, so ForEachRow stops at the first incomplete row.
    return ForEachRow(grid, [&out](const QByteArray& row) { return out.write(row) == row.size(); });
}

QByteArray GridExport::Text(const IGridCells& grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Text returns whatever reached the buffer, and the result of Write is not checked.
    Write(grid, buffer);
    return buffer.data();
}

bool GridExport::Save(const IGridCells& grid, const QString& path, QString* error)
{
    constexpr qsizetype kChunk = 64 * 1024;
    QSaveFile file(path);
    QString reason;
    QByteArray chunk;
    const auto writeChunk = [&] {
        const bool ok = tavo::WriteAll(file, chunk, &reason);
        chunk.clear();
        return ok;
    };
    // The && chain runs in order: open, stream rows, flush the last partial chunk, commit. The
    // first failure skips every later step, so nothing is committed.
    const bool ok = tavo::OpenForSave(file, &reason)
                    && ForEachRow(grid,
                                  [&](const QByteArray& row) {
                                      chunk += row;
                                      // The chunk is written only once it reaches kChunk; for
                                      // example, rows of 1000 bytes are flushed after the 66th row
                                      // (66000 bytes), and writeChunk empties the chunk again.
                                      return chunk.size() < kChunk || writeChunk();
                                  })
                    && writeChunk() && tavo::CommitSave(file, &reason);
    // reason holds whatever the failing tavo step left there.
    if (!ok && error)
        *error = reason;
    return ok;
}

}  // namespace tavoservice

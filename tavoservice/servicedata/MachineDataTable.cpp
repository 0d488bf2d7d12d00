/*
 * Reads one table of a database file under step, time, cell and row limits, into a flat row-major
 * list of texts. It offers that table as a grid with a heading row, a row-number column and, for
 * the eeprom table only, an extra descr column. The limits are process-wide atomics that SetLimits
 * replaces for later reads. BlobDbFile writes a database blob to a temporary file. When destroyed,
 * it removes that file with the SQLite side files named after it.
 */
#include "tavoservice/servicedata/MachineDataTable.h"

#include "platform/SqliteGuard.h"
#include "spr/Spr.h"

#include <QBuffer>
#include <QFile>

#include <sqlite3.h>

#include <atomic>

namespace tavoservice {
namespace {

// A query's work: some hundred million SQLite steps or two seconds of time
// (a 20,000-row table sorts in a few million steps; a hostile view that
// recurses without end is stopped).
std::atomic<long long> g_stepLimit{MachineDatabase::kStepLimit};
std::atomic<long long> g_timeLimitMs{MachineDatabase::kTimeLimitMs};
// A machine-data table holds some ten thousand short cells; the limits keep
// a hostile one from filling the memory.
std::atomic<long long> g_cellLimit{MachineDatabase::kCellLimit};
std::atomic<long long> g_rowLimit{MachineDatabase::kRowLimit};
// 1,048,576 bytes, handed to OpenUntrustedDatabase when a database is opened.
constexpr int kMaxCellBytes = 1 << 20;

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return QString();
    // The length is asked for after the text, as SQLite requires; a NULL value gives an empty
    // QString.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    // The statement is finalised on every return path of ShowDbTable.
    ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

QString MachineTable::Cell(int row, int column) const
{
    if (row < 0 || row >= Rows || column < 0 || column >= Columns.size())
        return QString();
    // Cells are row-major; for example, with 3 columns, row 2 column 1 is at index 7. The size
    // check covers a list shorter than the rows claim.
    const size_t at = size_t(row) * size_t(Columns.size()) + size_t(column);
    return at < Cells.size() ? Cells[at] : QString();
}

QString MachineTable::FailureLine() const
{
    switch (status) {
    case Status::PrepareFailed: return QStringLiteral("Selecting data from DB Failed ") + QString::number(Code);
    case Status::StepFailed:
        if (Stopped())
            return QStringLiteral("Some error encountered\nReading stopped: the database ") + StopReason;
        return QStringLiteral("Some error encountered");
    case Status::Read: break;
    }
    return QString();
}

QString MachineTable::CutNote() const
{
    // Only a partial read that kept some rows gets a note.
    if (status != Status::StepFailed || Rows == 0)
        return QString();
    const QString why = Stopped() ? QStringLiteral("reading stopped: the database ") + StopReason
                                  : QStringLiteral("reading failed: ") + QString::fromUtf8(sqlite3_errstr(Code));
    return QStringLiteral("The table is cut: only its first %1 rows are shown, %2.").arg(Rows).arg(why);
}

int MachineTableCells::RowCount() const
{
    // A table that could not be read leaves the empty 2 x 2 grid; a table
    // without rows shows its heading row only.
    return m_table.Columns.isEmpty() ? 2 : m_table.Rows + 1;
}

int MachineTableCells::ColumnCount() const
{
    if (m_table.Columns.isEmpty())
        return 2;
    // One column for the row numbers, plus one for descr when it is present.
    return int(m_table.Columns.size()) + (m_table.DescrColumn ? 2 : 1);
}

QString MachineTableCells::Cell(int row, int column) const
{
    // In the heading row, column 0 is empty and column c holds the name of table column c-1.
    if (row == 0) {
        if (column >= 1 && column <= m_table.Columns.size())
            return m_table.Columns[column - 1];
        if (m_table.DescrColumn && column == m_table.Columns.size() + 1)
            return QStringLiteral("descr");
        return QString();
    }
    if (row > m_table.Rows)
        return QString();
    // Row numbers start at 1.
    if (column == 0)
        return QString::number(row);
    return m_table.Cell(row - 1, column - 1);
}

MachineDatabase::~MachineDatabase() { Close(); }

void MachineDatabase::SetLimits(long long steps, long long cells, long long timeMs, long long rows)
{
    g_stepLimit = steps;
    g_cellLimit = cells;
    g_timeLimitMs = timeMs;
    g_rowLimit = rows;
}

bool MachineDatabase::Open(const QString& path)
{
    // A second Open closes the previous database first.
    Close();
    // An empty name is refused there (SQLite would open a temporary database).
    m_db = tavo::OpenUntrustedDatabase(QFile::encodeName(path).toStdString(), kMaxCellBytes);
    return m_db != nullptr;
}

void MachineDatabase::Close()
{
    if (m_db) {
        // The budget is released before the handle is closed.
        tavo::SqliteBudget::Release(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

MachineTable MachineDatabase::ShowDbTable(const QString& table)
{
    MachineTable result;
    result.Table = table;
    // Without an open database, the read reports SQLITE_MISUSE as a prepare failure.
    if (!m_db) {
        result.status = MachineTable::Status::PrepareFailed;
        result.Code = SQLITE_MISUSE;
        return result;
    }
    const bool eeprom = table.compare(QLatin1String("eeprom"), Qt::CaseInsensitive) == 0;
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (eeprom)
        sql += QStringLiteral(" ORDER BY adrid, addez");
    const QByteArray sqlText = sql.toUtf8();

    tavo::SqliteLimits limits;
    limits.steps = g_stepLimit.load();
    limits.time = std::chrono::milliseconds(g_timeLimitMs.load());
    // The budget watches the handle until unwatch releases it when the function returns, on every
    // path.
    tavo::SqliteBudget budget(limits);
    budget.Watch(m_db);
    struct Unwatch {
        sqlite3* db;
        ~Unwatch() { tavo::SqliteBudget::Release(db); }
    } unwatch{m_db};
    Statement statement;
    const int prepared = sqlite3_prepare_v2(m_db, sqlText.constData(), -1, &statement.s, nullptr);
    if (prepared != SQLITE_OK) {
        result.status = MachineTable::Status::PrepareFailed;
        result.Code = prepared;
        return result;
    }
    // The names up to the first empty one.
    for (int c = 0; c < sqlite3_column_count(statement.s); ++c) {
        const char* name = sqlite3_column_name(statement.s, c);
        if (!name || !*name)
            break;
        result.Columns << QString::fromUtf8(name);
    }
    // The descr column is added only for the eeprom table.
    result.DescrColumn = eeprom;
    const int columns = int(result.Columns.size());
    for (;;) {
        const int step = sqlite3_step(statement.s);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            result.status = MachineTable::Status::StepFailed;
            result.Code = step;
            // Only an interrupt raised by an exceeded budget gets a stop reason.
            if (step == SQLITE_INTERRUPT && budget.Exceeded())
                result.StopReason = QString::fromStdString(budget.Reason());
            break;
        }
        // Each check runs before a row is stored; for example, with a limit of 10 cells, 3 columns
        // and 9 cells stored, 12 > 10 stops the read and the table keeps 3 rows.
        const bool tooManyCells = qint64(result.Cells.size()) + columns > g_cellLimit.load();
        if (tooManyCells || result.Rows >= g_rowLimit.load()) {
            result.status = MachineTable::Status::StepFailed;
            result.Code = SQLITE_TOOBIG;
            result.StopReason = tooManyCells ? QStringLiteral("holds more than %1 cells").arg(g_cellLimit.load())
                                             : QStringLiteral("holds more than %1 rows").arg(g_rowLimit.load());
            break;
        }
        for (int c = 0; c < columns; ++c)
            result.Cells.push_back(columnText(statement.s, c));
        ++result.Rows;
    }
    return result;
}

BlobDbFile::BlobDbFile(const QByteArray& database) : m_path(DefaultPath())
{
    QBuffer stream;
    stream.setData(database);
    stream.open(QIODevice::ReadOnly);
    // If writing the blob throws, the file at m_path is removed and the exception is passed on, so
    // no BlobDbFile exists for a failed write.
    try {
        Spr::saveBlobToTemp(stream, QStringLiteral("blob.db"));
    } catch (...) {
        QFile::remove(m_path);
        throw;
    }
}

BlobDbFile::~BlobDbFile()
{
    // The journal, WAL and shared-memory files SQLite may leave beside the database are removed
    // along with it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(m_path + QLatin1String(suffix));
}

QString BlobDbFile::DefaultPath() { return Spr::getTempDir() + QStringLiteral("blob.db"); }

}  // namespace tavoservice

#pragma once
// The machine-data database of a service package as a grid: the table's
// rows read through SQLite from "blob.db" in the private temporary folder.
//
// The database comes from outside: it is opened read-only, with
// trusted_schema off and the defensive flag on, and a query that runs too
// long (a hostile view) is stopped and counts as a failing step.

#include "tavoservice/servicedata/GridExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace tavoservice {

struct MachineTable {
    enum class Status {
        Read,           // every row read
        PrepareFailed,  // "Selecting data from DB Failed " + Code
        StepFailed,     // "Some error encountered"; the rows before it stay
    };
    Status status = Status::Read;
    int Code = 0;  // SQLite's result code of the failure
    // Why a bound of the read stopped it ("took longer than 2 s", "needed
    // more than N query steps", "holds more than N rows"); empty when none did.
    QString StopReason;
    QString Table;
    QStringList Columns;   // the table's column names
    bool DescrColumn = false;  // "eeprom": an empty column "descr" follows
    int Rows = 0;
    std::vector<QString> Cells;  // Rows x Columns, row by row

    QString Cell(int row, int column) const;
    // Whether a bound of the read stopped it: the database is one no reader
    // gets through in time, or one larger than a machine-data image.
    bool Stopped() const { return !StopReason.isEmpty(); }
    // The text the failure adds to the text view (a second line says why a
    // bound stopped the read); empty when read.
    QString FailureLine() const;
    // What the grid page says of a table whose reading stopped midway: that
    // only its first rows are shown, and why; empty when read or when no
    // row could be read at all.
    QString CutNote() const;
};

// The grid as the window shows it: row 0 the column names (from column 1),
// column 0 the row numbers 1, 2, 3 ... (from row 1); 2 x 2 when empty.
class MachineTableCells : public IGridCells {
public:
    explicit MachineTableCells(const MachineTable& table) : m_table(table) {}
    int RowCount() const override;
    int ColumnCount() const override;
    QString Cell(int row, int column) const override;

private:
    const MachineTable& m_table;
};

class MachineDatabase {
public:
    MachineDatabase() = default;
    ~MachineDatabase();
    MachineDatabase(const MachineDatabase&) = delete;
    MachineDatabase& operator=(const MachineDatabase&) = delete;

    // Opens the file read-only; false when SQLite cannot (no file, no
    // database). Never creates a file.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // "SELECT * FROM <table>", for "eeprom" ordered by adrid and addez.
    // table is one of the program's own names, never outside input.
    MachineTable ShowDbTable(const QString& table);

    // Limits of one query: SQLite's virtual-machine steps, the cells and
    // rows kept and the time it may take. The rows are those libVeltrano
    // loads at most, so that a table it would refuse is stopped here, where
    // the page says why. Tests lower them.
    static constexpr long long kStepLimit = 200'000'000LL;
    static constexpr long long kCellLimit = 2'000'000LL;
    static constexpr long long kTimeLimitMs = 2000;
    static constexpr long long kRowLimit = 1LL << 18;
    static void SetLimits(long long steps, long long cells, long long timeMs = kTimeLimitMs,
                          long long rows = kRowLimit);

private:
    sqlite3* m_db = nullptr;
};

// Writes the decrypted database into the private temporary folder as
// "blob.db" and removes it (and SQLite's side files) when it goes, whatever
// happened meanwhile.
class BlobDbFile {
public:
    // Raises Spr::SprError when the file cannot be written.
    explicit BlobDbFile(const QByteArray& database);
    ~BlobDbFile();
    BlobDbFile(const BlobDbFile&) = delete;
    BlobDbFile& operator=(const BlobDbFile&) = delete;

    QString Path() const { return m_path; }
    static QString DefaultPath();  // temporary folder + "blob.db"

private:
    QString m_path;
};

}  // namespace tavoservice

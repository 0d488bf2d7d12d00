// The machine-data table of a service package's database, as the browser
// reads it: any database gives its grid, or a failure line, within the
// read's bounds (lowered here, so that a view without end costs a fraction
// of a second).
//
// Input: the first byte chooses the form. 'S': the rest is the database file
// itself (SQLite's reading of a damaged file). Otherwise the rest is SQL that
// builds the database (tables, views, values of every kind), run on a
// connection of its own with a bound of its own.

#include "tavoservice/servicedata/MachineDataTable.h"

#include <sqlite3.h>

#include <unistd.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string& databasePath()
{
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/fuzz_machine_table." + std::to_string(getpid()) + ".db";
    return path;
}

// The building SQL makes the one database only: no other file is attached
// or written (VACUUM INTO attaches one), no setting is changed.
int allowBuilding(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA ? SQLITE_DENY : SQLITE_OK;
}

int stopBuilding(void* steps)
{
    return ++*static_cast<long*>(steps) > 20'000;  // in units of 100 steps
}

bool build(const uint8_t* data, size_t size)
{
    std::remove(databasePath().c_str());
    if (size > 0 && data[0] == 'S') {
        FILE* file = std::fopen(databasePath().c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
        return std::fclose(file) == 0 && written;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    long steps = 0;
    sqlite3_progress_handler(db, 100, stopBuilding, &steps);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db, allowBuilding, nullptr);
    const std::string sql(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);  // what was made before a failure stays
    sqlite3_close(db);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tavoservice::MachineDatabase::SetLimits(2'000'000, 100'000, 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tavoservice::MachineTable;
    if (!build(data, size))
        return 0;
    const QString path = QFile::decodeName(QByteArray::fromStdString(databasePath()));
    for (const char* name : {"eeprom", "other"}) {
        tavoservice::MachineDatabase db;
        if (!db.Open(path))
            break;
        const MachineTable t = db.ShowDbTable(QString::fromLatin1(name));
        // A read table holds every cell; a failure says so; a stop is one.
        if (t.status == MachineTable::Status::Read &&
            (!t.FailureLine().isEmpty() || t.Cells.size() != size_t(t.Rows) * size_t(t.Columns.size())))
            std::abort();
        if (t.status != MachineTable::Status::Read && t.FailureLine().isEmpty())
            std::abort();
        if (t.Stopped() && (t.Code != SQLITE_INTERRUPT || t.status != MachineTable::Status::StepFailed))
            std::abort();
        if (t.Cells.size() > 100'000)
            std::abort();
        const tavoservice::MachineTableCells cells(t);
        for (int row = -1; row <= cells.RowCount(); ++row)
            for (int column = -1; column <= cells.ColumnCount(); ++column)
                (void)cells.Cell(row, column);
    }
    std::remove(databasePath().c_str());
    return 0;
}

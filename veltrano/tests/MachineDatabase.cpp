/*
 * Creates SQLite files of machine data for tests. writeMachineDatabase deletes any file at the
 * path, opens a new one, and inside one transaction creates table EEPROM and, when given,
 * EEPROM_2G, filling each through a prepared INSERT. The MachineValues overload first turns its
 * maps into rows with ADRID 1. writeMachineDatabaseFromSql runs caller-supplied SQL on a fresh
 * file instead. Every SQLite failure becomes std::runtime_error, and a unique_ptr deleter closes
 * the connection on every path.
 */
#include "MachineDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace veltrano_test {

namespace {

// Deleter for the unique_ptr, so the connection is closed when a write throws as well as on
// success.
struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

// The error text SQLite allocates is copied before it is freed, then thrown.
void run(sqlite3 *db, const std::string &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("machine database: " + text);
    }
}

void writeTable(sqlite3 *db, const std::string &table, const MachineRows &rows)
{
    // ADDEZ has INTEGER affinity, so an address bound as text is stored as an integer when it
    // reads as a number and is kept as text otherwise.
    run(db, "CREATE TABLE " + table + " (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT)");
    sqlite3_stmt *statement = nullptr;
    const std::string sql = "INSERT INTO " + table + " (ADRID, ADDEZ, ENTRY) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error("machine database: " + std::string(sqlite3_errmsg(db)));
    for (const MachineRow &row : rows) {
        sqlite3_bind_int64(statement, 1, row.adrid);
        sqlite3_bind_text(statement, 2, row.addez.c_str(), -1, SQLITE_TRANSIENT);
        // ENTRY is bound with its explicit length, so bytes after an embedded NUL are kept;
        // nullopt binds SQL NULL.
        if (row.entry)
            sqlite3_bind_text(statement, 3, row.entry->c_str(), static_cast<int>(row.entry->size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, 3);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            // The statement is finalized before throwing; closing the connection then rolls back
            // the open transaction.
            sqlite3_finalize(statement);
            throw std::runtime_error("machine database: " + std::string(sqlite3_errmsg(db)));
        }
        // Reset lets the statement be stepped again; all three parameters are rebound for the next
        // row.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

} // namespace

MachineRows rowsOf(const MachineValues &values)
{
    MachineRows rows;
    for (const auto &[address, entry] : values)
        rows.push_back({std::to_string(address), entry, 1});
    return rows;
}

void writeMachineDatabase(const std::string &path, const MachineRows &eeprom,
                          const std::optional<MachineRows> &eeprom2g)
{
    // Removing first makes the tables start in an empty file; a failure because no file exists is
    // ignored.
    std::remove(path.c_str());
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked, since sqlite3_open_v2 can return a handle even when it
    // fails.
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error("machine database: cannot create " + path);
    // If anything throws before COMMIT, the connection closes and the inserts are rolled back.
    run(db.get(), "BEGIN");
    writeTable(db.get(), "EEPROM", eeprom);
    if (eeprom2g)
        writeTable(db.get(), "EEPROM_2G", *eeprom2g);
    run(db.get(), "COMMIT");
}

void writeMachineDatabase(const std::string &path, const MachineValues &eeprom,
                          const std::optional<MachineValues> &eeprom2g)
{
    writeMachineDatabase(path, rowsOf(eeprom),
                         eeprom2g ? std::optional<MachineRows>(rowsOf(*eeprom2g)) : std::nullopt);
}

void writeMachineDatabaseFromSql(const std::string &path, const std::string &sql)
{
    std::remove(path.c_str());
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error("machine database: cannot create " + path);
    // sqlite3_exec runs the statements in order and stops at the first failing one; unless the SQL
    // opens its own transaction, the statements before it stay committed.
    run(db.get(), sql);
}

} // namespace veltrano_test

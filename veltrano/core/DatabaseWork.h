#pragma once
// The database work of one call into the library. The machine data comes
// from outside: a hostile file (a view that recurses without end, millions
// of rows, huge values) must neither hang nor exhaust the program that
// loaded the library. Every query of one call shares one budget of SQLite
// steps and time, and what a load keeps is capped in rows and bytes. A call
// that passes a bound stops, and sReason says which bound it was.

#include "platform/SqliteGuard.h"

#include <cstddef>
#include <memory>
#include <string>

struct sqlite3;

namespace veltrano {

struct ReadLimits {
    // Per call of the interface; the service-data browser bounds its own
    // reading of the same file alike.
    tavo::SqliteLimits work;
    // What one load keeps: a machine-data image has some ten thousand rows
    // of short values.
    std::size_t rows = std::size_t{1} << 18;
    std::size_t bytes = std::size_t{64} << 20;
    int valueBytes = 1 << 20;
};

// A scope of database work. The outermost scope starts the budget; scopes
// inside it share it.
class DatabaseWork {
public:
    DatabaseWork();
    ~DatabaseWork();
    DatabaseWork(const DatabaseWork &) = delete;
    DatabaseWork &operator=(const DatabaseWork &) = delete;

    // Opens the machine data read-only, its schema unable to run anything
    // and its values capped, under the running budget; nullptr when it
    // cannot be opened (code receives SQLite's result code).
    static sqlite3 *pOpen(const std::string &path, int &code);
    // Ends the watch and closes; SQLite's result code of the close.
    static int iClose(sqlite3 *db);

    // Counts a query's failure: a value above the value limit is one of the
    // bounds.
    static void vQueryFailed(int code);
    // A read limit was passed; reason completes "the database ...".
    static void vStop(const std::string &reason);
    // Whether the work of this call was stopped by a bound.
    static bool bStopped();
    // Why the last call was stopped ("took longer than 2 s", "holds more
    // than 262144 rows"); empty when it was not.
    static std::string sReason();

    // Whether rows and bytes kept so far stay inside the limits; stops the
    // work with its reason when not.
    static bool bKeeps(std::size_t rows, std::size_t bytes);

    // The limits of calls started from now on; tests lower them.
    static ReadLimits &limits();
    // The row buffer's merging keeps a value's length in 24 bits: the value
    // limit never goes above it.
    static constexpr int kLargestValueBytes = (1 << 24) - 1;
    static int iValueBytes();

private:
    static int s_depth;
    static std::unique_ptr<tavo::SqliteBudget> s_budget;
    static std::string s_reason;
};

} // namespace veltrano

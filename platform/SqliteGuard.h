#pragma once
// Reading an SQLite database that comes from outside (the machine data of a
// service package) without letting it stall or exhaust the program: the file
// is opened read-only with its schema unable to run anything, every value
// SQLite makes is capped, and the queries of one task share a budget of
// virtual-machine steps and wall-clock time. A query that runs out of budget
// stops with SQLITE_INTERRUPT.
//
// Without Qt: libVeltrano shares it.

#include <chrono>
#include <string>

struct sqlite3;

namespace tavo {

struct SqliteLimits {
    // SQLite's virtual-machine instructions; some hundred million take
    // about two seconds here.
    long long steps = 200'000'000LL;
    // Wall-clock time; bounds the steps that write large temporary data
    // (a recursive view building big rows makes few but slow steps).
    std::chrono::milliseconds time{2000};
};

// Opens the file at path read-only (never creates it), with trusted_schema
// off, the defensive flag on and values capped at valueBytes. nullptr when
// path is no regular file or SQLite cannot open it; *code (when given)
// receives SQLite's result code (SQLITE_CANTOPEN for no regular file).
sqlite3* OpenUntrustedDatabase(const std::string& path, int valueBytes, int* code = nullptr);

// The work budget of one task. Each database the task queries is watched;
// the budget runs from construction and is shared by all watched databases.
class SqliteBudget {
public:
    enum class Stop { None, Steps, Time };

    explicit SqliteBudget(const SqliteLimits& limits = SqliteLimits());
    SqliteBudget(const SqliteBudget&) = delete;
    SqliteBudget& operator=(const SqliteBudget&) = delete;

    // Lets the budget stop the queries of db; Release (or closing db) ends it.
    // The budget must outlive the watch.
    void Watch(sqlite3* db);
    static void Release(sqlite3* db);

    // Whether and why a query was stopped; once stopped, a watched query
    // stops at its next check.
    Stop Stopped() const { return m_stop; }
    bool Exceeded() const { return m_stop != Stop::None; }
    // "took longer than 2 s" or "needed more than 200000000 query steps";
    // empty while not stopped.
    std::string Reason() const;

    const SqliteLimits& Limits() const { return m_limits; }

private:
    static int Progress(void* budget);

    SqliteLimits m_limits;
    std::chrono::steady_clock::time_point m_deadline;
    long long m_steps = 0;
    Stop m_stop = Stop::None;
};

}  // namespace tavo

#include "platform/SqliteGuard.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace tavo {
namespace {

// SQLite calls the progress handler every kStepsPerCall instructions. One
// instruction that writes a megabyte takes about a millisecond, so the time
// is looked at often enough to stop close to the deadline.
constexpr int kStepsPerCall = 100;

std::string TimeText(std::chrono::milliseconds time)
{
    const long long ms = time.count();
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

}  // namespace

sqlite3* OpenUntrustedDatabase(const std::string& path, int valueBytes, int* code)
{
    if (code)
        *code = SQLITE_CANTOPEN;
    // An empty name would open a temporary database.
    if (path.empty())
        return nullptr;
    // SQLite's open waits for a writer on a pipe and reads whatever a device
    // gives: only a regular file (or a link to one) is handed to it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (code)
        *code = opened;
    if (opened != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, valueBytes);
    return db;
}

SqliteBudget::SqliteBudget(const SqliteLimits& limits)
    : m_limits(limits), m_deadline(std::chrono::steady_clock::now() + limits.time)
{
}

void SqliteBudget::Watch(sqlite3* db)
{
    if (db)
        sqlite3_progress_handler(db, kStepsPerCall, &SqliteBudget::Progress, this);
}

void SqliteBudget::Release(sqlite3* db)
{
    if (db)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

int SqliteBudget::Progress(void* budget)
{
    auto* self = static_cast<SqliteBudget*>(budget);
    if (self->m_stop != Stop::None)
        return 1;
    self->m_steps += kStepsPerCall;
    if (self->m_steps > self->m_limits.steps)
        self->m_stop = Stop::Steps;
    else if (std::chrono::steady_clock::now() >= self->m_deadline)
        self->m_stop = Stop::Time;
    return self->m_stop != Stop::None ? 1 : 0;
}

std::string SqliteBudget::Reason() const
{
    switch (m_stop) {
    case Stop::Steps: return "needed more than " + std::to_string(m_limits.steps) + " query steps";
    case Stop::Time: return "took longer than " + TimeText(m_limits.time);
    case Stop::None: break;
    }
    return std::string();
}

}  // namespace tavo

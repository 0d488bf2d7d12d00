/*
 * Keeps process-wide state for one piece of database work. Nested DatabaseWork objects share a
 * single SqliteBudget, which the outermost object creates and destroys. Databases opened through
 * pOpen are watched by that budget while it exists, and iClose releases them. A reason text keeps
 * only the first cause that stopped the work. bStopped and sReason also report a budget that was
 * exceeded before any reason was set.
 */
#include "core/DatabaseWork.h"

#include "core/NumberText.h"

#include <sqlite3.h>

#include <algorithm>

namespace veltrano {

int DatabaseWork::s_depth = 0;
std::unique_ptr<tavo::SqliteBudget> DatabaseWork::s_budget;
std::string DatabaseWork::s_reason;

namespace {

std::string byteText(std::size_t bytes)
{
    // Picks the largest unit that divides evenly: 1048576 gives "1 MB", 2048 gives "2 KB", 1000
    // gives "1000 bytes", and 0 gives "0 MB".
    if (bytes % (std::size_t{1} << 20) == 0)
        return sIntText(static_cast<int64_t>(bytes >> 20)) + " MB";
    if (bytes % 1024 == 0)
        return sIntText(static_cast<int64_t>(bytes >> 10)) + " KB";
    return sIntText(static_cast<int64_t>(bytes)) + " bytes";
}

} // namespace

ReadLimits &DatabaseWork::limits()
{
    static ReadLimits limits;
    return limits;
}

DatabaseWork::DatabaseWork()
{
    // The post-increment sees 0 only for the outermost object, so inner objects reuse its budget
    // and keep its reason.
    if (s_depth++ == 0) {
        s_budget = std::make_unique<tavo::SqliteBudget>(limits().work);
        s_reason.clear();
    }
}

DatabaseWork::~DatabaseWork()
{
    if (--s_depth == 0) {
        // The budget's reason is saved before the budget is destroyed, so sReason still answers
        // after the work has ended.
        if (s_reason.empty() && s_budget->Exceeded())
            s_reason = s_budget->Reason();
        s_budget.reset();
    }
}

int DatabaseWork::iValueBytes()
{
    // Clamped to 1..kLargestValueBytes, so a zero or oversized setting still gives a usable limit.
    return std::clamp(limits().valueBytes, 1, kLargestValueBytes);
}

sqlite3 *DatabaseWork::pOpen(const std::string &path, int &code)
{
    sqlite3 *db = tavo::OpenUntrustedDatabase(path, iValueBytes(), &code);
    if (db && s_budget)
        s_budget->Watch(db);
    return db;
}

int DatabaseWork::iClose(sqlite3 *db)
{
    tavo::SqliteBudget::Release(db);
    return sqlite3_close(db);
}

void DatabaseWork::vQueryFailed(int code)
{
    // Masking with 0xFF reduces an extended result code to its primary code, so every
    // SQLITE_TOOBIG variant matches.
    if ((code & 0xFF) == SQLITE_TOOBIG && s_reason.empty())
        s_reason = "holds a value larger than " + byteText(static_cast<std::size_t>(iValueBytes()));
}

void DatabaseWork::vStop(const std::string &reason)
{
    if (s_reason.empty())
        s_reason = reason;
}

bool DatabaseWork::bStopped()
{
    return !s_reason.empty() || (s_budget && s_budget->Exceeded());
}

std::string DatabaseWork::sReason()
{
    if (s_reason.empty() && s_budget && s_budget->Exceeded())
        return s_budget->Reason();
    return s_reason;
}

bool DatabaseWork::bKeeps(std::size_t rows, std::size_t bytes)
{
    // Rows are checked before bytes, so when both limits are passed only the row reason is
    // recorded. A count equal to a limit is still kept.
    if (rows > limits().rows) {
        vStop("holds more than " + sIntText(static_cast<int64_t>(limits().rows)) + " rows");
        return false;
    }
    if (bytes > limits().bytes) {
        vStop("holds more than " + byteText(limits().bytes) + " of values");
        return false;
    }
    return true;
}

} // namespace veltrano

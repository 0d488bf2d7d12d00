#include "core/E2EntryCache.h"

#include "core/DatabaseWork.h"
#include "core/NumberText.h"

#include <sqlite3.h>

bool E2EntryCache::bActive = false;
std::unordered_map<int64_t, E2EntryCache::Answer> E2EntryCache::s_answers;

namespace {

struct Rows {
    bool ok = false;
    std::unordered_map<int64_t, std::pair<std::size_t, std::string>> byAddress; // count, first entry
};

// The rows of table below ADRID 100 whose ADDEZ equals one of addresses,
// compared as the single-address query compares them ("ADDEZ = n": the
// column's affinity decides); each row is reported under the address it
// equals. ok is false when the query fails in any step.
Rows readRows(sqlite3 *db, const char *table, const std::vector<int64_t> &addresses, std::size_t &bytes)
{
    Rows rows;
    if (veltrano::DatabaseWork::bStopped())
        return rows;
    std::string list;
    for (const int64_t address : addresses)
        list += (list.empty() ? "" : ",") + veltrano::sIntText(address);
    // The addresses are our own numbers; nothing of the file goes into the
    // statement.
    const std::string sql = std::string("SELECT ADDEZ,ENTRY FROM ") + table
        + " WHERE (ADDEZ IN (" + list + ") AND ADRID < 100)";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rows;
    }
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        // A row equals its address as a number, whether stored as an
        // integer, a real or a text.
        const int64_t address = sqlite3_column_int64(statement, 0);
        const unsigned char *text = sqlite3_column_text(statement, 1);
        auto &[count, first] = rows.byAddress[address];
        if (count++ == 0 && text) {
            first = reinterpret_cast<const char *>(text);
            bytes += first.size();
            if (!veltrano::DatabaseWork::bKeeps(0, bytes)) {
                stepped = SQLITE_TOOBIG;
                break;
            }
        }
    }
    veltrano::DatabaseWork::vQueryFailed(stepped);
    const int finalized = sqlite3_finalize(statement);
    rows.ok = stepped == SQLITE_DONE && finalized == SQLITE_OK;
    if (!rows.ok)
        rows.byAddress.clear();
    return rows;
}

} // namespace

void E2EntryCache::vLoad(const std::string &path, const std::vector<int64_t> &addresses)
{
    vClear();
    for (const int64_t address : addresses)
        s_answers[address];
    bActive = true;
    if (path.empty() || addresses.empty())
        return;

    const veltrano::DatabaseWork work;
    int opened = SQLITE_OK;
    sqlite3 *db = veltrano::DatabaseWork::pOpen(path, opened);
    if (!db)
        return;

    // The first values kept count against the load's byte limit.
    std::size_t bytes = 0;
    const Rows eeprom = readRows(db, "EEPROM", addresses, bytes);
    std::vector<int64_t> missing;
    for (const int64_t address : addresses)
        if (!eeprom.byAddress.count(address))
            missing.push_back(address);
    // Addresses that EEPROM does not hold are answered by the second table.
    const Rows eeprom2g = missing.empty() ? Rows{} : readRows(db, "EEPROM_2G", missing, bytes);
    veltrano::DatabaseWork::iClose(db);

    for (auto &[address, answer] : s_answers) {
        const Rows &source = eeprom.byAddress.count(address) ? eeprom : eeprom2g;
        const auto found = source.byAddress.find(address);
        if (found != source.byAddress.end()) {
            answer.rows = found->second.first;
            answer.firstEntry = found->second.second;
        }
    }
}

void E2EntryCache::vClear()
{
    bActive = false;
    s_answers.clear();
}

bool E2EntryCache::bLookUp(int64_t address, bool &found, std::string &value)
{
    if (!bActive)
        return false;
    const auto answer = s_answers.find(address);
    if (answer == s_answers.end())
        return false;
    found = answer->second.rows == 1;
    value = found ? answer->second.firstEntry : std::string();
    return true;
}

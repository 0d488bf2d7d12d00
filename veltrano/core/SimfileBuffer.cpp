#include "core/SimfileBuffer.h"

#include "core/NumberText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

std::string SimfileBuffer::sPath;
std::string SimfileBuffer::sSQLQuery;
int32_t SimfileBuffer::sSQLFlags = 0;
int32_t SimfileBuffer::iExitState = 0;
bool SimfileBuffer::bSuccess = false;
std::vector<std::string> SimfileBuffer::sAddez;
std::vector<std::string> SimfileBuffer::sEntry;
std::vector<std::pair<std::string, std::string>> SimfileBuffer::sSimfile;
std::unordered_map<int32_t, std::size_t> SimfileBuffer::s_firstRowOfAddress;

namespace {

std::string columnText(sqlite3_stmt *statement, int column)
{
    const unsigned char *text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char *>(text)) : std::string();
}

} // namespace

bool SimfileBuffer::bInitDatabase(const std::string &path, const std::string &query, int32_t flags)
{
    return bLoad(path, query, flags, std::nullopt);
}

bool SimfileBuffer::bInitDatabase(const std::string &path, const std::string &query, int32_t flags,
                                  int64_t parameter)
{
    return bLoad(path, query, flags, parameter);
}

bool SimfileBuffer::bLoad(const std::string &path, const std::string &query, int32_t flags,
                          std::optional<int64_t> parameter)
{
    bSuccess = false;
    iExitState = 0;
    sPath = path;
    sSQLQuery = query;
    sSQLFlags = flags;
    sAddez.clear();
    sEntry.clear();
    sSimfile.clear();

    // The database comes from a service package: read it only, never create
    // it, and do not let its schema run anything.
    sqlite3 *dbFile = nullptr;
    sqlite3_stmt *dbStmt = nullptr;
    if (path.empty()) {
        iExitState += SQLITE_CANTOPEN;
    } else {
        const int opened = sqlite3_open_v2(path.c_str(), &dbFile, SQLITE_OPEN_READONLY, nullptr);
        iExitState += opened;
        if (opened == SQLITE_OK) {
            sqlite3_db_config(dbFile, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            sqlite3_db_config(dbFile, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            iExitState += sqlite3_prepare_v2(dbFile, query.c_str(), -1, &dbStmt, nullptr);
        }
    }
    if (dbStmt) {
        if (parameter)
            iExitState += sqlite3_bind_int64(dbStmt, 1, *parameter);
        int stepped = SQLITE_OK;
        while ((stepped = sqlite3_step(dbStmt)) == SQLITE_ROW) {
            sAddez.push_back(columnText(dbStmt, 0));
            sEntry.push_back(sqlite3_column_count(dbStmt) > 1 ? columnText(dbStmt, 1) : std::string());
        }
        if (stepped != SQLITE_DONE)
            iExitState += stepped;
        iExitState += sqlite3_finalize(dbStmt) == SQLITE_OK ? 0 : 1;
    }
    if (dbFile)
        iExitState += sqlite3_close(dbFile);

    if (iExitState != 0) {
        sAddez.clear();
        sEntry.clear();
    }
    sSimfile.reserve(sAddez.size());
    for (std::size_t i = 0; i < sAddez.size(); ++i)
        sSimfile.emplace_back(sAddez[i], sEntry[i]);
    vRebuildIndex();
    bSuccess = !sSimfile.empty();
    return bSuccess;
}

void SimfileBuffer::vRebuildIndex()
{
    s_firstRowOfAddress.clear();
    s_firstRowOfAddress.reserve(sSimfile.size());
    for (std::size_t row = 0; row < sSimfile.size(); ++row) {
        int32_t address = 0;
        // A pair whose address is not a number cannot be asked for.
        if (veltrano::bReadLeadingInt32(sSimfile[row].first, address))
            s_firstRowOfAddress.emplace(address, row);
    }
}

const std::string *SimfileBuffer::pFindEntry(int32_t address)
{
    const auto found = s_firstRowOfAddress.find(address);
    return found == s_firstRowOfAddress.end() ? nullptr : &sSimfile[found->second].second;
}

bool SimfileBuffer::pGetSingleEntry(std::string &out)
{
    if (sSimfile.size() != 1) {
        out.clear();
        return false;
    }
    out = sSimfile.front().second;
    return true;
}

namespace {

// The value text of a numeric look-up: "0" for a missing address or an empty
// value.
std::string numericText(const std::string *entry)
{
    return entry && !entry->empty() ? *entry : std::string("0");
}

// The range rule of an integer target: a value above the type's range reads
// as 0; an unsigned target keeps the low bits of a negative value, a signed
// target reads any value outside its range as 0.
template <typename T>
T integerEntry(const std::string *entry)
{
    int64_t value = 0;
    if (!veltrano::bReadLeadingInt64(numericText(entry), value))
        return 0;
    if (value > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return 0;
    if constexpr (std::is_signed_v<T>) {
        if (value < static_cast<int64_t>(std::numeric_limits<T>::min()))
            return 0;
        return static_cast<T>(value);
    } else {
        return static_cast<T>(static_cast<uint64_t>(value));
    }
}

} // namespace

template <>
uint8_t SimfileBuffer::tGetEntry<uint8_t>(int32_t address)
{
    return integerEntry<uint8_t>(pFindEntry(address));
}

template <>
uint16_t SimfileBuffer::tGetEntry<uint16_t>(int32_t address)
{
    return integerEntry<uint16_t>(pFindEntry(address));
}

template <>
uint32_t SimfileBuffer::tGetEntry<uint32_t>(int32_t address)
{
    return integerEntry<uint32_t>(pFindEntry(address));
}

template <>
int16_t SimfileBuffer::tGetEntry<int16_t>(int32_t address)
{
    return integerEntry<int16_t>(pFindEntry(address));
}

template <>
int32_t SimfileBuffer::tGetEntry<int32_t>(int32_t address)
{
    return integerEntry<int32_t>(pFindEntry(address));
}

template <>
float SimfileBuffer::tGetEntry<float>(int32_t address)
{
    const std::string text = numericText(pFindEntry(address));
    int64_t leading = 0;
    if (!veltrano::bReadLeadingInt64(text, leading))
        return 0.0f;
    if (veltrano::bIsDecimalText(text)) {
        float value = 0.0f;
        return veltrano::bReadLeadingFloat(text, value) ? value : 0.0f;
    }
    return veltrano::fStreamReadFloat(text);
}

std::string SimfileBuffer::sGetTextEntry(int32_t address)
{
    const std::string *entry = pFindEntry(address);
    return entry ? *entry : std::string();
}

void SimfileBuffer::vGetTextEntry(int32_t address, char *target, std::size_t size)
{
    if (!target || size == 0)
        return;
    std::memset(target, 0, size);
    const std::string *entry = pFindEntry(address);
    if (!entry)
        return;
    const std::size_t length = std::min(std::strlen(entry->c_str()), size);
    std::memcpy(target, entry->data(), length);
}

#pragma once
// The row buffer: the (address, value) text pairs of one query on the
// machine-data database, and the typed look-ups over it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

class SimfileBuffer {
public:
    // Runs query on the database at path and makes its rows the row buffer.
    // The file is always opened read-only and never created; flags is kept
    // for the record only. True when the query ran and returned rows.
    static bool bInitDatabase(const std::string &path, const std::string &query, int32_t flags);
    // The same with one value bound to the query's single parameter.
    static bool bInitDatabase(const std::string &path, const std::string &query, int32_t flags,
                              int64_t parameter);

    // The rows of "left UNION right" exactly as SQLite returns them: ordered
    // by (ADDEZ, ENTRY) as SQLite compares values, equal rows merged into the
    // last of them. SQLite's merging costs most of a load, so this reads
    // "left UNION ALL right" and sorts and merges here. When a result column
    // is no plain table column with the binary collation it runs the UNION
    // itself.
    static bool bInitDatabaseUnion(const std::string &path, const std::string &left, const std::string &right,
                                   int32_t flags);

    // The ENTRY of the only row; false and "" unless exactly one row is held.
    static bool pGetSingleEntry(std::string &out);

    // The value at address read as T (float, uint8_t, int16_t, uint16_t,
    // int32_t or uint32_t). A missing address, an empty value or a value that
    // is not a number reads as 0.
    template <typename T>
    static T tGetEntry(int32_t address);

    // The value at address as it stands; "" when the address is missing.
    static std::string sGetTextEntry(int32_t address);
    // The same, stored into a fixed byte array: bytes up to the first zero
    // byte, cut to the array's size, the rest zero.
    static void vGetTextEntry(int32_t address, char *target, std::size_t size);

    static std::string sPath;
    static std::string sSQLQuery;
    static int32_t sSQLFlags;
    static int32_t iExitState;
    static bool bSuccess;
    static std::vector<std::pair<std::string, std::string>> sSimfile;

private:
    static bool bLoad(const std::string &path, const std::string &query, int32_t flags,
                      std::optional<int64_t> parameter);
    // Empties the buffer, records the load's arguments and opens path
    // read-only; nullptr when it cannot be opened (counted in iExitState).
    static sqlite3 *pBeginLoad(const std::string &path, const std::string &query, int32_t flags);
    static void vRebuildIndex();
    static void vSetRows(bool ok);
    static const std::string *pFindEntry(int32_t address);

    // (address, row of its first pair), sorted by address, so that a look-up
    // answers what a walk from the first pair would.
    static std::vector<std::pair<int32_t, uint32_t>> s_firstRowOfAddress;
};

template <>
float SimfileBuffer::tGetEntry<float>(int32_t address);
template <>
uint8_t SimfileBuffer::tGetEntry<uint8_t>(int32_t address);
template <>
uint16_t SimfileBuffer::tGetEntry<uint16_t>(int32_t address);
template <>
uint32_t SimfileBuffer::tGetEntry<uint32_t>(int32_t address);
template <>
int16_t SimfileBuffer::tGetEntry<int16_t>(int32_t address);
template <>
int32_t SimfileBuffer::tGetEntry<int32_t>(int32_t address);

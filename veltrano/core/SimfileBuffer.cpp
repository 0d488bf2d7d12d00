#include "core/SimfileBuffer.h"

#include "core/DatabaseWork.h"
#include "core/NumberText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

std::string SimfileBuffer::sPath;
std::string SimfileBuffer::sSQLQuery;
int32_t SimfileBuffer::sSQLFlags = 0;
int32_t SimfileBuffer::iExitState = 0;
bool SimfileBuffer::bSuccess = false;
std::vector<std::pair<std::string, std::string>> SimfileBuffer::sSimfile;
std::vector<std::pair<int32_t, uint32_t>> SimfileBuffer::s_firstRowOfAddress;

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

sqlite3 *SimfileBuffer::pBeginLoad(const std::string &path, const std::string &query, int32_t flags)
{
    bSuccess = false;
    iExitState = 0;
    sPath = path;
    sSQLQuery = query;
    sSQLFlags = flags;
    sSimfile.clear();

    // The work of this call was stopped by a bound already: the file is
    // hostile, nothing more is read from it.
    if (veltrano::DatabaseWork::bStopped()) {
        iExitState += SQLITE_INTERRUPT;
        return nullptr;
    }
    // The database comes from a service package: read it only, never create
    // it, and do not let its schema run anything.
    int opened = SQLITE_OK;
    sqlite3 *dbFile = veltrano::DatabaseWork::pOpen(path, opened);
    iExitState += opened;
    return dbFile;
}

bool SimfileBuffer::bLoad(const std::string &path, const std::string &query, int32_t flags,
                          std::optional<int64_t> parameter)
{
    const veltrano::DatabaseWork work;
    sqlite3 *dbFile = pBeginLoad(path, query, flags);
    sqlite3_stmt *dbStmt = nullptr;
    if (dbFile) {
        const int prepared = sqlite3_prepare_v2(dbFile, query.c_str(), -1, &dbStmt, nullptr);
        veltrano::DatabaseWork::vQueryFailed(prepared);
        iExitState += prepared;
    }
    if (dbStmt) {
        if (parameter)
            iExitState += sqlite3_bind_int64(dbStmt, 1, *parameter);
        int stepped = SQLITE_OK;
        std::size_t bytes = 0;
        while ((stepped = sqlite3_step(dbStmt)) == SQLITE_ROW) {
            const auto &[addez, entry] = sSimfile.emplace_back(
                columnText(dbStmt, 0), sqlite3_column_count(dbStmt) > 1 ? columnText(dbStmt, 1) : std::string());
            bytes += addez.size() + entry.size();
            if (!veltrano::DatabaseWork::bKeeps(sSimfile.size(), bytes)) {
                stepped = SQLITE_TOOBIG;
                break;
            }
        }
        if (stepped != SQLITE_DONE) {
            veltrano::DatabaseWork::vQueryFailed(stepped);
            iExitState += stepped;
        }
        iExitState += sqlite3_finalize(dbStmt) == SQLITE_OK ? 0 : 1;
    }
    if (dbFile)
        iExitState += veltrano::DatabaseWork::iClose(dbFile);

    vSetRows(iExitState == 0);
    return bSuccess;
}

void SimfileBuffer::vSetRows(bool ok)
{
    // A failed load leaves nothing, and gives back what it read.
    if (!ok)
        std::vector<std::pair<std::string, std::string>>().swap(sSimfile);
    vRebuildIndex();
    bSuccess = !sSimfile.empty();
}

namespace {

// One result value, kept as SQLite holds it, for ordering rows the way a
// compound SELECT does. The bytes of texts and blobs (and the text SQLite
// writes of a real) lie in one arena shared by all rows of a load.
// Sixteen bytes, so that the rows of a load touch little new memory: a
// fresh process pays for every page it touches first.
struct Value {
    union {
        int64_t integer = 0; // SQLITE_INTEGER
        double real;         // SQLITE_FLOAT
    };
    uint32_t offset = 0;
    uint32_t length : 24 = 0; // SQLite's value limit keeps it below 2^24
    uint32_t type : 8 = SQLITE_NULL;
};
static_assert(sizeof(Value) == 16);

struct UnionRow {
    Value addez;
    Value entry;
};

// The rows of the load in progress and the bytes of their texts; released
// when the load is done.
std::vector<UnionRow> s_unionRows;
std::string s_unionArena;

void appendBytes(Value &value, const void *data, int size)
{
    value.offset = static_cast<uint32_t>(s_unionArena.size());
    if (data && size > 0 && size <= veltrano::DatabaseWork::kLargestValueBytes) {
        s_unionArena.append(static_cast<const char *>(data), static_cast<std::size_t>(size));
        value.length = static_cast<uint32_t>(size);
    }
}

Value columnValue(sqlite3_stmt *statement, int column)
{
    Value value;
    value.type = sqlite3_column_type(statement, column);
    if (value.type == SQLITE_INTEGER) {
        value.integer = sqlite3_column_int64(statement, column);
    } else if (value.type == SQLITE_FLOAT) {
        value.real = sqlite3_column_double(statement, column);
        const unsigned char *text = sqlite3_column_text(statement, column);
        appendBytes(value, text, sqlite3_column_bytes(statement, column));
    } else if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
        const void *data = value.type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(statement, column))
                                                     : sqlite3_column_blob(statement, column);
        appendBytes(value, data, sqlite3_column_bytes(statement, column));
    }
    return value;
}

std::string_view bytesOf(const Value &value)
{
    return std::string_view(s_unionArena).substr(value.offset, value.length);
}

// The text the row buffer keeps of a value, as sqlite3_column_text gives it
// (up to a zero byte inside a text or blob).
std::string valueText(const Value &value)
{
    switch (value.type) {
    case SQLITE_INTEGER:
        return veltrano::sIntText(value.integer);
    case SQLITE_FLOAT:
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const std::string_view bytes = bytesOf(value);
        return std::string(bytes.substr(0, bytes.find('\0')));
    }
    default:
        return {};
    }
}

int typeClass(int type)
{
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

int sign(double difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// An integer against a real, exactly (no rounding of the integer).
int compareIntegerReal(int64_t integer, double real)
{
    if (real < -9223372036854775808.0)
        return 1;
    if (real >= 9223372036854775808.0)
        return -1;
    const double whole = std::trunc(real);
    const auto truncated = static_cast<int64_t>(whole);
    if (integer != truncated)
        return integer < truncated ? -1 : 1;
    return sign(whole - real);
}

// SQLite's order of values under the binary collation: NULL, numbers by
// value, texts and then blobs by their bytes.
int compareValues(const Value &a, const Value &b)
{
    const int classA = typeClass(a.type);
    const int classB = typeClass(b.type);
    if (classA != classB)
        return classA < classB ? -1 : 1;
    switch (classA) {
    case 0:
        return 0;
    case 1:
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT)
            return sign(a.real - b.real);
        if (a.type == SQLITE_INTEGER)
            return compareIntegerReal(a.integer, b.real);
        return -compareIntegerReal(b.integer, a.real);
    default: {
        const std::string_view bytesA = bytesOf(a);
        const std::string_view bytesB = bytesOf(b);
        const int bytes = bytesA.empty() || bytesB.empty()
            ? 0
            : std::memcmp(bytesA.data(), bytesB.data(), std::min(bytesA.size(), bytesB.size()));
        if (bytes != 0)
            return bytes < 0 ? -1 : 1;
        return bytesA.size() < bytesB.size() ? -1 : bytesA.size() > bytesB.size() ? 1 : 0;
    }
    }
}

int compareRows(const UnionRow &a, const UnionRow &b)
{
    const int first = compareValues(a.addez, b.addez);
    return first != 0 ? first : compareValues(a.entry, b.entry);
}

// Whether both result columns of query are table columns compared with the
// binary collation, so that the merging here agrees with SQLite's. table
// receives the name of the table the columns come from.
bool plainBinaryColumns(sqlite3 *db, const std::string &query, std::string &table)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return false;
    }
    bool plain = sqlite3_column_count(statement) == 2;
    for (int column = 0; plain && column < 2; ++column) {
        const char *database = sqlite3_column_database_name(statement, column);
        const char *tableName = sqlite3_column_table_name(statement, column);
        const char *origin = sqlite3_column_origin_name(statement, column);
        const char *collation = nullptr;
        plain = database && tableName && origin
            && sqlite3_table_column_metadata(db, database, tableName, origin, nullptr, &collation, nullptr, nullptr,
                                             nullptr)
                == SQLITE_OK
            && collation && sqlite3_stricmp(collation, "BINARY") == 0;
        if (plain)
            table = tableName;
    }
    sqlite3_finalize(statement);
    return plain;
}

// The number of rows of table, which SQLite counts without reading them;
// 0 when it cannot.
std::size_t rowCount(sqlite3 *db, const std::string &table)
{
    std::string quoted = "\"";
    for (const char c : table)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    sqlite3_stmt *statement = nullptr;
    std::size_t count = 0;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + quoted).c_str(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = static_cast<std::size_t>(std::max<sqlite3_int64>(sqlite3_column_int64(statement, 0), 0));
    sqlite3_finalize(statement);
    return count;
}

} // namespace

bool SimfileBuffer::bInitDatabaseUnion(const std::string &path, const std::string &left, const std::string &right,
                                       int32_t flags)
{
    const std::string unionQuery = left + " UNION " + right;
    const veltrano::DatabaseWork work;
    sqlite3 *dbFile = pBeginLoad(path, unionQuery, flags);
    sqlite3_stmt *dbStmt = nullptr;
    std::vector<UnionRow> &rows = s_unionRows;
    rows.clear();
    s_unionArena.clear();
    if (dbFile) {
        std::string leftTable;
        std::string rightTable;
        if (!plainBinaryColumns(dbFile, left, leftTable) || !plainBinaryColumns(dbFile, right, rightTable)) {
            veltrano::DatabaseWork::iClose(dbFile);
            return bLoad(path, unionQuery, flags, std::nullopt);
        }
        // Room for every row at once: growing the list row by row costs
        // more than reading the rows. The tables' counts include rows the
        // queries leave out, so a huge table reserves no more than a large
        // dump needs; beyond that the list grows.
        rows.reserve(std::min<std::size_t>(rowCount(dbFile, leftTable) + rowCount(dbFile, rightTable),
                                           std::size_t{1} << 18));
        const int prepared = sqlite3_prepare_v2(dbFile, (left + " UNION ALL " + right).c_str(), -1, &dbStmt, nullptr);
        veltrano::DatabaseWork::vQueryFailed(prepared);
        iExitState += prepared;
    }
    if (dbStmt) {
        int stepped = SQLITE_OK;
        while ((stepped = sqlite3_step(dbStmt)) == SQLITE_ROW) {
            rows.push_back({columnValue(dbStmt, 0), columnValue(dbStmt, 1)});
            if (!veltrano::DatabaseWork::bKeeps(rows.size(), s_unionArena.size())) {
                stepped = SQLITE_TOOBIG;
                break;
            }
        }
        if (stepped != SQLITE_DONE) {
            veltrano::DatabaseWork::vQueryFailed(stepped);
            iExitState += stepped;
        }
        iExitState += sqlite3_finalize(dbStmt) == SQLITE_OK ? 0 : 1;
    }
    if (dbFile)
        iExitState += veltrano::DatabaseWork::iClose(dbFile);

    if (iExitState == 0) {
        // Equal rows: the last one read is the one that stays.
        std::vector<uint32_t> order(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
        std::stable_sort(order.begin(), order.end(),
                         [](uint32_t a, uint32_t b) { return compareRows(s_unionRows[a], s_unionRows[b]) < 0; });
        sSimfile.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && compareRows(rows[order[i]], rows[order[i + 1]]) == 0)
                continue;
            const UnionRow &row = rows[order[i]];
            sSimfile.emplace_back(valueText(row.addez), valueText(row.entry));
        }
    }
    std::vector<UnionRow>().swap(s_unionRows);
    std::string().swap(s_unionArena);
    vSetRows(iExitState == 0);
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
            s_firstRowOfAddress.emplace_back(address, static_cast<uint32_t>(row));
    }
    // By address, the first row first; then only the first row of each
    // address stays.
    std::sort(s_firstRowOfAddress.begin(), s_firstRowOfAddress.end());
    s_firstRowOfAddress.erase(std::unique(s_firstRowOfAddress.begin(), s_firstRowOfAddress.end(),
                                          [](const auto &a, const auto &b) { return a.first == b.first; }),
                              s_firstRowOfAddress.end());
}

const std::string *SimfileBuffer::pFindEntry(int32_t address)
{
    const auto found = std::lower_bound(s_firstRowOfAddress.begin(), s_firstRowOfAddress.end(), address,
                                        [](const auto &entry, int32_t key) { return entry.first < key; });
    if (found == s_firstRowOfAddress.end() || found->first != address)
        return nullptr;
    return &sSimfile[found->second].second;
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

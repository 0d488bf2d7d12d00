/*
 * Looks up names of coded machine-data values in four tables compiled in from data files, each a
 * sorted array of (table, column, value, text) rows. findName binary-searches one array.
 * sConvertToName tries value names, then usage names, then special builds, and returns the first
 * hit. sGetTavoSignalDescr searches only the signal descriptions. Both answer an empty string when
 * no row matches.
 */
#include "core/ControlHeaderDescriptions.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

struct NameRow {
    int32_t table;
    int32_t column;
    int32_t value;
    const char *text;
};

// Each table is sorted by (table, column, value).
constexpr NameRow kValueNames[] = {
#include "data/ValueNames.inc"
};

constexpr NameRow kUsageNames[] = {
#include "data/UsageNames.inc"
};

constexpr NameRow kSpecialBuilds[] = {
#include "data/SpecialBuilds.inc"
};

constexpr NameRow kSignalDescriptions[] = {
#include "data/SignalDescriptions.inc"
};

// lower_bound finds the first row not less than the key, and the check after it rejects a
// neighbour. For example, searching (1,2,3) between rows (1,2,2) and (1,2,5) stops at (1,2,5) and
// answers null.
template <std::size_t N>
const char *findName(const NameRow (&rows)[N], int32_t table, int32_t column, int32_t value)
{
    const auto key = std::make_tuple(table, column, value);
    const auto less = [](const NameRow &row, const std::tuple<int32_t, int32_t, int32_t> &k) {
        return std::make_tuple(row.table, row.column, row.value) < k;
    };
    const NameRow *found = std::lower_bound(std::begin(rows), std::end(rows), key, less);
    if (found != std::end(rows) && found->table == table && found->column == column && found->value == value)
        return found->text;
    return nullptr;
}

} // namespace

std::string ControlHeaderDescriptions::sConvertToName(int32_t table, int32_t column, int32_t value)
{
    // When a key appears in more than one table, the earlier table in this list wins.
    for (const char *text : {findName(kValueNames, table, column, value), findName(kUsageNames, table, column, value),
                             findName(kSpecialBuilds, table, column, value)})
        if (text)
            return text;
    return {};
}

std::string ControlHeaderDescriptions::sGetTavoSignalDescr(int32_t table, int32_t column, int32_t value)
{
    const char *text = findName(kSignalDescriptions, table, column, value);
    return text ? std::string(text) : std::string();
}

/*
 * Checks ControlHeaderDescriptions against a catalogue kept in the test: over a grid of tables,
 * columns and values reaching past the catalogue, a value has a non-empty name exactly when the
 * catalogue lists it. Chosen cases then fix the name text and the signal description of single
 * values, including values that have a name in one column but not in another.
 */
#include "core/ControlHeaderDescriptions.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// One catalogued column; rows is the count the values text must expand to, so a slip in either the
// count or the ranges fails the first test.
struct Column {
    int32_t table;
    int32_t column;
    int rows;
    // Items separated by commas, each one number or an inclusive "a to b" range; negative numbers
    // are read as such.
    const char *values;
};

// The catalogue: every column with a text for exactly these values.
const Column kCatalogue[] = {
    {1, 1, 16, "0 to 15"},
    {2, 1, 203, "0 to 6, 8 to 48, 50, 52 to 99, 102 to 119, 122 to 209"},
    {2, 2, 135, "0 to 5, 7 to 27, 29 to 34, 36 to 38, 40 to 61, 63 to 68, 72 to 118, 120 to 139, 141 to 144"},
    {2, 3, 3, "0 to 2"},
    {3, 1, 35, "0 to 2, 4 to 11, 14 to 23, 34, 39 to 50, 255"},
    {3, 2, 28, "0 to 27"},
    {3, 3, 7, "0 to 6"},
    {3, 4, 14, "0 to 13"},
    {4, 1, 111, "0 to 5, 7, 8, 11 to 23, 25 to 43, 46, 47, 54 to 56, 58 to 71, 73 to 123, 125"},
    {5, 1, 10, "0 to 9"},
    {5, 2, 5, "0 to 4"},
    {7, 1, 166, "-1 to 1, 3 to 32, 35 to 47, 49 to 51, 54, 56, 58, 59, 62 to 64, 66, 67, 69 to 73, 82 to 108, "
                "110 to 183, 254, 255"},
    {8, 1, 797, "4, 6, 21, 25, 28, 31, 33, 34, 36, 38 to 41, 43 to 51, 53 to 57, 61, 63, 64, 66 to 72, 74 to 80, "
                "82 to 91, 93 to 107, 109 to 152, 154 to 265, 268 to 687, 689 to 800, 802 to 809, 811 to 842"},
    {8, 2, 10, "0 to 4, 6, 8 to 11"},
    {9, 1, 1, "4"},
    {9, 2, 4, "5 to 8"},
    {9, 3, 3, "12, 19, 25"},
    {9, 4, 2, "26, 27"},
    {9, 5, 8, "13 to 16, 24, 28 to 30"},
    {9, 6, 7, "32 to 35, 40 to 42"},
    {9, 7, 4, "36 to 39"},
    {9, 8, 4, "45, 46, 49, 56"},
    {9, 9, 1, "50"},
    {9, 10, 1, "51"},
    {9, 11, 2, "52, 53"},
    {9, 12, 4, "54, 55, 57, 58"},
    {9, 14, 4, "59 to 62"},
    {9, 15, 8, "1 to 3, 17, 20 to 23"},
    {9, 16, 1, "31"},
    {10, 1, 12, "0 to 11"},
    {10, 2, 11, "0 to 10"},
    {11, 1, 2, "0, 1"},
    {11, 2, 8, "0 to 7"},
    {11, 3, 5, "0 to 4"},
    {11, 4, 2, "0, 1"},
    {12, 1, 3, "0 to 2"},
    {13, 1, 11, "0 to 10"},
    {13, 2, 2, "0, 1"},
    {14, 1, 12, "0 to 11"},
    {15, 1, 5, "0 to 4"},
    {16, 1, 4, "0 to 3"},
    {17, 1, 4, "0 to 3"},
    {18, 1, 3, "1 to 3"},
    {18, 2, 2, "0, 1"},
    {19, 1, 15, "0 to 3, 6, 7, 9 to 11, 13 to 18"},
    {20, 1, 2, "0, 1"},
    {20, 2, 2, "0, 1"},
    {20, 3, 2, "0, 1"},
    {21, 1, 4, "0 to 3"},
    {22, 1, 16, "0 to 15"},
    {23, 1, 22, "0 to 21"},
    {24, 1, 43, "0 to 42"},
    {25, 1, 4, "0 to 3"},
    {26, 1, 3, "0 to 2"},
    {26, 2, 16, "0 to 2, 5 to 17"},
    {26, 3, 16, "0, 1, 3 to 16"},
    {26, 4, 4, "0 to 3"},
    {27, 1, 8, "0 to 7"},
    {28, 1, 6, "0, 2 to 6"},
    {29, 0, 8, "1 to 8"},
    {30, 1, 2, "0, 1"},
    {30, 2, 4, "0 to 3"},
    {30, 3, 3, "0 to 2"},
    {31, 1, 38, "0, 3 to 12, 15 to 24, 27, 37 to 43, 45 to 53"},
    {32, 1, 3, "0 to 2"},
    {32, 2, 3, "0 to 2"},
    {32, 3, 2, "0, 1"},
    {33, 1, 4, "0 to 3"},
};

// Expands a values text into its set: "0 to 2, 4" splits into "0 to 2", giving from 0, the word
// "to" and to 2, hence 0, 1, 2, and " 4", where no word follows so to stays 4. A range whose end
// is below its start adds nothing.
std::set<int32_t> valueSet(const std::string &text)
{
    std::set<int32_t> values;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int32_t from = 0;
        int32_t to = 0;
        std::string word;
        std::istringstream range(part);
        range >> from;
        to = from;
        if (range >> word && word == "to")
            range >> to;
        for (int32_t v = from; v <= to; ++v)
            values.insert(v);
    }
    return values;
}

// A null return means the column is not catalogued, and the test then expects no value in it to
// have a name.
const Column *catalogueColumn(int32_t table, int32_t column)
{
    for (const Column &c : kCatalogue)
        if (c.table == table && c.column == column)
            return &c;
    return nullptr;
}

} // namespace

TEST(ControlHeaderDescriptions, EveryColumnNamesExactlyItsValues)
{
    // Tables -1 to 35 and columns -1 to 17 go past the catalogue's lowest and highest on both
    // sides, so a name answered for an uncatalogued table or column fails.
    for (int32_t table = -1; table <= 35; ++table) {
        for (int32_t column = -1; column <= 17; ++column) {
            const Column *c = catalogueColumn(table, column);
            const std::set<int32_t> values = c ? valueSet(c->values) : std::set<int32_t>();
            if (c) {
                EXPECT_EQ(static_cast<int>(values.size()), c->rows) << table << "/" << column;
            }
            int named = 0;
            // Values -3 to 900 take in the catalogue's lowest, -1, and highest, 842; values
            // outside this span are not checked.
            for (int32_t value = -3; value <= 900; ++value) {
                const bool hasName = !ControlHeaderDescriptions::sConvertToName(table, column, value).empty();
                named += hasName;
                EXPECT_EQ(hasName, values.count(value) == 1) << table << "/" << column << " value " << value;
            }
            // Sums the per-value checks into one count per column in the failure output.
            EXPECT_EQ(named, static_cast<int>(values.size())) << table << "/" << column;
        }
    }
}

TEST(ControlHeaderDescriptions, Names)
{
    struct Case {
        int32_t table, column, value;
        const char *name;
    };
    // Pairs such as 22/1/6 and 22/2/6 show that the name depends on the column as well as the
    // table and value; in 7/1 and 3/1 two different codes share one text.
    const Case cases[] = {
        {22, 1, 6, "Kältemittel R290 (Propan)"},
        {22, 2, 6, ""},
        {29, 0, 1, "Wartung Werksinitialisierung"},
        {29, 1, 1, ""},
        {7, 1, -1, "nicht verwendet"},
        {7, 1, 255, "nicht verwendet"},
        {7, 1, 0, "R150"},
        {7, 1, 1, "R100"},
        {7, 1, 2, ""},
        {2, 1, 0, "Digitaler Eingang hat keine Funktion"},
        {2, 1, 7, ""},
        {2, 2, 62, ""},
        {4, 1, 6, ""},
        {4, 1, 126, ""},
        {3, 1, 0, "SMO wird nicht verwendet"},
        {3, 1, 255, "SMO wird nicht verwendet"},
        {6, 1, 0, ""},
        {0, 0, 0, ""},
        {34, 1, 0, ""},
        {31, 1, 3, "CoolNet SL2 minPos 10; maxPos 300"},
        {31, 1, 1, ""},
        {23, 1, 0, "No specified customer"},
        {19, 1, 13, "\"Magnetventil Vor-/Rücklauf\" Poko schaltet 60 s nachdem die Pumpe gestartet wurde ein "
                    "Poko schaltet wieder aus sobalb die Pumpe gestoppt wird"},
        {33, 1, 3, "High Frequency Low Pressure Above SGD, the compressor runs with maximum frequency."},
        {7, 1, 183, "RFxx: FCC Eintrittstemperatur"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ControlHeaderDescriptions::sConvertToName(c.table, c.column, c.value), c.name)
            << c.table << "/" << c.column << " value " << c.value;
    // 125 is the last catalogued value of 4/1; only that it has a name is checked here, not its
    // text.
    EXPECT_FALSE(ControlHeaderDescriptions::sConvertToName(4, 1, 125).empty());
}

TEST(ControlHeaderDescriptions, SignalDescriptions)
{
    struct Case {
        int32_t table, column, value;
        const char *text;
    };
    // A value with a name can still have no signal description, as 4/1/1 and 22/1/6 show; several
    // signals come back joined by ", ".
    const Case cases[] = {
        {4, 1, 91, "108014"}, {4, 1, 1, ""},       {3, 1, 49, "XX"},         {22, 1, 6, ""},
        {1, 1, 15, "10319"},  {3, 2, 21, "10458, 10468"}, {7, 1, 18, "71, 72"}, {7, 1, 183, "10083"},
        {7, 1, 2, ""},        {4, 1, 11, "231 (Temperatur 31)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ControlHeaderDescriptions::sGetTavoSignalDescr(c.table, c.column, c.value), c.text)
            << c.table << "/" << c.column << " value " << c.value;
}

/*
 * Checks MenuTree's built-in tables (menu nodes, entry records, value definitions) and how entry
 * values are read from a machine database. MenuTree keeps static state. tGetE2EntryFromDB reads
 * one record through sDBFilePath. vGetE2EntryFromList rebuilds vEntryList from its path when asked
 * for index 0, and other indexes answer from the last build. The tests write a database, point
 * MenuTree at it or request index 0, then compare texts, including a check that a build matches
 * the per-address queries.
 */
#include "core/ControlHeaderDescriptions.h"
#include "core/MenuTree.h"
#include "core/SimfileBuffer.h"

#include "MachineDatabase.h"

#include <QTemporaryDir>


#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

using veltrano_test::MachineRows;
using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;
using veltrano_test::writeMachineDatabaseFromSql;

namespace {

class MenuTreeTest : public ::testing::Test {
protected:
    // Each file lives in the fixture's temporary directory, which is removed with the fixture.
    std::string path(const char *name = "machine.db") const { return dir.filePath(name).toStdString(); }

    // The value text of one record over a database holding values.
    std::string valueOf(uint16_t record, const MachineValues &values)
    {
        // A fresh file per call; sDBFilePath is static and stays set to it after the test ends.
        writeMachineDatabase(path(), values);
        MenuTree::sDBFilePath = path();
        return MenuTree::tGetE2EntryFromDB(record).sValue;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(MenuTreeData, NodesFormOneTreeLevelByLevel)
{
    // 147 nodes; the loop checks ids in 1 to 880, uniqueness, levels up to 4 and non-empty names.
    ASSERT_EQ(MenuTree::ui16NodeCount, 147);
    std::map<uint16_t, uint16_t> levelOf;
    uint16_t previousLevel = 0;
    for (uint16_t i = 0; i < MenuTree::ui16NodeCount; ++i) {
        const TreeNode &node = MenuTree::strpNodes[i];
        SCOPED_TRACE(node.u16Id);
        EXPECT_GE(node.u16Id, 1);
        EXPECT_LE(node.u16Id, 880);
        EXPECT_EQ(levelOf.count(node.u16Id), 0u) << "ids are unique";
        if (node.u16ParentId == 0) {
            EXPECT_EQ(node.u16Level, 0);
        } else {
            // ASSERT stops here, since levelOf[] below would otherwise insert level 0 for an
            // unknown parent.
            ASSERT_EQ(levelOf.count(node.u16ParentId), 1u) << "parent precedes its children";
            EXPECT_EQ(node.u16Level, levelOf[node.u16ParentId] + 1);
        }
        // Levels never drop along the array, so nodes are stored level by level. Since index 10
        // has level 1, indexes 0 to 9 are exactly the roots.
        EXPECT_GE(node.u16Level, previousLevel);
        EXPECT_LE(node.u16Level, 4);
        previousLevel = node.u16Level;
        levelOf[node.u16Id] = node.u16Level;
        EXPECT_GT(std::strlen(node.pName), 0u);
    }

    struct Case {
        uint16_t index, id, parent, level;
        const char *name;
    };
    // Spot checks through vGetNode: the first and last root, the first level-1 node and the last
    // node.
    const Case cases[] = {
        {0, 1, 0, 0, "Temperierung"},
        {9, 133, 0, 0, "Schutzoptionen"},
        {10, 15, 1, 1, "Prozess/Intern"},
        {146, 174, 178, 4, "Abgleich"},
    };
    for (const Case &c : cases) {
        TreeNode node{};
        MenuTree::vGetNode(c.index, &node);
        EXPECT_EQ(node.u16Id, c.id);
        EXPECT_EQ(node.u16ParentId, c.parent);
        EXPECT_EQ(node.u16Level, c.level);
        EXPECT_STREQ(node.pName, c.name);
    }
}

TEST(MenuTreeData, NodeIndexOutOfRangeGivesAnEmptyNode)
{
    for (uint16_t index : {uint16_t{147}, uint16_t{65535}}) {
        // Filled with stale data, so the test shows that an index past the last one overwrites
        // every field with an empty node.
        TreeNode node{7, 7, 7, "stale"};
        MenuTree::vGetNode(index, &node);
        EXPECT_EQ(node.u16Id, 0);
        EXPECT_EQ(node.u16ParentId, 0);
        EXPECT_EQ(node.u16Level, 0);
        EXPECT_STREQ(node.pName, "");
    }
    // A null output pointer must be accepted without writing.
    MenuTree::vGetNode(0, nullptr);
}

TEST(MenuTreeData, EntryRecordsAndDefinitions)
{
    // 161 entry records and 338 definitions. Each record must name an existing node, have an
    // address from 4716 to 10248 and a divisor of 1, 10 or 1000.
    ASSERT_EQ(MenuTree::ui16E2DataSize, 161);
    ASSERT_EQ(MenuTree::ui16E2DefinitionsSize, 338);

    std::map<int, int> formats;
    int withoutUnit = 0;
    int withoutLabel = 0;
    std::set<int> nodeIds;
    for (uint16_t i = 0; i < MenuTree::ui16NodeCount; ++i)
        nodeIds.insert(MenuTree::strpNodes[i].u16Id);
    for (uint16_t i = 0; i < MenuTree::ui16E2DataSize; ++i) {
        const E2DataRecord &record = MenuTree::strpE2Data[i];
        ++formats[record.i16Format];
        // Empty units and labels are counted by dereferencing, so neither may be a null pointer.
        withoutUnit += *record.pUnit == '\0';
        withoutLabel += *record.pLabel == '\0';
        EXPECT_EQ(nodeIds.count(record.i16NodeId), 1u) << "record " << i;
        EXPECT_GE(record.u16Addez, 4716);
        EXPECT_LE(record.u16Addez, 10248);
        EXPECT_TRUE(record.i16Divisor == 1 || record.i16Divisor == 10 || record.i16Divisor == 1000);
    }
    // Records per format code; the counts add up to 161.
    const std::map<int, int> expectedFormats = {{0, 89}, {1, 54}, {2, 5}, {3, 3}, {4, 2},
                                                {5, 3},  {6, 1},  {7, 1}, {8, 1}, {9, 2}};
    EXPECT_EQ(formats, expectedFormats);
    EXPECT_EQ(withoutUnit, 109);
    EXPECT_EQ(withoutLabel, 85);

    const E2DataRecord &r48 = MenuTree::strpE2Data[48];
    EXPECT_STREQ(r48.pLabel, "Modus : ");
    const E2DataRecord &r88 = MenuTree::strpE2Data[88];
    EXPECT_EQ(r88.i16NodeId, 43);
    EXPECT_EQ(r88.u16Addez, 4856);
    EXPECT_EQ(r88.i16Divisor, 1000);
    EXPECT_STREQ(r88.pUnit, " K");
    EXPECT_STREQ(r88.pLabel, "Differenz (ÜT-TI) ");
    const E2DataRecord &r160 = MenuTree::strpE2Data[160];
    EXPECT_EQ(r160.i16NodeId, 109);
    EXPECT_EQ(r160.u16Addez, 4817);
    EXPECT_EQ(r160.i16Format, 7);

    struct Case {
        int16_t node;
        int32_t value;
        int16_t variant;
        const char *text;
    };
    // Definitions are looked up by node, value and variant. Node 210 gives other texts for variant
    // 1 than for variant 0, and a missing combination gives "not found".
    const Case cases[] = {
        {15, 1, 0, "Prozess (Kaskade)"},
        {6, 255, 0, "Undefiniert"},
        {210, 1, 0, "230 V / 50 Hz"},
        {210, 1, 1, "16 A"},
        {210, 4, 1, "not found"},
        {57, 7, 0, "not found"},
        {22, 2, 0, "Programmereignis"},
        {264, 3, 0, "Warnung und Alarm"},
        {86, 0, 0, "Keine Spezifikation"},
        {109, 0, 0, "Parameterfindung erfolgreich beendet"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuTree::sGetE2EntryDefinition(c.node, c.value, c.variant), c.text)
            << c.node << " " << c.value << " " << c.variant;
    // Node 860 shares node 86's definition for this value.
    EXPECT_NE(MenuTree::sGetE2EntryDefinition(860, 16777214, 0), "not found");
    EXPECT_EQ(MenuTree::sGetE2EntryDefinition(860, 16777214, 0), MenuTree::sGetE2EntryDefinition(86, 16777214, 0));
}

TEST(MenuTreeData, EthernetAddressAndPrecision)
{
    EXPECT_EQ(MenuTree::sGetE2EthernetAddress(static_cast<int32_t>(3232235777u)), "192.168.1.1");
    EXPECT_EQ(MenuTree::sGetE2EthernetAddress(0), "0.0.0.0");
    EXPECT_EQ(MenuTree::sGetE2EthernetAddress(-1), "255.255.255.255");
    // Fixed notation with the given count of decimals, so 3.0 with 2 gives 3.00.
    EXPECT_EQ(MenuTree::to_string_with_precission(2.5f, 1), "2.5");
    EXPECT_EQ(MenuTree::to_string_with_precission(3.0f, 2), "3.00");
    EXPECT_EQ(MenuTree::to_string_with_precission(-12.5f, 1), "-12.5");
}

TEST_F(MenuTreeTest, ValueTextByFormat)
{
    // The sensor name that format 5 prints before its limit.
    const std::string supplySensor = ControlHeaderDescriptions::sConvertToName(7, 1, 7);
    ASSERT_EQ(supplySensor, "Pt100 Fühler Vorlauf (RF1)");
    struct Case {
        const char *what;
        uint16_t record;
        MachineValues values;
        std::string expected;
    };
    // A 1 followed by 50 zeros, past what a float can hold.
    const std::string longNumber = "1" + std::string(50, '0');
    // Format 0 divides the integer by the record's divisor, truncating toward zero: -1500 / 1000
    // gives -1 and 999 gives 0, while 4294967295 keeps its low 32 bits and reads as -1. A decimal
    // text is divided as a number and printed with two decimals (12.5 / 10 gives 1.25), and it is
    // read only up to a comma, so 3,5 gives 3.00. Text that does not parse, including --5 and
    // numbers beyond 64 bits or the float range, is shown unchanged. An address with no row gives
    // [NV].
    const Case cases[] = {
        // 0: integer division by the divisor, then the unit
        {"f0 /1000 negative", 16, {{5184, "-1500"}}, "-1 °C"},
        {"f0 /1000 below one", 16, {{5184, "999"}}, "0 °C"},
        {"f0 low 32 bits", 113, {{5012, "4294967295"}}, "-1 U/min"},
        {"decimal /10", 4, {{5634, "12.5"}}, "1.25 l"},
        {"decimal with comma", 113, {{5012, "3,5"}}, "3.00 U/min"},
        {"decimal and format 1", 0, {{5440, "1.5"}}, "1.50"},
        // 1, 4, 8: definitions
        {"f1", 101, {{4844, "2"}}, "Immer aus"},
        {"f1 without definition", 101, {{4844, "7"}}, "not found"},
        {"f4 lowest bit", 95, {{5408, "3"}}, "An"},
        {"f4 lowest bit clear", 95, {{5408, "2"}}, "Aus"},
        {"f8 second text set", 134, {{4979, "1"}}, "16 A"},
        {"f1 first text set", 133, {{4972, "1"}}, "230 V / 50 Hz"},
        // 2: IPv4 address
        {"f2", 20, {{5436, "3232235777"}}, "192.168.1.1"},
        {"f2 zero", 20, {{5436, "0"}}, "0.0.0.0"},
        // 3: the number as it stands, host names as text
        {"f3 number", 24, {{10216, "42"}}, "42"},
        {"f3 host name", 24, {{10216, "unit-7.example"}}, "unit-7.example"},
        {"text on a coded entry", 0, {{5440, "abc"}}, "abc"},
        {"empty text", 0, {{5440, ""}}, ""},
        {"NULL", 0, {{5440, std::nullopt}}, ""},
        {"two minus signs", 16, {{5184, "--5"}}, "--5"},
        {"beyond 64 bits", 16, {{5184, "99999999999999999999"}}, "99999999999999999999"},
        {"beyond the float range", 4, {{5634, longNumber + ".5"}}, longNumber + ".5"},
        {"missing", 16, {{1, "1"}}, "[NV]"},
        // 5: usage with its limit
        {"f5", 84, {{7741, "7"}, {4880, "95000"}}, supplySensor + " (Limit: 95 °C)"},
        {"f5 channel 3", 86, {{7743, "7"}, {4888, "-20500"}}, supplySensor + " (Limit: -20 °C)"},
        {"f5 without limit", 84, {{7741, "7"}}, supplySensor + " (Limit: 0 °C)"},
        {"f5 limit not a number", 85, {{7742, "7"}, {4884, "warm"}}, supplySensor + " (Limit: 0 °C)"},
        // 6: calendar start
        {"f6",
         18,
         {{7712, "5"}, {7713, "4"}, {7714, "13"}, {7715, "2"}, {7716, "24"}, {7717, "12"}, {7718, "26"}},
         "24.12.26 13:4:5"},
        {"f6 not set", 18, {{7712, "0"}}, "Undefiniert"},
        // 7: last identification
        {"f7",
         160,
         {{4819, "7"}, {4818, "3"}, {4817, "21"}, {4820, "14"}, {4821, "5"}, {4822, "0"}},
         "07.03.21 14:05:00"},
        {"f7 date only", 160, {{4819, "7"}, {4818, "3"}, {4817, "21"}}, "07.03.21 00:00:00"},
        {"f7 empty parts", 160, {{4817, "0"}, {4818, ""}}, "Undefiniert"},
        // 9: only on units with the function
        {"f9 absent", 141, {{4716, "1"}, {5234, "-125"}}, "nicht verfügbar"},
        {"f9 absent, other record", 142, {{5234, "-125"}}, "nicht verfügbar"},
        {"f9 by 438", 141, {{4716, "1"}, {438, "1"}}, "Ein"},
        {"f9 off", 141, {{4716, "0"}, {438, "1"}}, "Aus"},
        {"f9 438 low bits zero", 141, {{4716, "1"}, {438, "65536"}}, "nicht verfügbar"},
        {"f9 by 128", 142, {{5234, "-125"}, {128, "59500"}}, "-12.5 °C"},
        {"f9 by 128 low bits", 142, {{5234, "-125"}, {128, "-6036"}}, "-12.5 °C"},
        {"f9 128 out of band", 142, {{5234, "-125"}, {128, "60000"}}, "nicht verfügbar"},
        {"f9 by 208", 142, {{5234, "40"}, {208, "448"}}, "4.0 °C"},
        {"f9 by 956", 142, {{5234, "40"}, {956, "3"}}, "4.0 °C"},
        {"f9 condition not a number", 142, {{5234, "40"}, {956, "x"}}, "nicht verfügbar"},
    };
    // Format 4 tests the lowest bit, so 3 gives An and 2 gives Aus. Format 5 divides its limit by
    // 1000 with truncation (-20500 gives -20), and a missing or non-numeric limit gives 0. Format
    // 6 prints its parts unpadded, and Undefiniert when 7712 is 0. Format 7 pads to two digits and
    // fills missing time parts with 00. Format 9 shows a value only with a condition address
    // present; -6036 counts like 59500 because both have the same low 16 bits, while 65536 at 438
    // has zero low bits.
    for (const Case &c : cases)
        EXPECT_EQ(valueOf(c.record, c.values), c.expected) << c.what;
}

TEST_F(MenuTreeTest, SecondTableAnswersOnlyWhenTheFirstHasNoRow)
{
    // EEPROM holds two ADRID 1 rows for 5440 and only an ADRID 100 row for 5442; EEPROM_2G holds
    // one row for each address. Record 0 gets [NV] because EEPROM's two rows are no single answer,
    // and EEPROM_2G is not used for it.
    writeMachineDatabase(path(), MachineRows{{"5440", "0"}, {"5440", "1"}, {"5442", "1", 100}},
                         MachineRows{{"5442", "0"}, {"5440", "0"}});
    MenuTree::sDBFilePath = path();
    EXPECT_EQ(MenuTree::tGetE2EntryFromDB(1).sValue, "Expertenmodus"); // only EEPROM_2G has it below ADRID 100
    // Two rows in EEPROM answer the query, but not with a single row.
    EXPECT_EQ(MenuTree::tGetE2EntryFromDB(0).sValue, "[NV]");
}

TEST_F(MenuTreeTest, EmptyOrMissingDatabaseGivesNoValueForEveryEntry)
{
    // Both tables exist but are empty; absent.db is never written.
    writeMachineDatabase(path("empty.db"), MachineValues{}, MachineValues{});
    for (const std::string &file : {path("empty.db"), path("absent.db")}) {
        SCOPED_TRACE(file);
        E2Entry entry{};
        // Index 0 builds vEntryList for all 161 records from the file. Every value becomes [NV],
        // while node ids and labels still come from the built-in records.
        MenuTree::vGetE2EntryFromList(0, &entry, file, 256);
        ASSERT_EQ(MenuTree::vEntryList.size(), 161u);
        for (uint16_t i = 0; i < 161; ++i) {
            EXPECT_EQ(MenuTree::vEntryList[i].sValue, "[NV]");
            EXPECT_EQ(MenuTree::vEntryList[i].i16NodeId, MenuTree::strpE2Data[i].i16NodeId);
            EXPECT_EQ(MenuTree::vEntryList[i].sLabel, MenuTree::strpE2Data[i].pLabel);
        }
    }
    // Reading a missing path does not create the file.
    EXPECT_FALSE(std::filesystem::exists(path("absent.db")));
}

TEST_F(MenuTreeTest, EntryBuffersAreCutAndNotTerminated)
{
    // 300 characters, more than the 256-byte length passed below.
    const std::string host(300, 'h');
    writeMachineDatabase(path(), MachineValues{{10216, host}});
    char value[300];
    char label[300];
    // The buffers are filled with # before each call, so the test sees exactly which bytes were
    // written.
    const auto fetch = [&](uint16_t index, uint32_t length, const std::string &file) {
        std::memset(value, '#', sizeof value);
        std::memset(label, '#', sizeof label);
        E2Entry entry{999, value, label};
        MenuTree::vGetE2EntryFromList(index, &entry, file, length);
        return entry.u16NodeId;
    };

    // Index 0 rebuilds from the file; [NV] is copied without a terminating NUL.
    EXPECT_EQ(fetch(0, 256, path()), 15);
    EXPECT_EQ(std::string(value, 5), "[NV]#");

    // At most length - 1 characters are copied: 255 of the 300, with byte 255 left untouched.
    EXPECT_EQ(fetch(24, 256, path()), 232);
    EXPECT_EQ(std::string(value, 255), std::string(255, 'h'));
    EXPECT_EQ(value[255], '#');

    // The label is cut the same way: length 5 copies 4 characters.
    EXPECT_EQ(fetch(32, 5, path()), 164);
    EXPECT_EQ(std::string(label, 5), "Unte#");

    // Length 0 writes nothing into either buffer, but the node id is still set.
    EXPECT_EQ(fetch(32, 0, path()), 164);
    EXPECT_EQ(value[0], '#');
    EXPECT_EQ(label[0], '#');

    // An index past the records sets node id 0 and leaves the buffers alone.
    for (uint16_t index : {uint16_t{161}, uint16_t{65535}}) {
        EXPECT_EQ(fetch(index, 256, path()), 0);
        EXPECT_EQ(value[0], '#');
    }
}

TEST_F(MenuTreeTest, IndexZeroRebuildsFromItsOwnPath)
{
    writeMachineDatabase(path("one.db"), MachineValues{{5440, "0"}});
    writeMachineDatabase(path("two.db"), MachineValues{{5440, "1"}});
    E2Entry entry{};
    MenuTree::vGetE2EntryFromList(0, &entry, path("one.db"), 1);
    EXPECT_EQ(MenuTree::vEntryList.at(0).sValue, "Intern");
    // A second index-0 request rebuilds from the new path and points sDBFilePath at it.
    MenuTree::vGetE2EntryFromList(0, &entry, path("two.db"), 1);
    EXPECT_EQ(MenuTree::vEntryList.size(), 161u);
    EXPECT_EQ(MenuTree::vEntryList.at(0).sValue, "Prozess (Kaskade)");
    EXPECT_EQ(MenuTree::sDBFilePath, path("two.db"));
    // Other indexes answer from the last build, whatever path they carry.
    char value[64] = {};
    // The label buffer is null; the call must still fill the value.
    E2Entry second{0, value, nullptr};
    // The one.db path is ignored here: record 128 comes from the two.db build, where its address
    // has no row.
    MenuTree::vGetE2EntryFromList(128, &second, path("one.db"), sizeof value);
    EXPECT_EQ(second.u16NodeId, 860);
    EXPECT_STREQ(value, "[NV]");
}

namespace {

// Rows for every address the entries read, spread over both tables in the
// ways a query can find them: one row, two equal or different rows, rows of
// another ADRID only, the second table alone, NULL values, addresses stored
// as text or real.
std::string everyKindOfRow(const std::string &schema)
{
    // Besides the records' own addresses: the limit, calendar, identification and condition
    // addresses the formats read in ValueTextByFormat.
    std::set<int32_t> addresses = {4880, 4884, 4888, 7712, 7713, 7714, 7715, 7716, 7717, 7718,
                                   4817, 4818, 4819, 4820, 4821, 4822, 128,  208,  956,  438};
    for (uint16_t i = 0; i < MenuTree::ui16E2DataSize; ++i)
        addresses.insert(MenuTree::strpE2Data[i].u16Addez);
    // The schema comes first, then all inserts inside one transaction.
    std::string sql = schema + "BEGIN;";
    int k = 0;
    for (const int32_t a : addresses) {
        const std::string address = std::to_string(a);
        // Values vary with k from -20 to 279; k = 10 gives 370 % 300 - 20 = 50.
        const std::string value = std::to_string((k * 37) % 300 - 20);
        // The nine kinds of row come in turn, so each kind meets many addresses.
        switch (k++ % 9) {
        case 0:
            sql += "INSERT INTO EEPROM VALUES (1, " + address + ", '" + value + "');";
            break;
        case 1: // two rows: no single answer
            sql += "INSERT INTO EEPROM VALUES (1, " + address + ", '1'), (2, " + address + ", '2');";
            break;
        case 2: // the second table answers
            sql += "INSERT INTO EEPROM_2G VALUES (1, " + address + ", '" + value + "');";
            break;
        case 3: // a row of another ADRID only, and one in the second table
            sql += "INSERT INTO EEPROM VALUES (100, " + address + ", '9');"
                   "INSERT INTO EEPROM_2G VALUES (1, " + address + ", '" + value + ".5');";
            break;
        case 4: // stored as text
            // The schema decides how the text address is stored: an INTEGER column converts it to
            // an integer, a TEXT or untyped column keeps it as text.
            sql += "INSERT INTO EEPROM VALUES (1, '" + address + "', 'host-" + address + "');";
            break;
        case 5: // stored as a real; a NULL value
            // An INTEGER column turns the real address into an integer; the other schemas keep it
            // as given.
            sql += "INSERT INTO EEPROM VALUES (1, " + address + ".0, NULL);";
            break;
        case 6: // the first table wins over the second
            sql += "INSERT INTO EEPROM VALUES (1, " + address + ", '" + value + "');"
                   "INSERT INTO EEPROM_2G VALUES (1, " + address + ", '7');";
            break;
        case 7: // two rows in the second table
            sql += "INSERT INTO EEPROM_2G VALUES (1, " + address + ", '1'), (1, " + address + ", '1');";
            break;
        default: // nothing at all
            break;
        }
    }
    return sql + "COMMIT;";
}

} // namespace

// A build reads all entries in one pass over each table; every entry must
// come out as the query of its own address gives it.
TEST_F(MenuTreeTest, BuildAnswersAsOneQueryPerAddress)
{
    const std::string typed = "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
                              "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);";
    const std::string untyped = "CREATE TABLE EEPROM (ADRID, ADDEZ, ENTRY);"
                                "CREATE TABLE EEPROM_2G (ADRID, ADDEZ, ENTRY);";
    const std::string textAddresses = "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ TEXT, ENTRY TEXT);"
                                      "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ TEXT, ENTRY TEXT);";
    struct Case {
        const char *name;
        std::string sql;
    };
    // The last two cases drop one table after the inserts, so the build must cope with a missing
    // table.
    const Case cases[] = {
        {"typed columns", everyKindOfRow(typed)},
        {"untyped columns", everyKindOfRow(untyped)},
        {"addresses as text", everyKindOfRow(textAddresses)},
        {"no second table", everyKindOfRow(typed) + "DROP TABLE EEPROM_2G;"},
        {"no first table", everyKindOfRow(typed) + "DROP TABLE EEPROM;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeMachineDatabaseFromSql(path(), c.sql);
        E2Entry entry{};
        // Index 0 builds the whole list and sets sDBFilePath to this file.
        MenuTree::vGetE2EntryFromList(0, &entry, path(), 1);
        ASSERT_EQ(MenuTree::vEntryList.size(), 161u);
        // Outside a build every record asks the database for its own address.
        std::set<std::string> values;
        for (uint16_t i = 0; i < MenuTree::ui16E2DataSize; ++i) {
            // The single query reads the same file the build used, through sDBFilePath.
            const E2ListElement single = MenuTree::tGetE2EntryFromDB(i);
            EXPECT_EQ(MenuTree::vEntryList[i].sValue, single.sValue) << "record " << i;
            values.insert(single.sValue);
        }
        // Guards against a trivial match, such as every value being [NV].
        EXPECT_GT(values.size(), 10u) << "the database gives the records many different values";
    }
}

// The views that read the row buffer while rendering still see the loaded
// rows after the entries were read.
TEST_F(MenuTreeTest, BuildLeavesTheRowBufferAlone)
{
    writeMachineDatabase(path("views.db"), MachineValues{{1, "a"}, {2, "b"}});
    writeMachineDatabase(path("entries.db"), MachineValues{{5440, "1"}});
    // Loads rows into SimfileBuffer::sSimfile with its own query, from another file than the
    // entries.
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path("views.db"), "SELECT ADDEZ,ENTRY FROM EEPROM", 2));
    const auto rows = SimfileBuffer::sSimfile;
    E2Entry entry{};
    MenuTree::vGetE2EntryFromList(0, &entry, path("entries.db"), 1);
    EXPECT_EQ(MenuTree::vEntryList.at(0).sValue, "Prozess (Kaskade)");
    // Building the entry list from another file leaves the loaded rows as they were.
    EXPECT_EQ(SimfileBuffer::sSimfile, rows);
}

/*
 * Tests SimfileBuffer, a static buffer that loads ADDEZ/ENTRY text pairs from an SQLite machine
 * database and answers typed look-ups by address. Each test writes a database into a temporary
 * directory with the MachineDatabase helpers, calls bInitDatabase or bInitDatabaseUnion, then
 * checks sSimfile, the typed and text getters, pGetSingleEntry or SimfileUsages. The buffer is
 * shared static state, so every test loads before it looks anything up and never relies on what an
 * earlier test left behind.
 */
#include "core/SimfileBuffer.h"
#include "core/SimfileUsages.h"

#include "MachineDatabase.h"

#include <QTemporaryDir>


#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using veltrano_test::MachineRows;
using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;
using veltrano_test::writeMachineDatabaseFromSql;

namespace {

// Query used by most tests; it keeps only rows whose ADRID is below 100, and those rows are all
// that reach the buffer.
const char *const kAllRows = "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100";
// Same filter over EEPROM and EEPROM_2G joined by UNION; a database lacking EEPROM_2G makes the
// whole load fail.
const char *const kUnion = "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100 "
                           "UNION SELECT ADDEZ,ENTRY FROM EEPROM_2G WHERE ADRID < 100";

// Gives each test its own QTemporaryDir, because gtest builds a new fixture per test, so database
// files never leak between tests.
class SimfileBufferTest : public ::testing::Test {
protected:
    // Resolves a file name inside the temporary directory; the default name lets single-database
    // tests call path() without arguments.
    std::string path(const char *name = "machine.db") const { return dir.filePath(name).toStdString(); }

    // Deleted with its contents when the fixture is destroyed, which happens after every test.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SimfileBufferTest, TypedLookUps)
{
    writeMachineDatabase(path(), MachineValues{
                                     {1, "300"},
                                     {2, "-1"},
                                     {3, "40000"},
                                     {4, "-40000"},
                                     {5, "12.5"},
                                     {6, "abc"},
                                     {7, std::nullopt},
                                     {8, ""},
                                     {9, "3.7"},
                                     {10, "25"},
                                     {11, "12,5"},
                                     {12, " 42"},
                                     {13, "99999999999999999999"},
                                     {14, "4294967296"},
                                     {15, "-2147483649"},
                                     {16, "1e3"},
                                     {17, "-0.25"},
                                     {18, "1e50"},
                                     {19, "2e39x"},
                                     {20, "-2147483648"},
                                 });
    // Only the value column matters here; each number is the address a row is stored under.
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));

    // One expected result per getter for one address, so the loop below checks every target type
    // against the same stored text.
    struct Case {
        int32_t address;
        uint8_t u8;
        int16_t i16;
        uint16_t u16;
        int32_t i32;
        uint32_t u32;
        float f;
        const char *text;
    };
    // Integers take the leading integer of the text: "12.5" gives 12, "1e3" gives 1, " 42" gives
    // 42. Out-of-range positives give 0, as 40000 does for uint8_t, while negatives wrap into
    // unsigned types: -40000 gives 65536-40000=25536 as uint16_t and 2^32-40000 as uint32_t.
    // Signed targets get 0 when out of range. NULL, empty text, non-numbers and absent addresses
    // (999, -5) give 0 and "".
    const Case cases[] = {
        {1, 0, 300, 300, 300, 300, 300.0f, "300"},
        {2, 255, -1, 65535, -1, 4294967295u, -1.0f, "-1"},
        {3, 0, 0, 40000, 40000, 40000, 40000.0f, "40000"},
        {4, 192, 0, 25536, -40000, 4294927296u, -40000.0f, "-40000"},
        {5, 12, 12, 12, 12, 12, 12.5f, "12.5"},
        {6, 0, 0, 0, 0, 0, 0.0f, "abc"},
        {7, 0, 0, 0, 0, 0, 0.0f, ""},
        {8, 0, 0, 0, 0, 0, 0.0f, ""},
        {9, 3, 3, 3, 3, 3, 3.7f, "3.7"},
        {10, 25, 25, 25, 25, 25, 25.0f, "25"},
        {11, 12, 12, 12, 12, 12, 12.0f, "12,5"},
        {12, 42, 42, 42, 42, 42, 42.0f, " 42"},
        {13, 0, 0, 0, 0, 0, 0.0f, "99999999999999999999"},
        {14, 0, 0, 0, 0, 0, 4294967296.0f, "4294967296"},
        {15, 255, 0, 65535, 0, 2147483647u, -2147483649.0f, "-2147483649"},
        {16, 1, 1, 1, 1, 1, 1000.0f, "1e3"},
        {17, 0, 0, 0, 0, 0, -0.25f, "-0.25"},
        {18, 1, 1, 1, 1, 1, 0.0f, "1e50"},
        {19, 2, 2, 2, 2, 2, FLT_MAX, "2e39x"},
        {20, 0, 0, 0, INT32_MIN, 2147483648u, -2147483648.0f, "-2147483648"},
        {999, 0, 0, 0, 0, 0, 0.0f, ""},
        {-5, 0, 0, 0, 0, 0, 0.0f, ""},
    };
    for (const Case &c : cases) {
        // Labels any failure with the address, since one loop runs all cases.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SimfileBuffer::tGetEntry<uint8_t>(c.address), c.u8);
        EXPECT_EQ(SimfileBuffer::tGetEntry<int16_t>(c.address), c.i16);
        EXPECT_EQ(SimfileBuffer::tGetEntry<uint16_t>(c.address), c.u16);
        EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(c.address), c.i32);
        EXPECT_EQ(SimfileBuffer::tGetEntry<uint32_t>(c.address), c.u32);
        // Floats read the whole number, so "1e3" is 1000 here but 1 as an integer.
        EXPECT_FLOAT_EQ(SimfileBuffer::tGetEntry<float>(c.address), c.f);
        EXPECT_EQ(SimfileBuffer::sGetTextEntry(c.address), c.text);
    }
}

TEST_F(SimfileBufferTest, TextEntryIntoFixedArray)
{
    writeMachineDatabase(path(), MachineValues{{1, "ABCDEFGH"}, {2, "AB"}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // Four bytes with no room for a terminator, to show that a value of exactly the buffer length
    // fills it completely.
    char text[4];
    // Prefilled with 'x' so each call must write every byte of the array, not only the text part.
    std::memset(text, 'x', sizeof text);
    SimfileBuffer::vGetTextEntry(1, text, sizeof text);
    EXPECT_EQ(std::string(text, sizeof text), "ABCD"); // full length: no terminator inside
    // A shorter value is followed by zero bytes up to the given size.
    SimfileBuffer::vGetTextEntry(2, text, sizeof text);
    EXPECT_EQ(std::string(text, sizeof text), std::string("AB\0\0", 4));
    // Address 3 does not exist, so the whole array is zeroed.
    SimfileBuffer::vGetTextEntry(3, text, sizeof text);
    EXPECT_EQ(std::string(text, sizeof text), std::string(4, '\0'));
}

TEST_F(SimfileBufferTest, MissingFileFailsAndIsNotCreated)
{
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("absent.db"), kAllRows, 2));
    // The load must only open an existing file; it must never create an empty database as a side
    // effect.
    EXPECT_FALSE(std::filesystem::exists(path("absent.db")));
    EXPECT_TRUE(SimfileBuffer::sSimfile.empty());
    // A failed load also leaves a non-zero exit state in iExitState, besides returning false.
    EXPECT_NE(SimfileBuffer::iExitState, 0);
}

TEST_F(SimfileBufferTest, LoadFailures)
{
    writeMachineDatabase(path("eeprom.db"), MachineValues{{1, "5"}});
    writeMachineDatabase(path("empty.db"), MachineValues{});
    std::ofstream(path("text.db")) << "this is not a database\n";

    // Each failure mode returns false rather than an empty success: missing table, zero rows, a
    // file that is not a database, malformed SQL and an empty path.
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("eeprom.db"), kUnion, 2)) << "no table EEPROM_2G";
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("empty.db"), kAllRows, 2)) << "no rows";
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("text.db"), kAllRows, 2)) << "not a database";
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("eeprom.db"), "SELECT nonsense FROM", 2)) << "bad query";
    EXPECT_FALSE(SimfileBuffer::bInitDatabase("", kAllRows, 2)) << "empty path";
}

TEST_F(SimfileBufferTest, FailedLoadEmptiesTheBuffer)
{
    writeMachineDatabase(path(), MachineValues{{1, "5"}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    ASSERT_EQ(SimfileBuffer::tGetEntry<int32_t>(1), 5);
    // A failed reload clears the earlier contents instead of keeping them, so later look-ups
    // return 0.
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path("absent.db"), kAllRows, 2));
    EXPECT_TRUE(SimfileBuffer::sSimfile.empty());
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(1), 0);
}

TEST_F(SimfileBufferTest, OnlyRowsBelowAdrid100AreRead)
{
    // ADRID compares as a number: 20 is below 100, 100 and 1000 are not.
    writeMachineDatabase(path(), MachineRows{{"1", "a", 20}, {"2", "b", 99}, {"3", "c", 100}, {"4", "d", 1000}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // Rows filtered out by the query are not stored at all, not merely hidden from look-ups.
    ASSERT_EQ(SimfileBuffer::sSimfile.size(), 2u);
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(1), "a");
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(2), "b");
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(3), "");
}

TEST_F(SimfileBufferTest, RowsAreKeptAsTextPairsInResultOrder)
{
    // Addresses are stored as text, so "host" is kept although it is not a number.
    writeMachineDatabase(path(), MachineRows{{"7", "x"}, {"5", std::nullopt}, {"host", "name.local"}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // The NULL entry is stored as an empty string and the result order is preserved unchanged.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"7", "x"}, {"5", ""}, {"host", "name.local"}};
    EXPECT_EQ(SimfileBuffer::sSimfile, expected);
}

TEST_F(SimfileBufferTest, FirstRowOfAnAddressWinsAndOtherAddressesAreSkipped)
{
    // A row whose address is not a number neither ends nor disturbs a look-up.
    // An address is read like a leading integer: "5abc" is address 5.
    writeMachineDatabase(path(), MachineRows{{"abc", "1"}, {"", "2"}, {"10", "first"}, {"10", "second"},
                                             {"99999999999", "3"}, {" 11", "spaced"}, {"5abc", "five"},
                                             {"5", "later five"}, {"-3", "negative"}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // All nine rows are stored, including those whose address does not parse; only look-ups skip
    // them.
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 9u);
    // Two rows with address 10: the earlier one is returned.
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(10), "first");
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(11), "spaced");
    // "5abc" parses as 5 and comes before "5", so it wins.
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(5), "five");
    EXPECT_EQ(SimfileBuffer::sGetTextEntry(-3), "negative");
    // Address 12 is absent, so the lookup gives 0 even after scanning rows whose address does not
    // parse.
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(12), 0);
}

TEST_F(SimfileBufferTest, LookUpsFollowTheReplacedBuffer)
{
    writeMachineDatabase(path("one.db"), MachineValues{{1, "11"}, {2, "12"}});
    writeMachineDatabase(path("two.db"), MachineValues{{1, "21"}});
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path("one.db"), kAllRows, 2));
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(2), 12);
    // A second successful load replaces the buffer instead of merging into it.
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path("two.db"), kAllRows, 2));
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(1), 21);
    // Address 2 existed only in one.db, so it is gone now.
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(2), 0);
}

TEST_F(SimfileBufferTest, BoundParameterSelectsOneAddress)
{
    writeMachineDatabase(path(), MachineValues{{5440, "1"}, {5442, "0"}});
    // The trailing argument is bound to ?1, so only the row with ADDEZ 5442 is loaded.
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(
        path(), "SELECT ADDEZ,ENTRY FROM EEPROM WHERE (ADDEZ = ?1 AND ADRID < 100)", 2, 5442));
    std::string entry;
    // With exactly one row loaded, pGetSingleEntry returns true and gives its ENTRY.
    EXPECT_TRUE(SimfileBuffer::pGetSingleEntry(entry));
    EXPECT_EQ(entry, "0");
}

TEST_F(SimfileBufferTest, SingleEntry)
{
    writeMachineDatabase(path("two.db"), MachineValues{{1, "a"}, {2, "b"}});
    writeMachineDatabase(path("null.db"), MachineValues{{1, std::nullopt}});
    // Starts as "stale" so the checks show that the entry is overwritten in both outcomes.
    std::string entry = "stale";
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path("two.db"), kAllRows, 2));
    // Two rows are not a single entry: the call returns false and still clears the output.
    EXPECT_FALSE(SimfileBuffer::pGetSingleEntry(entry));
    EXPECT_EQ(entry, "");
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path("null.db"), kAllRows, 2));
    entry = "stale";
    // One row with a NULL entry counts as a single entry and reads as "".
    EXPECT_TRUE(SimfileBuffer::pGetSingleEntry(entry));
    EXPECT_EQ(entry, "");
}

TEST_F(SimfileBufferTest, MoreThan65535RowsAreAllKept)
{
    MachineValues values;
    for (int32_t address = 1; address <= 70000; ++address)
        values[address] = std::to_string(address % 1000);
    writeMachineDatabase(path(), values);
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // The row count goes past 65535, so the buffer has no 16-bit size limit.
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 70000u);
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(69999), 999);
}

TEST_F(SimfileBufferTest, LoadLeavesTheFileUntouched)
{
    writeMachineDatabase(path(), MachineValues{{1, "a"}});
    // Reads the raw file bytes so that any write by the load, even one that leaves the contents
    // logically equal, would show up.
    const auto bytes = [this] {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    EXPECT_EQ(bytes(), before);
    // No rollback journal appears next to the file, so the load opened no write transaction.
    EXPECT_FALSE(std::filesystem::exists(path() + "-journal"));
}

TEST_F(SimfileBufferTest, StepperUsages)
{
    MachineValues values;
    // Each listed address gets "1"; two of them are overwritten below.
    for (int32_t address : {1071, 711, 719, 797, 1136, 1140, 1144, 1148, 804, 807, 833})
        values[address] = "1";
    values[797] = "5";
    values[833] = "300"; // beyond 8 bits: reads as 0
    writeMachineDatabase(path(), values);
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    // Usages are derived from the buffer in this call, so it is repeated after each reload below.
    SimfileUsages::vInitialize();
    // Address 797 holds 5, and entry 3 of the usage table is expected to show that 5.
    EXPECT_EQ(SimfileUsages::au8StepperUsages[3], 5);
    EXPECT_TRUE(SimfileUsages::bIsStepperUsed(5));
    EXPECT_TRUE(SimfileUsages::bIsStepperUsed(1));
    // With address 833 reading 0, stepper 0 counts as used.
    EXPECT_TRUE(SimfileUsages::bIsStepperUsed(0));
    EXPECT_FALSE(SimfileUsages::bIsStepperUsed(6));

    // Changing 833 to 2 and reloading must make stepper 0 unused, so vInitialize has to rebuild
    // the usages from the new buffer.
    values[833] = "2";
    writeMachineDatabase(path(), values);
    ASSERT_TRUE(SimfileBuffer::bInitDatabase(path(), kAllRows, 2));
    SimfileUsages::vInitialize();
    EXPECT_FALSE(SimfileUsages::bIsStepperUsed(0));
}

namespace {

// The two halves that the union test joins with " UNION ", both in the merged call and in the
// reference query.
const char *const kLeft = "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100";
const char *const kRight = "SELECT ADDEZ,ENTRY FROM EEPROM_2G WHERE ADRID < 100";

} // namespace

// The load reads the two tables without SQLite's merging and merges them
// itself; whatever the tables hold, the rows must come out as the UNION
// gives them.
TEST_F(SimfileBufferTest, UnionReadWithoutMergingGivesTheUnionsRows)
{
    struct Case {
        const char *name;
        std::string sql;
    };
    // Declared column types; the untyped schema below drops them so that SQLite keeps values as
    // inserted and compares them across storage classes.
    const std::string typed = "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
                              "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);";
    const std::string untyped = "CREATE TABLE EEPROM (ADRID, ADDEZ, ENTRY);"
                                "CREATE TABLE EEPROM_2G (ADRID, ADDEZ, ENTRY);";
    // Cases cover duplicate removal within and across tables, integers, reals, text, blobs and
    // NULL in one column, NUL bytes, NOCASE collation, a view as second table and an empty first
    // table.
    const Case cases[] = {
        {"one address in both tables", typed + "INSERT INTO EEPROM VALUES (1, 7, '7'), (1, 8, 'a');"
                                               "INSERT INTO EEPROM_2G VALUES (1, 7, '3'), (1, 9, 'b');"},
        {"equal rows within and across tables",
         typed + "INSERT INTO EEPROM VALUES (1, 5, 'x'), (2, 5, 'x'), (1, 4, 'y'), (150, 3, 'z');"
                 "INSERT INTO EEPROM_2G VALUES (1, 5, 'x'), (1, 4, 'y');"},
        {"values of every type",
         untyped + "INSERT INTO EEPROM VALUES (1, 7, 5), (1, '7', '5'), (1, 7.0, 5.0), (1, 7.5, NULL),"
                   "(1, NULL, 'n'), (1, x'07', x'0041'), (1, ' 7', ''), (1, '007', 'é'), (1, -0.0, 'z'),"
                   "(1, 0, 'z'), (1, 9223372036854775807, 'max'), (1, 9.3e18, 'big'), (1, -9.3e18, 'small'),"
                   "(1, -9223372036854775808, 'min'), (1, 1e308, 'huge'), (1, 'abc', 'A'), (1, 'abd', 'a');"
                   "INSERT INTO EEPROM_2G VALUES (1, 7.0, 5), (1, 7, 5.0), (1, '7', 5), (1, 'ABC', 'A'),"
                   "(1, 9223372036854775807, 'max'), (1, 9223372036854775807.0, 'max');"},
        {"texts with zero bytes and other scripts",
         typed + "INSERT INTO EEPROM VALUES (1, 1, 'a' || char(0) || 'b'), (1, 1, 'a'), (1, 2, 'Ü'), (1, 2, 'U'),"
                 "(1, 2, '€'), (1, 2, 'z');"
                 "INSERT INTO EEPROM_2G VALUES (1, 1, 'a' || char(0) || 'c');"},
        {"columns compared without case (merged by SQLite itself)",
         "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT COLLATE NOCASE);"
         "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
         "INSERT INTO EEPROM VALUES (1, 1, 'abc'), (1, 2, 'B');"
         "INSERT INTO EEPROM_2G VALUES (1, 1, 'ABC'), (1, 2, 'b'), (1, 0, 'Z');"},
        {"a second table that is a view", typed + "DROP TABLE EEPROM_2G;"
                                                  "CREATE VIEW EEPROM_2G AS SELECT ADRID, ADDEZ + 1 AS ADDEZ, ENTRY "
                                                  "FROM EEPROM;"
                                                  "INSERT INTO EEPROM VALUES (1, 1, 'a'), (1, 2, 'b');"},
        {"only the second table holds rows",
         typed + "INSERT INTO EEPROM_2G VALUES (1, 3, 'c'), (1, 3, 'c'), (1, 2, 'b');"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeMachineDatabaseFromSql(path(), c.sql);
        // The reference result: SQLite runs the UNION itself, and its success and rows are saved
        // before the buffer is reloaded.
        const bool unionLoaded = SimfileBuffer::bInitDatabase(path(), std::string(kLeft) + " UNION " + kRight, 2);
        const auto unionRows = SimfileBuffer::sSimfile;
        const bool merged = SimfileBuffer::bInitDatabaseUnion(path(), kLeft, kRight, 2);
        // Success and failure must agree, not only the row lists.
        EXPECT_EQ(merged, unionLoaded);
        EXPECT_EQ(SimfileBuffer::sSimfile, unionRows);
        // After a merged load sSQLQuery holds the combined UNION text, the same string the
        // reference query used.
        EXPECT_EQ(SimfileBuffer::sSQLQuery, std::string(kLeft) + " UNION " + kRight);
    }
}

TEST_F(SimfileBufferTest, UnionReadFailsLikeTheUnion)
{
    writeMachineDatabaseFromSql(path("eeprom.db"), "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
                                                   "INSERT INTO EEPROM VALUES (1, 1, 'a');");
    writeMachineDatabaseFromSql(path("empty.db"), "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
                                                  "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);");
    std::ofstream(path("text.db")) << "not a database";
    // The same failure modes as LoadFailures for the merged load: missing second table, no rows,
    // not a database, absent file, empty path.
    for (const std::string &file : {path("eeprom.db"), path("empty.db"), path("text.db"), path("absent.db"),
                                    std::string()}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(SimfileBuffer::bInitDatabaseUnion(file, kLeft, kRight, 2));
        // Every failure leaves the buffer empty, whichever failure it was.
        EXPECT_TRUE(SimfileBuffer::sSimfile.empty());
    }
    // The absent file must still not exist, so the merged load does not create it either.
    EXPECT_FALSE(std::filesystem::exists(path("absent.db")));
}

// Hostile machine-data databases through the C interface: each must end the
// load with its reason instead of hanging or filling the memory, the views
// reading "Not initialized", and the library must go on working afterwards. The bounds are lowered so that each
// case ends quickly; the library test loads one case with the real bounds.

#include "Veltrano.h"
#include "core/DatabaseWork.h"
#include "core/SimfileBuffer.h"

#include "MachineDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using veltrano::DatabaseWork;
using veltrano::ReadLimits;
using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;
using veltrano_test::writeMachineDatabaseFromSql;

namespace {

// Rows without end, none of them below ADRID 100: a query over it never
// finishes and returns nothing.
const char *const kEndlessView = "CREATE VIEW EEPROM AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                                 "SELECT x + 100 AS ADRID, x AS ADDEZ, x AS ENTRY FROM r;";

// DatabaseWork::limits() is shared state that each test overwrites. The fixture saves it before
// the test and restores it after, and resets the library so that no loaded database carries over
// into the next test.
class HostileDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { saved = DatabaseWork::limits(); }
    void TearDown() override
    {
        DatabaseWork::limits() = saved;
        Veltrano_vReset();
    }

    // Every database lives in the temporary directory, which QTemporaryDir removes when the
    // fixture ends. The default name is the one most cases reuse.
    std::string path(const char *name = "machine.db") const { return dir.filePath(name).toStdString(); }

    // The vector starts zero-filled and the string stops at the first zero byte, so a value the
    // library leaves unwritten reads as empty.
    static std::string value(int32_t index)
    {
        std::vector<char> buffer(6144);
        Veltrano_vGetValue(index, buffer.data(), static_cast<uint32_t>(buffer.size()));
        return buffer.data();
    }

    // Limits that end the cases below within some milliseconds.
    static ReadLimits quick()
    {
        // The step bound of 2000000 is reached long before the 60 s clock, so these limits end a
        // runaway query by steps. Rows, total bytes and single values are capped at 1000, 64 KB
        // and 8 KB.
        ReadLimits limits;
        limits.work.steps = 2'000'000;
        limits.work.time = std::chrono::milliseconds(60'000);
        limits.rows = 1000;
        limits.bytes = 64 * 1024;
        limits.valueBytes = 8 * 1024;
        return limits;
    }

    // The limits in force before the test, which TearDown puts back.
    ReadLimits saved;
    QTemporaryDir dir;
};

} // namespace

TEST_F(HostileDatabaseTest, LoadsPastABoundEndWithTheirReason)
{
    struct Case {
        const char *what;
        std::string sql;
        ReadLimits limits;
        std::string reason;
    };
    // Steps are raised to 10^12 so that the 50 ms clock ends the load first.
    ReadLimits byTime = quick();
    byTime.work.steps = 1'000'000'000'000LL;
    byTime.work.time = std::chrono::milliseconds(50);
    // Ten thousand bytes, which is beyond the 8192 of quick().valueBytes.
    const std::string blob10k = "zeroblob(10000)";
    // Each reason quotes the bound that ended the load. In the large-values case every hex string
    // is 7000 characters, under 8192, but twenty of them make 140000, above 65536. The row cases
    // insert 1500 rows against a bound of 1000.
    const Case cases[] = {
        {"a view recursing without end", kEndlessView, quick(), "needed more than 2000000 query steps"},
        {"the same view against the clock", kEndlessView, byTime, "took longer than 50 ms"},
        {"a view of few slow steps: each writes a large row into a temporary index",
         "CREATE VIEW EEPROM AS WITH RECURSIVE r(x, y) AS (SELECT 1, zeroblob(4000) "
         "UNION SELECT x + 1, zeroblob(4000) FROM r) SELECT x + 100 AS ADRID, x AS ADDEZ, length(y) AS ENTRY FROM r;",
         byTime, "took longer than 50 ms"},
        {"a view with rows without end",
         "CREATE VIEW EEPROM AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
         "SELECT 1 AS ADRID, x AS ADDEZ, 'value' AS ENTRY FROM r;",
         quick(), "holds more than 1000 rows"},
        {"a table of too many rows",
         "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
         "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 1500) "
         "INSERT INTO EEPROM SELECT 1, x, x FROM r;",
         quick(), "holds more than 1000 rows"},
        {"too many rows in the second table",
         "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
         "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
         "INSERT INTO EEPROM VALUES (1, 1, '1');"
         "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 1500) "
         "INSERT INTO EEPROM_2G SELECT 1, x, x FROM r;",
         quick(), "holds more than 1000 rows"},
        {"large values, each within the value limit",
         "CREATE TABLE EEPROM (ADRID, ADDEZ, ENTRY);"
         "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 20) "
         "INSERT INTO EEPROM SELECT 1, x, hex(randomblob(3500)) FROM r;",
         quick(), "holds more than 64 KB of values"},
        {"a value beyond the value limit",
         "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
         "INSERT INTO EEPROM VALUES (1, 1, '1'), (1, 2, " + blob10k + ");",
         quick(), "holds a value larger than 8 KB"},
        {"a view making a value beyond the value limit",
         "CREATE VIEW EEPROM AS SELECT 1 AS ADRID, 1 AS ADDEZ, " + blob10k + " AS ENTRY;", quick(),
         "holds a value larger than 8 KB"},
        {"a hostile second table beside a good first one",
         std::string("CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT);"
                     "INSERT INTO EEPROM VALUES (1, 1, '1');")
             + "CREATE VIEW EEPROM_2G AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
               "SELECT x + 100 AS ADRID, x AS ADDEZ, x AS ENTRY FROM r;",
         quick(), "needed more than 2000000 query steps"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new file, so no table or view from an earlier case stays in it.
        std::filesystem::remove(path());
        writeMachineDatabaseFromSql(path(), c.sql);
        // The limits are set per case because the clock cases and the step cases need different
        // bounds.
        DatabaseWork::limits() = c.limits;
        // A stopped load returns 0 and leaves its reason readable. The views then read "Not
        // initialized" and the row buffer stays empty.
        EXPECT_EQ(Veltrano_vInit(path().c_str()), 0);
        EXPECT_EQ(Veltrano_bIsInitialized(), 0);
        EXPECT_EQ(DatabaseWork::sReason(), c.reason);
        EXPECT_EQ(value(0), "Not initialized");
        EXPECT_EQ(value(35), "Not initialized");
        EXPECT_TRUE(SimfileBuffer::sSimfile.empty());
        char caption[64];
        // Captions still answer while no database is loaded.
        Veltrano_vGetCaption(0, caption, sizeof caption);
        EXPECT_STREQ(caption, "Gerätetyp");
    }
}

TEST_F(HostileDatabaseTest, AfterAStoppedLoadTheLibraryGoesOn)
{
    DatabaseWork::limits() = quick();
    writeMachineDatabaseFromSql(path("hostile.db"), kEndlessView);
    // The hostile and the good database sit side by side so the test can switch between them.
    writeMachineDatabase(path(), MachineValues{{1, "1"}});

    // A stopped load must not block the good load after it, which returns 1 and fills the buffer
    // with its one row.
    ASSERT_EQ(Veltrano_vInit(path("hostile.db").c_str()), 0);
    ASSERT_EQ(Veltrano_vInit(path().c_str()), 1);
    EXPECT_EQ(value(0).find("Not initialized"), std::string::npos);
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 1u);

    // A stopped load, an ordinary failure and a reset read alike.
    ASSERT_EQ(Veltrano_vInit(path("hostile.db").c_str()), 0);
    EXPECT_EQ(value(0), "Not initialized");
    Veltrano_vReset();
    EXPECT_EQ(value(0), "Not initialized");
    // After the reset and a load of a missing file, which hits no bound, no reason remains.
    ASSERT_EQ(Veltrano_vInit(path("absent.db").c_str()), 0);
    EXPECT_EQ(value(0), "Not initialized");
    EXPECT_TRUE(DatabaseWork::sReason().empty());
}

TEST_F(HostileDatabaseTest, EntriesOfAHostileDatabaseHaveNoValue)
{
    // Every address the entries read, each answered a hundred thousand times:
    // counting the rows of one address alone would run without end.
    const char *const sql =
        "CREATE VIEW EEPROM AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
        "SELECT 1 AS ADRID, x % 20000 AS ADDEZ, '7' AS ENTRY FROM r;";
    // There is no Veltrano_vInit here: each Veltrano_vGetEntry call is given the database path
    // itself.
    writeMachineDatabaseFromSql(path(), sql);
    DatabaseWork::limits() = quick();
    // The entry count takes no path. It must be positive, or the loop below would check nothing.
    const uint16_t count = Veltrano_ui16GetNumberOfEntries();
    ASSERT_GT(count, 0);
    for (uint16_t index = 0; index < count; ++index) {
        char valueText[256] = {};
        char label[256] = {};
        // The node id starts at 0, so a nonzero id shows the entry was filled even though its
        // value could not be read and reads "[NV]".
        E2Entry entry{0, valueText, label};
        Veltrano_vGetEntry(index, &entry, path().c_str(), sizeof valueText);
        EXPECT_NE(entry.u16NodeId, 0) << index;
        EXPECT_STREQ(valueText, "[NV]") << index;
    }
    // The reason from the last bounded read is still there after the loop.
    EXPECT_EQ(DatabaseWork::sReason(), "needed more than 2000000 query steps");

    // A good database afterwards is read as before.
    writeMachineDatabase(path("good.db"), MachineValues{{1, "1"}});
    char valueText[256] = {};
    char label[256] = {};
    E2Entry entry{0, valueText, label};
    // A read that ends normally clears the reason.
    Veltrano_vGetEntry(0, &entry, path("good.db").c_str(), sizeof valueText);
    EXPECT_TRUE(DatabaseWork::sReason().empty());
}

TEST_F(HostileDatabaseTest, SingleQueriesAreBoundedToo)
{
    // The row buffer's load of one query, as a menu-entry query runs it.
    writeMachineDatabaseFromSql(path(), kEndlessView);
    DatabaseWork::limits() = quick();
    // The view begins at ADRID 101, so no row matches ADRID < 100 and only the step bound ends the
    // scan. bInitDatabase then returns false.
    EXPECT_FALSE(SimfileBuffer::bInitDatabase(path(), "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100", 2));
    EXPECT_EQ(DatabaseWork::sReason(), "needed more than 2000000 query steps");
}

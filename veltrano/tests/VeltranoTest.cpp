/*
 * Exercises the loader's C++ interface directly. It covers captions that need no load, the gate
 * that hides view texts until vInit succeeds, which table rows a load keeps, the VPC flag, and
 * that a German global locale changes no text. The loader's state lives in static and global
 * objects shared by every test: the rows in SimfileBuffer, the sensor data and PumpInformation's
 * flag. Each fixture test therefore resets the loader afterwards, while the loaded rows stay, as
 * one test shows.
 */
#include "core/MenuTree.h"
#include "core/NumberText.h"
#include "core/SimfileBuffer.h"
#include "core/SimfileUsages.h"
#include "core/Veltrano.h"
#include "views/PumpInformation.h"
#include "views/SensorInformation.h"

#include "MachineDatabase.h"
#include "ViewTest.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <locale>
#include <vector>

using veltrano_test::MachineRows;
using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;

namespace {

// The expected caption for each index 0 to 35, byte for byte.
const char *const kCaptions[36] = {
    "Gerätetyp",
    "Versorung",
    "Sollwert Einstellungen",
    "Temperierprogramme",
    "Sicherheit",
    "Pumpe",
    "Kältebad (KX-E)",
    "Temperatur Regler",
    "Fluid/Identifikation",
    "Kälteregler (Einstellungen)",
    "Kälteregler (Reglerparameter)",
    "Heißgasbypass/Nacheinspritzung (HotGas/Post Injection)",
    "Zwischeneinspritzung (IntermediateInjection)",
    "Kompressor Kühlwasser/Lüfter Regelung",
    "Wärmetauscher Kühl-/Heizwasser",
    "Heizung",
    "Stromtest-Grenzwerte",
    "ÜT/NTR/SKM/SSM Ein-/Ausgänge",
    "Temperatur Eingänge (Abgleichwerte)",
    "Analoge Eingänge (Abgleichwerte)",
    "Schrittmotor Ausgänge",
    "Analoge Ausgänge",
    "Digitale Eingänge",
    "Digitale Ausgänge",
    "RS485 Modul",
    "Pt100Ext",
    "RS Interface",
    "AIF",
    "Digital Interface",
    "ECS",
    "Poko",
    "Ethernet/OPC Einstellungen",
    "Betriebsstunden",
    "Stillstandsdruck",
    "Wartung",
    "Firmware Hashes",
};

class VeltranoTest : public ::testing::Test {
protected:
    // Resets the loader's shared state so that the next test starts not initialized.
    void TearDown() override { Veltrano::vReset(); }

    std::string path(const char *name = "machine.db") const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
};

// Compares every byte of Sensors_strData with zero, padding included, so any field left from an
// earlier load shows up.
bool sensorDataIsZero()
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(&Sensors_strData);
    for (std::size_t i = 0; i < sizeof Sensors_strData; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(VeltranoCaptions, CaptionsDoNotDependOnALoad)
{
    // Resets first so that no earlier load is in effect; INT32_MIN and INT32_MAX probe the ends of
    // the index range.
    Veltrano::vReset();
    ASSERT_EQ(Veltrano::i32GetNumberOfCaptions(), 36);
    for (int32_t index = 0; index < 36; ++index)
        EXPECT_EQ(Veltrano::sGetCaption(index), kCaptions[index]) << index;
    for (int32_t index : {-1, 36, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Veltrano::sGetCaption(index), "Invalid Key") << index;
}

TEST_F(VeltranoTest, LoadGatesTheViewTexts)
{
    // Before vInit, even the out-of-range indexes give the not-initialized text.
    writeMachineDatabase(path(), MachineValues{{1, "1"}}, MachineValues{{2, "2"}});
    for (int32_t index : {0, 35, 36, -1})
        EXPECT_EQ(Veltrano::sGetValue(index), "Not initialized") << index;

    Veltrano::vInit(path());
    ASSERT_TRUE(Veltrano::bIsInitialized());
    // One row from each table gives two rows.
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 2u);
    EXPECT_EQ(Veltrano::sGetValue(36), "Invalid Key");
    EXPECT_EQ(Veltrano::sGetValue(-1), "Invalid Key");
    EXPECT_NE(Veltrano::sGetValue(0), "Not initialized");

    Veltrano::vReset();
    EXPECT_FALSE(Veltrano::bIsInitialized());
    EXPECT_EQ(Veltrano::sGetValue(0), "Not initialized");
    EXPECT_EQ(Veltrano::sGetValue(36), "Not initialized");
    EXPECT_EQ(Veltrano::sGetCaption(0), kCaptions[0]);
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 2u) << "the reset keeps the rows";
}

TEST_F(VeltranoTest, LoadResults)
{
    struct Case {
        const char *what;
        MachineRows eeprom;
        std::optional<MachineRows> eeprom2g;
        bool initialized;
        std::size_t rows;
    };
    // The case names mark rows with a third field at ADRID 100 or more. A load whose every row
    // sits there fails and keeps no rows. Rows whose address or value text is not a number are
    // still kept.
    const Case cases[] = {
        {"both tables", {{"1", "a"}}, MachineRows{{"2", "b"}}, true, 2},
        {"EEPROM alone", {{"1", "a"}, {"2", "b"}, {"3", "c"}}, std::nullopt, true, 3},
        {"rows only in EEPROM_2G", {}, MachineRows{{"2", "b"}}, true, 1},
        {"no row below ADRID 100", {{"1", "a", 100}}, MachineRows{{"2", "b", 150}}, false, 0},
        {"EEPROM alone without rows below ADRID 100", {{"1", "a", 100}}, std::nullopt, false, 0},
        {"rows that are not numbers", {{"abc", "x"}, {"", "y"}, {"5", "host.name"}}, std::nullopt, true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeMachineDatabase(path(), c.eeprom, c.eeprom2g);
        Veltrano::vInit(path());
        EXPECT_EQ(Veltrano::bIsInitialized(), c.initialized);
        EXPECT_EQ(SimfileBuffer::sSimfile.size(), c.rows);
        // Index 1 shows the gate: the not-initialized text appears exactly when the load failed.
        EXPECT_EQ(Veltrano::sGetValue(1) == "Not initialized", !c.initialized);
    }
}

TEST_F(VeltranoTest, MissingFileIsNotCreatedAndClearsTheFlag)
{
    writeMachineDatabase(path(), MachineValues{{1, "1"}});
    Veltrano::vInit(path());
    ASSERT_TRUE(Veltrano::bIsInitialized());
    // A failed load clears the flag set by the earlier success, and an empty path fails too.
    Veltrano::vInit(path("absent.db"));
    EXPECT_FALSE(Veltrano::bIsInitialized());
    EXPECT_FALSE(std::filesystem::exists(path("absent.db")));
    Veltrano::vInit("");
    EXPECT_FALSE(Veltrano::bIsInitialized());
}

TEST_F(VeltranoTest, SensorDataIsZeroedBeforeEveryLoad)
{
    // The value set here must be gone even though the load cannot open its file, so the zeroing
    // comes before the open.
    Sensors_strData.strTemperatureSensors[3].i32Usage = -274000;
    Veltrano::vInit(path("absent.db"));
    EXPECT_TRUE(sensorDataIsZero()) << "also when the load fails";
}

TEST_F(VeltranoTest, LoadReadsTheStepperUsages)
{
    // Address 797 holding 46 marks stepper 46 as used, and 47 stays unused.
    writeMachineDatabase(path(), MachineValues{{797, "46"}});
    Veltrano::vInit(path());
    ASSERT_TRUE(Veltrano::bIsInitialized());
    EXPECT_TRUE(SimfileUsages::bIsStepperUsed(46));
    EXPECT_FALSE(SimfileUsages::bIsStepperUsed(47));
}

TEST_F(VeltranoTest, UnionOfBothTablesOrdersByValueNotByTable)
{
    // The union sorts its rows: of two rows with one address the smaller
    // value text comes first, whichever table holds it.
    writeMachineDatabase(path(), MachineValues{{100, "7"}, {101, "1"}}, MachineValues{{100, "3"}, {101, "1"}});
    Veltrano::vInit(path());
    ASSERT_TRUE(Veltrano::bIsInitialized());
    EXPECT_EQ(SimfileBuffer::sSimfile.size(), 3u) << "equal rows are merged";
    // Address 100 holds "7" in one table and "3" in the other. Both rows are kept, and (101, "1")
    // merges, giving three rows. The lookup returns 3, the smaller text, which sorts first.
    EXPECT_EQ(SimfileBuffer::tGetEntry<int32_t>(100), 3);
}

TEST_F(VeltranoTest, VpcState)
{
    // The marker may sit anywhere in the text; the length, not a zero byte, bounds the search.
    const std::string withSerial = "Device: X\r\nVPC serial no: 1234\r\n";
    PumpInformation::bVpcActive = false;
    struct Step {
        const char *text;
        uint32_t length;
        bool result;
        bool flag;
    };
    const char embedded[] = "x\0VPC serial no: 5";
    // Each step's expected flag follows from the earlier steps. Empty or null input leaves the
    // flag as the previous step set it. Length 20 ends the text at "VPC seri", cutting off the
    // marker, so the flag clears.
    const Step steps[] = {
        {withSerial.c_str(), static_cast<uint32_t>(withSerial.size()), true, true},
        {withSerial.c_str(), 0, false, true},                        // empty: flag unchanged
        {nullptr, 10, false, true},                                  // null: flag unchanged
        {withSerial.c_str(), 20, false, false},                      // cut before the marker
        {embedded, sizeof embedded - 1, true, true},                 // zero bytes belong to the text
        {"vpc serial no: 1", 16, false, false},                      // case counts
    };
    for (const Step &s : steps) {
        EXPECT_EQ(Veltrano::bSetVPCState(s.text, s.length), s.result) << (s.text ? s.text : "null") << " " << s.length;
        EXPECT_EQ(PumpInformation::bVpcActive, s.flag);
    }
    writeMachineDatabase(path(), MachineValues{{1, "1"}});
    Veltrano::vInit(path());
    EXPECT_FALSE(PumpInformation::bVpcActive) << "the flag survives a load";
}

namespace {

// Collects everything a load yields: the load result, all 36 view texts, five addresses read as
// float through sFixedText and as int, and the values MenuTree::vEntryList holds after entry 0 is
// read from the file. Comparing two such vectors shows any dependence on the locale.
std::vector<std::string> everyText(const std::string &database)
{
    std::vector<std::string> texts;
    Veltrano::vInit(database);
    texts.push_back(Veltrano::bIsInitialized() ? "initialized" : "not initialized");
    for (int32_t index = 0; index < 36; ++index)
        texts.push_back(Veltrano::sGetValue(index));
    for (int32_t address : {4, 5634, 5234, 5012, 20}) {
        texts.push_back(veltrano::sFixedText(SimfileBuffer::tGetEntry<float>(address), 6));
        texts.push_back(std::to_string(SimfileBuffer::tGetEntry<int32_t>(address)));
    }
    E2Entry entry{};
    MenuTree::vGetE2EntryFromList(0, &entry, database, 1);
    for (const E2ListElement &element : MenuTree::vEntryList)
        texts.push_back(element.sValue);
    return texts;
}

} // namespace

TEST_F(VeltranoTest, GermanLocaleGivesTheSameTexts)
{
    // The values test number parsing: a decimal point, an exponent, a negative integer, a comma
    // that a German parser would take as the decimal point, and large integers.
    writeMachineDatabase(path(), MachineValues{{4, "12.5"},
                                               {20, "1.5e3"},
                                               {5634, "12.5"},
                                               {5234, "-125"},
                                               {128, "59500"},
                                               {5012, "3,5"},
                                               {5184, "-1500"},
                                               {5436, "3232235777"}});
    const std::vector<std::string> classic = everyText(path());
    ASSERT_EQ(classic[0], "initialized");

    QTemporaryDir localeDir;
    // Switching may fail where no German locale exists. The classic locale is restored before the
    // skip, so later tests do not run in German.
    const bool german = veltrano_test::switchToGermanLocale(localeDir.path());
    std::vector<std::string> inGerman;
    if (german)
        inGerman = everyText(path());
    veltrano_test::switchToClassicLocale();
    if (!german)
        GTEST_SKIP() << "no German locale available";

    EXPECT_EQ(inGerman, classic);
    // Two texts the classic run must contain, so the comparison does not pass on texts that were
    // never rendered.
    EXPECT_NE(std::find(classic.begin(), classic.end(), "1.25 l"), classic.end());
    EXPECT_NE(std::find(classic.begin(), classic.end(), "-12.5 °C"), classic.end());
}

// The I/O views: the channel table and its adjustment points, and the
// texts of captions 17 to 24.

#include "UnitViewTest.h"

#include "core/MenuTree.h"
#include "core/Veltrano.h"
#include "views/SensorInformation.h"

#include <string>

using veltrano_test::isValidUtf8;
using veltrano_test::lines;
using veltrano_test::MachineValues;
using veltrano_test::UnitViewTest;

namespace {

// Caption numbers for render and caption, one per view, 17 to 24; the test sections below follow
// the same order.
constexpr int32_t kSafetyIo = 17;
constexpr int32_t kTemperatureAdjust = 18;
constexpr int32_t kAnalogAdjust = 19;
constexpr int32_t kStepper = 20;
constexpr int32_t kAnalogOutputs = 21;
constexpr int32_t kDigitalInputs = 22;
constexpr int32_t kDigitalOutputs = 23;
constexpr int32_t kRs485 = 24;

// Cells of the adjustment tables, centred in 15 columns.
const std::string kTableHeader = "    " + std::string("     Wert      ") + " | " + "   Referenz    ";

// Builds one line of an adjustment table: a four-space indent, the left cell, " | ", then the
// right cell. Callers pass cells already padded to 15 columns so the rows line up under
// kTableHeader.
std::string row(const char *left, const char *right)
{
    return "    " + std::string(left) + " | " + right;
}

// Asks for a menu entry, which leaves one row in the row buffer.
void askForAMenuEntry(const std::string &database)
{
    // The entry is zero-initialised and its contents are never read afterwards. The call is made
    // only for its effect on the shared row buffer, which later caption checks use to show that a
    // view does not depend on that buffer.
    E2Entry entry{};
    MenuTree::vGetE2EntryFromList(0, &entry, database, 1);
}

} // namespace

// Channel table ---------------------------------------------------------------------

TEST_F(UnitViewTest, TemperatureUsagesAndPoints)
{
    // Usage codes are read per id. Traced from these values: "0" at 298 gives id 0 a usage of -1,
    // "40000" at 296 is above 65535 and also gives -1, and "255" at 294 is kept as 255.
    load(MachineValues{
        {298, "0"},     // id 0: a code of 0 means not used
        {296, "40000"}, // id 1: out of the 16-bit range, also not used
        {294, "255"},   // id 2
        {712, "5"},     // id 21
        // id 0, five points: (0, 0), (-151000, -151000), (0, 5), (-151000, 0), (20000, 20150)
        {7324, "0"}, {7484, "0"}, {7356, "-151000"}, {7516, "-151000"}, {7388, "0"}, {7548, "5"},
        {7420, "-151000"}, {7580, "0"}, {7452, "20000"}, {7612, "20150"},
        // id 21 and id 22: two points each
        {9788, "1"}, {9796, "2"}, {9644, "3"}, {9652, "4"},
    });
    // Points into the shared table that load fills; every check below reads it after this single
    // load.
    const TTemperatureSensorData *t = Sensors_strData.strTemperatureSensors;
    EXPECT_EQ(t[0].i32Usage, -1);
    EXPECT_EQ(t[1].i32Usage, -1);
    EXPECT_EQ(t[2].i32Usage, 255);
    // Id 3 has an address but no value was loaded, so it reads -1. Id 6 has no usage address at
    // all and keeps 0, so the two cases stay distinguishable.
    EXPECT_EQ(t[3].i32Usage, -1) << "a missing usage address";
    EXPECT_EQ(t[21].i32Usage, 5);
    EXPECT_EQ(t[6].i32Usage, 0) << "an id without a usage address";

    // The pairs (0, 0) and (-151000, -151000) come back as -274000, the unset marker. The mixed
    // pairs (0, 5) and (-151000, 0) keep their stored numbers, as does (20000, 20150).
    const int32_t values[5] = {-274000, -274000, 0, -151000, 20000};
    const int32_t references[5] = {-274000, -274000, 5, 0, 20150};
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(t[0].ai32AdjustValue[k], values[k]) << k;
        EXPECT_EQ(t[0].ai32AdjustReference[k], references[k]) << k;
        // Id 6 has no point addresses, so all five of its slots stay at the unset marker.
        EXPECT_EQ(t[6].ai32AdjustValue[k], -274000) << "no points";
    }
    // Ids 21 and 22 have only two point slots each, so slot 2 onward stays at -274000 even though
    // slots 0 and 1 were loaded.
    EXPECT_EQ(t[21].ai32AdjustValue[0], 1);
    EXPECT_EQ(t[21].ai32AdjustReference[0], 2);
    EXPECT_EQ(t[21].ai32AdjustValue[1], -274000);
    EXPECT_EQ(t[21].ai32AdjustValue[2], -274000) << "a two-point channel";
    EXPECT_EQ(t[22].ai32AdjustValue[0], 3);
    EXPECT_EQ(t[22].ai32AdjustReference[0], 4);
}

// Factory points follow the usage code rather than the id. Ids 0 and 21 both get usage 7 and must
// therefore read the same factory points.
TEST_F(UnitViewTest, FactoryPointsBelongToTheUsage)
{
    struct Case {
        const char *what;
        MachineValues factory;
        int32_t value1, reference5;
    };
    // With no factory values, all five values and five references read as zero and count as unset
    // (-274000). A single nonzero value, 20000 at 10888, makes the other zeros count as real
    // points (0). The last case shows values read back unchanged: -5 and 7.
    const Case cases[] = {
        {"ten zeros are unset", {}, -274000, -274000},
        {"one value set keeps the zeros", {{10888, "20000"}}, 0, 0},
        {"read as stored", {{10884, "-5"}, {10920, "7"}}, -5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Copies the case's factory map so the usage codes added below do not change the shared
        // case data.
        MachineValues values = c.factory;
        values[298] = "7";  // id 0
        values[712] = "7";  // id 21
        values[713] = "5";  // id 22
        // Ids 22 and 23 get usages whose factory points were never loaded, so they must stay unset
        // in every case, whatever is loaded for usage 7.
        values[1447] = "4"; // id 23: the other factory set, all missing
        load(values);
        for (int32_t id : {0, 21}) {
            EXPECT_EQ(Sensors_strData.strTemperatureSensors[id].ai32FactoryValue[0], c.value1) << id;
            EXPECT_EQ(Sensors_strData.strTemperatureSensors[id].ai32FactoryReference[4], c.reference5) << id;
        }
        for (int32_t id : {22, 23})
            for (int32_t k = 0; k < 5; ++k)
                EXPECT_EQ(Sensors_strData.strTemperatureSensors[id].ai32FactoryValue[k], -274000) << id;
    }
}

TEST_F(UnitViewTest, AnalogPointsAndTheRawValuesFlag)
{
    // "-1" at 8616 reads back as 65535, and "70000" at 8628 reads back as 4464 (70000 - 65536), so
    // point values are kept as 16-bit unsigned numbers. 8622 and 8634 hold the second point.
    const MachineValues values{{270, "2"}, {8616, "-1"}, {8628, "70000"}, {8622, "12"}, {8634, "0"}};
    load(values);
    const TAnalogInputData &input = Sensors_strData.strAnalogInputs[0];
    EXPECT_EQ(input.i32Usage, 2);
    EXPECT_EQ(input.ai32AdjustValue[0], 65535);
    EXPECT_EQ(input.ai32AdjustReference[0], 4464);
    EXPECT_EQ(input.ai32AdjustValue[1], 12);
    // Without a value at 6013 the static raw-values flag is false.
    EXPECT_FALSE(AnalogInputAdjustment::s_bUseRawAdjustmentValues);

    // The raw values are scaled into a range that nothing fills: every
    // point becomes 0.
    MachineValues raw = values;
    // Setting 6013 to "1" on a copy turns on raw adjustment values for this load only.
    raw[6013] = "1";
    load(raw);
    EXPECT_TRUE(AnalogInputAdjustment::s_bUseRawAdjustmentValues);
    EXPECT_EQ(input.ai32AdjustValue[0], 0);
    EXPECT_EQ(input.ai32AdjustReference[0], 0);
    EXPECT_EQ(input.ai32AdjustValue[1], 0);

    // Reloading the original values, which have no 6013, must clear the flag again. The flag is a
    // static, so a stale value would leak into later loads and tests.
    load(values);
    EXPECT_FALSE(AnalogInputAdjustment::s_bUseRawAdjustmentValues) << "every load reads the flag anew";
}

TEST_F(UnitViewTest, AdjustmentAddressLookUps)
{
    // The arrays are filled with 1 so the test can tell a written address from one left untouched.
    // Ids without addresses get 65535.
    uint16_t values[5] = {1, 1, 1, 1, 1};
    uint16_t references[5] = {1, 1, 1, 1, 1};
    // For id 5 the value addresses run 7304 to 7432 and the reference addresses 7464 to 7592, 32
    // apart: 7304 + 4 * 32 = 7432.
    TemperatureSensorAdjustment::vGetAdjustmentDataAddresses(5, values, references);
    EXPECT_EQ(values[0], 7304);
    EXPECT_EQ(values[4], 7432);
    EXPECT_EQ(references[0], 7464);
    EXPECT_EQ(references[4], 7592);
    // Id 49 has only two points: its value address is 9836 and its second reference address is
    // 9848, while slot 2 gets 65535.
    TemperatureSensorAdjustment::vGetAdjustmentDataAddresses(49, values, references);
    EXPECT_EQ(values[0], 9836) << "shared with SMO1 channel 3";
    EXPECT_EQ(references[1], 9848);
    EXPECT_EQ(values[2], 65535);
    TemperatureSensorAdjustment::vGetAdjustmentDataAddresses(6, values, references);
    EXPECT_EQ(values[0], 65535);
    // The factory table has its own addresses. Id 4 maps to 10924 for value 1 and 10960 for
    // reference 5, while id 5 has no factory set and gets 65535.
    TemperatureSensorAdjustment::vGetFactoryAdjustmentDataAddresses(4, values, references);
    EXPECT_EQ(values[0], 10924);
    EXPECT_EQ(references[4], 10960);
    TemperatureSensorAdjustment::vGetFactoryAdjustmentDataAddresses(5, values, references);
    EXPECT_EQ(references[4], 65535);

    uint16_t analog[2] = {65535, 65535};
    uint16_t analogReferences[2] = {65535, 65535};
    // Analog id 11 gets 8826 for its first value and 8868 for its second reference. Id 19 has
    // none, so 65535 stays even though the same array is passed for both outputs.
    AnalogInputAdjustment::vGetAdjustmentDataAddresses(11, analog, analogReferences);
    EXPECT_EQ(analog[0], 8826);
    EXPECT_EQ(analogReferences[1], 8868);
    uint16_t none[2] = {65535, 65535};
    AnalogInputAdjustment::vGetAdjustmentDataAddresses(19, none, none);
    EXPECT_EQ(none[0], 65535);

    // Ids beyond the table are ignored.
    TemperatureSensorAdjustment::vReadAdjustmentData(-1);
    TemperatureSensorAdjustment::vReadFactoryAdjustmentData(105);
    AnalogInputAdjustment::vReadAdjustmentData(51);
    EXPECT_EQ(SensorInformation::sGetTemperatureAdjustTable(105), "");
    EXPECT_EQ(SensorInformation::sGetAnalogInputAdjustTable(-1), "");
    EXPECT_EQ(SensorInformation::sGetVelmoraTemperatureChannelOffset(6, "    "), "");
}

TEST_F(UnitViewTest, UsageTexts)
{
    using S = SensorInformation;
    struct Case {
        std::string text, expected;
    };
    // A usage text is "(code) name", then the indent and "TavoSignal: n", joined by \r\n. An
    // unknown code such as 250 leaves both the name and the signal empty.
    const Case cases[] = {
        {S::sGetTemperatureUsageText(7, "  "), "(7) Pt100 Fühler Vorlauf (RF1)\r\n  TavoSignal: 1"},
        {S::sGetTemperatureUsageText(250, "  "), "(250) \r\n  TavoSignal: "},
        {S::sGetAnalogInputUsageText(2, -100, 400, 2, "  "),
         "(2) A3: Drucksensor Systemdruck Pumpe 1\r\n  min: -100000 max: 400000\r\n  TavoSignal: 201"},
        {S::sGetAnalogInputUsageText(2, -100, 400, 1, ""), "(2) A3: Drucksensor Systemdruck Pumpe 1\r\nmin: -10000 max: 40000\r\nTavoSignal: 201"},
        {S::sGetAnalogInputUsageText(2, -100, 400, 3, ""), "(2) A3: Drucksensor Systemdruck Pumpe 1\r\nmin: -1000 max: 4000\r\nTavoSignal: 201"},
        {S::sGetAnalogInputUsageText(2, -100, 400, 9, ""), "(2) A3: Drucksensor Systemdruck Pumpe 1\r\nmin: -100 max: 400\r\nTavoSignal: 201"},
        {S::sGetAnalogInputUsageText(2, 0, 0, 2, ""), "(2) A3: Drucksensor Systemdruck Pumpe 1\r\nTavoSignal: 201"},
        {S::sGetAnalogInputUsageText(2, -1, 65535, 0, ""),
         "(2) A3: Drucksensor Systemdruck Pumpe 1\r\nmin: -1 max: 65535\r\nTavoSignal: 201"},
        {S::sGetStepperMotorUsageText(11, "    "), "(11) Schrittmotor HT-Schieber\r\n    TavoSignal: 306"},
        {S::sGetStepperMotorTypeText(3, ""), "(3) CoolNet SL2 minPos 10; maxPos 300"},
        {S::sGetStepperMotorTypeText(200, ""), "(200) "},
        {S::sGetAnalogOutputUsageText(2, "  "),
         "(2) the analog output is used to control the speed of\r\n  the pump"},
        {S::sGetDigitalInputUsageText(3, ""), "(3) F1M10: Druckschalter Kühlwasser"},
        {S::sGetDigitalOutputUsageText(8, ""), "(8) Schütz Pumpe (KM1)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// Temperature input adjustment ------------------------------------------------------------

TEST_F(UnitViewTest, TemperatureAdjustmentWithoutItsAddresses)
{
    // With no machine values there is no channel to list, so the temperature view is an empty
    // string.
    EXPECT_EQ(render(kTemperatureAdjust, {}), "");
}

TEST_F(UnitViewTest, TemperatureAdjustmentWithEveryKindOfChannel)
{
    // Points are stored in thousandths: 20000 prints as "20", 20150 as "20.15" and 5 as "0.005".
    // The pairs (-151000, -151000) and (0, 0) are unset and give no row, which leaves three rows
    // for this channel.
    const MachineValues values{
        {298, "0"},     // Velmora 1: not used
        {296, "40000"}, // Velmora 2: not used
        {292, "7"},     // Velmora 4, id 3
        {308, "120"},   // its offset
        {7312, "20000"}, {7472, "20150"}, {7344, "0"}, {7504, "5"}, {7376, "-151000"}, {7536, "-151000"},
        {7408, "0"}, {7568, "0"}, {7440, "-151000"}, {7600, "0"},
        {290, "4"},   // Velmora 5, id 4: factory set all zero
        {306, "-7"},  // its offset
        {715, "250"}, // T2M1 channel 1: a code without a name
        {712, "7"},   // SMO1 channel 1: the same factory points as Velmora 4
        {720, "5"},   // SMO2 channel 1, two points
        {9804, "20000"}, {9812, "20150"}, {9808, "-5000"}, {9816, "-4990"},
        {725, "255"}, // TDM1 channel 1: not used
        {10884, "1000"}, {10904, "1100"}, // factory point 1 of usage 7
    };
    // Factory points 1000 and 1100 of usage 7 print as "1" and "1.1". The other zero pairs print
    // as "0" because one point is set. The block is built once because both usage-7 channels show
    // it.
    const std::string factory = lines({
        "    Werksabgleich (nicht für Kunde sichtbar)",
        "    [°C]",
        kTableHeader,
        row("       1       ", "      1.1      "),
        row("       0       ", "       0       "),
        row("       0       ", "       0       "),
        row("       0       ", "       0       "),
        row("       0       ", "       0       "),
        "",
    });
    // Each channel heading is followed by its usage text, then its offset if the channel has one,
    // the factory block if its usage has factory points, and its own point table.
    std::string expected = lines({
        "Velmora Temperature Channel 4",
        "    (7) Pt100 Fühler Vorlauf (RF1)",
        "    TavoSignal: 1",
        "    Simfile Widerstand Offset: 120 mOhm",
    });
    expected += factory;
    expected += lines({
        "    [°C]",
        kTableHeader,
        row("      20       ", "     20.15     "),
        row("       0       ", "     0.005     "),
        row("     -151      ", "       0       "),
        "",
        "Velmora Temperature Channel 5",
        "    (4) Pt100 Fühler Rücklauf (RF1.1)",
        "    TavoSignal: 2",
        "    Simfile Widerstand Offset: -7 mOhm",
        "",
        "T2M1 Temperature Channel 1",
        "    (250) ",
        "    TavoSignal: ",
        "",
        "",
        "SMO1 Temperature Channel 1",
        "    (7) Pt100 Fühler Vorlauf (RF1)",
        "    TavoSignal: 1",
        "",
    });
    expected += factory;
    // Code 250 has no name and the channel has no points, which leaves an empty line before the
    // next heading. The code-255 channel is left out entirely.
    expected += lines({
        "",
        "SMO2 Temperature Channel 1",
        "    (5) nicht mehr verwenden - Fühler Verdampferende",
        "    (RF2)",
        "    TavoSignal: ",
        "",
        "    [°C]",
        kTableHeader,
        row("      20       ", "     20.15     "),
        row("      -5       ", "     -4.99     "),
        "",
    });
    // Eight-column wide cells and the °C unit line must match exactly; any change in padding
    // breaks this comparison.
    EXPECT_EQ(render(kTemperatureAdjust, values), expected);

    // The offsets were read with the rest of the load: a menu-entry query,
    // which replaces the row buffer, changes nothing.
    askForAMenuEntry(path());
    // caption rebuilds the text from the loaded data. Matching after the row buffer was replaced
    // shows the offsets are kept with the loaded data rather than reread from that buffer.
    EXPECT_EQ(caption(kTemperatureAdjust), expected);
}

TEST_F(UnitViewTest, TemperatureChannelLabels)
{
    struct Case {
        int32_t usageAddress;
        const char *label;
    };
    // Loading "12" at a single usage address makes that channel the only one listed, so its label
    // is the first line of the view.
    const Case cases[] = {
        {288, "Velmora Temperature Channel 6"}, {716, "T2M1 Temperature Channel 2"},
        {717, "T2M2 Temperature Channel 1"},    {1448, "SMO1 Temperature Channel 4"},
        {1456, "SMO2 Temperature Channel 4"},   {798, "SMO3 Temperature Channel 1"},
        {1138, "SMO4 Temperature Channel 2"},   {1141, "SMO5 Temperature Channel 1"},
        {1146, "SMO6 Temperature Channel 2"},   {1149, "SMO7 Temperature Channel 1"},
        {726, "TDM1 Temperature Channel 2"},    {728, "TDM2 Temperature Channel 1"},
        {795, "TDM3 Temperature Channel 2"},    {830, "TDM4 Temperature Channel 1"},
        {817, "AIO1 Temperature Channel 2"},    {821, "AIO2 Temperature Channel 1"},
        {806, "SWV1 Temperature Channel 2"},    {808, "SWV2 Temperature Channel 1"},
        {835, "SWV3 Temperature Channel 2"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kTemperatureAdjust, {{c.usageAddress, "12"}});
        // Only the text before the first \r\n, the label, is compared.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), c.label);
    }
}

// Analog input adjustment ------------------------------------------------------------------

TEST_F(UnitViewTest, AnalogAdjustmentWithoutItsAddresses)
{
    // With nothing loaded the analog adjustment view is empty as well.
    EXPECT_EQ(render(kAnalogAdjust, {}), "");
}

TEST_F(UnitViewTest, AnalogAdjustmentWithEveryKindOfInput)
{
    // Min -100 and max 400 with scale 2 print as -100000 and 400000. For the fifth board channel,
    // -1 and 65535 with scale 3 become -10 and 655350, and its points -1 and 70000 wrap to 65535
    // and 4464. Usage 1 leaves a channel out.
    const MachineValues values{
        {270, "2"}, {266, "-100"}, {268, "400"}, {271, "2"}, // Velmora 1 with its range
        {8616, "100"}, {8628, "200"}, {8622, "0"}, {8634, "500"},
        {350, "7"},  // Velmora 4 (KX), no range, no points
        {780, "-1"}, {776, "-1"}, {778, "65535"}, {781, "3"}, // KC board 5
        {8822, "-1"}, {8850, "70000"},
        {756, "1"},  // KC board 1: not used
        {1139, "3"}, // SMO4: no points at all
    };
    // A table header appears only for channels that have at least one set point. Channels that
    // have no range show no min/max line.
    const std::string expected = lines({
        "Velmora Channel 1",
        "    (2) A3: Drucksensor Systemdruck Pumpe 1",
        "    min: -100000 max: 400000",
        "    TavoSignal: 201",
        kTableHeader,
        row("      100      ", "      200      "),
        row("       0       ", "      500      "),
        "",
        "Velmora Channel (KX-Only) 4",
        "    (7) Druck im Expansionsgefäß zur Füllstandsmessung,",
        "    wurde nur testweise verwendet",
        "    TavoSignal: ",
        "",
        "KC Board Channel 5 (X9)",
        "    (-1) ",
        "    min: -10 max: 655350",
        "    TavoSignal: ",
        kTableHeader,
        row("     65535     ", "     4464      "),
        "",
        "SMO4 Channel ",
        "    (3) nicht mehr verwenden",
        "    TavoSignal: ",
        "",
    });
    EXPECT_EQ(render(kAnalogAdjust, values), expected);

    // The range was read with the rest of the load.
    askForAMenuEntry(path());
    // Same check as for the temperature view: the range is kept with the loaded data, not taken
    // from the row buffer.
    EXPECT_EQ(caption(kAnalogAdjust), expected);

    MachineValues raw = values;
    raw[6013] = "1";
    const std::string text = render(kAnalogAdjust, raw);
    // With the raw flag every point becomes 0, so no channel has a set point and no table header
    // appears anywhere.
    EXPECT_EQ(text.find("Wert"), std::string::npos) << "raw values leave no point";
}

TEST_F(UnitViewTest, AnalogInputLabelsAndRanges)
{
    struct Case {
        MachineValues values;
        std::string head; // the label line and the line after the name
    };
    // A range line appears when either bound is nonzero, as in "min: 5 max: 0". A stored -2 as max
    // prints as 65534, so max is read as a 16-bit unsigned value. Several module labels end in a
    // space.
    const Case cases[] = {
        {{{276, "3"}}, lines({"Velmora Channel 2", "    (3) nicht mehr verwenden"})},
        {{{264, "3"}, {262, "1"}, {256, "2"}, {265, "0"}},
         lines({"Velmora Channel (VG-Only) 5", "    (3) nicht mehr verwenden", "    min: 1 max: 2"})},
        {{{756, "3"}}, lines({"KC Board Channel 1 (X5)", "    (3) nicht mehr verwenden"})},
        {{{792, "3"}, {788, "5"}}, lines({"KC Board Channel 7 (X11)", "    (3) nicht mehr verwenden", "    min: 5 max: 0"})},
        {{{714, "3"}}, lines({"SMO1 Channel 1 ", "    (3) nicht mehr verwenden"})},
        {{{1381, "3"}, {1460, "7"}, {1462, "1"}},
         lines({"SMO3 Channel 2 ", "    (3) nicht mehr verwenden", "    min: 0 max: 700"})},
        {{{1151, "3"}}, lines({"SMO7 Channel ", "    (3) nicht mehr verwenden"})},
        {{{832, "3"}, {1424, "-2"}, {1426, "-2"}}, lines({"TDM4 Channel ", "    (3) nicht mehr verwenden", "    min: -2 max: 65534"})},
        {{{818, "3"}}, lines({"AIO2 Channel ", "    (3) nicht mehr verwenden"})},
    };
    for (const Case &c : cases) {
        const std::string text = render(kAnalogAdjust, c.values);
        // Only the head of the view is compared, up to the length of the expected lines.
        EXPECT_EQ(text.substr(0, c.head.size()), c.head);
    }
}

// Safety inputs and outputs ------------------------------------------------------------------

TEST_F(UnitViewTest, SafetyInputsAndOutputs)
{
    // This header is used when no output is assigned at 431: the default-configuration line takes
    // the place of the usage text.
    const std::string otHead = lines({"ÜT-Verwendung", "    NTR Standard Konfiguration", "    Service Funktion 908", ""});
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    // An output alone, or a single channel on some modules, yields nothing, while other single
    // entries do yield a block. Code 300 is kept unmasked and has no name. In the last case there
    // is no blank line between consecutive blocks.
    const Case cases[] = {
        {"nothing assigned", {}, ""},
        {"the NTR output alone", {{431, "8"}}, ""},
        {"over-temperature channel 3 alone", {{671, "11"}},
         otHead + lines({"    Channel3 (11) RF9.0: Übertemperatur in Heizkammer 1", "    TavoSignal: 11"})},
        {"NTR output and two channels", {{431, "8"}, {669, "7"}, {670, "12"}},
         lines({"ÜT-Verwendung", "    NTR (8) Schütz Pumpe (KM1)", "    Service Funktion 908", "",
                "    Channel1 (7) Pt100 Fühler Vorlauf (RF1)", "    TavoSignal: 1",
                "    Channel2 (12) RF9.1 Übertemperatur in Heizkammer 2", "    TavoSignal: 12"})},
        {"SKM module 2 with its relay alone", {{801, "8"}},
         lines({"SKM2-Verwendung", "    Relais (8) Schütz Pumpe (KM1)", ""})},
        {"SKM module 4 with channel 2 alone", {{825, "16"}},
         lines({"SKM4-Verwendung", "", "    Channel2 (16) RF7: Pt1000 Fühler Übertemperatur",
                "    Ausdehnungsgefäß", "    TavoSignal: 16"})},
        {"SSM module 4 with channel 1 alone", {{1572, "7"}}, ""},
        {"SSM module 4 with channels 1 and 2", {{1572, "7"}, {1574, "4"}},
         lines({"SSM4-Verwendung", "", "    Channel1 (7) Pt100 Fühler Vorlauf (RF1)", "    TavoSignal: 1",
                "    Channel2 (4) Pt100 Fühler Rücklauf (RF1.1)", "    TavoSignal: 2"})},
        {"SSM module 1 relays", {{1632, "12"}, {1633, "26"}},
         lines({"SSM1-Verwendung",
                "    Relais 1(12) Der digitale Ausgang wird zum Schalten der",
                "    Teilwicklung 2 des Kompressors der untersten Stufe",
                "    verwendet (bei Einstufern ist nur diese Stufe",
                "    vorhanden) HT-KV1.2: Schütz HT-Stufe Teilwicklung",
                "    2",
                "    Relais 2(26) Schütz MT-Stufe (MT-KV1)", ""})},
        {"SSM module 5 channel 3 beyond 8 bits", {{1582, "300"}},
         lines({"SSM5-Verwendung", "", "    Channel3 (300) ", "    TavoSignal: "})},
        {"parts follow each other directly", {{670, "7"}, {708, "8"}, {1635, "8"}},
         otHead + lines({"    Channel2 (7) Pt100 Fühler Vorlauf (RF1)", "    TavoSignal: 1", "SKM1-Verwendung",
                         "    Relais (8) Schütz Pumpe (KM1)", "", "SSM2-Verwendung", "    Relais 2(8) Schütz Pumpe (KM1)",
                         ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE tags each failure with the case description.
        EXPECT_EQ(render(kSafetyIo, c.values), c.text);
    }
}

// Stepper motors ---------------------------------------------------------------------------------

TEST_F(UnitViewTest, StepperMotorOutputs)
{
    // Every usage block ends with an extra \r\n, so a trailing blank line follows it.
    const std::string velmoraUsage = lines({"    (11) Schrittmotor HT-Schieber", "    TavoSignal: 306"});
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    // Usage 255 hides the motor, while 254 is still listed. Without a type, positions come from
    // 1045 and 1049 and default to 0. A named type replaces the positions line, while an unnamed
    // type prints only its code.
    const Case cases[] = {
        {"nothing present", {}, ""},
        {"Velmora usage 255", {{1071, "255"}}, ""},
        {"Velmora without a type shows its positions", {{1071, "11"}, {1045, "-20"}, {1049, "480"}},
         lines({"Velmora", "Service Funktion 150", "minPos -20; maxPos 480"}) + velmoraUsage + "\r\n"},
        {"Velmora positions missing", {{1071, "11"}},
         lines({"Velmora", "Service Funktion 150", "minPos 0; maxPos 0"}) + velmoraUsage + "\r\n"},
        {"Velmora usage 254 and a type", {{1071, "254"}, {1053, "3"}},
         lines({"Velmora", "Service Funktion 150", "(3) CoolNet SL2 minPos 10; maxPos 300", "    (254) ",
                "    TavoSignal: ", ""})},
        {"Velmora type without a name", {{1071, "11"}, {1053, "200"}},
         lines({"Velmora", "Service Funktion 150", "(200) "}) + velmoraUsage + "\r\n"},
        {"SMO3 with a type, SMO4 without", {{797, "2"}, {1465, "4"}, {1136, "39"}},
         lines({"SMO3", "Service Funktion 388", "(4) CoolNet SL2,5 minPos 10; maxPos 390",
                "    (2) M7: Schrittmotor Parallelverdampfer", "    TavoSignal: 304", "", "SMO4",
                "Service Funktion 1380", "    (39) Schrittmotor 1 Wasserventil eines HT-Kühlers",
                "    TavoSignal: 358", ""})},
        {"SMO7", {{1148, "2"}},
         lines({"SMO7", "Service Funktion 1386", "    (2) M7: Schrittmotor Parallelverdampfer", "    TavoSignal: 304",
                ""})},
        {"KWV type 2 without SWV1", {{735, "2"}},
         lines({"Simfile Eintrag KWV als SWV verwendet", "Service Funktion 386", ""})},
        {"KWV type 2 with SWV1", {{735, "2"}, {804, "39"}},
         lines({"SWV1", "Service Funktion 386", "    (39) Schrittmotor 1 Wasserventil eines HT-Kühlers",
                "    TavoSignal: 358", ""})},
        {"KWV type 1", {{735, "1"}}, ""},
        {"SWV3", {{833, "2"}},
         lines({"SWV3", "Service Funktion 498", "    (2) M7: Schrittmotor Parallelverdampfer", "    TavoSignal: 304",
                ""})},
        {"VPC bit", {{316, "24"}}, lines({"VPC", "Service Funktion 1054 | 1052", ""})},
        {"all module bits", {{316, "65535"}}, lines({"VPC", "Service Funktion 1054 | 1052", ""})},
        {"module word beyond 16 bits keeps its low bits", {{316, "65544"}},
         lines({"VPC", "Service Funktion 1054 | 1052", ""})},
        {"DEM-FCC bit alone", {{316, "16"}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render(kStepper, c.values), c.text);
    }
}

// Outputs and inputs -------------------------------------------------------------------------------

TEST_F(UnitViewTest, AnalogOutputs)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    // Usage 1 leaves an output out, and so does a code of 300, while 2 and 3 are listed.
    const Case cases[] = {
        {"usage 1 everywhere", {{345, "1"}, {815, "1"}, {820, "1"}}, ""},
        {"AIO2 alone", {{820, "2"}},
         lines({"AIO2", "Service Funktion 984", "    (2) the analog output is used to control the speed of",
                "    the pump", ""})},
        {"all three", {{345, "3"}, {815, "2"}, {820, "300"}},
         lines({"RondelBoard AAus1 / Velmora 0-10V", "Service Funktion 200",
                "    (3) the analog output is used to control the fan speed", "    of the condenser", "", "AIO1",
                "Service Funktion 982", "    (2) the analog output is used to control the speed of", "    the pump",
                ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render(kAnalogOutputs, c.values), c.text);
    }
}

TEST_F(UnitViewTest, DigitalOutputs)
{
    // A usage of 300 drops the output, while -1 at 215 is shown as "(255)", so the code is read as
    // an 8-bit value. The sixth output of the first module has no service-function line.
    const std::string heaterFunction = "Service Funktion 174 (zusätzlich Service Funktion 176 für NTR Freigabe)";
    const std::string pump = "    (8) Schütz Pumpe (KM1)";
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    const Case cases[] = {
        {"usage 1 everywhere", {{214, "1"}, {216, "1"}, {680, "1"}, {744, "1"}}, ""},
        {"heater usage beyond 8 bits", {{214, "300"}}, ""},
        {"heater usage -1", {{215, "-1"}}, lines({"RondelBoard 24HZ2", heaterFunction, "    (255) ", ""})},
        {"heater 1", {{214, "8"}},
         lines({"RondelBoard 24HZ1 / Velmora 230VOptoOut1 / Relaisplatine Heizung", heaterFunction, pump, ""})},
        {"board outputs", {{216, "8"}, {219, "8"}, {1542, "8"}},
         lines({"RondelBoard 230SAus1 / Velmora 230VRelaisOut1 / Relaisplatine X34", "Service Funktion 900", pump, "",
                "RondelBoard 24Aus2 / Velmora 230VRelaisOut2 / Relaisplatine X18", "Service Funktion 906", pump, "",
                "Velmora DigOut6", "Service Funktion 928", pump, ""})},
        {"DAM1 output 6 has no service function", {{861, "8"}}, lines({"DAM1 Ausgang 6", pump, ""})},
        {"DAM1 output 1, DAM2 output 3, DAM4 output 4", {{680, "8"}, {686, "8"}, {703, "8"}},
         lines({"DAM1 Ausgang 1", "Service Funktion 930", pump, "", "DAM2 Ausgang 3", "Service Funktion 942", pump, "",
                "DAM4 Ausgang 4", "Service Funktion 960", pump, ""})},
        {"DAM3 output 1", {{696, "8"}}, lines({"DAM3 Ausgang 1", "Service Funktion 946", pump, ""})},
        {"ZRT outputs 0 and 7", {{744, "8"}, {751, "8"}},
         lines({"ZRTBoard Digital Ausgang 0 (X14:1/2)", "Service Funktion 910", pump, "",
                "ZRTBoard Digital Ausgang 7 (X4:5/6)", "Service Funktion 924", pump, ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render(kDigitalOutputs, c.values), c.text);
    }
}

TEST_F(UnitViewTest, DigitalInputs)
{
    const std::string water = "    (3) F1M10: Druckschalter Kühlwasser";
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    const Case cases[] = {
        {"nothing used", {}, ""},
        {"DEM-FCC bit alone", {{316, "16"}},
         lines({"DEM-FCC Eingang 8", "    (191) Flow measurement of Flow Control Cube (FCC) on",
                "    FCC-DEM Module (CANlegacy version with 2nd gen", "    DEM) Control calculates the flow depending on the",
                "    ModuleAssembyId", ""})},
        {"board inputs DEin2 and DEin1", {{179, "3"}, {181, "3"}},
         lines({"RondelBoard DEin2", water, "", "RondelBoard DEin1", water, ""})},
        {"board inputs 1 and 7", {{177, "3"}, {1538, "3"}},
         lines({"RondelBoard DS1Ein / VelmoraKX DigIn1 / Relaisplatine X30", water, "", "Velmora DIN7", water, ""})},
        {"fault chain input 4", {{223, "3"}}, lines({"Relaisplatine Fehlerkette Digital Eingang 4", water, ""})},
        {"DEM5 input 2 and DEM3 input 8", {{705, "3"}, {1509, "3"}},
         lines({"DEM3 Eingang 8", water, "", "DEM5 Eingang 2", water, ""})},
        {"DEM7 input 4", {{829, "3"}}, lines({"DEM7 Eingang 4", water, ""})},
        {"KC board inputs 0 and 7", {{736, "3"}, {743, "3"}},
         lines({"KC Board Digital Eingang 0 (X12:1/2)", water, "", "KC Board Digital Eingang 7 (X13:7/8)", water, ""})},
        {"a code without a name", {{178, "254"}}, lines({"RondelBoard DS2Ein / VelmoraKX DigIn2 / Relaisplatine X36", "    (254) ", ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render(kDigitalInputs, c.values), c.text);
    }
}

// RS485 slaves ------------------------------------------------------------------------------------

TEST_F(UnitViewTest, Rs485Slaves)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string text;
    };
    // A slave is listed with three lines: usage, type and application. Unlike the digital outputs,
    // usage -1 prints as "(-1)". Type and application 0 print as unused, an unknown type such as
    // 77 prints only its code, and no block ends with an empty line.
    const Case cases[] = {
        {"no slave", {{1094, "1"}, {1100, "1"}}, ""},
        {"slave 4 of line 2 alone", {{1115, "1"}, {1121, "1"}, {1130, "3"}},
         lines({"RS485-2", "    RS485 Slave 4", "        (1) RS485 module used to control pump 1 speed",
                "        (1) RS485 module slave is a Vacon frequency converter",
                "        (3) RS485 module slave is used to control a large", "        Speck pump"})},
        {"type and application 0, usage -1", {{1088, "-1"}},
         lines({"RS485-1", "    RS485 Slave 1", "        (-1) ", "        (0) RS485 module slave unused",
                "        (0) RS485 module slave unused"})},
        {"both lines", {{1093, "5"}, {1099, "77"}, {1110, "2"}, {1112, "2"}},
         lines({"RS485-1", "    RS485 Slave 6", "        (5) RS485 module used to control pump 2 speed", "        (77) ",
                "        (2) RS485 module slave is used to control a medium", "        Speck pump", "RS485-2",
                "    RS485 Slave 1", "        (2) RS485 module used to control ht-stage compressor 1",
                "        frequency", "        (0) RS485 module slave unused", "        (0) RS485 module slave unused"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each caption-24 rendering must match its expected text exactly.
        EXPECT_EQ(render(kRs485, c.values), c.text);
    }
}

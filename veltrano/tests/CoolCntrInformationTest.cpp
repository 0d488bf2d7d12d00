/*
 * Checks the text of caption 9, built from machine values given as address/value pairs through the
 * fixture's numbers helper. render takes the values along with the caption and returns its text;
 * load only loads them, after which the tests read CoolCntrInformation's fields or call its block
 * functions one at a time. Most expected numbers follow from stored tenths: 50 at address 512
 * shows as "5 °C". The full-text test pins the order of the blocks, the others pin single lines,
 * edge values and which blocks are left out.
 */
#include "views/CoolCntrInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// The caption index of this view, passed both to render and to Veltrano::sGetValue.
constexpr int32_t kCaption = 9;

class CoolCntrInformationTest : public ViewTest {};

// Every stage, every block, and a different value in every shown field.
const veltrano_test::MachineValues kAllBlocks = numbers({
    // lower stage limits, refrigerant R508B, MSS factor 2
    {512, 50}, {514, 60}, {516, -300}, {518, -310}, {520, 450}, {522, 430}, {524, 25}, {525, 2},
    {526, 4}, {527, 30}, {528, 11}, {542, 101}, {544, -5}, {546, 103}, {548, 104},
    {550, -200}, {552, -100}, {554, 500}, {556, 1000}, {558, 70}, {560, -290}, {562, 15},
    {568, 50}, {570, 0}, {574, 12}, {446, 2}, {438, 5},
    {224, 200}, {226, 700}, {228, 333}, {234, -250}, {236, 200}, {238, -280}, {240, 100},
    {246, 350}, {248, -40},
    {912, 35}, {913, 40}, {915, 90}, {918, 30}, {919, 70}, {922, -400}, {924, -50}, {926, -410}, {928, -45},
    {1006, 150}, {1008, 1}, {1010, 999},
    {958, -150}, {962, 12}, {964, 0},
    {578, 1}, {582, 40}, {584, 480},
    {956, -80},
    {943, 2}, {954, 45},
    {934, -300}, {936, -200}, {938, -100}, {1466, 0}, {1468, 100}, {1470, 200},
    {940, 40}, {941, 0}, {942, 50}, {1472, 55}, {1473, 60}, {1474, 65},
    {354, 1100}, {356, 1050}, {358, 900}, {360, 0}, {362, 7500}, {1204, -150},
    // middle stage, present through its condensation Ks
    {1312, -100}, {1314, -400}, {1316, 50}, {1318, 80}, {1320, 300}, {1322, -90}, {1324, -390},
    {1326, 20}, {1328, 280}, {1338, 3}, {1354, 3}, {1360, 300},
    // upper stage
    {1152, 100}, {1154, -200}, {1156, 60}, {1158, 90}, {1160, 400}, {1162, 110}, {1164, -190},
    {1166, 25}, {1168, 380}, {1170, 7}, {1194, 0}, {1200, 200},
    {1298, 0}, {1300, -210}, {1302, 50}, {1304, 33},
    {4840, 2500}, {4844, 1},
});

// Worked numbers behind the text: MSS@SGD @50Hz is 25 times the factor 2 at 446, in tenths, giving
// 5 K; the ramp cell for LimitCool 500 at 50 Hz is (5 - -30) * 500/1000 + -30 = -12.5, and 333 at
// 60 Hz gives (6 - -31) * 0.333 - 31 = -18.7. A LimitCool of 0 leaves its cell empty, ramp row
// [1], whose frequency at 941 is 0, is absent, and 2500 at 4840 gives 2.5 K.
const char *const kAllBlocksText =
    "NT-Stufe (Simfile Parameter)\r\n"
    "    MOP @50Hz (SF102)                    5 °C\r\n"
    "    MOP @60Hz (SF102)                    6 °C\r\n"
    "    MOP Guard (SF374)                    7 °C\r\n"
    "    SGD @50Hz (SF104)                    -30 °C\r\n"
    "    SGD @60Hz (SF104)                    -31 °C\r\n"
    "    SGD Guard (SF376)                    -29 °C\r\n"
    "    MSS@SGD @50Hz (SF108)                5 K\r\n"
    "    MSS@-15 °C (SF1084) @50Hz (SF1082)   2.4 K\r\n"
    "    MSS@MOP @50Hz (SF110)                6 K\r\n"
    "    MSS@SGD @60Hz (SF108)                7 K\r\n"
    "    MSS@-15 °C (SF1084) @60Hz (SF1082)   0 K\r\n"
    "    MSS@MOP @60Hz (SF110)                8 K\r\n"
    "    MSS Guard (SF146)                    3 K\r\n"
    "    TC Max (SF106)                       45 °C\r\n"
    "    TC Guard (SF854)                     43 °C\r\n"
    "    Refrigerant                          (4) Kältemittel R508B\r\n"
    "\r\n"
    "    MOP Rampe (SF120...130, SF204...206, SF884...886)\r\n"
    "            TI [°C], LimitCool [‰]\r\n"
    "            T0 = (MOP - SGD) * LimitCool/1000 + SGD\r\n"
    "                     TI          |   LimitCool @50Hz    |   LimitCool @60Hz   \r\n"
    "                    -20          |   -12.5 °C (500)    |   -23.6 °C (200)   \r\n"
    "                    -10          |    5.0 °C (1000)    |    -5.1 °C (700)   \r\n"
    "                     5           |          (0)         |   -18.7 °C (333)   \r\n"
    "                     10          |          (0)         |          (0)        \r\n"
    "                     15          |    -30.0 °C (1)     |    6.0 °C (999)    \r\n"
    "\r\n"
    "    SGD Rampe (SF368-372, SF104)\r\n"
    "            Oberer Stützpunkt:  Intern Temperatur 20 °C    Max SGD -28 °C\r\n"
    "            Unterer Stützpunkt: Intern Temperatur -25 °C    SGD 50Hz -30 / 60Hz -31 °C\r\n"
    "\r\n"
    "    MOP Absenkung (TPxxx)\r\n"
    "            Tamb Max      (SF888) 35 °C\r\n"
    "            Tamb Min      (SF890) 23 °C\r\n"
    "            MOP Decrement (SF892) -40 mK/K (deltaMOP/deltaTamb)\r\n"
    "\r\n"
    "\r\n"
    "Druckstutzentemperatur Überwachung\r\n"
    "    T2 Max HT   110 °C\r\n"
    "    T2 Max MT   105 °C\r\n"
    "    T2 Max NT   90 °C\r\n"
    "    T2 Setpoint 80 °C\r\n"
    "\r\n"
    "Min/Max Ventilposition für Kälteregelung\r\n"
    "    Vollschritt\r\n"
    "    Min: 40\r\n"
    "    Max: 480\r\n"
    "\r\n"
    "Einfrierschutz\r\n"
    "    TVE setpoint   -5 °C\r\n"
    "    TVE guard      -4.5 °C\r\n"
    "    T0V setpoint   -40 °C\r\n"
    "    T0V guard      -41 °C\r\n"
    "\r\n"
    "Max. Fluid Gefrierpunkt  -8 °C\r\n"
    "\r\n"
    "Parameter für Kälteleistungsschätzung\r\n"
    "    Parameter1         101\r\n"
    "    Parameter2         -5\r\n"
    "    Parameter3         103\r\n"
    "    Parameter4         104\r\n"
    "\r\n"
    "Kompressor Frequenz\r\n"
    "    Min:            30 Hz\r\n"
    "    Max:            70 Hz\r\n"
    "    MaxErlaubt:     90 Hz\r\n"
    "    Start Frequenz: 45 Hz\r\n"
    "    ControlType (2)\r\n"
    "        High Pressure Low Frequency Below MOP the\r\n"
    "        compressor runs with minimum frequency.\r\n"
    "    Frequenz Rampe (SF4080-SF4102)\r\n"
    "    Rampe (TI | Freq)\r\n"
    "        [0] -30 °C | 40 Hz\r\n"
    "        [2] -10 °C | 50 Hz\r\n"
    "        [3] 0 °C | 55 Hz\r\n"
    "        [4] 10 °C | 60 Hz\r\n"
    "        [5] 20 °C | 65 Hz\r\n"
    "\r\n"
    "Einschaltschwelle für unterlagerte Stufe (MT/NT)\r\n"
    "    7500 mbar\r\n"
    "\r\n"
    "HT Stufe regelt Kondensation der unterlagerten Stufe\r\n"
    "(TC soll nicht zu niedrig werden)\r\n"
    "    TC SUB setpoint (SF1168) -15 °C\r\n"
    "\r\n"
    "MT-Stufe (Simfile Parameter)\r\n"
    "    MOP                 -10 °C\r\n"
    "    MOP Guard           -9 °C\r\n"
    "    SGD                 -40 °C\r\n"
    "    SGD Guard           -39 °C\r\n"
    "    MSS@ -10 °C         5 K\r\n"
    "    MSS@ -40 °C         8 K\r\n"
    "    MSS Guard           2 K\r\n"
    "    TC Max              30 °C\r\n"
    "    TC Guard            28 °C\r\n"
    "    Refrigerant         (3) Kältemittel R23\r\n"
    "    Ventil Max Position 300\r\n"
    "\r\n"
    "HT-Stufe (Simfile Parameter)\r\n"
    "    MOP                 10 °C\r\n"
    "    MOP Guard           11 °C\r\n"
    "    SGD                 -20 °C\r\n"
    "    SGD Guard           -19 °C\r\n"
    "    MSS@ 10 °C         6 K\r\n"
    "    MSS@ 5 °C       3.3 K\r\n"
    "    MSS@ -21 °C         9 K\r\n"
    "    MSS Guard           2.5 K\r\n"
    "    TC Max              40 °C\r\n"
    "    TC Guard            38 °C\r\n"
    "    Refrigerant         (0) Kältemittel R134A\r\n"
    "    Ventil Max Position 200\r\n"
    "\r\n"
    "Kompressor Automatik (1) Kompressor ist dauerhaft ein\r\n"
    "    Kompressor-Aus: (SP - TI) > 2.5 K\r\n";

} // namespace

// Without any value no stage is found and the text is this single line; no refrigerant line
// follows, as its code is 0.
TEST_F(CoolCntrInformationTest, WithoutItsValuesNoControlIsActive)
{
    EXPECT_EQ(render(kCaption, numbers({})), "Kein Kälteregelung aktiv!\r\n");
}

TEST_F(CoolCntrInformationTest, EveryBlockOfEveryStage)
{
    EXPECT_EQ(render(kCaption, kAllBlocks), kAllBlocksText);
    // Rendering again without a load gives the same text.
    EXPECT_EQ(Veltrano::sGetValue(kCaption), kAllBlocksText);
}

// A second load that lacks the values resets the fields to 0 instead of keeping the first load's,
// as the HT MOP and the last ramp temperature show.
TEST_F(CoolCntrInformationTest, ALoadWithoutTheValuesClearsWhatTheLoadBeforeFilled)
{
    load(kAllBlocks);
    EXPECT_EQ(render(kCaption, numbers({})), "Kein Kälteregelung aktiv!\r\n");
    EXPECT_EQ(CoolCntrInformation::strCoolCntrHTSP.i16MOP, 0);
    EXPECT_EQ(CoolCntrInformation::ai16FrequencyRampTemperature[5], 0);
}

// Each look-up keeps only values that fit its field: 40000 does not fit the 16-bit signed MOP and
// leaves 0 but fits the unsigned MSS field, and 300 does not fit the 8-bit maximum frequency.
TEST_F(CoolCntrInformationTest, LookUpsKeepTheirTypesRange)
{
    load(numbers({{1152, 40000}, {1156, 40000}, {919, 300}, {1312, 11}, {1354, 7}}));
    EXPECT_EQ(CoolCntrInformation::strCoolCntrHTSP.i16MOP, 0);
    EXPECT_EQ(CoolCntrInformation::strCoolCntrHTSP.u16MSSAtUpperPoint, 40000);
    EXPECT_EQ(CoolCntrInformation::strCoolCntrSP4.u8MaxFrequency, 0);
    // The middle stage's refrigerant is its own member, not part of the record.
    EXPECT_EQ(CoolCntrInformation::strCoolCntrMTSP.i16MOP, 11);
    EXPECT_EQ(CoolCntrInformation::s_u8RefrigerantMT, 7);
    EXPECT_EQ(CoolCntrInformation::strCoolCntrMTSP.u8Reserved43, 0);
}

TEST_F(CoolCntrInformationTest, OneStageUnit)
{
    // Only the condensation Ks: the single stage's heading, all else 0,
    // then the compressor automatic of code 0.
    const std::string text = render(kCaption, numbers({{534, 3}}));
    EXPECT_TRUE(veltrano_test::startsWith(text, "HT-Stufe 1Stufig (Simfile Parameter)\r\n"));
    EXPECT_TRUE(veltrano_test::endsWith(text, "\r\nKompressor Automatik (0) Kompressorautomatik aktiviert\r\n")) << text;
    // With the lower stage's values all 0, neither the SGD ramp nor the switch-on threshold block
    // is written.
    EXPECT_EQ(text.find("SGD Rampe"), std::string::npos);
    EXPECT_EQ(text.find("Einschaltschwelle"), std::string::npos);
}

TEST_F(CoolCntrInformationTest, DischargeGasMonitoring)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *block;
    };
    // With 360 at 0 the setpoint is 10 K below the NT limit once an upper stage is present at
    // 1178, else below the HT limit: 110 - 10 = 100 and 90 - 10 = 80. -32768 tenths shows as
    // -3276.8 and its setpoint as -3286.8, so the subtraction is not done in 16 bits.
    const Case cases[] = {
        {"no upper stage: setpoint 10 K below the HT limit",
         numbers({{354, 1100}}),
         "Druckstutzentemperatur Überwachung\r\n    T2 Max HT   110 °C\r\n    T2 Setpoint 100 °C\r\n\r\n"},
        {"upper stage: 10 K below the NT limit",
         numbers({{354, 1100}, {358, 900}, {1178, 1}}),
         "Druckstutzentemperatur Überwachung\r\n    T2 Max HT   110 °C\r\n    T2 Max NT   90 °C\r\n"
         "    T2 Setpoint 80 °C\r\n\r\n"},
        {"a stored setpoint stands",
         numbers({{354, 1100}, {358, 900}, {360, -12}, {1346, 1}}),
         "Druckstutzentemperatur Überwachung\r\n    T2 Max HT   110 °C\r\n    T2 Max MT   0 °C\r\n"
         "    T2 Setpoint -1.2 °C\r\n\r\n"},
        {"a limit at the bottom of 16 bits does not wrap round",
         numbers({{354, -32768}}),
         "Druckstutzentemperatur Überwachung\r\n    T2 Max HT   -3276.8 °C\r\n    T2 Setpoint -3286.8 °C\r\n\r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        EXPECT_NE(text.find(c.block), std::string::npos) << c.name << "\n" << text;
        // Reading the caption again yields the same text as the render that loaded the values.
        EXPECT_EQ(Veltrano::sGetValue(kCaption), text) << c.name;
    }
}

TEST_F(CoolCntrInformationTest, SwitchOnThresholdOnlyWithTheUpperEvaporationController)
{
    const std::string defaults = "Einschaltschwelle für unterlagerte Stufe (MT/NT)\r\n"
                                 "    Wert nicht im Simfile angegeben - verwende Software Default\r\n"
                                 "        Kry815/825 und KX-Bäder gilt: 7000 mbar\r\n"
                                 "        für alle anderen Geräte gilt: 8500 mbar\r\n\r\n";
    // 1170 at 1 without a value at 362 gives the software defaults, 7500 at 362 is shown as
    // stored, and 1178 alone writes no threshold block at all.
    EXPECT_NE(render(kCaption, numbers({{1170, 1}})).find(defaults), std::string::npos);
    EXPECT_NE(render(kCaption, numbers({{1170, 1}, {362, 7500}}))
                  .find("Einschaltschwelle für unterlagerte Stufe (MT/NT)\r\n    7500 mbar\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(render(kCaption, numbers({{1178, 1}})).find("Einschaltschwelle"), std::string::npos);
}

TEST_F(CoolCntrInformationTest, ClosingLine)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *ending;
    };
    // 846 at 1 ends the text with the HT slider line even though a stage value is set; with no
    // stage, a non-zero refrigerant code at 526 adds its line, "(200) " for a code without a name.
    // -2147483648 at 4840 divided by 1000 prints in 6 significant digits as -2.14748e+06.
    const Case cases[] = {
        {"HT slider beats the stages", numbers({{846, 1}, {528, 1}}), "\r\nKälteregelung mit HT-Schieber\r\n"},
        {"no stage, no refrigerant", numbers({}), "Kein Kälteregelung aktiv!\r\n"},
        {"no stage, refrigerant CO2", numbers({{526, 11}}),
         "Kein Kälteregelung aktiv!\r\n    Refrigerant         (11) Kältemittel R744 (CO2)\r\n"},
        {"no stage, refrigerant without a name", numbers({{526, 200}}),
         "Kein Kälteregelung aktiv!\r\n    Refrigerant         (200) \r\n"},
        {"compressor-off threshold", numbers({{1346, 1}, {4844, 2}, {4840, -2147483647 - 1}}),
         "Kompressor Automatik (2) Kompressor ist dauerhaft aus\r\n    Kompressor-Aus: (SP - TI) > -2.14748e+06 K\r\n"},
        {"automatic code without a name", numbers({{1346, 1}, {4844, 65535}}), "Kompressor Automatik (65535) \r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        EXPECT_TRUE(veltrano_test::endsWith(text, c.ending)) << c.name << "\n" << text;
    }
}

TEST_F(CoolCntrInformationTest, EstimateParameters)
{
    // Parameters 2 and 3 alone leave the block out; it appears once Parameter1 at 542 is non-zero,
    // and 65535 prints as unsigned.
    load(numbers({{544, -5}, {546, 3}}));
    EXPECT_EQ(CoolCntrInformation::sGetCoolCntrEstimateParameters(), "");
    load(numbers({{542, 65535}, {544, -5}}));
    EXPECT_EQ(CoolCntrInformation::sGetCoolCntrEstimateParameters(),
              "Parameter für Kälteleistungsschätzung\r\n"
              "    Parameter1         65535\r\n"
              "    Parameter2         -5\r\n"
              "    Parameter3         0\r\n"
              "    Parameter4         0\r\n"
              "\r\n");
}

TEST_F(CoolCntrInformationTest, LowerStageLines)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *line;
    };
    // MSS lines are the stored tenths times the factor at 446, a factor of 0 counting as 1: 25
    // gives 2.5 K, 25 times 4 gives 10 K, and 255 times 255 = 65025 tenths gives 6502.5 K.
    // Refrigerant 11 turns the condensation lines into pressures, 1200 giving 120 bar, while code
    // 0 keeps temperatures.
    const Case cases[] = {
        {"MSS factor 0 counts as 1", numbers({{524, 25}}), "    MSS@SGD @50Hz (SF108)                2.5 K\r\n"},
        {"MSS factor 4", numbers({{524, 25}, {446, 4}}), "    MSS@SGD @50Hz (SF108)                10 K\r\n"},
        {"MSS factor times 255 fits", numbers({{524, 255}, {446, 255}}),
         "    MSS@SGD @50Hz (SF108)                6502.5 K\r\n"},
        {"middle MSS point with its temperature only", numbers({{958, 10}}),
         "    MSS@1 °C (SF1084) @50Hz (SF1082)   0 K\r\n    MSS@MOP @50Hz (SF110)                0 K\r\n"
         "    MSS@SGD @60Hz (SF108)                0 K\r\n    MSS@1 °C (SF1084) @60Hz (SF1082)   0 K\r\n"},
        {"CO2 pressures", numbers({{526, 11}, {520, 1200}, {522, 1150}}),
         "    pC Max (SF106)                       120 bar\r\n    pC Guard (SF854)                     115 bar\r\n"
         "    Refrigerant                          (11) Kältemittel R744 (CO2)\r\n"},
        {"refrigerant 0 gives temperatures", numbers({}),
         "    TC Max (SF106)                       0 °C\r\n    TC Guard (SF854)                     0 °C\r\n"
         "    Refrigerant                          (0) Kältemittel R134A\r\n\r\n"},
        {"SGD ramp with its lower point only", numbers({{234, -250}}),
         "    SGD Rampe (SF368-372, SF104)\r\n"
         "            Oberer Stützpunkt:  Intern Temperatur 0 °C    Max SGD 0 °C\r\n"
         "            Unterer Stützpunkt: Intern Temperatur -25 °C    SGD 50Hz 0 / 60Hz 0 °C\r\n\r\n"},
        {"stored Tamb Min", numbers({{246, 1}, {952, -125}}),
         "            Tamb Max      (SF888) 0.1 °C\r\n            Tamb Min      (SF890) -12.5 °C\r\n"},
    };
    for (const Case &c : cases) {
        load(c.values);
        const std::string text = CoolCntrInformation::sGetLowerStageSimfileValues();
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
    }
    // With no values no MSS line carries a negative temperature and no MOP Absenkung block is
    // written.
    load(numbers({}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileValues().find("MSS@-"), std::string::npos);
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileValues().find("MOP Absenkung"), std::string::npos);
}

TEST_F(CoolCntrInformationTest, RampCellTemperature)
{
    // 50 Hz: MOP 5 °C at 512 and SGD -30 °C at 516; 60 Hz: MOP 20 °C at 514 and SGD 10 °C at 518.
    // 500 at 50 Hz gives (5 + 30) * 0.5 - 30 = -12.5, at 60 Hz (20 - 10) * 0.5 + 10 = 15.0.
    load(numbers({{516, -300}, {512, 50}, {518, 100}, {514, 200}}));
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(500, CoolCntrInformation::Freq50Hz), "-12.5 °C");
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(1000, CoolCntrInformation::Freq50Hz), "5.0 °C");
    // A LimitCool of 0 gives an empty cell, matching the "(0)" cells of the full view.
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(0, CoolCntrInformation::Freq50Hz), "");
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(500, CoolCntrInformation::Freq60Hz), "15.0 °C");
    // Any value but 60 Hz takes the 50 Hz limits.
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(500, static_cast<CoolCntrInformation::MOPRampFrequency>(7)),
              "-12.5 °C");
    // 65535 is not limited to 1000: 35 * 65.535 - 30 = 2263.725, shown to one decimal.
    EXPECT_EQ(CoolCntrInformation::sGetMOPRampT0Temperature(65535, CoolCntrInformation::Freq50Hz), "2263.7 °C");
}

TEST_F(CoolCntrInformationTest, StepperFreezeProtectionAndFrequencyBlocks)
{
    // The block appears when min or max is non-zero: 578 at 1 prints "Vollschritt", at 0
    // "Halbschritt", at 2 no step line, and 578 at 1 with min and max both 0 gives nothing.
    load(numbers({{578, 2}, {584, -7}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileStepperValues(),
              "Min/Max Ventilposition für Kälteregelung\r\n    Min: 0\r\n    Max: -7\r\n\r\n");
    load(numbers({{582, 5}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileStepperValues(),
              "Min/Max Ventilposition für Kälteregelung\r\n    Halbschritt\r\n    Min: 5\r\n    Max: 0\r\n\r\n");
    load(numbers({{578, 1}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileStepperValues(), "");

    // 956 alone still writes the four freeze lines as 0 plus the fluid freezing point of 0.5 °C;
    // 896 and 924 set give the freeze block without the fluid line, since 956 is 0.
    load(numbers({{956, 5}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageFreezeProtectionValues(),
              "Einfrierschutz\r\n    TVE setpoint   0 °C\r\n    TVE guard      0 °C\r\n    T0V setpoint   0 °C\r\n"
              "    T0V guard      0 °C\r\n\r\nMax. Fluid Gefrierpunkt  0.5 °C\r\n\r\n");
    load(numbers({{896, 1}, {924, 12}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageFreezeProtectionValues(),
              "Einfrierschutz\r\n    TVE setpoint   1.2 °C\r\n    TVE guard      0 °C\r\n    T0V setpoint   0 °C\r\n"
              "    T0V guard      0 °C\r\n\r\n");
    load(numbers({}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageFreezeProtectionValues(), "");

    // A first ramp frequency of 0 hides the ramp; a control type without a
    // name leaves its line holding the indent.
    load(numbers({{919, 50}, {941, 30}, {943, 99}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileFrequencyConverterValues(),
              "Kompressor Frequenz\r\n    Min:            0 Hz\r\n    Max:            50 Hz\r\n"
              "    MaxErlaubt:     0 Hz\r\n    ControlType (99)\r\n        \r\n\r\n");
    // 918 at 255 on its own leaves the whole frequency block out.
    load(numbers({{918, 255}}));
    EXPECT_EQ(CoolCntrInformation::sGetLowerStageSimfileFrequencyConverterValues(), "");
}

TEST_F(CoolCntrInformationTest, UpperStageOwnMSSTemperatures)
{
    // With 1298 and 1300 set, the HT stage's MSS lines use them, 5.5 and -6.6 °C, in place of its
    // MOP and SGD at 1152 and 1154, and with 1304 at 0 no line lies between them though 1302 is
    // set; the MT stage takes its MOP and SGD at 1312 and 1314, 3 and 4 °C.
    load(numbers({{1298, 55}, {1300, -66}, {1152, 10}, {1154, 20}, {1312, 30}, {1314, 40}, {1304, 0}, {1302, 9}}));
    const std::string upper = CoolCntrInformation::sGetUpperStageValues(CoolCntrInformation::HT);
    EXPECT_NE(upper.find("    MSS@ 5.5 °C         0 K\r\n    MSS@ -6.6 °C         0 K\r\n"), std::string::npos)
        << upper;
    const std::string middle = CoolCntrInformation::sGetUpperStageValues(CoolCntrInformation::MT);
    EXPECT_NE(middle.find("    MSS@ 3 °C         0 K\r\n    MSS@ 4 °C         0 K\r\n"), std::string::npos) << middle;
    // Any stage value but HT is the middle stage.
    EXPECT_EQ(CoolCntrInformation::sGetUpperStageValues(static_cast<CoolCntrInformation::Stage>(5)), middle);
}

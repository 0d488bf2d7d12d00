/*
 * Compares the rendering of caption 11 with the text expected for values stored at machine
 * addresses. With nothing stored, only the two "ohne" lines remain; every value together brings
 * out all blocks; and single values show which block each one brings in or leaves out.
 * Temperatures are stored in tenths of a degree, so -100 prints as -10 °C.
 */
#include "views/HotGasInjectionInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// Passed to render to pick the hot-gas and injection view.
constexpr int32_t kCaption = 11;

class HotGasInjectionInformationTest : public ViewTest {};

} // namespace

TEST_F(HotGasInjectionInformationTest, WithoutItsValuesNeitherValveIsControlled)
{
    // With no values, the controller blocks and the ramp are left out entirely.
    EXPECT_EQ(render(kCaption, numbers({})),
              "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n");
}

TEST_F(HotGasInjectionInformationTest, EveryBlock)
{
    // Tenths are used throughout. 238 = 55 gives 5.5 °C; 1290 = -25 gives -2.5 °C both as Max. T1
    // and as its setpoint; 1270 = 52 gives 5.2 K. 1292 = 65535 reads unsigned as 6553.5 °C, while
    // the ramp temperatures at 1226, 1476, 1478 and 1480 are signed, so -50 gives -5 °C. The
    // minimum positions at 1482 to 1488 print as stored.
    EXPECT_EQ(render(kCaption, numbers({{1216, 30},   {1218, 100},  {516, -100},  {1306, 80},   {238, 55},
                                        {1296, 4},    {1280, 120},  {1294, 6},    {1290, -25},  {1496, 7},
                                        {1490, 8},    {1492, 9},    {1494, -10},  {1270, 52},   {1278, 11},
                                        {1272, 12},   {1274, 13},   {1276, -14},  {1292, 65535}, {1288, 15},
                                        {1282, 16},   {1284, 17},   {1286, 18},   {1226, -50},  {1474, 99},
                                        {1476, -40},  {1478, 0},    {1480, 100},  {1482, 30},   {1484, 40},
                                        {1486, 50},   {1488, 65535}})),
              "Heißgas-Bypass Ventil\r\n"
              "    Min: 30\r\n"
              "    Max: 100 @GSD -10 °C\r\n"
              "    Max: 80 @MaxSGD 5.5 °C\r\n"
              "    Äqu. Schritte Heißgas (SF980) 4\r\n"
              "\r\n"
              "Nacheinspritzung\r\n"
              "    Max. Pos                               120\r\n"
              "    Äqu. Schritte Nacheinspritzung (SF992) 6\r\n"
              "\r\n"
              "Max. T1 Temperatur (SF4022) -2.5 °C\r\n"
              "\r\n"
              "Max Sauggastemperatur (mit Nacheinspritzung)\r\n"
              "    Sollwert (SF4022)   -2.5 °C\r\n"
              "    Ks       (SF1396)   7\r\n"
              "    Kp       (SF1390)   8\r\n"
              "    Ki       (SF1392)   9\r\n"
              "    Kd       (SF1394)   -10\r\n"
              "\r\n"
              "Sauggas Überhitzungsregelung (T1 - T0)\r\n"
              "    Sollwert (SF978)   5.2 K\r\n"
              "    Ks       (SF976)   11\r\n"
              "    Kp       (SF970)   12\r\n"
              "    Ki       (SF972)   13\r\n"
              "    Kd       (SF974)   -14\r\n"
              "\r\n"
              "Druckstutzentemperatur Regelung (T2)\r\n"
              "    Sollwert (SF4024)  6553.5 °C\r\n"
              "    Ks       (SF968)   15\r\n"
              "    Kp       (SF962)   16\r\n"
              "    Ki       (SF964)   17\r\n"
              "    Kd       (SF966)   18\r\n"
              "\r\n"
              "\r\n"
              "Minimale Position (Leistungsreduzierung) (SF4060-SF4074)\r\n"
              "Rampe (TI | MinPos)\r\n"
              "    [0] -5 °C | 30\r\n"
              "    [1] -4 °C | 40\r\n"
              "    [2] 0 °C | 50\r\n"
              "    [3] 10 °C | 65535\r\n"
              "\r\n");
}

TEST_F(HotGasInjectionInformationTest, Blocks)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *text;
    };
    // A controller's gains print without its heading unless its setpoint is set, and a setpoint
    // alone prints its heading without the gains or the closing blank line. 1288 = -1 prints
    // signed, yet 1284 = 65535 prints as 65535. The ramp needs a nonzero temperature at 1226. Once
    // it shows, all four rows print, and 40000, outside signed 16 bits, reads as 0 °C.
    const Case cases[] = {
        {"bypass without a second maximum", numbers({{1218, 100}, {516, -100}, {1216, 30}, {1296, 4}, {238, 55}}),
         "Heißgas-Bypass Ventil\r\n    Min: 30\r\n    Max: 100 @GSD -10 °C\r\n    Äqu. Schritte Heißgas (SF980) 4\r\n"
         "\r\nohne geregelte Nacheinspritzung\r\n\r\n"},
        {"superheat controller without its setpoint", numbers({{1278, 3}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"
         "    Ks       (SF976)   3\r\n    Kp       (SF970)   0\r\n    Ki       (SF972)   0\r\n"
         "    Kd       (SF974)   0\r\n\r\n"},
        {"superheat setpoint without its controller", numbers({{1270, 52}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"
         "Sauggas Überhitzungsregelung (T1 - T0)\r\n    Sollwert (SF978)   5.2 K\r\n"},
        {"discharge-gas controller without its setpoint", numbers({{1288, -1}, {1284, 65535}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"
         "    Ks       (SF968)   -1\r\n    Kp       (SF962)   0\r\n    Ki       (SF964)   65535\r\n"
         "    Kd       (SF966)   0\r\n\r\n"},
        {"maximum suction-gas temperature alone", numbers({{1290, 32767}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"
         "Max. T1 Temperatur (SF4022) 3276.7 °C\r\n\r\n"},
        {"first ramp temperature 0 hides the ramp", numbers({{1476, 5}, {1482, 7}, {1488, 9}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"},
        {"ramp rows are written whatever they hold; 40000 is no 16-bit temperature",
         numbers({{1226, -50}, {1482, 30}, {1476, 40000}}),
         "ohne geregelten Heißgasbypass\r\n\r\nohne geregelte Nacheinspritzung\r\n\r\n"
         "\r\nMinimale Position (Leistungsreduzierung) (SF4060-SF4074)\r\nRampe (TI | MinPos)\r\n"
         "    [0] -5 °C | 30\r\n    [1] 0 °C | 0\r\n    [2] 0 °C | 0\r\n    [3] 0 °C | 0\r\n\r\n"},
    };
    // Each row's name is streamed into the failure message.
    for (const Case &c : cases)
        EXPECT_EQ(render(kCaption, c.values), c.text) << c.name;
}

/*
 * Checks the text the cool-controller view builds from machine values: each test makes an
 * address-to-value map with numbers(), passes it with kCaption to the fixture's render, and
 * compares the result either whole or by substring. The expected texts show each section being
 * driven by its own addresses. These sections are the lower, middle and upper stages, the HT
 * slider control, the minimum-condensation control and the optional T2 and freeze-protection
 * blocks. A notice comes first when neither the lower stage nor the slider is present. Address 525
 * decides whether the lower stage's evaporation and condensation controllers list their gains
 * directly or list process parameters, with gains converted from them.
 */
#include "views/CoolController.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::startsWith;
using veltrano_test::ViewTest;

namespace {

// First argument to render in every test of this file.
constexpr int32_t kCaption = 10;

// Adds nothing to ViewTest; it exists so the tests share one fixture name.
class CoolControllerTest : public ViewTest {};

// Expected whole output when no controller value is set. The tests also use it as the required
// prefix when only the middle or upper stage is present.
const char *const kNoControl = "Kein Kälteregelung aktiv!\r\n";

// Superheat section of the lower stage with Ks 0 or given values.
const char *const kLowerSuperheatZero = "    Überhitzungsregler\r\n"
                                        "        Ks (SF356)                0\r\n"
                                        "        Kp (SF350)                0\r\n"
                                        "        Ki (SF352)                0\r\n"
                                        "        Kd (SF354)                0\r\n"
                                        "        Disturbance-Steps (SF118) 0\r\n"
                                        "\r\n";

// Joins the lower stage's evaporation and condensation blocks under their headings. The blank line
// between the two blocks comes from the joining literal, so the evaporation text must end in CRLF.
// The blank line after the condensation block is added by the caller.
std::string directParameters(const char *evaporation, const char *condensation)
{
    return std::string("    Verdampfungsregler\r\n") + evaporation + "\r\n    Kondensationsregler\r\n" + condensation;
}

} // namespace

// An empty map must yield the notice alone, with no stage caption and no trailing blank line.
TEST_F(CoolControllerTest, WithoutItsValuesNoControlIsActive)
{
    EXPECT_EQ(render(kCaption, numbers({})), kNoControl);
}

// A nonzero superheat Ks at address 574 is enough to open the lower stage.
TEST_F(CoolControllerTest, OnlyTheSuperheatKs)
{
    // Every other field of the lower stage's three controllers prints 0, and none of the optional
    // blocks (disturbance feed, parallel evaporator, T2, freeze protection) appears.
    EXPECT_EQ(render(kCaption, numbers({{574, 4}})),
              "Kälteregler der untersten Stufe\r\n"
              "    Überhitzungsregler\r\n"
              "        Ks (SF356)                4\r\n"
              "        Kp (SF350)                0\r\n"
              "        Ki (SF352)                0\r\n"
              "        Kd (SF354)                0\r\n"
              "        Disturbance-Steps (SF118) 0\r\n"
              "\r\n"
              "    Verdampfungsregler\r\n"
              "        Ks [mbar/Schritt] (SF194) 0\r\n"
              "        Kp (SF188)                0\r\n"
              "        Ki (SF190)                0\r\n"
              "        Kd (SF192)                0\r\n"
              "\r\n"
              "    Kondensationsregler\r\n"
              "        Ks [mbar/Schritt] (SF186) 0\r\n"
              "        Kp (SF180)                0\r\n"
              "        Ki (SF182)                0\r\n"
              "        Kd (SF184)                0\r\n"
              "\r\n");
}

// Fills every address the view reads, so every section appears once and in its fixed order.
TEST_F(CoolControllerTest, EveryStageWithProcessParameters)
{
    // Address 525 is 2, so both lower-stage controllers list process parameters and then the
    // converted gains. Address 230 (22) is set but appears nowhere, because its value only
    // replaces the evaporation Kd when 525 is 1. Kp is listed before Ki although its address is
    // higher (434 before 432, 1334 before 1332), and the same holds for the other blocks.
    const std::string text = render(
        kCaption, numbers({{525, 2},   {528, 11},  {530, 30},  {532, 10},  {534, 12},  {536, 7},   {538, 3},
                           {540, 3},   {574, 13},  {432, 14},  {434, -15}, {436, 16},  {447, 17},  {438, 18},
                           {440, 19},  {442, -20}, {444, 21},  {230, 22},  {896, 23},  {898, 24},  {900, 25},
                           {902, -26}, {904, 27},  {906, 28},  {908, 29},  {910, -30}, {920, 31},  {360, 855},
                           {654, 32},  {606, 33},  {1330, 34}, {1332, 35}, {1334, -36}, {1336, 37}, {1338, 38},
                           {1340, 39}, {1342, 40}, {1344, 41}, {1346, 42}, {1348, 43}, {1350, 44}, {1352, 45},
                           {1356, 46}, {1170, 47}, {1172, 48}, {1174, 49}, {1176, 50}, {1178, 51}, {1180, 52},
                           {1182, 53}, {1184, 54}, {1186, 55}, {1188, 56}, {1190, 57}, {1192, 58}, {1196, 59},
                           {1206, 60}, {1208, 61}, {1210, 62}, {1212, -63}, {840, 64}, {842, 65}, {844, 66},
                           {846, 67}}));
    // Evaporation TS 30 and TT 10 give Kp 0, Ki 111.111 and Kd -10. These fit Kp =
    // 100·(TS−3·TT)/(3·TT), Ki = 10000·TS/(27·TT²) and Kd = −TT. Condensation TS1 7, TS2 3 and TT
    // 3 give Kp 166.667, Ki 16666.7 and Kd 3.5. These fit 100·(TS1+TS2)/(2·TT), 50000/TT and
    // TS1·TS2/(2·TT). Address 360 holds tenths: 855 prints as 85.5 °C.
    EXPECT_EQ(text,
              "Kälteregler der untersten Stufe\r\n"
              "    Überhitzungsregler\r\n"
              "        Ks (SF356)                13\r\n"
              "        Kp (SF350)                -15\r\n"
              "        Ki (SF352)                14\r\n"
              "        Kd (SF354)                16\r\n"
              "        Disturbance-Steps (SF118) 17\r\n"
              "\r\n"
              "    Verdampfungsregler\r\n"
              "        Ks [mbar/Schritt] (SF194) 11\r\n"
              "        Streckenparameter sind im Simfile eingetragen\r\n"
              "        TS                        30\r\n"
              "        TT                        10\r\n"
              "        Umgerechnet in Reglerparameter\r\n"
              "        Kp (SF188)                0\r\n"
              "        Ki (SF190)                111.111\r\n"
              "        Kd (SF192)                -10\r\n"
              "\r\n"
              "    Störgrößenaufschaltung Einspritzventil/CDS Ventil (SF 852)\r\n"
              "        31\r\n"
              "\r\n"
              "    Parallelverdampfer Äquivalente Schritte (SF 444)\r\n"
              "        32\r\n"
              "    Parallelverdampfer Filterzeitkonstante (SF470)\r\n"
              "        33\r\n"
              "\r\n"
              "    Kondensationsregler\r\n"
              "        Ks [mbar/Schritt] (SF186) 12\r\n"
              "        Streckenparameter sind im Simfile eingetragen\r\n"
              "        TS1                       7\r\n"
              "        TS2                       3\r\n"
              "        TT                        3\r\n"
              "        Umgerechnet in Reglerparameter\r\n"
              "        Kp (SF180)                166.667\r\n"
              "        Ki (SF182)                16666.7\r\n"
              "        Kd (SF184)                3.5\r\n"
              "\r\n"
              "    T2 Regler (Druckstutzentemperatur)\r\n"
              "        T2 Sollwert (SF486)       85.5 °C\r\n"
              "        Ks (SF566)                27\r\n"
              "        Kp (SF560)                29\r\n"
              "        Ki (SF562)                28\r\n"
              "        Kd (SF564)                -30\r\n"
              "\r\n"
              "    Einfrierschutz Verdampfung\r\n"
              "        Ks (346)                  18\r\n"
              "        Kp (340)                  -20\r\n"
              "        Ki (342)                  19\r\n"
              "        kd (344)                  21\r\n"
              "\r\n"
              "    Einfrierschutz Verdampferende\r\n"
              "        Ks (866)                  23\r\n"
              "        Kp (860)                  25\r\n"
              "        Ki (862)                  24\r\n"
              "        kd (864)                  -26\r\n"
              "\r\n"
              "Kälteregler der mittleren Stufe (MT)\r\n"
              "    Überhitzungsregler\r\n"
              "        Ks [mbar/Schritt] (SF2356) 42\r\n"
              "        Kp (SF2350)                44\r\n"
              "        Ki (SF2352)                43\r\n"
              "        Kd (SF2354)                45\r\n"
              "        Disturbance-Steps (SF2118) 46\r\n"
              "\r\n"
              "    Verdampfungsregler\r\n"
              "        Ks [mbar/Schritt] (SF2178) 34\r\n"
              "        Kp (SF2172)                -36\r\n"
              "        Ki (SF2174)                35\r\n"
              "        Kd (SF2176)                37\r\n"
              "\r\n"
              "    Kondensationsregler\r\n"
              "        Ks [mbar/Schritt] (SF2186) 38\r\n"
              "        Kp (SF2180)                40\r\n"
              "        Ki (SF2182)                39\r\n"
              "        Kd (SF2184)                41\r\n"
              "\r\n"
              "HT Stufe regelt Kondensation der unterlagerten Stufe\r\n"
              "(TC soll nicht zu niedrig werden)\r\n"
              "        Ks (SF1166)           60\r\n"
              "        Kp (SF1160)           62\r\n"
              "        Ki (SF1162)           61\r\n"
              "        Kd (SF1164)           -63\r\n"
              "\r\n"
              "Kälteregler der obersten Stufe (HT)\r\n"
              "    Überhitzungsregler\r\n"
              "        Ks (SF1356)                55\r\n"
              "        Kp (SF1350)                57\r\n"
              "        Ki (SF1352)                56\r\n"
              "        Kd (SF1354)                58\r\n"
              "        Disturbance-Steps (SF1118) 59\r\n"
              "\r\n"
              "    Verdampfungsregler\r\n"
              "        Ks [mbar/Schritt] (SF1178) 47\r\n"
              "        Kp (SF1172)                49\r\n"
              "        Ki (SF1174)                48\r\n"
              "        Kd (SF1176)                50\r\n"
              "\r\n"
              "    Kondensationsregler\r\n"
              "        Ks [mbar/Schritt] (SF1186) 51\r\n"
              "        Kp (SF1180)                53\r\n"
              "        Ki (SF1182)                52\r\n"
              "        Kd (SF1184)                54\r\n"
              "\r\n");
}

// Covers the values of 525 and the conditions under which the conversion is skipped. Only the
// lower stage's evaporation and condensation part varies between cases.
TEST_F(CoolControllerTest, ProcessParameterFlag)
{
    // name labels a failing case, values is the input map, and sections is the expected text
    // between the zero superheat block and the final blank line.
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        std::string sections;
    };
    // With flag 1, evaporation Kp, Ki and Kd come from 532, 530 and 230, and condensation Kp, Ki
    // and Kd from 538, 536 and 540, with no process-parameter lines. With flag 2, a zero in TS or
    // TT still lists the process parameters but drops the "Umgerechnet" lines. Flag 255 behaves
    // like 2 in these cases. In the largest case, TS1·TS2/2 = 2147418112.5 prints as 2.14742e+09,
    // with six significant digits. In the smallest case, 100·(1−196605)/196605 gives -99.9995.
    const Case cases[] = {
        {"flag 1: controller parameters, Kd from 230",
         numbers({{525, 1}, {528, 1}, {530, 30}, {532, 10}, {230, -4}, {536, 5}, {538, 6}, {540, 7}}),
         directParameters("        Ks [mbar/Schritt] (SF194) 1\r\n"
                          "        Kp (SF188)                10\r\n"
                          "        Ki (SF190)                30\r\n"
                          "        Kd (SF192)                -4\r\n",
                          "        Ks [mbar/Schritt] (SF186) 0\r\n"
                          "        Kp (SF180)                6\r\n"
                          "        Ki (SF182)                5\r\n"
                          "        Kd (SF184)                7\r\n")},
        {"flag 2 with a zero: no conversion",
         numbers({{525, 2}, {528, 1}, {530, 0}, {532, 10}, {536, 10}, {538, 20}, {540, 0}}),
         directParameters("        Ks [mbar/Schritt] (SF194) 1\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS                        0\r\n"
                          "        TT                        10\r\n",
                          "        Ks [mbar/Schritt] (SF186) 0\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS1                       10\r\n"
                          "        TS2                       20\r\n"
                          "        TT                        0\r\n")},
        {"flag 255, condensation TS1 10, TS2 20, TT 5",
         numbers({{525, 255}, {534, 1}, {536, 10}, {538, 20}, {540, 5}}),
         directParameters("        Ks [mbar/Schritt] (SF194) 0\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS                        0\r\n"
                          "        TT                        0\r\n",
                          "        Ks [mbar/Schritt] (SF186) 1\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS1                       10\r\n"
                          "        TS2                       20\r\n"
                          "        TT                        5\r\n"
                          "        Umgerechnet in Reglerparameter\r\n"
                          "        Kp (SF180)                300\r\n"
                          "        Ki (SF182)                10000\r\n"
                          "        Kd (SF184)                20\r\n")},
        // 27 * TT * TT and TS1 * TS2 pass 32 bits here.
        {"largest process parameters",
         numbers({{525, 2}, {528, 1}, {530, 65535}, {532, 1}, {536, 65535}, {538, 65535}, {540, 1}}),
         directParameters("        Ks [mbar/Schritt] (SF194) 1\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS                        65535\r\n"
                          "        TT                        1\r\n"
                          "        Umgerechnet in Reglerparameter\r\n"
                          "        Kp (SF188)                2.1844e+06\r\n"
                          "        Ki (SF190)                2.42722e+07\r\n"
                          "        Kd (SF192)                -1\r\n",
                          "        Ks [mbar/Schritt] (SF186) 0\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS1                       65535\r\n"
                          "        TS2                       65535\r\n"
                          "        TT                        1\r\n"
                          "        Umgerechnet in Reglerparameter\r\n"
                          "        Kp (SF180)                6.5535e+06\r\n"
                          "        Ki (SF182)                50000\r\n"
                          "        Kd (SF184)                2.14742e+09\r\n")},
        {"smallest conversion of the evaporation controller",
         numbers({{525, 2}, {528, 1}, {530, 1}, {532, 65535}}),
         directParameters("        Ks [mbar/Schritt] (SF194) 1\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS                        1\r\n"
                          "        TT                        65535\r\n"
                          "        Umgerechnet in Reglerparameter\r\n"
                          "        Kp (SF188)                -99.9995\r\n"
                          "        Ki (SF190)                8.62362e-08\r\n"
                          "        Kd (SF192)                -65535\r\n",
                          "        Ks [mbar/Schritt] (SF186) 0\r\n"
                          "        Streckenparameter sind im Simfile eingetragen\r\n"
                          "        TS1                       0\r\n"
                          "        TS2                       0\r\n"
                          "        TT                        0\r\n")},
    };
    // Every case sets only lower-stage evaporation and condensation addresses, so the output is
    // always the lower caption plus a superheat block of zeros.
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        // The final CRLF is the blank line after the condensation block, which directParameters
        // leaves to the caller. The case name is streamed so a failure names its case.
        EXPECT_EQ(text, "Kälteregler der untersten Stufe\r\n" + std::string(kLowerSuperheatZero) + c.sections + "\r\n")
            << c.name;
    }
}

// Checks only fragments of the output, since the rest of the lower stage does not matter here.
TEST_F(CoolControllerTest, TwoSetpointAndFreezeProtection)
{
    // block is a substring that must occur somewhere in the rendered text.
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *block;
    };
    // The T2 block needs Ks at 904 to be nonzero. Its setpoint at 360 is in tenths, so -12 prints
    // -1.2 °C. When 896 to 902 are unset but the evaporation freeze values at 438 to 444 are set,
    // the evaporator-end block repeats those values under an extra label. In the last case the
    // evaporator-end block follows the condensation Kd line directly, which shows that the
    // evaporation freeze block is absent.
    const Case cases[] = {
        {"T2 setpoint 855", numbers({{528, 1}, {904, 1}, {360, 855}}),
         "\r\n    T2 Regler (Druckstutzentemperatur)\r\n        T2 Sollwert (SF486)       85.5 °C\r\n"},
        {"T2 setpoint -12", numbers({{528, 1}, {904, 1}, {360, -12}}),
         "        T2 Sollwert (SF486)       -1.2 °C\r\n        Ks (SF566)                1\r\n"},
        {"evaporator end repeats the evaporation values",
         numbers({{528, 1}, {438, 5}, {440, 6}, {442, 7}, {444, 8}}),
         "\r\n    Einfrierschutz Verdampfung\r\n"
         "        Ks (346)                  5\r\n        Kp (340)                  7\r\n"
         "        Ki (342)                  6\r\n        kd (344)                  8\r\n"
         "\r\n    Einfrierschutz Verdampferende (gleiche Werte wie bei Verdampfung)\r\n"
         "        Ks (866)                  5\r\n        Kp (860)                  7\r\n"
         "        Ki (862)                  6\r\n        kd (864)                  8\r\n\r\n"},
        {"evaporator end alone", numbers({{528, 1}, {896, -1}, {898, 65535}}),
         "        Kd (SF184)                0\r\n"
         "\r\n    Einfrierschutz Verdampferende\r\n"
         "        Ks (866)                  -1\r\n        Kp (860)                  0\r\n"
         "        Ki (862)                  65535\r\n        kd (864)                  0\r\n\r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        // The full text is streamed on failure, because a substring mismatch alone does not show
        // what was rendered.
        EXPECT_NE(text.find(c.block), std::string::npos) << c.name << "\n" << text;
    }
    // A setpoint at 360 and a Ki at 906 are set without the T2 Ks at 904.
    const std::string noT2 = render(kCaption, numbers({{528, 1}, {360, 855}, {906, 3}}));
    // Without 904 the T2 block stays out, even though its other values are set.
    EXPECT_EQ(noT2.find("T2 Regler"), std::string::npos);
    // No freeze-protection address is set, so neither freeze block may appear.
    EXPECT_EQ(noT2.find("Einfrierschutz"), std::string::npos);
}

// Covers the slider block and the stages that can appear without the lower stage.
TEST_F(CoolControllerTest, PageParts)
{
    // The slider block alone gives no notice and no stage caption. It prints Ks from 846, then Kp,
    // Ki and Kd from 840, 842 and 844.
    EXPECT_EQ(render(kCaption, numbers({{846, -2}, {840, 3}, {842, 65535}, {844, -4}})),
              "Kälteregelung mit HT-Schieber\r\n"
              "        Ks (SF332)            -2\r\n"
              "        Kp (SF326)            3\r\n"
              "        Ki (SF328)            65535\r\n"
              "        Kd (SF330)            -4\r\n"
              "\r\n");

    // No lower stage and no slider: the notice, then the middle stage.
    const std::string middle = render(kCaption, numbers({{1346, 1}}));
    // Only the start is compared, because the rest of the middle stage prints zeros that are not
    // under test here.
    EXPECT_TRUE(startsWith(middle, "Kein Kälteregelung aktiv!\r\nKälteregler der mittleren Stufe (MT)\r\n")) << middle;

    // The upper stage through its condensation Ks alone, whatever the
    // lower stage holds; the minimum-condensation control before it.
    const std::string upper = render(kCaption, numbers({{1178, 9}, {1206, -2147483647 - 1}, {1212, 2147483647}}));
    // Without a lower stage the notice comes first, and the minimum-condensation block comes
    // straight after it, ahead of the upper stage.
    EXPECT_TRUE(startsWith(upper, kNoControl + std::string("HT Stufe"))) << upper;
    // The smallest 32-bit value prints unchanged, so the view keeps the full signed range.
    EXPECT_NE(upper.find("        Ks (SF1166)           -2147483648\r\n"), std::string::npos);
    // The minimum-condensation block ends with a blank line and is followed directly by the upper
    // stage caption.
    EXPECT_NE(upper.find("        Kd (SF1164)           2147483647\r\n\r\nKälteregler der obersten Stufe (HT)\r\n"),
              std::string::npos);
    // Address 1178 alone opens the upper stage and feeds its condensation Ks.
    EXPECT_NE(upper.find("        Ks [mbar/Schritt] (SF1186) 9\r\n"), std::string::npos);
    // The lower-stage caption must be absent.
    EXPECT_EQ(upper.find("untersten"), std::string::npos);
}

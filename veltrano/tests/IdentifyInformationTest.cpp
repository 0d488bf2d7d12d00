/*
 * Checks the rendering of caption 8, the identification view. Helper functions build the three
 * expected parameter sets, the first with a description under each line. The tests compare whole
 * renderings or, for single features, look for a fragment inside one. Stored integers are scaled
 * per field, so 125 at 5634 prints as 12.5 l.
 */
#include "views/IdentifyInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

constexpr int32_t kCaption = 8;

class IdentifyInformationTest : public ViewTest {};

// The eight lines of a parameter set, with the descriptions of set 0.
std::string set(const char *temp, const char *timeConstInt, const char *delayInt, const char *delayExt,
                const char *gain, const char *ext1, const char *ext2, const char *delayProcess, bool descriptions)
{
    // d is a line end plus eight blanks, so a description sits on its own indented line below its
    // value. Without descriptions nothing is added.
    const std::string d = descriptions ? "\r\n        " : "";
    const auto line = [&](const char *label, const char *value, const char *unit, const char *description) {
        // Each line is four blanks, the 17-character padded label, value and unit, the optional
        // description, then CRLF.
        return std::string("    ") + label + value + unit + (descriptions ? d + description : "") + "\r\n";
    };
    // Eight lines in fixed order, closed by an empty line that separates one set from the next.
    return line("WPTemp           ", temp, " °C", "Temperatur bei der die Identifikation durchgeführt wurde")
        + line("WPTimeConstInt   ", timeConstInt, " s", "Interne Zeitkonstante")
        + line("WPDelayInt       ", delayInt, " s",
               "Totzeit im Gerät (wie lange dauert es bis die Intern Temperatur reagiert)")
        + line("WPDelayExt       ", delayExt, " s",
               "Totzeit im System (wie lange dauert es bis die Rücklauf Temperatur reagiert)")
        + line("WPGainExt        ", gain, "", "Verstärkungsfaktor Extern")
        + line("WPTimeConstExt1  ", ext1, " s", "Externe Zeitkonstante1")
        + line("WPTimeConstExt2  ", ext2, " s", "Externe Zeitkonstante2")
        + line("WPDelayProcess   ", delayProcess, " s", "Totzeit zwischen Intern und Prozesstemperatur") + "\r\n";
}

// All eight values are 0, which is how a set renders with nothing stored.
std::string zeroSet(bool descriptions)
{
    return set("0", "0", "0", "0", "0", "0", "0", "0", descriptions);
}

const char *const kOvershoot0 = "Überschwinger (0) Standard Reglereinstellung mit max. 5% Überschwingen\r\n";

} // namespace

TEST_F(IdentifyInformationTest, NothingStored)
{
    // With nothing stored, no date line appears. The first set carries descriptions and the other
    // two do not.
    EXPECT_EQ(render(kCaption, numbers({})),
              std::string("Fluid (0) Fluid Undefined\r\nBadvolumen 0 l\r\n\r\n") + kOvershoot0
                  + "\r\nHeizleistung Limit 0 W\r\nKälteleistung Limit 0 W\r\n\r\n"
                    "Identifizierte Parameter (Identifikation mit Vorversuch)\r\n"
                  + zeroSet(true) + zeroSet(false) + zeroSet(false)
                  + "Heat Delay Factor 0\r\nCool Delay Factor 0\r\n");
}

TEST_F(IdentifyInformationTest, EveryField)
{
    // Scales traced through the expected text: set temperatures are in thousandths (20000 gives
    // 20, -151000 gives -151); 5640 = 1234 is in tenths and gives 123.4; gain 5648 = 125 is in
    // hundredths and gives 1.25; bath volume and freezing points are in tenths (-250 gives -25
    // °C). The date fields 4817 to 4822 print unpadded with 2000 added to the year, so 5, 1, 9, 8,
    // 30, 0 give 2005-1-9 8:30:0.
    EXPECT_EQ(render(kCaption, numbers({{5582, 1},      {5634, 125},    {5234, -250},  {4716, 1},     {956, -80},
                                        {5583, 1},      {5568, 3500},   {5572, -2000}, {5636, 20000}, {5640, 1234},
                                        {5644, 15},     {5646, -25},    {5648, 125},   {5650, 300},   {5652, 70000},
                                        {5656, -151000}, {5660, 1},     {5664, 2},     {5666, 3},     {5668, 4},
                                        {5670, 5},      {5672, 6},      {5676, 80000}, {5680, 7},     {5684, 8},
                                        {5686, 9},      {5688, -10},    {5690, 11},    {5692, 12},    {5538, 13},
                                        {5540, 14},     {5542, -15},    {5696, 16},    {5697, 255},   {4817, 5},
                                        {4818, 1},      {4819, 9},      {4820, 8},     {4821, 30},    {4822, 0}})),
              std::string("Fluid (1) Maker's own fluid 1\r\nBadvolumen 12.5 l\r\n\r\n"
                          "Einfrierschutz aktiviert\r\n    Fluid Gefrierpunkt -25 °C\r\n"
                          "    (Max. Fluid Gefrierpunkt -8 °C)\r\n\r\n"
                          "Überschwinger (1) Reglereinstellung Überschwingfrei\r\n\r\n"
                          "Heizleistung Limit 3500 W\r\nKälteleistung Limit -2000 W\r\n\r\n"
                          "Identifizierte Parameter (Schnelle Identifikation)\r\n"
                          "    Datum            2005-1-9 8:30:0\r\n")
                  + set("20", "123.4", "1.5", "-2.5", "1.25", "30", "7000", "1.3", true)
                  + set("-151", "0.1", "0.2", "0.3", "0.04", "0.5", "0.6", "1.4", false)
                  + set("80", "0.7", "0.8", "0.9", "-0.1", "1.1", "1.2", "-1.5", false)
                  + "Heat Delay Factor 16\r\nCool Delay Factor 255\r\n");
}

TEST_F(IdentifyInformationTest, FreezeProtectionAndKindOfParameters)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        std::string part;
    };
    // The freeze block appears when protection is on or a freezing point is set; a maximum alone
    // adds nothing. A set-0 temperature of -151000 switches the heading to "Default Parameter".
    // 70000, outside 16 bits, reads as a bath volume of 0.
    const Case cases[] = {
        {"protection on without a freezing point", numbers({{4716, 1}}),
         "Badvolumen 0 l\r\n\r\nEinfrierschutz aktiviert\r\n\r\nÜberschwinger"},
        {"freezing point, protection on, no maximum", numbers({{4716, 1}, {5234, -250}}),
         "\r\nEinfrierschutz aktiviert\r\n    Fluid Gefrierpunkt -25 °C\r\nÜberschwinger"},
        {"freezing point, protection off, with maximum", numbers({{5234, 5}, {956, 32767}}),
         "\r\nEinfrierschutz deaktiviert\r\n    (Max. Fluid Gefrierpunkt 3276.7 °C)\r\n\r\nÜberschwinger"},
        {"maximum alone shows nothing", numbers({{956, 5}}), "Badvolumen 0 l\r\n\r\nÜberschwinger"},
        {"set 0 not identified", numbers({{5636, -151000}}),
         "Default Parameter (es wurde keine Identifikation durchgeführt)\r\n    WPTemp           -151 °C\r\n"},
        {"year below 10 with a leading zero", numbers({{4817, 9}, {4818, 12}, {4819, 31}, {4820, 23}, {4821, 59},
                                                       {4822, 59}}),
         "(Identifikation mit Vorversuch)\r\n    Datum            2009-12-31 23:59:59\r\n    WPTemp"},
        {"bath volume 70000 is no 16-bit value", numbers({{5634, 70000}}), "Badvolumen 0 l\r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        // Only the fragment is compared, and a failure prints the whole rendering.
        EXPECT_NE(text.find(c.part), std::string::npos) << c.name << "\n" << text;
    }
}

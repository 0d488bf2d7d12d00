// The safety, pump, heater, temperature controller, current-test and
// analog interface views: whole texts as the unit's documentation
// describes them.

#include "UnitViewTest.h"

#include "core/Veltrano.h"
#include "views/HeaterInformation.h"
#include "views/PumpInformation.h"

#include <climits>
#include <string>

using veltrano_test::lines;
using veltrano_test::MachineValues;
using veltrano_test::UnitViewTest;

namespace {

// View numbers passed to render; each section below renders one of them.
constexpr int32_t kSafety = 4;
constexpr int32_t kPump = 5;
constexpr int32_t kTemperatureController = 7;
constexpr int32_t kHeater = 15;
constexpr int32_t kCurrentTest = 16;
constexpr int32_t kAnalogInterface = 27;

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// The part of text from the first line that begins with from up to, not
// including, the first line after it that begins with to (or the end).
std::string section(const std::string &text, const std::string &from, const std::string &to = {})
{
    const std::size_t begin = text.find(from);
    // A missing start returns a marker text instead of a substring, so the failing comparison
    // shows which start was not found.
    if (begin == std::string::npos)
        return "(no " + from + ")";
    // The end is searched only after the start text; an empty to, or one never found, takes the
    // rest of the text. Both are found as plain substrings, so either may lie inside a line.
    const std::size_t end = to.empty() ? std::string::npos : text.find(to, begin + from.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

} // namespace

// Safety -----------------------------------------------------------------------------

namespace {

// Mode text for a temperature range whose mode is 0, which both ranges show when nothing is
// stored.
const std::string kAlwaysActive = "Überwachung der Temperatur min/max Alarmgrenze ist immer aktiv";

} // namespace

TEST_F(UnitViewTest, SafetyWithoutItsAddresses)
{
    // With nothing stored: limits of 0 °C, overpressure mode 0 with both 6000 mbar defaults, and
    // process safety off. There is no over-temperature part, and the text ends in two empty lines.
    EXPECT_EQ(render(kSafety, {}), lines({
                                       "Temperatur Bereich",
                                       "    Interne Temperatur",
                                       "        Min 0 °C",
                                       "        Max 0 °C",
                                       "        Modus " + kAlwaysActive,
                                       "    Externe Temperatur",
                                       "        Min 0 °C",
                                       "        Max 0 °C",
                                       "        Modus " + kAlwaysActive,
                                       "Max. Temperatur Differenz",
                                       "    Intern/Extern (DeltaT)",
                                       "        0 K",
                                       "    Intern/OT",
                                       "        0 K",
                                       "",
                                       "Überdruck Sicherheit",
                                       "Modus (0): Überdruck Überwachung ist nicht aktiv",
                                       "        Warnung:  Default Einstellung 6000 mbar",
                                       "        Alarm:    Default Einstellung 6000 mbar",
                                       "",
                                       "Prozesssicherheit nicht aktiv (Stop bei ÜT-Event)",
                                       "",
                                       "",
                                   }));
}

TEST_F(UnitViewTest, SafetyWithEveryValue)
{
    // Temperatures and differences are stored in thousandths: -40000 prints -40 °C, -12500 prints
    // -12.5 °C and 1500 prints 1.5 K. Mode 1 on 4906 picks the longer text for the internal range,
    // while 5 on 4907 has no text and leaves Modus with nothing after it.
    const MachineValues values{
        {4864, "-40000"}, {4868, "200000"}, {4906, "1"}, {4872, "-12500"}, {4876, "85000"}, {4907, "5"},
        {4900, "1500"},   {4896, "25000"},  {4984, "3"}, {4980, "4500"},   {4982, "7000"},  {4895, "1"},
        {4856, "1500"},
        // Unit channels 11, 0, 0 and their limits.
        {7741, "11"}, {7880, "1"}, {4880, "120000"}, {4884, "0"}, {4888, "-1"},
        // SKM module 3 alone, its channel 1 the expansion vessel's sensor.
        {8886, "9"}, {8887, "16"}, {4920, "90000"}, {4924, "95500"},
        // SSM module 2 with channel 3 alone.
        {1564, "5"},
        {373, "2"}, {380, "95000"},
        // Shown nowhere.
        {4860, "1"}, {4892, "2"}, {4908, "3"}, {4912, "4"}, {4919, "5"}, {4894, "6"}, {4905, "7"}, {4914, "8"},
    };
    // The overpressure lines lose one blank once a value replaces the default text. Unset unit and
    // SKM channels print (255) nicht verwendet, while unset SSM channels print (0) R150. The SSM2
    // limits repeat the unit channels' 120, 0 and -0.001 °C. With a usage-16 channel, 373 = 2
    // gives the text that the vessel is inside the unit, and 380 = 95000 adds a vessel limit of 95
    // °C.
    EXPECT_EQ(render(kSafety, values),
              lines({
                  "Temperatur Bereich",
                  "    Interne Temperatur",
                  "        Min -40 °C",
                  "        Max 200 °C",
                  "        Modus Überwachung der Temperatur min/max Alarmgrenze ist erst aktiv, wenn die Temperatur "
                  "während der Temperierung das Band zwischen min/max Grenze einmalig betreten hat.",
                  "    Externe Temperatur",
                  "        Min -12.5 °C",
                  "        Max 85 °C",
                  "        Modus ",
                  "Max. Temperatur Differenz",
                  "    Intern/Extern (DeltaT)",
                  "        1.5 K",
                  "    Intern/OT",
                  "        25 K",
                  "",
                  "Überdruck Sicherheit",
                  "Modus (3): Überdruck Überwachung mit Warnung und Alarm Grenze ist aktiv",
                  "        Warnung: 4500 mbar",
                  "        Alarm:   7000 mbar",
                  "",
                  "Prozesssicherheit aktiv",
                  "    Wenn das Gerät einen Übertemperatursensor in der Pumpenkammer hat, gilt",
                  "    für Prozesssicherheit Temperaturdifferenz (ÜT - TI)",
                  "        1.5 K (einstellbar, default 5K)",
                  "    ansonsten 1.5K bzw. 4.75K bei Kryostelen.",
                  "",
                  "Übertemperatur",
                  "    OT",
                  "        Channel 1",
                  "            (11) RF9.0: Übertemperatur in Heizkammer 1",
                  "            Limit Temperatur: 120 °C",
                  "        Channel 2",
                  "            (255) nicht verwendet",
                  "            Limit Temperatur: 0 °C",
                  "        Channel 3",
                  "            (255) nicht verwendet",
                  "            Limit Temperatur: -0.001 °C",
                  "",
                  "    SKM3",
                  "        Channel 1",
                  "            (16) RF7: Pt1000 Fühler Übertemperatur Ausdehnungsgefäß",
                  "            Limit Temperatur: 90 °C",
                  "        Channel 2",
                  "            (255) nicht verwendet",
                  "            Limit Temperatur: 95.5 °C",
                  "    SSM2",
                  "        Channel 1",
                  "            (0) R150",
                  "            Limit Temperatur: 120 °C",
                  "        Channel 2",
                  "            (0) R150",
                  "            Limit Temperatur: 0 °C",
                  "        Channel 3",
                  "            (5) nicht mehr verwenden - Fühler Verdampferende (RF2)",
                  "            Limit Temperatur: -0.001 °C",
                  "",
                  "    Das Gerät hat ein innenliegendes",
                  "    Expansionsgefäß und deshalb sind höheren",
                  "    Temperaturen im Expansionsgefäß zulässig.",
                  "",
                  "    Max. Expansionsgefäß Übertemperatur",
                  "        95 °C",
              }));
}

TEST_F(UnitViewTest, SafetyConditions)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string from, to; // the part of the text compared
        std::string expected;
    };
    // With 4895 on and 4856 unset, the difference shows the 5 K default. A warning value alone
    // prints beside the default alarm, even with overpressure mode 0. 256 and -256 both have a
    // zero low byte, and with them the over-temperature part is left out entirely.
    const Case cases[] = {
        {"process safety on with the default difference", {{4895, "1"}}, "        5 K", "    ansonsten",
         "        5 K (einstellbar, default 5K)\r\n"},
        {"a warning limit alone", {{4980, "4500"}}, "        Warnung", "\r\n\r\n",
         "        Warnung: 4500 mbar\r\n        Alarm:    Default Einstellung 6000 mbar"},
        {"usages beyond 8 bits count as not used", {{7741, "256"}, {8653, "-256"}}, "Prozesssicherheit nicht", "",
         lines({"Prozesssicherheit nicht aktiv (Stop bei ÜT-Event)", "", ""})},
        {"SKM module 1 with a usage 16 on channel 2 adds the expansion-vessel text", {{8654, "16"}, {373, "1"}},
         "    SKM1", "",
         lines({"    SKM1", "        Channel 1", "            (255) nicht verwendet", "            Limit Temperatur: 0 °C",
                "        Channel 2", "            (16) RF7: Pt1000 Fühler Übertemperatur Ausdehnungsgefäß",
                "            Limit Temperatur: 0 °C", "", "    Das Gerät hat kein innenliegendes",
                "    Expansionsgefäß und deshalb sind keine höheren", "    Temperaturen im Expansionsgefäß zulässig."})},
        {"SSM module 5 channel 1 alone; no usage 16, no expansion-vessel text", {{1578, "4"}, {373, "2"}}, "    SSM5", "",
         lines({"    SSM5", "        Channel 1", "            (4) Pt100 Fühler Rücklauf (RF1.1)",
                "            Limit Temperatur: 0 °C", "        Channel 2", "            (0) R150",
                "            Limit Temperatur: 0 °C", "        Channel 3", "            (0) R150",
                "            Limit Temperatur: 0 °C"})},
        {"a usage 16 on a unit channel, the setting without a name", {{7743, "16"}, {373, "9"}}, "        Channel 3", "",
         lines({"        Channel 3", "            (16) RF7: Pt1000 Fühler Übertemperatur Ausdehnungsgefäß",
                "            Limit Temperatur: 0 °C", "", "", "    "})},
        {"the expansion-vessel limit alone", {{380, "-500"}}, "Prozesssicherheit nicht", "",
         lines({"Prozesssicherheit nicht aktiv (Stop bei ÜT-Event)", "", "", "",
                "    Max. Expansionsgefäß Übertemperatur", "        -0.5 °C"})},
    };
    for (const Case &c : cases) {
        // All cases share one comparison, so the trace names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(section(render(kSafety, c.values), c.from, c.to), c.expected);
    }
}

// Pump ------------------------------------------------------------------------------------

namespace {

// Left-pads text to width characters so gain values line up at the right.
std::string right(const std::string &text, std::size_t width)
{
    return blanks(width - text.size()) + text;
}

// The three lines of a controller group.
std::string controller(const char *kp, const char *ki, const char *kd, const std::string &unit)
{
    // Each value is right-aligned in 22 columns; Kp carries the unit, Ki the unit per second and
    // Kd the unit times seconds.
    return lines({"        Kp " + right(kp, 22) + " " + unit, "        Ki " + right(ki, 22) + " " + unit + "/s",
                  "        Kd " + right(kd, 22) + " " + unit + "·s"});
}

} // namespace

TEST_F(UnitViewTest, PumpWithoutItsAddresses)
{
    // bVpcActive is static and survives a load, so each pump test clears it first. Otherwise an
    // earlier bSetVPCState call would add a VPC note to the Regelung line.
    PumpInformation::bVpcActive = false;
    // With nothing stored, the pump pressure group has no gain lines and the flow group prints
    // zero gains. Both VPC groups fall back to fixed default gains with a note.
    std::string expected = lines({
        "Min Drehzahl                0 U/min",
        "Max Drehzahl                0 U/min",
        "Pumpentyp                   (0) Keine Regelung der Pumpe",
        "Min Pumpendruck             0 mbar",
        "Max Pumpendruck             0 mbar(default 6000mbar)",
        "",
        "Regelung                    (0) Drehzahlregelung",
        "Sollwert (Drehzahl)         0 U/min",
        "Sollwert (Druck)            0 mbar",
        "Sollwert (Durchfluss)       0 l/min",
        "",
        "Pumpen - Regelparameter",
        "    Drehzahl",
        "        Ks (SF466)           0",
        "        Kp (SF460)           0",
        "        Ki (SF462)           0",
        "        Kd (SF464)           0",
        "    Druck",
        "    Durchfluss",
    });
    expected += controller("0.00", "0.00", "0.00", "1/min/(l/min)");
    expected += lines({"Regelparameter (VPC)", "    Druck", "        Default Werte werden verwendet"});
    expected += controller("151.52", "56.82", "37.88", "‰/bar");
    expected += lines({"    Durchfluss", "        Default Werte werden verwendet"});
    expected += controller("6.500", "0.800", "0.000", "‰/(l/min)");
    // Without a first ramp entry the ramp reads as absent, and the service-function lines show
    // their base values 3430 and 6270.
    expected += lines({
        "",
        "ohne Drehzahl-Rampe",
        "",
        "Entlüften (Zeit)                 0 s",
        "Pumpe Trocken Alarm (Zeit)       0 s",
        "",
        "Probelauf Abgleich Offset (KX-E) ",
        "(low)                            0",
        "(Wert für ServiceFunktion 280)   3430",
        "(high)                           0",
        "(Wert für ServiceFunktion 282)   6270",
    });
    // An empty map means every address reads as unset.
    EXPECT_EQ(render(kPump, {}), expected);
}

TEST_F(UnitViewTest, PumpWithEveryValue)
{
    PumpInformation::bVpcActive = false;
    // 155 is the flow setpoint in tenths and prints as 15.5 l/min. The speed gains print as stored
    // and right-aligned: Ks -5, Kp 120, Ki 300, Kd 7.
    const MachineValues values{
        {448, "1500"}, {450, "3300"}, {466, "1"}, {5011, "2"}, {5016, "30"}, {474, "6000"}, {5012, "2500"},
        {5014, "3000"}, {464, "500"}, {452, "60"}, {5384, "155"}, {6002, "-20"}, {6004, "15"}, {460, "-5"},
        {456, "120"}, {454, "300"}, {458, "7"},
        // Ramp: two entries set, the third not.
        {848, "215"}, {850, "2800"}, {852, "-100"}, {854, "0"},
        // Nominal speed 4900.
        {468, "0"}, {128, "50400"},
        // Pump pressure: the speed controller's gains, Ks 1 scaled by 4900.
        {5006, "1000"},
        // Pump flow: gains of its own, Ks 2 scaled by 4900.
        {10292, "0.5"}, {10296, "0.25"}, {10300, "2"}, {5026, "2000"},
        // VPC pressure: replacement gains, Ks 2.
        {5530, "400"}, {5532, "150"}, {5534, "10"}, {5536, "2000"},
        // VPC flow: gains of its own, Ks 50.
        {10316, "1.5"}, {10320, "0.01"}, {10324, "0"}, {5392, "50"},
    };
    std::string expected = lines({
        "Min Drehzahl                1500 U/min",
        "Max Drehzahl                3300 U/min",
        "Pumpentyp                   (1) Drehzahlregelung über Analogausgang 0...10 V, Drehzahl wird gemessen",
        "Min Pumpendruck             500 mbar",
        "Max Pumpendruck             6000 mbar(default 6000mbar)",
        "",
        "Regelung                    (2) Volumenstromregelung",
        "Sollwert (Drehzahl)         2500 U/min",
        "Sollwert (Druck)            3000 mbar",
        "Sollwert (Durchfluss)       15.5 l/min",
        "",
        "Pumpen - Regelparameter",
        "    Drehzahl",
        "        Ks (SF466)          -5",
        "        Kp (SF460)         120",
        "        Ki (SF462)         300",
        "        Kd (SF464)           7",
        "    Druck",
    });
    // The pressure Kp and Ki are the speed gains times 4.9, that is Ks 1 times 4900 / 1000: 120
    // gives 588.0 and 300 gives 1470.0.
    expected += controller("588.0", "1470.0", "343.0", "1/min/bar");
    expected += lines({"    Durchfluss"});
    expected += controller("122.50", "612.50", "49.00", "1/min/(l/min)");
    expected += lines({"Regelparameter (VPC)", "    Druck"});
    // The VPC pressure gains 400 and 150 print halved as 200.00 and 75.00, matching the Ks of 2
    // from 5536.
    expected += controller("200.00", "75.00", "50.00", "‰/bar");
    expected += lines({"    Durchfluss"});
    expected += controller("30.000", "2.000", "0.000", "‰/(l/min)");
    // Ramp temperatures are in tenths: 215 gives 21.500 °C and -100 gives -10.000 °C. The entry
    // with speed 0 still prints, but the unset third entry does not. Each service value is its
    // base plus the stored offset: 3430 - 20 = 3410 and 6270 + 15 = 6285.
    expected += lines({
        "",
        "Drehzahl-Rampe",
        "    TI   21.500 °C            nMax 2800 U/min",
        "    TI   -10.000 °C            nMax 0 U/min",
        "",
        "Entlüften (Zeit)                 30 s",
        "Pumpe Trocken Alarm (Zeit)       60 s",
        "",
        "Probelauf Abgleich Offset (KX-E) ",
        "(low)                            -20",
        "(Wert für ServiceFunktion 280)   3410",
        "(high)                           15",
        "(Wert für ServiceFunktion 282)   6285",
    });
    // The whole text is compared, so any change in spacing or order fails here.
    EXPECT_EQ(render(kPump, values), expected);
}

TEST_F(UnitViewTest, PumpNominalSpeedAndScales)
{
    struct Case {
        const char *what;
        MachineValues values;
        float flowKs, pressureKs;
    };
    // Flow scales are written as a numerator over the nominal speed each case expects. Device type
    // 50405 with speeds 1500 to 3300 gives 40000 / 4900. With a lower limit of 1400 there is no
    // nominal speed and the flow scale falls back to 4. Codes 4000 and 1000 give 80000 / 4000 = 20
    // and 60000 / 1000 = 60. Byte 1088 turns code 6400's 60000 / 7200 into 60000 / 6400 = 9.375.
    const Case cases[] = {
        {"code 0 on a matching unit", {{128, "50405"}, {448, "1500"}, {450, "3300"}}, 40000.0f / 4900, 0},
        {"code 0 on another speed range", {{128, "50400"}, {448, "1400"}, {450, "3300"}}, 4, 0},
        {"code 1 on device type 52401", {{468, "1"}, {128, "52401"}}, 40000.0f / 3830, 0},
        {"code 1 on device type 50", {{468, "1"}, {128, "50"}}, 4, 0},
        {"code 1, highest speed 3200", {{468, "1"}, {128, "7000"}, {450, "3200"}, {5006, "1000"}}, 40000.0f / 3830,
         10000.0f / 3830},
        {"code 1, highest speed 3600", {{468, "1"}, {128, "7000"}, {450, "3600"}}, 40000.0f / 5373, 0},
        {"code 2", {{468, "2"}}, 40000.0f / 3830, 0},
        {"code 6400, byte 0", {{468, "6400"}}, 60000.0f / 7200, 0},
        {"code 6400, byte 1", {{468, "6400"}, {1088, "1"}}, 9.375f, 0},
        {"code 4000", {{468, "4000"}}, 20, 0},
        {"code 3700", {{468, "3700"}}, 80000.0f / 3700, 0},
        {"code 1000", {{468, "1000"}}, 60, 0},
        {"flow value without a nominal speed", {{5026, "1500"}}, 1.5f, 0},
        {"pressure scale from its second address", {{462, "2500"}}, 4, 2.5f},
        {"first pressure address wins", {{5006, "-500"}, {462, "2500"}}, 4, -0.5f},
    };
    // Without a nominal speed the pressure scale is the stored value in thousandths: 2500 gives
    // 2.5, and 5006 wins over 462 even at -500. With nominal speed 3830, the 1000 on 5006 becomes
    // 10000 / 3830.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // load alone fills the static scales; no text is rendered for these checks.
        load(c.values);
        EXPECT_FLOAT_EQ(PumpInformation::fSettingPumpFlowKs, c.flowKs);
        EXPECT_FLOAT_EQ(PumpInformation::fSettingPumpPressureKs, c.pressureKs);
    }
}

TEST_F(UnitViewTest, PumpRampAndPressureGroup)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string from, to;
        std::string expected;
    };
    // A ramp shows only when its first entry is set, and an entry holding only a speed counts as
    // set. 10280 set makes the pressure group print gains even though all speed gains are 0 here.
    const Case cases[] = {
        {"first ramp entry not set hides the others", {{852, "400"}, {854, "2500"}}, "ohne", "Entl",
         lines({"ohne Drehzahl-Rampe", ""})},
        {"an entry with speed alone is set", {{850, "1000"}}, "Drehzahl-Rampe", "Entl",
         lines({"Drehzahl-Rampe", "    TI   0.000 °C            nMax 1000 U/min", ""})},
        {"pressure group shown with its own gains", {{10280, "1"}, {5006, "2000"}}, "    Druck", "    Durchfluss",
         "    Druck\r\n" + controller("500.0", "0.0", "0.0", "1/min/bar")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares only its section, from its from text up to its to text.
        EXPECT_EQ(section(render(kPump, c.values), c.from, c.to), c.expected);
    }
}

TEST_F(UnitViewTest, PumpTextFollowsTheVpcState)
{
    // The phrase's colon sits at index 24 (9 characters, CRLF, then 14), so a length of 24 stops
    // just before it and 25 takes it in.
    const std::string withSerial = "Device: X\r\nVPC serial no: 1234\r\n";
    struct Case {
        const char *what;
        const char *text;
        uint32_t length;
        const char *mode;
        bool result;
        std::string line;
    };
    const std::string regelung = "Regelung                    ";
    // Each step keeps the flag of the one before unless it changes it.
    const Case steps[] = {
        {"no device information yet", nullptr, 0, "1", false, regelung + "(1) Druckregelung"},
        {"the phrase, speed control", withSerial.c_str(), static_cast<uint32_t>(withSerial.size()), "0", true,
         regelung + "(0) Drehzahlregelung (Druckregelung per VPC)"},
        {"pressure control", nullptr, 0, "1", true, regelung + "(1) Druckregelung (Druckregelung per VPC)"},
        {"flow control", nullptr, 0, "2", true, regelung + "(2) Volumenstromregelung (Volumenstromregelung per VPC)"},
        {"another mode", nullptr, 0, "3", true, regelung + "(3) Volumenstromregelung mit Druckbegrenzung"},
        {"an empty text keeps the flag", withSerial.c_str(), 0, "1", false,
         regelung + "(1) Druckregelung (Druckregelung per VPC)"},
        {"cut just before the colon", withSerial.c_str(), 24, "1", false, regelung + "(1) Druckregelung"},
        {"cut just after the colon", withSerial.c_str(), 25, "2", true,
         regelung + "(2) Volumenstromregelung (Volumenstromregelung per VPC)"},
        {"other case", "vpc Serial No: 1", 16, "1", false, regelung + "(1) Druckregelung"},
    };
    // A found phrase sets the flag, and a non-empty text without it clears the flag, so the colon
    // and the exact case both matter. A length of 0 returns false but leaves the flag. With the
    // flag on, modes 0 and 1 add the pressure note, mode 2 adds the flow note and mode 3 adds
    // none.
    PumpInformation::bVpcActive = false;
    for (const Case &c : steps) {
        SCOPED_TRACE(c.what);
        if (c.text) {
            // Only steps with a text call bSetVPCState; the others just render again with a new
            // mode.
            EXPECT_EQ(Veltrano::bSetVPCState(c.text, c.length), c.result);
        }
        // Every step loads anew: the flag survives the load.
        const std::string text = render(kPump, {{5011, c.mode}});
        // Only the Regelung line is compared, from its label up to the setpoint lines.
        EXPECT_EQ(section(text, regelung, "Sollwert"), c.line + "\r\n");
    }
}

// Heater ---------------------------------------------------------------------------------------

namespace {

// Blank runs that indent the computed-watt lines under the heater and compressor labels.
const std::string kB30 = blanks(30);
const std::string kB36 = blanks(36);

} // namespace

TEST_F(UnitViewTest, HeaterPowerCalculations)
{
    struct Case {
        int32_t power;
        uint16_t perMille;
        int32_t sold, reduced;
    };
    // Sold power is power × perMille / 1000, truncated toward zero and capped at the power, so
    // 1200 ‰ of 6000 gives 6000. Reduced power is power × (1000 − perMille) / 1000, and 0, 1000
    // and 1200 ‰ all give the full power. For INT32_MIN at 999 ‰ the product is about 2.1e12,
    // beyond 32 bits, and -2145336164 is that product divided by 1000.
    const Case cases[] = {
        {6000, 500, 3000, 3000}, {6000, 1200, 6000, 6000}, {100, 333, 33, 66},  {6000, 0, 0, 6000},
        {6000, 250, 1500, 4500}, {6000, 1000, 6000, 6000}, {0, 500, 0, 0},      {7, 500, 3, 3},
        // Whole results stay whole: the float steps made these one lower.
        {1000, 1, 1, 999},       {1000, 999, 999, 1},      {100, 7, 0, 99},     {300, 10, 3, 297},
        {-3000, 999, -2997, -3}, {INT32_MAX, 1000, INT32_MAX, INT32_MAX},   {INT32_MIN, 999, -2145336164, -2147483},
    };
    for (const Case &c : cases) {
        // The power and per-mille values go into the message because the cases are not named.
        EXPECT_EQ(HeaterInformation::i32CalculateSoldPower(c.power, c.perMille), c.sold) << c.power << " " << c.perMille;
        EXPECT_EQ(HeaterInformation::i32CalculateReducedHeatingPower(c.power, c.perMille), c.reduced)
            << c.power << " " << c.perMille;
    }
}

namespace {

// One SSM1 heater block with every value 0. It holds the maximum, the sold per mille and its
// watts, then the external pair, then middle (the compressor lines) and the outgassing limit.
std::string heaterBlock(int32_t k, const std::string &middle)
{
    return lines({"    Velmora / SSM1 Heizung " + std::to_string(k), "        Max. Leistung                 0 W",
                  "        Verkaufte Leistung            0 ‰", "        " + kB30 + "0 W",
                  "        Max. Leistung (ext.)          0 W", "        Verkaufte Leistung (ext.)     0 ‰",
                  "        " + kB30 + "0 W", ""})
        + middle + lines({"", "        Ausgas Limit                  0 W", ""});
}

// The settings part when nothing is stored: current limit code 0 and both limited powers at 0 ‰.
const std::string kSettingsWithoutValues =
    lines({"", "Einstellungen", "    Strombegrenzung (0) Strombegrenzung nicht definiert", "", "    Heizung 1",
           "        Begrenzte Leistung       0 ‰", "    Heizung 2", "        Begrenzte Leistung       0 ‰"});

} // namespace

TEST_F(UnitViewTest, HeaterWithoutItsAddresses)
{
    // With nothing stored there is no working-copy part, and neither SSM1 heater block carries
    // compressor lines.
    EXPECT_EQ(render(kHeater, {}), lines({"Simfile Parameter"}) + heaterBlock(1, "") + heaterBlock(2, "")
                                       + lines({"    Switchable Power Supply", "        (0) undefined", ""})
                                       + kSettingsWithoutValues);
}

TEST_F(UnitViewTest, HeaterWithEveryValue)
{
    // Compressor lines show the reduced power: 200 ‰ of 6000 W gives 6000 × 800 / 1000 = 4800 W,
    // and 0 ‰ gives the full 6000 W. The 10 A limit of 1000 drops its pair of lines, while the
    // compressor-off 1000 ‰ still prints. 4979 = 6 adds the 208 V line.
    const MachineValues values{
        {384, "6000"}, {388, "100"}, {392, "500"}, {394, "333"}, {396, "2000"}, {400, "-3000"}, {404, "1200"},
        {406, "999"}, {408, "4000"}, {412, "50"},
        // Heater 1's compressor limits: 10 A 1000 (left out), 13 A 0, 16 A 200.
        {416, "1000"}, {420, "0"}, {424, "200"}, {4979, "6"},
        // Heater 1 with the compressor off.
        {338, "250"}, {340, "0"}, {342, "1000"},
        // SSM module 2 heater 1 at the 32-bit limit, module 4 heater 2 alone.
        {1584, "4294967295"}, {1592, "1000"}, {1612, "2000"}, {1618, "500"},
        {428, "1"},
        // The working copy.
        {4928, "5000"}, {4936, "900"}, {4940, "800"}, {4942, "700"}, {4944, "100"}, {4952, "10"}, {4956, "20"},
        {4974, "300"}, {4972, "2"}, {4978, "2"},
    };
    // 4294967295 W sold at 1000 ‰ keeps its value, and -3000 W at 999 ‰ gives -2997 W. SSM2 heater
    // 2 and SSM4 heater 1 print zeros because the other heater of their module is set. The working
    // copy prints stored values without computed watts.
    const std::string expected = lines({
        "Simfile Parameter",
        "    Velmora / SSM1 Heizung 1",
        "        Max. Leistung                 6000 W",
        "        Verkaufte Leistung            500 ‰",
        "        " + kB30 + "3000 W",
        "        Max. Leistung (ext.)          2000 W",
        "        Verkaufte Leistung (ext.)     1200 ‰",
        "        " + kB30 + "2000 W",
        "",
        "        Kompressor Limit-13A (230V)         0 ‰",
        "        " + kB36 + "6000 W",
        "        Kompressor Limit-16A                200 ‰",
        "        " + kB36 + "4800 W",
        "        " + kB36 + "208V: ohne Reduzierung   ",
        "        Kompressor Aus Limit-10A (230V)     250 ‰",
        "        " + kB36 + "4500 W",
        "        Kompressor Aus Limit-13A (230V)     0 ‰",
        "        " + kB36 + "6000 W",
        "        Kompressor Aus Limit-16A            1000 ‰",
        "        " + kB36 + "6000 W",
        "",
        "        Ausgas Limit                  4000 W",
        "",
        "    Velmora / SSM1 Heizung 2",
        "        Max. Leistung                 100 W",
        "        Verkaufte Leistung            333 ‰",
        "        " + kB30 + "33 W",
        "        Max. Leistung (ext.)          -3000 W",
        "        Verkaufte Leistung (ext.)     999 ‰",
        "        " + kB30 + "-2997 W",
        "",
        "",
        "        Ausgas Limit                  50 W",
        "",
        "    SSM2 Heizung 1",
        "        Max. Leistung                 4294967295 W",
        "        Verkaufte Leistung            1000 ‰",
        "        " + kB30 + "4294967295 W",
        "",
        "    SSM2 Heizung 2",
        "        Max. Leistung                 0 W",
        "        Verkaufte Leistung            0 ‰",
        "        " + kB30 + "0 W",
        "",
        "    SSM4 Heizung 1",
        "        Max. Leistung                 0 W",
        "        Verkaufte Leistung            0 ‰",
        "        " + kB30 + "0 W",
        "",
        "    SSM4 Heizung 2",
        "        Max. Leistung                 2000 W",
        "        Verkaufte Leistung            500 ‰",
        "        " + kB30 + "1000 W",
        "",
        "    Switchable Power Supply",
        "        (1) Thermostat kann mit 400 V, 3~N, 50 Hz oder 440 V, 3~N, 60 Hz betrieben werden",
        "",
        "",
        "Kopie von Simfile (Arbeitsparameter)",
        "    Velmora / SSM1 Heizung 1",
        "        Max. Leistung                 5000 W",
        "        Verkaufte Leistung            900 ‰",
        "        Max. Leistung (ext.)          100 W",
        "        Sold Leistung (ext.)          10 ‰",
        "        Kompressor Limit-10A          0 ‰",
        "        Kompressor Limit-13A          0 ‰",
        "        Kompressor Limit-16A          300 ‰",
        "        Ausgas Limit                  20 W",
        "    Velmora / SSM1 Heizung 2",
        "        Max. Leistung                 0 W",
        "        Verkaufte Leistung            0 ‰",
        "        Max. Leistung (ext.)          0 W",
        "        Sold Leistung (ext.)          0 ‰",
        "        Ausgas Limit                  0 W",
        "    Switchable Power Supply",
        "        (2) Thermostat kann mit 400 V, 3~N, 50 Hz oder 460 V, 3~N, 60 Hz betrieben werden",
        "",
        "",
        "Einstellungen",
        "    Strombegrenzung (2) Strombegrenzung 13A",
        "",
        "    Heizung 1",
        "        Begrenzte Leistung       800 ‰",
        "    Heizung 2",
        "        Begrenzte Leistung       700 ‰",
    });
    // The whole text is compared, covering both the Simfile part and the working copy.
    EXPECT_EQ(render(kHeater, values), expected);
}

TEST_F(UnitViewTest, HeaterConditions)
{
    // The start of the working-copy part when its values are 0, shared by the two cases that only
    // switch that part on.
    const std::string copyOfZeros =
        "\r\n" + lines({"", "Kopie von Simfile (Arbeitsparameter)"}) + "    Velmora / SSM1 Heizung 1\r\n";
    struct Case {
        const char *what;
        MachineValues values;
        std::string from, to;
        std::string expected;
    };
    // A 1000 ‰ compressor limit drops its lines, so with 10 A and 13 A at 1000 only the 16 A pair
    // remains, and 0 ‰ of 500 W gives 500 W. The copy appears for 4973 or 4979, but not for 4927
    // or 4980 next to them. 3000000000 at 500 ‰ gives 1500000000 W, and 4294967295 at 999 ‰ gives
    // 4290672327 W. An SSM module whose heater powers are both 0 is left out whatever its sold
    // value.
    const Case cases[] = {
        {"a 208 V choice without compressor limits writes no line", {{4979, "6"}}, "    Velmora / SSM1 Heizung 1",
         "    Velmora / SSM1 Heizung 2", heaterBlock(1, "")},
        {"heater 2's 10 A limit alone", {{418, "400"}}, "    Velmora / SSM1 Heizung 2", "    Switchable",
         heaterBlock(2, lines({"        Kompressor Limit-10A (230V)         400 ‰", "        " + kB36 + "0 W",
                               "        Kompressor Limit-13A (230V)         0 ‰", "        " + kB36 + "0 W",
                               "        Kompressor Limit-16A                0 ‰", "        " + kB36 + "0 W"}))},
        {"both limits 1000 leave the 16 A pair", {{388, "500"}, {418, "1000"}, {422, "1000"}}, "        Kompressor",
         "        Ausgas", lines({"        Kompressor Limit-16A                0 ‰", "        " + kB36 + "500 W", ""})},
        {"the compressor-off block is heater 1's only", {{342, "100"}, {384, "1000"}}, "        Kompressor", "\r\n\r\n",
         lines({"        Kompressor Aus Limit-10A (230V)     0 ‰", "        " + kB36 + "1000 W",
                "        Kompressor Aus Limit-13A (230V)     0 ‰", "        " + kB36 + "1000 W",
                "        Kompressor Aus Limit-16A            100 ‰"})
             + "        " + kB36 + "900 W"},
        {"the unshown byte alone brings the copy", {{4973, "1"}}, "\r\n\r\nKopie", "        Max", copyOfZeros},
        {"the choice byte alone brings the copy", {{4979, "6"}}, "\r\n\r\nKopie", "        Max", copyOfZeros},
        {"no copy without a value", {{4980, "1"}, {4927, "1"}}, "    Switchable", "",
         lines({"    Switchable Power Supply", "        (0) undefined", ""}) + kSettingsWithoutValues},
        {"a heater maximum beyond the signed range is sold as an unsigned number",
         {{384, "3000000000"}, {392, "500"}}, "        Verkaufte Leistung            500", "        Max. Leistung (ext.)",
         lines({"        Verkaufte Leistung            500 ‰", "        " + kB30 + "1500000000 W"})},
        {"a module heater's too", {{1596, "4294967295"}, {1604, "999"}}, "    SSM3 Heizung 1", "    SSM3 Heizung 2",
         lines({"    SSM3 Heizung 1", "        Max. Leistung                 4294967295 W",
                "        Verkaufte Leistung            999 ‰", "        " + kB30 + "4290672327 W", ""})},
        {"an SSM module with both powers 0 is left out", {{1596, "0"}, {1604, "900"}}, "    Velmora / SSM1 Heizung 2",
         "    Switchable", heaterBlock(2, "")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = render(kHeater, c.values);
        // Each case compares only its section, from its from text up to its to text.
        EXPECT_EQ(section(text, c.from, c.to), c.expected);
    }
}

// Temperature controller ------------------------------------------------------------------------------

TEST_F(UnitViewTest, TemperatureControllerWithoutItsAddresses)
{
    // With nothing stored every code is 0, and the expert gains and times print as 0.
    EXPECT_EQ(render(kTemperatureController, {}),
              lines({
                  "Modus   (0) Temperierung mit Regelung der Thermostat-Temperatur",
                  "Source  (0) Expertenmodus aktiv",
                  "StdPID  (0) Es wird der Quelmar PID-Regler verwendet",
                  "DeltaT Begrenzer  0 K",
                  "    DeltaT Begrenzer aktiv (nur bei Temperiermodus Prozess)",
                  "",
                  "Experten Parameter",
                  "    Kp Int.  0",
                  "    Tn Int.  0 s",
                  "    Tv Int.  0 s",
                  "    Kp MExt. 0",
                  "    Tn MExt. 0 s",
                  "    Tv MExt. 0 s",
                  "    Kp PExt. 0",
                  "    Tn PExt. 0 s",
                  "    Tv PExt. 0 s",
              }));
}

TEST_F(UnitViewTest, TemperatureControllerWithEveryValue)
{
    // Times are stored in tenths of a second: 1234 gives 123.4 s, -50 gives -5 s and 600 gives 60
    // s. 12345678 tenths is 1234567.8 s, printed with six significant digits as 1.23457e+06. The
    // gains print as stored, and 1500 on 5444 gives 1.5 K.
    const MachineValues values{
        {5440, "1"},     {5442, "1"},        {5443, "2"},  {5444, "1500"}, {5484, "1"},   {5448, "2.5"},
        {5452, "1234"},  {5456, "12345678"}, {5460, "0.1"}, {5464, "-50"}, {5468, "7.5"}, {5472, "3"},
        {5476, "600"},   {5480, "0"},
    };
    // Source code 1 comes with the note that the expert parameters are not used.
    EXPECT_EQ(render(kTemperatureController, values),
              lines({
                  "Modus   (1) Temperierung mit Regelung der Applikations-Temperatur",
                  "Source  (1) Automatikmodus aktiv",
                  "StdPID  (1) ",
                  "DeltaT Begrenzer  1.5 K",
                  "    DeltaT Begrenzer aktiv (Temperiermodus Prozess oder Intern)",
                  "",
                  "Experten Parameter",
                  "    ...werden nicht verwendet (Automatik Parameter sind aktiv)",
                  "    Kp Int.  2.5",
                  "    Tn Int.  123.4 s",
                  "    Tv Int.  1.23457e+06 s",
                  "    Kp MExt. 0.1",
                  "    Tn MExt. -5 s",
                  "    Tv MExt. 0.75 s",
                  "    Kp PExt. 3",
                  "    Tn PExt. 60 s",
                  "    Tv PExt. 0 s",
              }));
    // 5443 = 1 alone gives StdPID (1) with the text for the classic controller.
    const std::string text = render(kTemperatureController, {{5443, "1"}});
    EXPECT_EQ(section(text, "StdPID", "DeltaT"), "StdPID  (1) Es wird der klassische PID-Regler verwendet\r\n");
}

// Current test ------------------------------------------------------------------------------------------

TEST_F(UnitViewTest, CurrentTestTexts)
{
    // With nothing stored the measurement source reads as not fixed and every current prints 0 A.
    EXPECT_EQ(render(kCurrentTest, {}), lines({
                                            "Stromtest-Messung",
                                            "    Nicht festgelegt (wird aus anderen Simfile Daten",
                                            "    abgeleitet)",
                                            "",
                                            "Maximaler Messbereich       0 A",
                                            "(max) Stillstand            0 A",
                                            "(max) Pumpe nur Umwälzen    0 A",
                                            "(min) Heizung1              0 A",
                                            "(min) Heizung2              0 A",
                                            "(min) 230V --> 400V         0 A",
                                            "(max) NTR Test              0 A",
                                            "(max) Opto Test             0 A",
                                            "",
                                        }));
    // Currents are 16-bit values in hundredths of an ampere: 65535 gives 655.35 A, -1 is taken as
    // 65535, and 70000 beyond 16 bits prints 0 A. 3 on 336 selects the measurement over the ZRT
    // board.
    const MachineValues values{{320, "65535"}, {322, "5"},     {324, "1550"}, {326, "300"}, {328, "1"},
                               {330, "-1"},    {332, "70000"}, {334, "1234"}, {336, "3"}};
    EXPECT_EQ(render(kCurrentTest, values), lines({
                                                 "Stromtest-Messung",
                                                 "    Stromtest über ZRT-Platine",
                                                 "",
                                                 "Maximaler Messbereich       655.35 A",
                                                 "(max) Stillstand            15.5 A",
                                                 "(max) Pumpe nur Umwälzen    3 A",
                                                 "(min) Heizung1              0.01 A",
                                                 "(min) Heizung2              655.35 A",
                                                 "(min) 230V --> 400V         0.05 A",
                                                 "(max) NTR Test              0 A",
                                                 "(max) Opto Test             12.34 A",
                                                 "",
                                             }));
    // A source code without a text leaves an indented blank line.
    EXPECT_EQ(section(render(kCurrentTest, {{336, "200"}}), "Stromtest", "Maximaler"),
              lines({"Stromtest-Messung", "    ", ""}));
}

// Analog interface --------------------------------------------------------------------------------------

namespace {

// A cell: its text with the given blanks before and after.
std::string cell(std::size_t before, const std::string &text, std::size_t after)
{
    // Every cell built here is 30 characters wide, with the smaller half of the padding before the
    // text. So 0 gets 14 and 15 blanks, a four-digit number 13 and 13, and a six-character one 12
    // and 12.
    return blanks(before) + text + blanks(after);
}

std::string tableRow(const std::string &left, const std::string &right)
{
    // Two cells separated by a bar, indented by eight blanks.
    return "        " + left + " | " + right;
}

const std::string kZero = cell(14, "0", 15);
const std::string kZeroRow = tableRow(kZero, kZero);
const std::string kAdValue = cell(5, "Referenz (AD-Value)", 6);
const std::string kCurrentHeader = tableRow(cell(10, "Strom [mA]", 10), cell(3, "Physikalischer Wert [?]", 4));

// A four-digit number: 13 blanks on each side; a five-character one 12
// before and 13 after.
std::string four(const std::string &number)
{
    return cell(13, number, 13);
}

std::string five(const std::string &number)
{
    return cell(12, number, 13);
}

std::string output(int32_t n, const std::string &usage, const std::string &manual, const std::string &rows)
{
    // An AIF Out block: usage line, an optional manual line, then the calibration header and the
    // rows passed in.
    return lines({"AIF Out " + std::to_string(n), usage}) + manual
        + lines({"    Abgleichwerte", tableRow(kAdValue, cell(5, "Messwert (AD-Value)", 6))}) + rows;
}

std::string additional(int32_t k, const std::string &usage, const std::string &filter, const std::string &rows)
{
    // An additional 0…10 V input block whose calibration is headed in millivolts.
    return lines({"Additional Analog In" + std::to_string(k) + " (0...10V)", usage,
                  "    Filter Zeitkonstante " + filter + " s", "    Abgleichwerte",
                  tableRow(cell(8, "Referenz (mV)", 9), cell(8, "Messwert (mV)", 9))})
        + rows;
}

} // namespace

TEST_F(UnitViewTest, AnalogInterfaceWithoutItsAddresses)
{
    // The current range always shows two rows, and each output repeats the same calibration and
    // range layout.
    const std::string ranges = lines({"    Messbereich", kCurrentHeader, kZeroRow, kZeroRow, ""});
    const std::string outputRows = lines({kZeroRow, kZeroRow}) + ranges;
    std::string expected = lines({
        "AIF In",
        "    (0) Analogeingang wird ignoriert",
        "    Analog Eingang als Strom (4...20mA)",
        "    Fehlerverhalten      0x0",
        "    Filter Zeitkonstante 0 s",
        "    Abgleichwerte",
        tableRow(kAdValue, "Messwert (0 ^= 0mA, 65535 ^= 25mA)"),
        kZeroRow,
        kZeroRow,
    });
    expected += ranges;
    expected += output(1, "    (0) Keine Ausgabe", "", outputRows);
    expected += output(2, "    (0) Keine Ausgabe", "", outputRows);
    // Only output 3 has the manual output line and ends with an extra empty line.
    expected += output(3, "    (0) Keine Ausgabe", "    Manual Analog Output (0...1000 ‰) 0\r\n", outputRows + "\r\n");
    // The voltage range fixes its references at 0 and 10000 mV; only the physical values come from
    // storage.
    const std::string voltageRows =
        lines({kZeroRow, kZeroRow, "    Messbereich",
               tableRow(cell(8, "Spannung [mV]", 9), cell(3, "Physikalischer Wert [?]", 4)), tableRow(kZero, kZero),
               tableRow(cell(12, "10000", 13), kZero), ""});
    expected += additional(1, "    (0) Analogeingang wird ignoriert", "0", voltageRows);
    expected += additional(2, "    (0) Analogeingang wird ignoriert", "0", voltageRows);

    const std::string text = render(kAnalogInterface, {});
    EXPECT_EQ(text, expected);
    std::size_t count = 0;
    // Counts CRLF pairs, each search starting past the last pair found; 73 line ends and a closing
    // empty line pin the whole length.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++count;
    EXPECT_EQ(count, 73u);
    EXPECT_TRUE(text.ends_with("\r\n\r\n"));
}

TEST_F(UnitViewTest, AnalogInterfaceWithEveryValue)
{
    MachineValues values;
    // Every 16-bit field holds its address, every 32-bit field its negative
    // address; the codes and bytes follow.
    for (int32_t address : {5248, 5250, 5252, 5254, 5260, 5262, 5272, 5274, 5276, 5278, 5288, 5290, 5292, 5294, 5296,
                            5298, 5324, 5326, 5328, 5330, 5332, 5334, 5336, 5338, 9558, 9560, 9562, 9564, 9578, 9580,
                            9582, 9584})
        values[address] = std::to_string(address);
    for (int32_t address : {5264, 5268, 5300, 5304, 5308, 5312, 5316, 5320, 9550, 9554, 9570, 9574})
        values[address] = std::to_string(-address);
    // 500 prints as 0x1f4 in the error-behaviour line. 5340 = 1 switches the input to voltage and
    // 5341 = 9 sets its filter to 9 s. 9567 and 9587 appear nowhere in the text.
    values[5256] = "500";
    values[5258] = "3";
    values[5280] = "2";
    values[5282] = "7";
    values[5284] = "11";
    values[5286] = "750";
    values[5340] = "1";
    values[5341] = "9";
    values[9548] = "9";
    values[9566] = "4";
    values[9567] = "77";
    values[9568] = "12";
    values[9586] = "255";
    values[9587] = "88";

    // Calibration rows: reference and measured value for the lower point, then for the upper
    // point. All four are 16-bit fields, so four() fits them.
    const auto rows = [](const std::string &lower, const std::string &lowerRight, const std::string &upper,
                         const std::string &upperRight) {
        return lines({tableRow(four(lower), four(lowerRight)), tableRow(four(upper), four(upperRight))});
    };
    // Range rows pair a 16-bit current with a negative 32-bit physical value five characters long.
    const auto ranges = [](const std::string &lower, const std::string &lowerRight, const std::string &upper,
                           const std::string &upperRight) {
        return lines({"    Messbereich", kCurrentHeader, tableRow(four(lower), five(lowerRight)),
                      tableRow(four(upper), five(upperRight)), ""});
    };
    std::string expected = lines({
        "AIF In",
        "    (3) Analogeingang wird als Sollwert interpretiert",
        "    Analog Eingang als Spannung (0...10V)",
        "    Fehlerverhalten      0x1f4",
        "    Filter Zeitkonstante 9 s",
        "    Abgleichwerte",
        tableRow(kAdValue, "Messwert (0 ^= 0mA, 65535 ^= 25mA)"),
    });
    expected += rows("5248", "5252", "5250", "5254") + ranges("5260", "-5264", "5262", "-5268");
    // The outputs' range fields interleave: lower currents at 5288, 5290 and 5292, and upper ones
    // at 5294, 5296 and 5298. The physical values lie four apart from 5300 and from 5312. Output
    // 2's calibration follows at 5324 to 5330.
    expected += output(1, "    (2) Interner Istwert", "",
                       rows("5272", "5276", "5274", "5278") + ranges("5288", "-5300", "5294", "-5312"));
    expected += output(2, "    (7) Aktueller Pumpendruck", "",
                       rows("5324", "5328", "5326", "5330") + ranges("5290", "-5304", "5296", "-5316"));
    // Code 11 has no usage text, so only the code prints.
    expected += output(3, "    (11) ", "    Manual Analog Output (0...1000 ‰) 750\r\n",
                       rows("5332", "5336", "5334", "5338") + ranges("5292", "-5308", "5298", "-5320") + "\r\n");
    // Only the physical values vary; the references stay 0 and 10000 mV.
    const auto voltage = [](const std::string &lower, const std::string &upper) {
        return lines({"    Messbereich", tableRow(cell(8, "Spannung [mV]", 9), cell(3, "Physikalischer Wert [?]", 4)),
                      tableRow(cell(14, "0", 15), five(lower)), tableRow(cell(12, "10000", 13), five(upper)), ""});
    };
    expected += additional(1,
                           "    (9) analog input is used to measure the volume flow of the thermofluid can be used "
                           "to control the flow in combination with a VPC bypass",
                           "4", rows("9558", "9562", "9560", "9564") + voltage("-9550", "-9554"));
    // 255 on 9586 prints as a filter time of 255 s, and code 12 has no usage text.
    expected += additional(2, "    (12) ", "255", rows("9578", "9582", "9580", "9584") + voltage("-9570", "-9574"));
    // The whole text is compared, so every address's cell position is pinned.
    EXPECT_EQ(render(kAnalogInterface, values), expected);
}

TEST_F(UnitViewTest, AnalogInterfaceEdges)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string from, to;
        std::string expected;
    };
    // A voltage switch of 256 reads as current like 0, while 255 reads as voltage. -1 in the
    // 16-bit error word prints 0xffff. A lower current of 70000 prints 0 and -1 prints 65535,
    // while the physical value -50000 keeps its sign in a 30-wide cell.
    const Case cases[] = {
        {"voltage switch beyond 8 bits", {{5340, "256"}}, "    Analog", "    Fehler", "    Analog Eingang als Strom (4...20mA)\r\n"},
        {"voltage switch 255", {{5340, "255"}}, "    Analog", "    Fehler", "    Analog Eingang als Spannung (0...10V)\r\n"},
        {"error word 65535", {{5256, "-1"}}, "    Fehler", "    Filter", "    Fehlerverhalten      0xffff\r\n"},
        {"lower current beyond 16 bits, physical value -50000", {{5260, "70000"}, {5264, "-50000"}}, "    Messbereich",
         "AIF Out",
         lines({"    Messbereich", kCurrentHeader, tableRow(kZero, cell(12, "-50000", 12)), kZeroRow, ""})},
        {"lower current -1", {{5260, "-1"}}, "    Messbereich", "AIF Out",
         lines({"    Messbereich", kCurrentHeader, tableRow(cell(12, "65535", 13), kZero), kZeroRow, ""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares only its section, from its from text up to its to text.
        EXPECT_EQ(section(render(kAnalogInterface, c.values), c.from, c.to), c.expected);
    }
}

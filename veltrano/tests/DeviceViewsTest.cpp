// The device identity, power supply, setpoint and tempering program views:
// whole texts as the unit's documentation describes them.

#include "UnitViewTest.h"

#include "core/SimfileBuffer.h"
#include "core/Veltrano.h"

#include <string>

using veltrano_test::isValidUtf8;
using veltrano_test::lines;
using veltrano_test::MachineValues;
using veltrano_test::UnitViewTest;

namespace {

// View numbers handed to render; each test compares the returned text, whole or in part, with
// lines joined by CRLF.
constexpr int32_t kDevice = 0;
constexpr int32_t kPowerSupply = 1;
constexpr int32_t kSetpoint = 2;
constexpr int32_t kPrograms = 3;

} // namespace

// Device identity ---------------------------------------------------------------

TEST_F(UnitViewTest, DeviceWithoutItsAddresses)
{
    // With nothing stored every number reads as 0 and every name line keeps only its four-blank
    // indent, except identifier 0, which has a name of its own.
    EXPECT_EQ(render(kDevice, {}), lines({
                                       "Name",
                                       "    ",
                                       "",
                                       "DeviceID ( 0 )",
                                       "    Luftgekühlt",
                                       "",
                                       "SpezID ( 0 )",
                                       "    ",
                                       "",
                                       "Minimale Gerätetemperatur",
                                       "    0 °C",
                                       "Maximale Gerätetemperatur",
                                       "    0 °C",
                                       "Maximale Prozesstemperatur",
                                       "    0 °C",
                                       "",
                                   }));
}

TEST_F(UnitViewTest, DeviceWithEveryValue)
{
    // Temperatures are divided by 1000: -40000 shows as -40, 45500 as 45.5, and 123456789 as
    // 123457 because only six significant digits are kept.
    const MachineValues values{
        {132, "Tessora 3000 Ü"}, {210, "8"}, {208, "21"}, {164, "-40000"}, {168, "45500"}, {172, "123456789"},
    };
    // The name of identifier 8 fills exactly 50 bytes on its first line, counting ü as two, and
    // continues on a second indented line.
    EXPECT_EQ(render(kDevice, values), lines({
                                           "Name",
                                           "    Tessora 3000 Ü",
                                           "",
                                           "DeviceID ( 8 )",
                                           "    Kühlung durch Beimischung kalten Fluids direkt in",
                                           "    den Fluidkreislauf (ohne Wärmetauscher)",
                                           "",
                                           "SpezID ( 21 )",
                                           "    Sonderausführung 21: Abweichungen vom",
                                           "    Standardgerät",
                                           "",
                                           "Minimale Gerätetemperatur",
                                           "    -40 °C",
                                           "Maximale Gerätetemperatur",
                                           "    45.5 °C",
                                           "Maximale Prozesstemperatur",
                                           "    123457 °C",
                                           "",
                                       }));
}

// The name edges come from the byte limit on the shown name, the identifier edges from its 16-bit
// range.
TEST_F(UnitViewTest, DeviceNameAndIdentifierEdges)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string nameLine;
        std::string deviceIdLine;
        std::string deviceNameLine;
    };
    // Forty bytes, so the first 32 show and the last eight are dropped.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    // Worked numbers: 31 x plus Ü puts the two bytes of Ü at bytes 32 and 33, so only the x
    // remain; 70000 does not fit 16 bits and reads as 0; -1 reads as 65535, a number without a
    // name, so its name line is only the indent.
    const Case cases[] = {
        {"40 bytes keep the first 32", {{132, forty}}, "    ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "DeviceID ( 0 )",
         "    Luftgekühlt"},
        {"a character cut at byte 32 is left out", {{132, std::string(31, 'x') + "Übrig"}},
         "    " + std::string(31, 'x'), "DeviceID ( 0 )", "    Luftgekühlt"},
        {"empty name", {{132, ""}}, "    ", "DeviceID ( 0 )", "    Luftgekühlt"},
        {"identifier beyond 16 bits", {{210, "70000"}}, "    ", "DeviceID ( 0 )", "    Luftgekühlt"},
        {"identifier -1", {{210, "-1"}}, "    ", "DeviceID ( 65535 )", "    "},
        {"identifier without a name", {{210, "7"}}, "    ", "DeviceID ( 7 )", "    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = render(kDevice, c.values);
        // Only the part before the SpezID heading is compared: heading, name line, empty line,
        // identifier line and the identifier's name line, which ends with CRLF.
        EXPECT_EQ(text.substr(0, text.find("\r\nSpezID")),
                  lines({"Name", c.nameLine, "", c.deviceIdLine}) + c.deviceNameLine + "\r\n");
        // A name cut inside a multibyte character would make the whole text invalid UTF-8.
        EXPECT_TRUE(isValidUtf8(text));
    }
}

// Power supply -------------------------------------------------------------------

TEST_F(UnitViewTest, PowerSupplyWithoutItsAddresses)
{
    // Without values the Simfile block collapses to two not-defined lines, while the user block
    // still prints its codes as 0 with their names.
    EXPECT_EQ(render(kPowerSupply, {}), lines({
                                            "Simfile Konfiguration",
                                            "    Versorungsspannung Erkennung/Auswahl nicht definiert",
                                            "    Max. Strom nicht definiert",
                                            "",
                                            "Benutzer Konfiguration",
                                            "    Versorgungsspannung Auswahl (0)",
                                            "        Einstellung Versorgungsspannung undefiniert",
                                            "    Maximale Stromaufaufnahme (0)",
                                            "        Strombegrenzung nicht definiert",
                                        }));
}

TEST_F(UnitViewTest, PowerSupplyWithEveryValue)
{
    // Each stored address adds a code line and an indented name wrapped onto further lines; the
    // maximum current 160 is printed as stored next to its 0.1A unit. The SwitchableTrafo line,
    // absent from the empty text, shows here.
    const MachineValues values{{428, "1"}, {429, "1"}, {646, "160"}, {4979, "6"}, {5165, "2"}, {4972, "2"}};
    EXPECT_EQ(render(kPowerSupply, values),
              lines({
                  "Simfile Konfiguration",
                  "    Versorgungsspannung Erkennung (1)",
                  "        Thermostat kann mit 400 V, 3~N, 50 Hz oder 440 V,",
                  "        3~N, 60 Hz betrieben werden",
                  "    Versorgungsspannung Auswahl (1)",
                  "        Es kann 230V oder 400V ausgewählt werden, wenn",
                  "        Netzfrequenz 50 Hz ist.",
                  "    Max. Strom 160 0.1A",
                  "",
                  "Benutzer Konfiguration",
                  "    Versorgungsspannung Auswahl (6)",
                  "        Einstellung Versorgungsspannung 208V. Heizleistung",
                  "        im Simfile bei 230V angegeben.",
                  "    Maximale Stromaufaufnahme (2)",
                  "        Strombegrenzung 13A",
                  "    Versorgungsspannung SwitchableTrafo (Tesk) (2)",
                  "        Spannungsversorgung 400 V 60 Hz",
                  "        (Kundenausführung)",
              }));
}

// Checks the Simfile block alone, from just below its heading up to the maximum current line.
TEST_F(UnitViewTest, PowerSupplyConfigurationBlock)
{
    struct Case {
        const char *what;
        MachineValues values;
        std::string block; // the lines between the heading and the current line
    };
    // 256 does not fit 8 bits, so detection counts as not set and the single not-defined line
    // returns; 77 has no name, so its name line holds only the eight-blank indent.
    const Case cases[] = {
        {"detection alone", {{428, "2"}},
         lines({"    Versorgungsspannung Erkennung (2)", "        Thermostat kann mit 400 V, 3~N, 50 Hz oder 460 V,",
                "        3~N, 60 Hz betrieben werden"})},
        {"selection alone", {{429, "9"}},
         lines({"    Versorgungsspannung Auswahl (9)", "        Es kann 208V, 220V, 230V oder 240V ausgewählt",
                "        werden. Heizleistung im Simfile bei 230V",
                "        angegeben. Bei 240V wird die Heizleistung NICHT", "        begrenzt."})},
        {"detection beyond 8 bits counts as not set", {{428, "256"}},
         lines({"    Versorungsspannung Erkennung/Auswahl nicht definiert"})},
        {"a value without a name", {{428, "77"}}, lines({"    Versorgungsspannung Erkennung (77)", "        "})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = render(kPowerSupply, c.values);
        const std::string head = "Simfile Konfiguration\r\n";
        // A wrong heading ends the test here, so the offset used below always follows a matching
        // heading.
        ASSERT_EQ(text.substr(0, head.size()), head);
        // The length is the position of the maximum current line minus the heading size, so the
        // slice holds exactly the lines between them.
        EXPECT_EQ(text.substr(head.size(), text.find("    Max. Strom") - head.size()), c.block);
    }
}

// Setpoint settings ----------------------------------------------------------------

TEST_F(UnitViewTest, SetpointWithoutItsAddresses)
{
    // With nothing stored, code 0 shows as Standard and the program number as 1, one above the
    // stored 0.
    EXPECT_EQ(render(kSetpoint, {}), lines({
                                         "Minimale Gerätetemperatur   0 °C",
                                         "Maximale Gerätetemperatur   0 °C",
                                         "Maximale Prozesstemperatur  0 °C",
                                         "",
                                         "Min Work Temperature Offset 0 K (SF6000)",
                                         "",
                                         "Sollwert                    0 °C",
                                         "2. Sollwert                 0 °C",
                                         "Min Sollwert                0 °C",
                                         "Max Sollwert                0 °C",
                                         "",
                                         "Sollwertvorgabe             Standard",
                                         "",
                                         "Temperierprogramm           1",
                                         "    Segment                 1",
                                         "    Run State               Stop",
                                         "    Start Sollwert          0 °C",
                                         "    Stop Sollwert           0 °C",
                                         "    Endzeit                 0 s",
                                         "    Saved Duration          0 s",
                                         "    Zeitkonstante           0",
                                         "    Sollwertänderung        linear",
                                     }));
}

TEST_F(UnitViewTest, SetpointWithEveryValue)
{
    // Worked numbers: -1 at 5192 shows as -0.001 °C and 250000 at 5196 as 250 °C, both divided by
    // 1000; 2500 at 7724 gives 2.5 K. The program number 4 shows as 5 and the segment 2 as 3,
    // while the times 3600 and 120 are printed in seconds unscaled.
    const MachineValues values{
        {164, "-40000"}, {168, "45500"}, {172, "123456789"}, {7724, "2500"}, {5184, "-1500"}, {5188, "20000"},
        {5192, "-1"},    {5196, "250000"}, {5200, "3"},     {5202, "4"},    {5204, "2"},     {5206, "2"},
        {5208, "10000"}, {5212, "-5000"}, {5216, "3600"},   {5220, "120"},  {5224, "60"},    {5228, "1"},
        {5230, "99"},
    };
    // Sollwertvorgabe code 3 and run state 2 have names of their own; 1 at 5228 selects
    // e-Funktion.
    EXPECT_EQ(render(kSetpoint, values), lines({
                                             "Minimale Gerätetemperatur   -40 °C",
                                             "Maximale Gerätetemperatur   45.5 °C",
                                             "Maximale Prozesstemperatur  123457 °C",
                                             "",
                                             "Min Work Temperature Offset 2.5 K (SF6000)",
                                             "",
                                             "Sollwert                    -1.5 °C",
                                             "2. Sollwert                 20 °C",
                                             "Min Sollwert                -0.001 °C",
                                             "Max Sollwert                250 °C",
                                             "",
                                             "Sollwertvorgabe             Sollwertnachführung",
                                             "",
                                             "Temperierprogramm           5",
                                             "    Segment                 3",
                                             "    Run State               Next Segment",
                                             "    Start Sollwert          10 °C",
                                             "    Stop Sollwert           -5 °C",
                                             "    Endzeit                 3600 s",
                                             "    Saved Duration          120 s",
                                             "    Zeitkonstante           60",
                                             "    Sollwertänderung        e-Funktion",
                                         }));
}

// Each case stores one value and only checks that one expected line, CRLF included, occurs
// somewhere in the text.
TEST_F(UnitViewTest, SetpointCodedValues)
{
    struct Case {
        MachineValues values;
        const char *line; // a line the text must hold
    };
    // 65535 and -1 both mean no program is active, while 65534 shows as -1; for the segment, -1
    // shows as 0 and 40000 shows as 1, the same as nothing stored. Codes without a name print the
    // number followed by unknown.
    const Case cases[] = {
        {{{5200, "1"}}, "Sollwertvorgabe             Rampe\r\n"},
        {{{5200, "2"}}, "Sollwertvorgabe             Programm\r\n"},
        {{{5200, "4"}}, "Sollwertvorgabe             AIF\r\n"},
        {{{5200, "7"}}, "Sollwertvorgabe             7 unknown\r\n"},
        {{{5202, "65535"}}, "Temperierprogramm           nicht aktiv\r\n"},
        {{{5202, "-1"}}, "Temperierprogramm           nicht aktiv\r\n"},
        {{{5202, "65534"}}, "Temperierprogramm           -1\r\n"},
        {{{5204, "-1"}}, "    Segment                 0\r\n"},
        {{{5204, "40000"}}, "    Segment                 1\r\n"},
        {{{5206, "1"}}, "    Run State               Run\r\n"},
        {{{5206, "4"}}, "    Run State               Exit\r\n"},
        {{{5206, "3"}}, "    Run State               3 unknown\r\n"},
        {{{5228, "2"}}, "    Sollwertänderung        2 unknown\r\n"},
        {{{7724, "-500"}}, "Min Work Temperature Offset -0.5 K (SF6000)\r\n"},
        {{{5184, "1"}}, "Sollwert                    0.001 °C\r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kSetpoint, c.values);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
    }
}

// Tempering programs ----------------------------------------------------------------

namespace {

// Builds the heading and empty line rendered for a program that prints no details.
std::string notConfigured(int32_t program)
{
    return lines({"Programm " + std::to_string(program) + " nicht konfiguriert", ""});
}

} // namespace

// Ten programs, numbered 0 to 9, are listed even with nothing stored.
TEST_F(UnitViewTest, ProgramsWithoutTheirAddresses)
{
    std::string expected;
    for (int32_t i = 0; i < 10; ++i)
        expected += notConfigured(i);
    EXPECT_EQ(render(kPrograms, {}), expected);
}

TEST_F(UnitViewTest, ProgramsWithEveryValue)
{
    // Addresses step per program and per element: first element at 6016 plus two per program,
    // names at 8344 plus 24 per program, end temperatures at 6080 plus four per element, so
    // program 3 uses 6022 and element 99 uses 6476.
    const MachineValues values{
        // Program 0: elements 3 and 4, five repetitions, then continue.
        {6016, "3"}, {6036, "4"}, {6056, "1"}, {8916, "5"}, {8344, "Aufheizen"},
        // Program 1: last below first. Program 2: first and last 0 although
        // element 0 holds data.
        {6018, "5"}, {6038, "4"}, {6080, "11000"},
        // Program 3: elements 98 to 101, endless; a name longer than 24 bytes.
        {6022, "98"}, {6042, "101"}, {6062, "0"}, {8416, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        // Program 4: the same element alone, end mode 2 with repetitions.
        {6024, "4"}, {6044, "4"}, {6064, "2"}, {8924, "5"}, {8440, "Next"},
        // Element 3.
        {6092, "-12500"}, {6492, "600"}, {6886, "755"}, {7086, "261"}, {7756, "30"}, {8150, "1"},
        // Element 4.
        {6096, "45000"}, {6888, "-1"}, {7088, "-1"}, {7760, "77"},
        // Element 99.
        {6476, "1"}, {6876, "-7"}, {7078, "1000"}, {7278, "520"}, {8140, "0"}, {8342, "3"},
    };
    // Element 4 holds -1 in its mode and analog output: the mode prints as -1 with every sub-line
    // undefined except the linear curve, and the analog output shows as 6553.5 %, that is 65535
    // divided by 10. Its curve is linear, so the 77 stored at 7760 never shows.
    const std::string element4 = lines({
        "        Ende Temperatur  45 °C",
        "        Ende Zeit        0 s",
        "        Programm Modus   -1 / 0",
        "            Temperiermodus   undefined",
        "            Stabilität       undefined",
        "            POKO             undefined",
        "            Sollwertänderung linear",
        "        Analog Ausgang   6553.5 %",
        "",
    });
    // Element 3 shows -12500 as -12.5 °C and 755 as 75.5 %; its curve is exponential, so the 30 s
    // time constant line appears, which linear elements omit.
    std::string expected = lines({
        "Programm 0",
        "    Name                   Aufheizen",
        "    Anzahl Wiederholungen  5",
        "    Endebedingung          Weiter",
        "    Element Index          3 - 4",
        "",
        "        Ende Temperatur  -12.5 °C",
        "        Ende Zeit        600 s",
        "        Programm Modus   261 / 1",
        "            Temperiermodus   prozess",
        "            Stabilität       temperaturstabil",
        "            POKO             ein",
        "            Sollwertänderung exponentiell",
        "            Zeitkonstante    30 s",
        "        Analog Ausgang   75.5 %",
        "",
    });
    // The extra CRLF is the program's closing empty line after its last element.
    expected += element4 + "\r\n";
    // Program 1 has its last element below its first and program 2 has both at 0, so neither
    // prints details, even though element 0 holds a value.
    expected += notConfigured(1) + notConfigured(2);
    // Elements 98 and 99 print in full; 100 and 101 lie past the 100-element pool and give one
    // empty line each, followed by the program's closing empty line. The 26-letter name keeps 24
    // bytes.
    expected += lines({
        "Programm 3",
        "    Name                   ABCDEFGHIJKLMNOPQRSTUVWX",
        "    Endlose Anzahl an Zyklen",
        "    Element Index          98 - 101",
        "",
        "        Ende Temperatur  0 °C",
        "        Ende Zeit        0 s",
        "        Programm Modus   0 / 0",
        "            Temperiermodus   intern",
        "            Stabilität       zeitstabil",
        "            POKO             aus",
        "            Sollwertänderung linear",
        "        Analog Ausgang   0 %",
        "",
        "        Ende Temperatur  0.001 °C",
        "        Ende Zeit        -7 s",
        "        Programm Modus   520 / 3",
        "            Temperiermodus   intern",
        "            Stabilität       zeitstabil (pause)",
        "            POKO             unverändert",
        "            Sollwertänderung exponentiell",
        "            Zeitkonstante    0 s",
        "        Analog Ausgang   100 %",
        "",
        "",
        "",
        "",
    });
    // End mode 2 counts as endless although five repetitions are stored.
    expected += lines({
        "Programm 4",
        "    Name                   Next",
        "    Endlose Anzahl an Zyklen",
        "    Element Index          4 - 4",
        "",
    });
    expected += element4 + "\r\n";
    // Programs 5 to 9 have nothing stored.
    for (int32_t i = 5; i < 10; ++i)
        expected += notConfigured(i);
    EXPECT_EQ(render(kPrograms, values), expected);
}

// A count of 0 means endless for any end mode, and end mode 2 means endless for any count;
// otherwise the count is printed with Stopp for end mode 0 and Weiter for 1.
TEST_F(UnitViewTest, ProgramRepetitionLines)
{
    struct Case {
        const char *endMode;
        const char *repetitions;
        std::string lines;
    };
    const Case cases[] = {
        {"0", "3", lines({"    Anzahl Wiederholungen  3", "    Endebedingung          Stopp"})},
        {"1", "65535", lines({"    Anzahl Wiederholungen  65535", "    Endebedingung          Weiter"})},
        {"0", "0", lines({"    Endlose Anzahl an Zyklen"})},
        {"1", "0", lines({"    Endlose Anzahl an Zyklen"})},
        {"2", "5", lines({"    Endlose Anzahl an Zyklen"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.endMode) + " " + c.repetitions);
        // A nonzero element range makes program 0 print its details; with both bounds at 0 it
        // would render as not configured.
        const std::string text =
            render(kPrograms, {{6016, "200"}, {6036, "200"}, {6056, c.endMode}, {8916, c.repetitions}});
        const std::string head = lines({"Programm 0", "    Name                   "});
        ASSERT_EQ(text.substr(0, head.size()), head);
        EXPECT_EQ(text.substr(head.size(), text.find("    Element Index") - head.size()), c.lines);
    }
}

TEST_F(UnitViewTest, ProgramRunsEndAtTheLargestElementNumber)
{
    // Elements beyond the pool get an empty line each; a run up to 32767
    // ends, also one over the whole 16-bit range.
    std::string text = render(kPrograms, {{6016, "32760"}, {6036, "32767"}});
    // 32760 to 32767 gives eight empty element lines and the closing one, so the run ends after
    // 32767 instead of going on past it.
    EXPECT_EQ(text.substr(0, text.find("Programm 1 ")),
              lines({"Programm 0", "    Name                   ", "    Endlose Anzahl an Zyklen",
                     "    Element Index          32760 - 32767", "", "", "", "", "", "", "", "", "", ""}));

    // -32768 to 32767 covers all 65536 element numbers, 100 of them inside the pool.
    text = render(kPrograms, {{6016, "-32768"}, {6036, "32767"}});
    // Cut at the next program's heading so only program 0's lines are counted.
    const std::string run = text.substr(0, text.find("Programm 1 "));
    const std::string head = lines({"Programm 0", "    Name                   ", "    Endlose Anzahl an Zyklen",
                                    "    Element Index          -32768 - 32767", ""});
    ASSERT_EQ(run.substr(0, head.size()), head);
    // Every element number gets its empty line, the 100 of the pool their
    // eight lines before it, and the program its closing empty line.
    std::size_t lineCount = 0;
    // Counts CRLF pairs, which is the line count since every line ends with one.
    for (std::size_t at = run.find("\r\n"); at != std::string::npos; at = run.find("\r\n", at + 2))
        ++lineCount;
    std::size_t elements = 0;
    for (std::size_t at = run.find("Ende Temperatur"); at != std::string::npos; at = run.find("Ende Temperatur", at + 1))
        ++elements;
    EXPECT_EQ(elements, 100u);
    // Five head lines plus 800 plus 65536 plus 1 gives 66342 lines.
    EXPECT_EQ(lineCount, 5u + 100u * 8u + 65536u + 1u);
    // The empty element lines alone take 65536 times two CRLF bytes, 131072, so the text must be
    // larger.
    EXPECT_GT(text.size(), 131072u) << "a view text of this size is cut by the caller's buffer";
    // The programs after the long run still follow it.
    EXPECT_TRUE(text.ends_with(notConfigured(9)));
}

/*
 * Checks the text the intermediate-injection view renders from machine values, for each of the HT
 * and NT stages: either a not-controlled line, or a stage block with its positions, a superheat
 * control and a discharge-temperature control. Each test builds an address-to-value map with
 * numbers, renders it through the ViewTest fixture and compares the whole CRLF-separated text. In
 * these tests the control blocks appear only when the stepper usages from kAllSteppers are set.
 * Whether a stage's discharge control has values of its own decides whether the borrowed-settings
 * note is printed.
 */
#include "views/IntermediateInjectionInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// Caption number passed to render and sGetValue in every test here.
constexpr int32_t kCaption = 12;

class IntermediateInjectionInformationTest : public ViewTest {};

const char *const kNotControlledHT = "ohne geregelte Zwischeneinspritzung HT";
const char *const kNotControlledNT = "ohne geregelte Zwischeneinspritzung NT";
// Printed in a stage block when its discharge-temperature control has no values of its own and
// reuses those of the superheat control.
const char *const kBorrowedNote = "    Reglerparameter im Simfile für\r\n"
                                  "    Druckstutzentemperatur sind nicht extra angegeben.\r\n"
                                  "    Es werden die Einträge von Überhitzungsregelung\r\n"
                                  "    verwendet.\r\n"
                                  "\r\n";

// Stepper outputs carrying the four usages of the view: 10 and 8 (HT), 9
// and 47 (NT).
const std::pair<int32_t, int64_t> kAllSteppers[] = {{1071, 10}, {711, 8}, {719, 9}, {797, 47}};

} // namespace

TEST_F(IntermediateInjectionInformationTest, WithoutItsValuesNeitherStageIsControlled)
{
    // With no values both stages fall back to their not-controlled lines, joined by one CRLF with
    // none after the last.
    EXPECT_EQ(render(kCaption, numbers({})), std::string(kNotControlledHT) + "\r\n" + kNotControlledNT);
}

TEST_F(IntermediateInjectionInformationTest, BothStagesWithBothControls)
{
    // HT gets its own discharge values (974 to 982) and NT gets none, so the note appears only in
    // the NT block. Set points are divided by ten: 876 = -15 prints -1.5 K, 982 = 855 prints 85.5
    // °C, 886 = 25 prints 2.5 K.
    auto values = numbers({{984, 40},  {868, 400}, {876, -15}, {878, 5},   {880, 6},   {882, 7},
                           {884, 8},   {974, 9},   {976, 10},  {978, 11},  {980, 12},  {982, 855},
                           {870, 300}, {988, 30},  {886, 25},  {888, 13},  {890, 14},  {892, 15},
                           {894, -16}});
    // Usages are stored as text like every other value; with all four set, both stages show both
    // control blocks.
    for (const auto &[address, usage] : kAllSteppers)
        values[address] = std::to_string(usage);
    // The NT discharge block repeats the NT superheat values (2.5, 13, 15, 14, -16), which is the
    // borrowing the note announces. The gains print as Ks, Kp, Ki, Kd, although Ki's address (880)
    // lies below Kp's (882).
    EXPECT_EQ(render(kCaption, values), std::string("Zwischeneinspritzung HT-Stufe\r\n"
                                                    "    Min. Pos (SF1094)40\r\n"
                                                    "    Max. Pos (SF1096)400\r\n"
                                                    "\r\n    Überhitzungsregelung (TZE - TZ)\r\n"
                                                    "        Sollwert (SF598)  -1.5 K\r\n"
                                                    "        Ks       (SF596)  5\r\n"
                                                    "        Kp       (SF590)  7\r\n"
                                                    "        Ki       (SF592)  6\r\n"
                                                    "        Kd       (SF594)  8\r\n"
                                                    "\r\n    Druckstutzentemperatur Regelung (T2)\r\n"
                                                    "        Sollwert (SF1588) 85.5 °C\r\n"
                                                    "        Ks       (SF1596) 9\r\n"
                                                    "        Kp       (SF1590) 11\r\n"
                                                    "        Ki       (SF1592) 10\r\n"
                                                    "        Kd       (SF1594) 12\r\n"
                                                    "\r\n"
                                                    "Zwischeneinspritzung NT-Stufe\r\n")
                                            + kBorrowedNote
                                            + "    Min. Pos (SF1086)30\r\n"
                                              "    Max. Pos (SF1088)300\r\n"
                                              "\r\n    Überhitzungsregelung (TZE - TZ)\r\n"
                                              "        Sollwert (SF1048)  2.5 K\r\n"
                                              "        Ks       (SF1046)  13\r\n"
                                              "        Kp       (SF1040)  15\r\n"
                                              "        Ki       (SF1042)  14\r\n"
                                              "        Kd       (SF1044)  -16\r\n"
                                              "\r\n    Druckstutzentemperatur Regelung (T2)\r\n"
                                              "        Sollwert (SF1598) 2.5 °C\r\n"
                                              "        Ks       (SF1606) 13\r\n"
                                              "        Kp       (SF1600) 15\r\n"
                                              "        Ki       (SF1602) 14\r\n"
                                              "        Kd       (SF1604) -16\r\n");
}

TEST_F(IntermediateInjectionInformationTest, TheNoteSitsAfterTheHTPositionsAndBeforeTheNTOnes)
{
    const std::string ht = std::string("Zwischeneinspritzung HT-Stufe\r\n    Min. Pos (SF1094)40\r\n") + kBorrowedNote;
    // Without stepper usages no control block is printed. With a superheat value and no discharge
    // value, the note follows the HT positions.
    EXPECT_EQ(render(kCaption, numbers({{878, 5}, {984, 40}})), ht + "\r\n" + kNotControlledNT);
    // Asking again without a new render gives the same text, so the values loaded by render stay
    // in place between calls.
    EXPECT_EQ(Veltrano::sGetValue(kCaption), ht + "\r\n" + kNotControlledNT);
    // For NT the note comes before the positions, the reverse of HT.
    EXPECT_EQ(render(kCaption, numbers({{888, 5}, {988, 40}})),
              std::string(kNotControlledHT) + "\r\nZwischeneinspritzung NT-Stufe\r\n" + kBorrowedNote
                  + "    Min. Pos (SF1086)40\r\n");
}

TEST_F(IntermediateInjectionInformationTest, DischargePortControlOfTheUpperStage)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        std::string block;
    };
    // Each case gives values for HT only. A discharge value of its own, even just Ki at 976, drops
    // the note and prints that control with 0 for every missing value. With only superheat values,
    // the discharge control borrows them. NT's usage numbers placed on the HT steppers bring up no
    // block.
    const Case cases[] = {
        {"borrowed from the superheat control",
         numbers({{711, 8}, {876, -15}, {878, 5}, {880, 6}, {882, 7}, {884, 8}}),
         std::string("Zwischeneinspritzung HT-Stufe\r\n") + kBorrowedNote
             + "\r\n    Druckstutzentemperatur Regelung (T2)\r\n"
               "        Sollwert (SF1588) -1.5 °C\r\n        Ks       (SF1596) 5\r\n"
               "        Kp       (SF1590) 7\r\n        Ki       (SF1592) 6\r\n        Kd       (SF1594) 8\r\n"},
        {"one discharge-gas value of its own: nothing borrowed",
         numbers({{711, 8}, {878, 5}, {976, 3}}),
         "Zwischeneinspritzung HT-Stufe\r\n\r\n    Druckstutzentemperatur Regelung (T2)\r\n"
         "        Sollwert (SF1588) 0 °C\r\n        Ks       (SF1596) 0\r\n"
         "        Kp       (SF1590) 0\r\n        Ki       (SF1592) 3\r\n        Kd       (SF1594) 0\r\n"},
        {"discharge-gas Ks alone shows the stage",
         numbers({{974, 2}}),
         "Zwischeneinspritzung HT-Stufe\r\n"},
        {"the other stage's usages do not count",
         numbers({{1071, 9}, {711, 47}, {878, 1}}),
         std::string("Zwischeneinspritzung HT-Stufe\r\n") + kBorrowedNote},
    };
    // NT has no values in any case, so every block is followed by its not-controlled line.
    for (const Case &c : cases)
        EXPECT_EQ(render(kCaption, c.values), c.block + "\r\n" + kNotControlledNT) << c.name;
}

/*
 * Checks the complete text the cooling bath view renders from stored machine values, one table row
 * per edge case: nothing stored, two named codes, a code without a name, a value too large for 8
 * bits, and a value at 128 that leaves the text empty.
 */
#include "views/CoolingBath.h"

#include "ViewTest.h"

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

constexpr int32_t kCaption = 6;

class CoolingBathTest : public ViewTest {};

} // namespace

TEST_F(CoolingBathTest, BathSelections)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *text;
    };
    // Worked numbers: -1 at 1086 shows as 255, and 300 at 5155 shows as 0 with the same name as
    // nothing stored.
    const Case cases[] = {
        {"nothing stored",
         numbers({}),
         "Default Badauswahl   (0) kein Kälte-Badthermostat vorhanden\r\n"
         "Badauswahl (0) kein Kälte-Badthermostat vorhanden\r\n"},
        {"two baths", numbers({{1086, 2}, {5155, 7}}),
         "Default Badauswahl   (2) Badgefäß Modell 2 vorhanden\r\n"
         "Badauswahl (7) Kühlschlange vorhanden; Ventil zu, wenn TI > 95C; Ventil zu, wenn TI < 5C\r\n"},
        {"a selection without a name", numbers({{5155, 200}, {1086, -1}}),
         "Default Badauswahl   (255) \r\nBadauswahl (200) \r\n"},
        {"300 is no 8-bit value", numbers({{5155, 300}, {1086, 1}}),
         "Default Badauswahl   (1) Badgefäß Modell 1 vorhanden\r\n"
         "Badauswahl (0) kein Kälte-Badthermostat vorhanden\r\n"},
        {"other device types have no bath", numbers({{128, 1}, {1086, 2}}), ""},
        {"device type -1 is not 0", numbers({{128, -1}}), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kCaption, c.values), c.text) << c.name;
}

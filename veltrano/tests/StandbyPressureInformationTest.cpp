/*
 * Renders the standby-pressure view from tables of stored machine values and checks its exact
 * text. The text holds pressure lines in tenths of a bar, then the date, or the fallback line when
 * no pressure or no date is stored.
 */
#include "views/StandbyPressureInformation.h"

#include "ViewTest.h"

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// The caption index passed to render in every case.
constexpr int32_t kCaption = 33;

class StandbyPressureInformationTest : public ViewTest {};

} // namespace

TEST_F(StandbyPressureInformationTest, PressuresAndTheirDate)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        const char *text;
    };
    // Worked numbers from the expectations: 125 at 10964 reads 12.5 bar and 65535 reads 6553.5.
    // Year 23 prints as 2023 and year 255 as 20255, so the year is 20 followed by the stored
    // number. 70000 at 10964 gives no pressure line, the same as an empty store.
    const Case cases[] = {
        {"nothing stored", numbers({}), "Kein Stillstandsdruck abgespeichert\r\n"},
        {"a date without pressures", numbers({{10970, 23}, {10971, 3}}), "Kein Stillstandsdruck abgespeichert\r\n"},
        {"HT and NT with their date",
         numbers({{10964, 125}, {10968, 38}, {10970, 23}, {10971, 3}, {10972, 7}, {10973, 9}, {10974, 5},
                  {10975, 0}}),
         "    HT-Stufe   12.5 bar\r\n    NT-Stufe   3.8 bar\r\n    Datum      2023-3-7 9:5:0\r\n"},
        {"pressures without a date", numbers({{10964, 125}, {10968, 38}, {10971, 3}}),
         "    HT-Stufe   12.5 bar\r\n    NT-Stufe   3.8 bar\r\nKein Stillstandsdruck abgespeichert\r\n"},
        {"year 5 and the largest values",
         numbers({{10966, 65535}, {10970, 5}, {10971, 12}, {10972, 31}, {10973, 23}, {10974, 59}, {10975, 59}}),
         "    MT-Stufe   6553.5 bar\r\n    Datum      2005-12-31 23:59:59\r\n"},
        {"70000 is no 16-bit pressure", numbers({{10964, 70000}, {10970, 23}}),
         "Kein Stillstandsdruck abgespeichert\r\n"},
        {"year 255", numbers({{10964, 1}, {10970, 255}, {10971, 255}}),
         "    HT-Stufe   0.1 bar\r\n    Datum      20255-255-0 0:0:0\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kCaption, c.values), c.text) << c.name;
}

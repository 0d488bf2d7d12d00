/*
 * Checks the maintenance-reminder view. From a last date in 10010 (seconds since the epoch), an
 * interval in months in 10004 and a type in 10008, it prints the last date, type, interval and
 * next date, or an inactive or error text. The fixture pins TZ to UTC so dates come out against a
 * known zone, and it restores the process's own setting afterwards. One test switches the zone
 * midway to show that dates follow the host zone.
 */
#include "views/MaintenanceInformation.h"

#include "ViewTest.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

constexpr int32_t kCaption = 34;
// 2021-01-31 00:00 UTC.
constexpr int64_t kJanuary31 = 1612051200;

// Runs with the time zone pinned and puts the process's one back.
class MaintenanceInformationTest : public ViewTest {
protected:
    void SetUp() override
    {
        // Saved before being overwritten, so TearDown can tell an unset TZ from a set one.
        if (const char *zone = std::getenv("TZ"))
            previousZone = zone;
        useZone("UTC");
    }

    void TearDown() override
    {
        if (previousZone)
            setenv("TZ", previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        // tzset makes the C library reread TZ; without it, later tests would keep this test's
        // zone.
        tzset();
        ViewTest::TearDown();
    }

    static void useZone(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    std::optional<std::string> previousZone;
};

// Expected layout of an active reminder: four headings, each followed by its value indented four
// spaces, with every line ending in CRLF.
std::string reminder(const std::string &last, const std::string &type, const std::string &interval,
                     const std::string &next)
{
    return "Letztes Wartungsdatum\r\n    " + last + "\r\nLetzter Wartungstyp\r\n    " + type
        + "\r\nWartungsinterval\r\n    " + interval + "\r\nNächstes Wartungsdatum\r\n    " + next + "\r\n";
}

} // namespace

TEST_F(MaintenanceInformationTest, Reminder)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        std::string text;
    };
    // A month counts as 30 days: 12 months after 2021-01-31 is 360 days later, 2022-01-26, and one
    // month lands on 2021-03-02. An interval that does not fit 8 bits falls back to the default of
    // 12.
    const Case cases[] = {
        {"no last date", numbers({{10004, 3}, {10008, 2}}), "Maintenance Reminder ist nicht aktiv"},
        {"default interval", numbers({{10010, kJanuary31}, {10008, 2}}),
         reminder("2021-01-31", "Wartung Service", "12 Monate (default)", "2022-01-26")},
        {"interval 12 gives the same date", numbers({{10010, kJanuary31}, {10004, 12}, {10008, 5}}),
         reminder("2021-01-31", "F-Gas Prüfung Service", "12 Monate", "2022-01-26")},
        {"one month is 30 days", numbers({{10010, kJanuary31}, {10004, 1}}),
         reminder("2021-01-31", "", "1 Monate", "2021-03-02")},
        {"interval 255 adds 7650 days", numbers({{10010, 946684800}, {10004, 255}, {10008, 8}}),
         reminder("2000-01-01", "F-Gas Prüfung Ignoriert", "255 Monate", "2020-12-11")},
        {"255 months from 2021 pass 32 bits", numbers({{10010, kJanuary31}, {10004, 255}}), "error"},
        {"interval 300 is no 8-bit value", numbers({{10010, kJanuary31}, {10004, 300}}),
         reminder("2021-01-31", "", "12 Monate (default)", "2022-01-26")},
        {"the next date reaches the end of 32 bits", numbers({{10010, 2116379647}}),
         reminder("2037-01-24", "", "12 Monate (default)", "2038-01-19")},
        {"the next date passes 32 bits", numbers({{10010, 2116379648}}), "error"},
        {"a last date beyond the signed range", numbers({{10010, 2147483648}}), "error"},
        {"-1 cut to 32 bits is negative", numbers({{10010, -1}}), "error"},
        {"beyond 32 bits reads as 0", numbers({{10010, 4294967296}}), "Maintenance Reminder ist nicht aktiv"},
    };
    // The errors follow from signed 32-bit time. 1612051200 + 255 × 30 × 86400 = 2273011200
    // exceeds 2147483647, while 2116379647 + 360 × 86400 is exactly 2147483647 and still prints.
    // Last dates are cut to 32 bits: 4294967296 becomes 0 and reads as no date, while -1 yields an
    // error.
    for (const Case &c : cases)
        EXPECT_EQ(render(kCaption, c.values), c.text) << c.name;
}

// 2021-01-30 23:00 UTC plus 30 days is 2021-03-01 in UTC; in Berlin, one hour ahead in winter,
// both dates fall one day later.
TEST_F(MaintenanceInformationTest, DatesAreLocalToTheHost)
{
    // 2021-01-30 23:00 UTC is already the 31st in Berlin.
    const auto values = numbers({{10010, kJanuary31 - 3600}, {10004, 1}, {10008, 1}});
    EXPECT_EQ(render(kCaption, values),
              reminder("2021-01-30", "Wartung Werksinitialisierung", "1 Monate", "2021-03-01"));
    // sGetValue after the zone change formats the same loaded values anew, so dates are computed
    // when the text is requested.
    useZone("Europe/Berlin");
    EXPECT_EQ(Veltrano::sGetValue(kCaption),
              reminder("2021-01-31", "Wartung Werksinitialisierung", "1 Monate", "2021-03-02"));
}

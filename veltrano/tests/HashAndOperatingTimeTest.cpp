// The firmware hashes and the operating hours.

#include "views/HashInformation.h"
#include "views/OperatingTimeInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::MachineRows;
using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// Caption indices pick a view in render and in Veltrano::sGetValue: 32 gives the operating hours,
// 35 the firmware hashes.
constexpr int32_t kOperatingTimeCaption = 32;
constexpr int32_t kHashCaption = 35;

class HashAndOperatingTimeTest : public ViewTest {};

// One table row holds the values a case stores, the text its view must render, and a name that is
// streamed into the failure message.
struct Case {
    const char *name;
    veltrano_test::MachineValues values;
    std::string text;
};

// One hash record at 10140 + 15 k: date, then six OS and six program bytes.
void putRecord(veltrano_test::MachineValues &values, int k, int year, int month, int day,
               std::initializer_list<int64_t> bytes)
{
    // Each record takes fifteen addresses, three for the date and twelve for the bytes, so records
    // sit end to end: k = 2 starts at 10170.
    const int32_t base = 10140 + 15 * k;
    values[base] = std::to_string(year);
    values[base + 1] = std::to_string(month);
    values[base + 2] = std::to_string(day);
    // An empty list leaves all twelve byte addresses unset, and the view prints each of them as 0,
    // as record 2 shows.
    int32_t address = base + 3;
    for (const int64_t byte : bytes)
        values[address++] = std::to_string(byte);
}

} // namespace

TEST_F(HashAndOperatingTimeTest, FirmwareHashes)
{
    EXPECT_EQ(render(kHashCaption, numbers({})), "");

    auto values = numbers({});
    // Bytes print in lowercase hex without padding. -1 wraps to ff, while 300, outside eight bits,
    // reads as 0. The year prints as 2000 + 21.
    putRecord(values, 0, 21, 3, 5, {0, 1, 15, 16, 171, 255, 10, 5, -1, 300, 32, 64});
    putRecord(values, 1, 22, 1, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); // no day: not shown
    // The date is printed as stored, month 13 included, and year 255 becomes 2255.
    putRecord(values, 2, 255, 13, 31, {});
    EXPECT_EQ(render(kHashCaption, values),
              "Hash index 0\r\n"
              "    Firmware Update Date 5.3.2021\r\n"
              "    HashOS 0 1 f 10 ab ff \r\n"
              "    HashPR a 5 ff 0 20 40 \r\n"
              "\r\n"
              "Hash index 2\r\n"
              "    Firmware Update Date 31.13.2255\r\n"
              "    HashOS 0 0 0 0 0 0 \r\n"
              "    HashPR 0 0 0 0 0 0 \r\n"
              "\r\n");

    // Assigning a fresh set leaves record 4 alone. Records 0 to 3 then print nothing.
    values = numbers({});
    putRecord(values, 4, 1, 2, 3, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28});
    EXPECT_EQ(render(kHashCaption, values),
              "Hash index 4\r\n"
              "    Firmware Update Date 3.2.2001\r\n"
              "    HashOS 11 12 13 14 15 16 \r\n"
              "    HashPR 17 18 19 1a 1b 1c \r\n"
              "\r\n");
    // Numbers after the hex bytes are decimal again on the next rendering.
    EXPECT_EQ(Veltrano::sGetValue(kHashCaption), render(kHashCaption, values));
}

TEST_F(HashAndOperatingTimeTest, OperatingHours)
{
    // Each counter is stored in half hours. Maschine reads 5136 as 16 bits; Pumpe reads 5168 and
    // Verdichter reads 5172, both cut to 32 bits. Pumpe -1 becomes 4294967295, which halves to
    // 2147483647.5 and prints as 2.14748e+09 at six significant digits. 2000002 likewise prints as
    // 1e+06.
    const Case cases[] = {
        {"nothing stored", numbers({}), "Maschine     0 h\r\nPumpe        0 h\r\nVerdichter   0 h\r\n"},
        {"half hours", numbers({{5136, 1}, {5168, 3}, {5172, 20}}),
         "Maschine     0.5 h\r\nPumpe        1.5 h\r\nVerdichter   10 h\r\n"},
        {"the machine counter is 16 bits", numbers({{5136, 65535}, {5168, 123457}, {5172, 2000002}}),
         "Maschine     32767.5 h\r\nPumpe        61728.5 h\r\nVerdichter   1e+06 h\r\n"},
        {"70000 is no 16-bit value; -1 cut to 16 and 32 bits", numbers({{5136, 70000}, {5168, -1}, {5176, 9}}),
         "Maschine     0 h\r\nPumpe        2.14748e+09 h\r\nVerdichter   0 h\r\n"},
        {"-1 machine counter; one beyond 32 bits", numbers({{5136, -1}, {5172, 4294967296}}),
         "Maschine     32767.5 h\r\nPumpe        0 h\r\nVerdichter   0 h\r\n"},
        {"2000000 half hours", numbers({{5168, 2000000}}), "Maschine     0 h\r\nPumpe        1e+06 h\r\nVerdichter   0 h\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kOperatingTimeCaption, c.values), c.text) << c.name;

    // An entry of 12.5 reads as 12; of two rows for one address the first
    // wins.
    load(MachineRows{{"5136", "12.5", 1}, {"5168", "7", 1}, {"5168", "9", 1}});
    // Without render, sGetValue reads the rows just loaded. 12 at 5136 gives 6 h, and the first
    // 5168 row, 7, gives 3.5 h.
    EXPECT_EQ(Veltrano::sGetValue(kOperatingTimeCaption), "Maschine     6 h\r\nPumpe        3.5 h\r\nVerdichter   0 h\r\n");
}

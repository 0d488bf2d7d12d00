// The small interface views: digital interface, ECS, potential-free
// contacts, RS interface and the external Pt100 socket.

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// Caption indices passed to render to pick each view.
constexpr int32_t kPt100ExtCaption = 25;
constexpr int32_t kRSCaption = 26;
constexpr int32_t kDIFCaption = 28;
constexpr int32_t kECSCaption = 29;
constexpr int32_t kPokoCaption = 30;

class InterfaceViewsTest : public ViewTest {};

// One table row holds the stored values, the full expected text and a name for the failure
// message.
struct Case {
    const char *name;
    veltrano_test::MachineValues values;
    std::string text;
};

} // namespace

TEST_F(InterfaceViewsTest, DigitalInterface)
{
    // The event at 5342 and the timeout at 5343 are 8-bit values. -1 wraps to 255, while 300,
    // beyond the range, reads as 0. An unknown event prints its number followed by an empty text.
    const Case cases[] = {
        {"nothing stored", numbers({}), "Event   (0) Watchdog inactive\r\nTimeout 0\r\n"},
        {"event and timeout", numbers({{5342, 2}, {5343, 30}}),
         "Event   (2) 2nd setpoint is activated on watchdog timeout\r\nTimeout 30\r\n"},
        {"300 and -1 as 8-bit values", numbers({{5342, 300}, {5343, -1}}),
         "Event   (0) Watchdog inactive\r\nTimeout 255\r\n"},
        {"an event without a name", numbers({{5342, 200}}), "Event   (200) \r\nTimeout 0\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kDIFCaption, c.values), c.text) << c.name;
}

TEST_F(InterfaceViewsTest, StandbyInput)
{
    // The actions sit at 5376 for Quistor and at 5378 for Corvane as 16-bit values. 70000 reads as
    // 0 and so shows action 0, while -1 wraps to 65535, which has no text.
    const std::string action0 = "(0) Das Aktivieren des Freigabesignals hat keine Auswirkung";
    const Case cases[] = {
        {"nothing stored", numbers({}),
         "Quistor\r\n    Aktion " + action0 + "\r\n\r\nCorvane\r\n    Aktion " + action0 + "\r\n"},
        {"both inputs; the extra byte is not shown", numbers({{5376, 2}, {5378, 1}, {5380, 77}}),
         "Quistor\r\n    Aktion (2) Umschalten zwischen 2. Sollwert und Sollwert\r\n\r\nCorvane\r\n    Aktion (1) "
         "Falls einmal keine Freigabe anliegt, wird nachfolgend auf den 2. Sollwert temperiert.\r\n"},
        {"70000 and -1 as 16-bit values", numbers({{5376, 70000}, {5378, -1}}),
         "Quistor\r\n    Aktion " + action0 + "\r\n\r\nCorvane\r\n    Aktion (65535) \r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kECSCaption, c.values), c.text) << c.name;
}

TEST_F(InterfaceViewsTest, PotentialFreeContacts)
{
    // Quistor reads its function at 5352 and its MinRel, MaxRel, MinAbs and MaxAbs at 5344, 5348,
    // 5356 and 5360. Corvane reads its function at 9208 and its limits at 9200, 9204, 9212 and
    // 9216. The limits span signed 32 bits, and 2147483648, one beyond, reads as 0.
    const std::string function0 = "(0) OK-Zustand wird angezeigt, sobald die Regler-Initialisierung beendet ist";
    const std::string zeroLimits = "    MinRel 0\r\n    MaxRel 0\r\n    MinAbs 0\r\n    MaxAbs 0\r\n";
    const Case cases[] = {
        {"nothing stored", numbers({}),
         "Quistor\r\n" + function0 + "\r\n" + zeroLimits + "\r\nCorvane\r\n" + function0 + "\r\n" + zeroLimits},
        {"every field; the extra bytes are not shown",
         numbers({{5344, -100}, {5348, 200}, {5352, 2}, {5354, 9}, {5355, 9}, {5356, -300}, {5360, 400},
                  {9200, -2000}, {9204, 2147483647}, {9208, 1}, {9210, 9}, {9211, 9}, {9212, -2147483648LL},
                  {9216, 5}}),
         "Quistor\r\n(2) OK-Zustand, falls der Thermostat auf Störung geht\r\n"
         "    MinRel -100\r\n    MaxRel 200\r\n    MinAbs -300\r\n    MaxAbs 400\r\n"
         "\r\nCorvane\r\n(1) OK-Zustand solange der interne Istwert innerhalb eines Bandes um den Sollwert liegt\r\n"
         "    MinRel -2000\r\n    MaxRel 2147483647\r\n    MinAbs -2147483648\r\n    MaxAbs 5\r\n"},
        {"one above 32 bits and a function without a name", numbers({{9200, 2147483648LL}, {5352, 999}}),
         "Quistor\r\n(999) \r\n" + zeroLimits + "\r\nCorvane\r\n" + function0 + "\r\n" + zeroLimits},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kPokoCaption, c.values), c.text) << c.name;
}

TEST_F(InterfaceViewsTest, SerialInterfaces)
{
    // The view ends after its hardware line without CRLF. The baud indices sit at 5398 and 5424,
    // and the slave address at 5428 is 8-bit (300 gives 0, -1 gives 255). The hardware kind sits
    // at 5422, and an unknown kind prints an empty text.
    const Case cases[] = {
        {"nothing stored: the last line has no line end", numbers({}),
         "RS-Schnittstelle\r\n    Baudrate (0) Identifier for different baud rate 1200\r\nQuistor\r\n"
         "    Baudrate (0) Identifier for different baud rate 1200\r\n    Slave-Adresse 0\r\n"
         "    Hardware (0) Quistor serial configured for RS232"},
        {"every field", numbers({{5398, 2}, {5424, 1}, {5428, 17}, {5422, 1}}),
         "RS-Schnittstelle\r\n    Baudrate (2) Identifier for different baud rate 4800\r\nQuistor\r\n"
         "    Baudrate (1) Identifier for different baud rate 2400\r\n    Slave-Adresse 17\r\n"
         "    Hardware (1) Quistor serial configured for RS485"},
        {"300 and -1 as slave addresses; a hardware kind without a name", numbers({{5428, 300}, {5422, 99}}),
         "RS-Schnittstelle\r\n    Baudrate (0) Identifier for different baud rate 1200\r\nQuistor\r\n"
         "    Baudrate (0) Identifier for different baud rate 1200\r\n    Slave-Adresse 0\r\n    Hardware (99) "},
        {"-1 slave address", numbers({{5428, -1}, {5422, 1}}),
         "RS-Schnittstelle\r\n    Baudrate (0) Identifier for different baud rate 1200\r\nQuistor\r\n"
         "    Baudrate (0) Identifier for different baud rate 1200\r\n    Slave-Adresse 255\r\n"
         "    Hardware (1) Quistor serial configured for RS485"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kRSCaption, c.values), c.text) << c.name;
}

TEST_F(InterfaceViewsTest, ExternalPt100)
{
    // The use at 5232 is an 8-bit value. 256 reads as 0 and prints the text of use 0, while 250
    // has no text.
    const Case cases[] = {
        {"nothing stored", numbers({}), "(0) Der externe Pt100 Fühler wird nicht benutzt\r\n"},
        {"use 2", numbers({{5232, 2}}), "(2) Der externe Pt100 Fühler wird als Internfühler benutzt\r\n"},
        {"256 is no 8-bit value", numbers({{5232, 256}}), "(0) Der externe Pt100 Fühler wird nicht benutzt\r\n"},
        {"a use without a name", numbers({{5232, 250}}), "(250) \r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(kPt100ExtCaption, c.values), c.text) << c.name;
}

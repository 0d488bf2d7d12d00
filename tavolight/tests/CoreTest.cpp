// The control panel's command frames and the recording cycle.

#include "tavolight/PanelFrames.h"
#include "tavolight/RecordingCycle.h"

#include <gtest/gtest.h>

using namespace tavolight;

// Each frame builder's output is compared with the exact bytes expected. Between the first three
// frames only the slave number, the command letter and the two closing characters change.
TEST(PanelFrames, FramesCarryTheSlaveAndTheirByteSum)
{
    const struct { QByteArray frame; const char* expected; } cases[] = {
        {StartFrame(1, TempMethod::Internal), "[M01G0DI*****DF\r"},
        {StartFrame(3, TempMethod::External), "[M03G0DE*****DD\r"},
        {StopFrame(12), "[M12G0DO*****E7\r"},
        {ReadCFrame(1), "[M01C14*************D3\r"},
        {ReadGFrame(1), "[M01G0D******C0\r"},
        {SetpointFrame(1, "07D0"), "[M01G0D**07D0F3\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, QByteArray(c.expected));
}

TEST(PanelFrames, SetpointEntries)
{
    // Accepted is what the G reply reads back as the same value: 655,00
    // would come back as -0,36 and -200 as 455,36.
    const struct { const char* text; SetpointEntry result; const char* digits; } cases[] = {
        {"20,00", SetpointEntry::Accepted, "07D0"},    {"+20,00", SetpointEntry::Accepted, "07D0"},
        {"-20,00", SetpointEntry::Accepted, "F830"},   {"327,67", SetpointEntry::Accepted, "7FFF"},
        {"-151,11", SetpointEntry::Accepted, "C4F9"},  {"-0,01", SetpointEntry::Accepted, "FFFF"},
        {"25,5", SetpointEntry::Accepted, "09F6"},     {"20,07", SetpointEntry::Accepted, "07D7"},
        {"327,68", SetpointEntry::OutOfRange, ""},     {"-151,12", SetpointEntry::OutOfRange, ""},
        {"655,00", SetpointEntry::OutOfRange, ""},     {"600,00", SetpointEntry::OutOfRange, ""},
        {"-200,00", SetpointEntry::OutOfRange, ""},    {"-327,00", SetpointEntry::OutOfRange, ""},
        {"abc", SetpointEntry::NotANumber, ""},        {"20.5", SetpointEntry::NotANumber, ""},
        {"", SetpointEntry::NotANumber, ""},
    };
    // The digits are the value in hundredths, written as a 16-bit two's complement in hex. For
    // example, 20,00 is 2000, which is 07D0, and -20,00 is -2000, which wraps to 63536, or F830. A
    // point in place of the decimal comma gives NotANumber.
    for (const auto& c : cases) {
        // A fresh array for each case, so that a refused entry can be seen to leave it empty.
        QByteArray digits;
        EXPECT_EQ(ParseSetpoint(QString::fromUtf8(c.text), &digits), c.result) << c.text;
        EXPECT_EQ(digits, QByteArray(c.digits)) << c.text;
    }
}

TEST(RecordingCycle, SaveAndTimeOutCadence)
{
    // In every row step times ticksPerSave is 1800 and step times timeoutTicks is 120, for example
    // 5 × 360 and 5 × 24.
    const struct { int step; int ticksPerSave; int timeoutTicks; } table[] = {
        {3, 600, 40}, {5, 360, 24}, {10, 180, 12}, {20, 90, 6}, {30, 60, 4}, {60, 30, 2},
    };
    for (const auto& row : table) {
        // One tick short of the due count is not yet a save; the count itself is.
        EXPECT_FALSE(SaveDue(row.ticksPerSave - 1, row.step)) << row.step;
        EXPECT_TRUE(SaveDue(row.ticksPerSave, row.step)) << row.step;
        EXPECT_EQ(TimeoutTicks(row.step), row.timeoutTicks) << row.step;
    }
    // A part is twelve hours long at the most, however long the unit ran.
    EXPECT_FALSE(NewPartDue(43199.9));
    // 43200 is twelve hours in seconds. Any running time at or above it starts a new part.
    EXPECT_TRUE(NewPartDue(43200));
    EXPECT_TRUE(NewPartDue(86401));
    EXPECT_TRUE(NewPartDue(1e9));
}

TEST(RecordingCycle, Names)
{
    // ".csv" is dropped from the file name in any letter case, even in front of a further
    // extension, but a folder called "data.csv" keeps it.
    const struct { const char* chosen; const char* path; } names[] = {
        {"/data/run", "/data/run"},
        {"/data/run.csv", "/data/run"},
        {"/data/Run.CSV", "/data/Run"},
        {"/data.csv/run", "/data.csv/run"},
        {"/data/run.csv.bak", "/data/run.bak"},
    };
    for (const auto& n : names)
        EXPECT_EQ(StripCsvExtension(QString::fromUtf8(n.chosen)), QString::fromUtf8(n.path)) << n.chosen;
    // The file a part is written to: the saves' name, ".csv" appended to
    // what is left of the dialog's name.
    EXPECT_EQ(RecordingPartFileName(QStringLiteral("/data/run"), 1, 2), QStringLiteral("/data/run_12.csv"));
    // Only one ".csv" is stripped, so the part name is built from "/data/x.csv", and its digits
    // land in front of that remaining ".csv".
    EXPECT_EQ(RecordingPartFileName(StripCsvExtension(QStringLiteral("/data/x.csv.csv")), 1, 1),
              QStringLiteral("/data/x_11.csv.csv"));
    EXPECT_EQ(FileBaseNameOf(QStringLiteral("/data/12345")), QStringLiteral("12345"));
    // The control character, the semicolon and the tab are dropped, while letters, digits and the
    // trailing space stay.
    EXPECT_EQ(CleanDeviceName(QStringLiteral("Kryo\x01m;at\t5 ")), QStringLiteral("Kryomat5 "));
}

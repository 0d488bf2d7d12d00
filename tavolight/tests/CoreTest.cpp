// The settings file 001.ini and the control panel's command frames.

#include "tavolight/CommunicationSettings.h"
#include "tavolight/PanelFrames.h"
#include "tavolight/RecordingCycle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavolight;

namespace {

QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("001.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(CommunicationSettings, MissingFileAndMissingKeysGiveTheirOwnDefaults)
{
    QTemporaryDir dir;
    const CommunicationSettings noFile = CommunicationSettings::Read(dir.filePath(QStringLiteral("001.ini")));
    EXPECT_EQ(noFile, CommunicationSettings());
    EXPECT_EQ(noFile.Update, 0);  // 3 s
    EXPECT_EQ(CommunicationSettings::Read(QString()), CommunicationSettings());

    // Only the section: every key missing, and Update then means 5 s.
    const CommunicationSettings noKeys =
        CommunicationSettings::Read(writeIni(dir, "[Communication Parameters]\r\n"));
    CommunicationSettings expected;
    expected.Update = 1;
    EXPECT_EQ(noKeys, expected);
    EXPECT_EQ(noKeys.IPAddress, QStringLiteral("192.168.010.120"));
    EXPECT_EQ(noKeys.IPPort, QStringLiteral("8101"));
    EXPECT_EQ(noKeys.Baudrate, 2);
    EXPECT_EQ(noKeys.TimeAxis, 1);
}

TEST(CommunicationSettings, ValuesThatAreNoNumbersCountAsMissing)
{
    QTemporaryDir dir;
    const CommunicationSettings s = CommunicationSettings::Read(writeIni(
        dir, "[communication parameters]\r\nupdate=fast\r\nBaudrate=9\r\nPort=-1\r\nParity=2x\r\n"
             "IPAddress=010.000.000.001\r\n"));
    EXPECT_EQ(s.Update, 1);
    EXPECT_EQ(s.Baudrate, 9);  // beyond the list: the window keeps its own choice
    EXPECT_EQ(s.Port, -1);
    EXPECT_EQ(s.Parity, 0);
    EXPECT_EQ(s.IPAddress, QStringLiteral("010.000.000.001"));
}

TEST(CommunicationSettings, WritesAllElevenKeysAndReadsThemBack)
{
    QTemporaryDir dir;
    // Other sections of the file stay.
    const QString path = writeIni(dir, "[Other]\r\nKeep=1\r\n");
    CommunicationSettings s;
    s.Interface = 1;
    s.Port = 3;
    s.Baudrate = 0;
    s.Databits = 1;
    s.Stopbits = 2;
    s.Parity = 3;
    s.Update = 5;
    s.TimeAxis = 0;
    s.SlaveNumber = 29;
    s.IPAddress = QStringLiteral("010.001.002.003");
    s.IPPort = QStringLiteral("0815");
    ASSERT_TRUE(s.Write(path));
    EXPECT_EQ(CommunicationSettings::Read(path), s);
    EXPECT_EQ(readFile(path), QByteArray("[Other]\r\nKeep=1\r\n\r\n[Communication Parameters]\r\n"
                                         "Interface=1\r\nPort=3\r\nBaudrate=0\r\nDatabits=1\r\nStopbits=2\r\n"
                                         "Parity=3\r\nUpdate=5\r\nTimeAxis=0\r\nSlaveNumber=29\r\n"
                                         "IPAddress=010.001.002.003\r\nIPPort=0815\r\n"));
}

TEST(CommunicationSettings, AWriteThatCannotBeSavedSaysWhy)
{
    QTemporaryDir dir;
    // A folder where the file should be: no user, root included, can save there.
    const QString path = dir.filePath(QStringLiteral("001.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    QString error;
    EXPECT_FALSE(CommunicationSettings().Write(path, &error));
    EXPECT_FALSE(error.isEmpty());
}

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
    for (const auto& c : cases) {
        QByteArray digits;
        EXPECT_EQ(ParseSetpoint(QString::fromUtf8(c.text), &digits), c.result) << c.text;
        EXPECT_EQ(digits, QByteArray(c.digits)) << c.text;
    }
}

TEST(RecordingCycle, SaveAndTimeOutCadence)
{
    const struct { int step; int ticksPerSave; int timeoutTicks; } table[] = {
        {3, 600, 40}, {5, 360, 24}, {10, 180, 12}, {20, 90, 6}, {30, 60, 4}, {60, 30, 2},
    };
    for (const auto& row : table) {
        EXPECT_FALSE(SaveDue(row.ticksPerSave - 1, row.step)) << row.step;
        EXPECT_TRUE(SaveDue(row.ticksPerSave, row.step)) << row.step;
        EXPECT_EQ(TimeoutTicks(row.step), row.timeoutTicks) << row.step;
    }
    // A part is twelve hours long at the most, however long the unit ran.
    EXPECT_FALSE(NewPartDue(43199.9));
    EXPECT_TRUE(NewPartDue(43200));
    EXPECT_TRUE(NewPartDue(86401));
    EXPECT_TRUE(NewPartDue(1e9));
}

TEST(RecordingCycle, Names)
{
    const struct { const char* chosen; const char* path; } names[] = {
        {"/data/run", "/data/run"},
        {"/data/run.csv", "/data/run"},
        {"/data/Run.CSV", "/data/Run"},
        {"/data.csv/run", "/data.csv/run"},
        {"/data/run.csv.bak", "/data/run.bak"},
    };
    for (const auto& n : names)
        EXPECT_EQ(StripCsvExtension(QString::fromUtf8(n.chosen)), QString::fromUtf8(n.path)) << n.chosen;
    EXPECT_EQ(FileBaseNameOf(QStringLiteral("/data/12345")), QStringLiteral("12345"));
    EXPECT_EQ(CleanDeviceName(QStringLiteral("Kryo\x01m;at\t5 ")), QStringLiteral("Kryomat5 "));
}

// The channel's reply parser on the GUI side, without a port: what each
// accepted reply changes in the window and the channel.

#include "LinkFakes.h"
#include "devlink/CRS232.h"
#include "devlink/CTCPIP.h"
#include "devlink/CTransceiver.h"
#include "devlink/UnitFrames.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using namespace testing_link;

// Appends the byte sum and a CR so the parser accepts the reply.
QByteArray Finished(const QByteArray& body)
{
    return body + HexByte(ByteSum(body)) + "\r";
}

// Each test gets fresh fakes; the settings are filled in before any channel reads them.
struct Rig {
    Rig()
    {
        window.Settings.Port = "COM3";
        window.Settings.IPAddress = "192.168.010.120";
        window.Settings.IPPort = "8101";
    }
    StubTexts texts;
    FakeDataWindow window;
    // The main window fake is built on the data window and records the messages shown.
    FakeMainWindow main{window};
};

TEST(ServiceParseReply, SerialNumberAndDeviceNameLines)
{
    Rig rig;
    CRS232 serial(1, rig.texts, rig.main, rig.window);
    ASSERT_TRUE(serial.ReadSettings());
    // Length field 0F is 15: seven header characters plus the eight of "PolyCP 1".
    serial.ParseReply(Finished("[S01V0FPolyCP 1"), 1);
    EXPECT_EQ(serial.GetDeviceName(), QString("PolyCP 1 (ZU40R)"));
    // The eight hex digits 0001E240 give 123456.
    serial.ParseReply(Finished("[S01F0F0001E240"), 1);
    EXPECT_EQ(rig.window.Serial, 123456);
    EXPECT_EQ(serial.GetSerialNumber(), QString("123456"));
    // The connection line joins name, serial number and port, with "COM3" shown as "COM 3".
    EXPECT_EQ(rig.window.ConnectionLine, QString("PolyCP 1 (ZU40R) / 123456 / COM 3"));
    EXPECT_EQ(rig.window.Info, (QStringList{"T177", "PolyCP 1 (ZU40R) / COM 3"}));
    EXPECT_EQ(rig.window.Name, QString("PolyCP 1 (ZU40R)"));
    // Each of the two accepted replies restarts the time-out count once.
    EXPECT_EQ(rig.window.TimeoutResets, 2);

    Rig tcpRig;
    CTCPIP tcp(1, tcpRig.texts, tcpRig.main, tcpRig.window);
    ASSERT_TRUE(tcp.ReadSettings());
    EXPECT_EQ(tcp.GetIPAddress(), QString("192.168.10.120"));
    EXPECT_EQ(tcp.GetPortName(), QString("8101"));
    tcp.ParseReply(Finished("[S01F0F0001E240"), 1);
    // No V reply reached the TCP channel, so its line starts with the "T176" text instead of a
    // device name.
    EXPECT_EQ(tcpRig.window.ConnectionLine, QString("T176 / 123456 / 192.168.10.120"));
}

TEST(ServiceParseReply, RejectedRepliesChangeNothing)
{
    Rig rig;
    CRS232 channel(1, rig.texts, rig.main, rig.window);
    QByteArray bad = Finished("[S01F0F0001E240");
    // Flips the last digit of the sum, just before the CR, between '0' and '1' so the sum no
    // longer matches whatever digit stood there.
    bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
    channel.ParseReply(bad, 1);
    // Cut off after the letter: too short to be accepted at all.
    channel.ParseReply("[S01F", 1);
    // Neither rejected reply restarts the time-out count or sets a serial number.
    EXPECT_EQ(rig.window.TimeoutResets, 0);
    EXPECT_TRUE(channel.GetSerialNumber().isEmpty());
    // An accepted reply of a letter the program does not decode only
    // restarts the time-out count.
    channel.ParseReply(Finished("[S01Q07"), 1);
    EXPECT_EQ(rig.window.TimeoutResets, 1);
}

TEST(ServiceParseReply, SignalListErrorShownOncePerChannel)
{
    Rig rig;
    CTCPIP channel(1, rig.texts, rig.main, rig.window);
    for (int i = 0; i < 3; ++i)
        channel.ParseReply(Finished("[S01X0F0001\"ES\""), 1);
    // The error message appears once for the channel, though all three replies count.
    EXPECT_EQ(rig.main.Messages, QStringList{"Fehler: Fehler in der Signalliste!"});
    EXPECT_EQ(rig.window.TimeoutResets, 3);
}

TEST(ServiceParseReply, YWithoutPollingDecodesNothing)
{
    Rig rig;
    CTCPIP channel(1, rig.texts, rig.main, rig.window);
    // One series with id 23 and exponent 0, so a decoded Y value would have somewhere to land.
    rig.window.Series = {{23, 0}};
    channel.ParseReply(Finished("[S01Y0B1234"), 1);
    // Without polling in progress the Y reply fills no value and signals no new values.
    EXPECT_TRUE(rig.window.Values.isEmpty());
    EXPECT_EQ(rig.window.NewValues, 0);
    EXPECT_EQ(rig.window.TimeoutResets, 1);
}

TEST(LightParseReply, NameLimitsAndValues)
{
    StubTexts texts;
    FakeLightWindow window;
    window.Settings.Port = "COM3";
    CRS232 channel(1, texts, window);
    ASSERT_TRUE(channel.ReadSettings());
    // Two trailing blanks: the labels get the trimmed name, the device name the trimmed name plus
    // the suffix.
    channel.ParseReply(Finished("[S01V0FPolyCP  "), 1);
    EXPECT_EQ(window.LabelsFor, QString("PolyCP"));
    EXPECT_EQ(channel.GetDeviceName(), QString("PolyCP (ZU40R)"));
    EXPECT_EQ(window.DeviceLines, QStringList{"PolyCP (ZU40R) / COM 3"});
    // A V reply with no data falls back to the "T176" text.
    channel.ParseReply(Finished("[S01V07"), 1);
    EXPECT_EQ(channel.GetDeviceName(), QString("T176"));
    // FC18 read as a signed 16-bit value is -1000 and 03E8 is 1000; divided by 100 they give the
    // limits -10 and 10.
    channel.ParseReply(Finished("[S01L0FFC1803E8"), 1);
    EXPECT_DOUBLE_EQ(channel.GetLowerLimit(1), -10.0);
    EXPECT_DOUBLE_EQ(channel.GetUpperLimit(1), 10.0);
    // After the header: control state 'I', a '0', the set point 07D0, then 0A28, which is 2600 and
    // so 26.0 as the internal temperature.
    channel.ParseReply(Finished("[S01G0DI007D00A280000"), 1);
    EXPECT_EQ(window.State, QString("I"));
    EXPECT_DOUBLE_EQ(channel.Values[ValTIntern], 26.0);
    // V, V, L and G: four accepted replies, four restarts.
    EXPECT_EQ(window.TimeoutResets, 4);

    // The TCP channel of TavoLight does not add the suffix.
    FakeLightWindow tcpWindow;
    tcpWindow.Settings.IPAddress = "10.0.0.1";
    tcpWindow.Settings.IPPort = "8101";
    CTCPIP tcp(1, texts, tcpWindow);
    ASSERT_TRUE(tcp.ReadSettings());
    tcp.ParseReply(Finished("[S01V0FPolyCP  "), 1);
    EXPECT_EQ(tcp.GetDeviceName(), QString("PolyCP"));
}

TEST(LightChannel, WithoutWorker)
{
    StubTexts texts;
    FakeLightWindow window;
    CTCPIP channel(1, texts, window);
    // With no worker running, the command is refused and nothing is queued.
    EXPECT_EQ(channel.SetPendingCommand("a", 1, "b", 1, 1, 24), 0);
    EXPECT_FALSE(channel.QueueCommand('G', "a", 24, 1));
    // No L reply arrived, so the limits keep their defaults of -999.9 and 999.9.
    EXPECT_DOUBLE_EQ(channel.GetUpperLimit(1), 999.9);
    EXPECT_DOUBLE_EQ(channel.GetLowerLimit(1), -999.9);
    EXPECT_EQ(channel.GetInterfaceName(), QString("TCPIP"));
    channel.Stop(3);  // nothing to stop
}

}  // namespace
}  // namespace tavo

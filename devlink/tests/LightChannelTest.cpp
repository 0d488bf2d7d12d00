// TavoLight's build of the channels against the simulated unit: the nine
// identification steps, the queue cycle and a control command.

#include "EventWaits.h"
#include "LinkFakes.h"
#include "UnitSimulatorThread.h"
#include "devlink/CQuelmarProtocol.h"
#include "devlink/UnitFrames.h"
#include "devlink/CRS232.h"
#include "devlink/CTCPIP.h"
#include "devlink/CTransceiver.h"
#include "devlink/LightReplies.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace tavo {
namespace {

using namespace testing_link;

// Reduces the frames the simulator saw to their command letters for short comparisons: the byte at
// index 4, plus the byte at index 7 when that letter is S, joined with blanks, e.g. "G S1 S2 S3 C
// P".
QByteArray Commands(const QList<QByteArray>& frames)
{
    QByteArray letters;
    for (const QByteArray& f : frames)
        letters += f.mid(4, 1) + (f[4] == 'S' ? f.mid(7, 1) : QByteArray()) + ' ';
    // The loop leaves a trailing blank, which trimmed drops.
    return letters.trimmed();
}

enum class Transport { Tcp, Serial };

// Each test runs once over TCP and once over a pseudo-terminal serial port, both against the
// simulator thread. SetUp fills the settings before the channel is built, and Connect reads them.
class LightLink : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        // Runs the link's pauses and time-outs at a quarter of their length; TearDown sets the
        // scale back to 1.0.
        SetTimeScale(kTestTimeScale);
        // The counter is a single global shared by all tests, so it is reset here and checked in
        // TearDown.
        g_OffGuiCalls = 0;
        const bool tcp = GetParam() == Transport::Tcp;
        ASSERT_TRUE(sim.Start(tcp ? UnitSimulatorThread::Transport::Tcp
                                  : UnitSimulatorThread::Transport::Pty));
        // Both transports' settings are filled in, whichever channel class is built below.
        window.Settings.Port = sim.PtyPath();
        window.Settings.BaudRate = "9600";
        window.Settings.DataBits = "8";
        window.Settings.UpdateSeconds = "5";
        window.Settings.IPAddress = "127.0.0.1";
        window.Settings.IPPort = QString::number(sim.TcpPort());
        // On success the callback queues the read request G with the control frame C and restarts
        // the transceiver; on failure it stops the channel.
        window.OnResult = [this](bool ok) {
            if (!ok) {
                channel->Stop(1);
                return;
            }
            const QByteArray g = FinishFrame("[M1G0D******", 1);
            const QByteArray c = FinishFrame("[M1C14*************", 1);
            channel->SetPendingCommand(g, g.size(), c, c.size(), 1, 24);
            channel->RestartTransceiver(1);
        };
        if (tcp)
            channel = std::make_unique<CTCPIP>(1, texts, window);
        else
            channel = std::make_unique<CRS232>(1, texts, window);
    }
    void TearDown() override
    {
        // The channel is destroyed before the count is checked, so window calls made while it
        // shuts down are counted too.
        channel.reset();
        EXPECT_EQ(g_OffGuiCalls.load(), 0);
        SetTimeScale(1.0);
    }

    // Returns false at once if the settings or the port fail. Otherwise it waits up to the default
    // bound for the first connection report, whether or not the connection was established.
    bool Connect()
    {
        if (!channel->ReadSettings() || !channel->Open())
            return false;
        channel->Resume();
        return WaitFor([this] { return window.Result.Reports > 0; });
    }

    // One tick: every queued row goes out once, then the thread waits.
    QList<QByteArray> Tick()
    {
        // Clears the log first so the returned frames belong to this tick only. The wait ends when
        // the worker has cleared PollRequest and the simulator has seen at least one frame per
        // queued row. RunLoops then gives late replies time to be processed.
        sim.Sim().ClearFrames();
        channel->PollRequest = 1;
        const int rows = channel->Transceiver()->CommandCount();
        WaitFor([&] { return channel->PollRequest == 0 && sim.Sim().Frames().size() >= rows; });
        RunLoops(3);
        return sim.Sim().FrameTexts();
    }

    // The identification window created most recently.
    FakeIdentWindow& Ident() { return *window.IdentWindows.back(); }

    StubTexts texts;
    UnitSimulatorThread sim;
    FakeLightWindow window;
    std::unique_ptr<CChannel> channel;
};

TEST_P(LightLink, NineStepsThenEveryQueuedRowPerTick)
{
    // Setpoint limits of -40.01 and 12.5 degrees, shown in the programs'
    // number format.
    SimUnit unit;
    // F05F and 04E2 are the limits as 16-bit hex in hundredths: 0xF05F read as signed is -4001,
    // giving -40.01, and 0x04E2 is 1250, giving 12.5.
    unit.ReplyData["L"] = QByteArray("F05F") + "04E2" + QByteArray(8, '0');
    sim.Sim().SetUnit(1, unit);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    // Each of the nine identification commands appears three times in the simulator's log, in this
    // order.
    EXPECT_EQ(Commands(sim.Sim().FrameTexts()),
              QByteArray("V V V F F F G G G L L L S1 S1 S1 S2 S2 S2 S3 S3 S3 C C C P P P"));
    EXPECT_EQ(Ident().Memo,
              (QStringList{"T294Unistat 425wT295", "T409123456", "T296", "T29712,5 °C",
                           "T298-40,01 °C", "T395 V F G L S1 S2 S3 C P"}));
    EXPECT_EQ(window.SeriesCalls, (QStringList{"0:1:1", "2:1:1", "3:1:1", "4:1:1", "5:1:1", "7:1:1"}));
    EXPECT_DOUBLE_EQ(window.Lower, -40.01);
    EXPECT_DOUBLE_EQ(window.Upper, 12.5);
    EXPECT_EQ(window.Serial, 123456);
    EXPECT_EQ(window.LabelsFor, QString("Unistat 425w"));
    const QString port = GetParam() == Transport::Tcp ? "127.0.0.1" : sim.PtyPath();
    EXPECT_EQ(window.DeviceLines.back(), "Unistat 425w / " + port);
    EXPECT_EQ(channel->GetInterfaceName(), GetParam() == Transport::Tcp ? "TCPIP" : "RS232");
    // Six rows stay queued for the cycle, G, S1, S2, S3, C and P, as the ticks below confirm.
    ASSERT_EQ(channel->Transceiver()->CommandCount(), 6);

    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_EQ(Commands(Tick()), QByteArray("G S1 S2 S3 C P")) << tick;
    }
    const ChannelValues& v = channel->Values;
    EXPECT_DOUBLE_EQ(v[ValTIntern], 26.0);
    EXPECT_DOUBLE_EQ(v[ValTExtern], 24.0);
    EXPECT_DOUBLE_EQ(v[ValSollwert], 20.0);
    EXPECT_DOUBLE_EQ(v[ValT0], 25.6);
    EXPECT_DOUBLE_EQ(v[ValV], 10);
    EXPECT_DOUBLE_EQ(v[ValF], 0);
    EXPECT_DOUBLE_EQ(v[ValAIF], 100);
    EXPECT_DOUBLE_EQ(v[ValPoko], 100);
    EXPECT_DOUBLE_EQ(v[ValDrehzahl], 3000);
    EXPECT_DOUBLE_EQ(v[ValDruck], 100);
    EXPECT_EQ(window.State, QString("O"));
    // The exchange ran on a thread other than the application's, while the fakes' zero off-GUI
    // count shows the window calls still arrived on the GUI thread.
    EXPECT_NE(channel->Transceiver()->LastExchangeThread(), QCoreApplication::instance()->thread());
}

TEST_P(LightLink, ControlCommandGoesOutInTwoCyclesThenTheReadRequestAgain)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    Tick();
    const QByteArray on = FinishFrame("[M1G0DI*0BB8", 1);
    const QByteArray c = FinishFrame("[M1C14*************", 1);
    // SetPendingCommand returns 1 when it stores the command.
    EXPECT_EQ(channel->SetPendingCommand(on, on.size(), c, c.size(), 1, 24), 1);
    channel->HoldTransceiver(1);
    // A second command while the first is held is not stored, and says so.
    const QByteArray off = FinishFrame("[M1G0DO*****", 1);
    EXPECT_EQ(channel->SetPendingCommand(off, off.size(), c, c.size(), 1, 24), 0);
    QList<QByteArray> firstRows;
    for (int tick = 0; tick < 4; ++tick)
        firstRows.append(Tick().value(0));
    const QByteArray read = FinishFrame("[M1G0D******", 1);
    // The first row of each tick: the read request, then the control frame for two cycles, then
    // the read request again.
    EXPECT_EQ(firstRows, (QList<QByteArray>{read, on, on, read}));
    EXPECT_EQ(sim.Sim().ControlState(1), 'I');
    EXPECT_EQ(window.State, QString("I"));
    EXPECT_DOUBLE_EQ(channel->Values[ValSollwert], 30.0);
}

TEST_P(LightLink, UnansweredS2EndsTheIdentificationWithGVL)
{
    SimUnit unit;
    // With S2 unanswered, the identification stops there: S3, C and P are never asked, and only G
    // and S1 stay queued.
    unit.Unanswered = {"S2"};
    sim.Sim().SetUnit(1, unit);
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(window.Result.Established);
    EXPECT_EQ(Ident().Memo.back(), QString("T299"));
    const QByteArray asked = Commands(sim.Sim().FrameTexts());
    EXPECT_FALSE(asked.contains("S3"));
    EXPECT_FALSE(asked.contains('C'));
    EXPECT_EQ(channel->Transceiver()->CommandCount(), 2);  // G and S1
}

TEST_P(LightLink, UnansweredCAndPHideTheirSeries)
{
    SimUnit unit;
    unit.Unanswered = {"C", "P"};
    sim.Sim().SetUnit(1, unit);
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(window.Result.Established);
    // Entries read type:tag:shown; 5:0:0 and 7:0:0 hide the series that the full run shows as
    // 5:1:1 and 7:1:1.
    EXPECT_TRUE(window.SeriesCalls.contains("5:0:0"));
    EXPECT_TRUE(window.SeriesCalls.contains("7:0:0"));
    EXPECT_EQ(Ident().Memo.back(), QString("T395 V F G L S1 S2 S3"));
}

TEST_P(LightLink, SilentUnitFails)
{
    sim.Sim().SetSilent(true);
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(window.Result.Established);
    // A silent unit fails, and the first memo line is text 302.
    EXPECT_EQ(Ident().Memo.first(), QString("T302"));
}

INSTANTIATE_TEST_SUITE_P(Transports, LightLink,
                         ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto& info) {
                             // Names the instances Tcp and Serial in the test output.
                             return info.param == Transport::Tcp ? "Tcp" : "Serial";
                         });

}  // namespace
}  // namespace tavo

// The real channel classes against the simulated unit, over loopback TCP
// and a pseudo-terminal. Waits are bounds, never measured: every check
// waits for an outcome. The link's pauses run shortened by the clock's
// scale.

#include "EventWaits.h"
#include "LinkFakes.h"
#include "UnitSimulatorThread.h"
#include "devlink/CQuelmarProtocol.h"
#include "devlink/CRS232.h"
#include "devlink/CTCPIP.h"
#include "devlink/CTransceiver.h"
#include "platform/Clock.h"
#include "platform/tests/FreePort.h"

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace tavo {
namespace {

using namespace testing_link;

int CountFrames(const QList<QByteArray>& frames, char letter)
{
    int n = 0;
    for (const QByteArray& f : frames)
        n += f.size() > 4 && f[4] == letter ? 1 : 0;
    return n;
}

QByteArray IdList(const std::vector<int>& ids)
{
    QByteArray list;
    for (int id : ids)
        list += QByteArray::number(id, 16).toUpper().rightJustified(4, '0');
    return list;
}

enum class Transport { Tcp, Serial };

class ServiceLink : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        SetTimeScale(kTestTimeScale);
        g_OffGuiCalls = 0;
        const bool tcp = GetParam() == Transport::Tcp;
        ASSERT_TRUE(sim.Start(tcp ? UnitSimulatorThread::Transport::Tcp
                                  : UnitSimulatorThread::Transport::Pty));
        window.Settings.Port = sim.PtyPath();
        window.Settings.BaudRate = "19200";
        window.Settings.DataBits = "8";
        window.Settings.UpdateSeconds = "5";
        window.Settings.IPAddress = "127.000.000.001";
        window.Settings.IPPort = QString::number(sim.TcpPort());
        // The window's own reaction to the result.
        window.OnResult = [this](bool ok) {
            if (ok)
                channel->RestartTransceiver(1);
            else
                channel->Stop(1);
        };
        if (tcp)
            channel = std::make_unique<CTCPIP>(1, texts, main, window);
        else
            channel = std::make_unique<CRS232>(1, texts, main, window);
    }
    void TearDown() override
    {
        channel.reset();
        EXPECT_EQ(g_OffGuiCalls.load(), 0);
        SetTimeScale(1.0);
    }

    bool Connect()
    {
        if (!channel->ReadSettings() || !channel->Open())
            return false;
        channel->Resume();
        return WaitFor([this] { return window.Result.Reports > 0; });
    }

    // One tick of the window's update timer; waits for values stored.
    bool Tick()
    {
        const int before = window.NewValues;
        channel->PollRequest = 1;
        return WaitFor([&] { return window.NewValues > before; });
    }

    FakeIdentWindow& Ident() { return *main.IdentWindows.back(); }

    StubTexts texts;
    UnitSimulatorThread sim;
    FakeDataWindow window;
    FakeMainWindow main{window};
    std::unique_ptr<CChannel> channel;
};

TEST_P(ServiceLink, IdentifiesNegotiatesAndPolls)
{
    SimUnit unit;
    unit.RefusedES = {0x2};
    unit.Unavailable = {0x3};
    unit.Values = {{0x1, 0x00FA}, {0x4, 0xFFFF}};
    sim.Sim().SetUnit(1, unit);
    main.DefinedIds = {1, 2, 3, 4};

    ASSERT_TRUE(Connect());
    EXPECT_TRUE(window.Result.Established);
    EXPECT_EQ(window.TimerTag, 1);
    EXPECT_EQ(window.UpdateSeconds, 5);
    EXPECT_EQ(main.PreparedSerial, QString("123456"));
    EXPECT_EQ(window.List, IdList({1, 4}));
    EXPECT_EQ(window.Ids[0], 1);
    EXPECT_EQ(window.Ids[1], -1);
    EXPECT_EQ(window.Ids[2], -1);
    EXPECT_EQ(window.Ids[3], 4);
    EXPECT_EQ(Ident().Outcome, 1);
    EXPECT_EQ(Ident().Caption, QString("T292"));
    const QString name = QString("Unistat 425w").leftJustified(40, ' ');
    EXPECT_EQ(Ident().Memo, (QStringList{"T294" + name + "T295", "T409123456", "T395 V F X Y"}));
    EXPECT_TRUE(Ident().Closed);
    EXPECT_EQ(main.Destroyed, 1);
    EXPECT_EQ(window.Serial, 123456);
    EXPECT_EQ(channel->GetSerialNumber(), QString("123456"));
    const QString port = GetParam() == Transport::Tcp ? "127.0.0.1" : sim.PtyPath();
    EXPECT_EQ(window.ConnectionLine, name + " / 123456 / " + port);
    EXPECT_EQ(window.Info, (QStringList{"T177", name + " / " + port}));
    ASSERT_EQ(window.Series.size(), 2);

    // The final X frame and the Y request sit in the command list.
    ASSERT_TRUE(channel->Transceiver());
    EXPECT_EQ(channel->Transceiver()->CommandEntry(1, 0), QByteArray("[M01Y07C9\r"));
    EXPECT_TRUE(channel->Transceiver()->CommandEntry(2, 0).startsWith("[M01X0F" + IdList({1, 4})));

    ASSERT_TRUE(Tick());
    EXPECT_EQ(window.Values.value(1), 250);
    EXPECT_EQ(window.Values.value(4), -1);

    // Every exchange ran on the channel's own thread.
    QThread* io = channel->Transceiver()->LastExchangeThread();
    EXPECT_EQ(io, channel->Transceiver());
    EXPECT_NE(io, QCoreApplication::instance()->thread());
}

TEST_P(ServiceLink, OneYRequestPerTick)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    sim.Sim().ClearFrames();
    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_TRUE(Tick());
        RunLoops(4);  // loops without a tick send nothing
        EXPECT_EQ(CountFrames(sim.Sim().FrameTexts(), 'Y'), tick);
        EXPECT_EQ(CountFrames(sim.Sim().FrameTexts(), 'X'), 0);
    }
}

TEST_P(ServiceLink, LostListMakesTheNextTickResendX)
{
    main.DefinedIds = {5, 6};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    sim.Sim().LoseSignalList(1);
    sim.Sim().ClearFrames();
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([&] { return channel->Transceiver()->State() == 3; }));
    channel->PollRequest = 1;  // the next tick sends X
    ASSERT_TRUE(WaitFor([&] {
        return CountFrames(sim.Sim().FrameTexts(), 'X') == 1 && channel->PollRequest == 0;
    }));
    ASSERT_TRUE(Tick());  // and the one after it Y again
    const QList<QByteArray> frames = sim.Sim().FrameTexts();
    ASSERT_GE(frames.size(), 3);
    EXPECT_EQ(frames[0][4], 'Y');
    EXPECT_EQ(frames[1][4], 'X');
    EXPECT_EQ(frames[2][4], 'Y');
    EXPECT_EQ(window.Values.value(5), 5);
}

TEST_P(ServiceLink, SilentUnitFailsIdentification)
{
    sim.Sim().SetSilent(true);
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(window.Result.Established);
    EXPECT_EQ(Ident().Outcome, 0);
    EXPECT_EQ(Ident().Memo.first(), QString("T302"));
    EXPECT_EQ(Ident().Memo.size(), 7);
}

// A unit whose replies never shrink the list is asked three times, then
// the identification fails.
TEST_P(ServiceLink, NegotiationThatMakesNoHeadwayFailsAfterThreeAttempts)
{
    struct Case {
        const char* name;
        QSet<QByteArray> unanswered;
        QMap<QByteArray, QByteArray> raw;
    };
    const Case cases[] = {
        {"silent on X and Y", {"X", "Y"}, {}},
        {"X reply of six characters", {}, {{"X", "[S01X\r"}}},
        {"Y reply of nine characters", {}, {{"Y", "[S01Y07C\r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimUnit unit;
        unit.Unanswered = c.unanswered;
        unit.RawReplies = c.raw;
        sim.Sim().SetUnit(1, unit);
        sim.Sim().ClearFrames();
        window.Result = {};
        main.DefinedIds = {1, 2};
        channel = std::make_unique<CTCPIP>(1, texts, main, window);
        if (GetParam() == Transport::Serial)
            channel = std::make_unique<CRS232>(1, texts, main, window);
        ASSERT_TRUE(Connect());
        EXPECT_FALSE(window.Result.Established);
        EXPECT_EQ(CountFrames(sim.Sim().FrameTexts(), 'X'), 3);
    }
}

// Ticks of the window's update timer, every three seconds of link time,
// the GUI thread serving its events between them.
void TickEvery3s(CChannel& channel, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        channel.PollRequest = 1;
        QElapsedTimer clock;
        clock.start();
        WaitFor([&] { return clock.elapsed() >= ScaledMs(3000); }, ScaledMs(3000) + 1000);
    }
}

// One frame per tick, however long the unit stays silent: the TCP worker
// must not resend while no reply comes, and the serial worker must not
// lose the tick that arrives while it waits for a reply.
TEST_P(ServiceLink, SilentUnitGetsOneFramePerTick)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    sim.Sim().SetSilent(true);
    sim.Sim().ClearFrames();
    TickEvery3s(*channel, 5);
    const QList<QByteArray> frames = sim.Sim().FrameTexts();
    EXPECT_EQ(frames.size(), 5);
    EXPECT_EQ(CountFrames(frames, 'Y') + CountFrames(frames, 'X'), frames.size());
}

// Replies with a wrong sum are dropped; late replies (within the reply
// wait) still count.
TEST_P(ServiceLink, BadSumAndLateReplies)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    sim.Sim().SetBadSum(true);
    const int values = window.NewValues;
    const int resets = window.TimeoutResets;
    sim.Sim().ClearFrames();
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([&] { return !sim.Sim().Frames().isEmpty(); }));
    RunLoops(4);
    EXPECT_EQ(window.NewValues, values);
    EXPECT_EQ(window.TimeoutResets, resets);
    sim.Sim().SetBadSum(false);
    sim.Sim().SetReplyDelayMs(ScaledMs(1500));
    ASSERT_TRUE(Tick());
    EXPECT_EQ(window.Values.value(1), 1);
    EXPECT_GT(window.TimeoutResets, resets);
}

// Mode 2 returns at once and leaves the port to the worker, which closes
// it as it ends; mode 3 returns with the worker ended and the port closed.
TEST_P(ServiceLink, StopModeTwoReturnsAtOnceModeThreeClosesThePort)
{
    main.DefinedIds = {1};
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        window.Result = {};
        if (GetParam() == Transport::Tcp)
            channel = std::make_unique<CTCPIP>(1, texts, main, window);
        else
            channel = std::make_unique<CRS232>(1, texts, main, window);
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(window.Result.Established);
        ASSERT_TRUE(Tick());
        // The worker is inside an exchange that waits for a late reply.
        sim.Sim().SetReplyDelayMs(ScaledMs(2000));
        sim.Sim().ClearFrames();
        channel->PollRequest = 1;
        ASSERT_TRUE(WaitFor([&] { return !sim.Sim().Frames().isEmpty(); }));
        QElapsedTimer clock;
        clock.start();
        channel->Stop(mode);
        const bool finished = channel->Transceiver()->isFinished();
        if (mode == 2) {
            EXPECT_LT(clock.elapsed(), ScaledMs(1000));
            EXPECT_TRUE(WaitFor([&] { return channel->Transceiver()->isFinished(); }));
        } else {
            EXPECT_TRUE(finished);
        }
        // The port is free again: another channel opens it at once.
        sim.Sim().SetReplyDelayMs(0);
        FakeDataWindow other;
        other.Settings = window.Settings;
        FakeMainWindow otherMain(other);
        std::unique_ptr<CChannel> next;
        if (GetParam() == Transport::Tcp)
            next = std::make_unique<CTCPIP>(2, texts, otherMain, other);
        else
            next = std::make_unique<CRS232>(2, texts, otherMain, other);
        ASSERT_TRUE(next->ReadSettings());
        EXPECT_TRUE(next->Open());
        EXPECT_TRUE(otherMain.Messages.isEmpty()) << qPrintable(otherMain.Messages.join('\n'));
        next.reset();
        channel.reset();
    }
}

TEST_P(ServiceLink, AllIdsRefusedFailsIdentification)
{
    SimUnit unit;
    unit.RefusedNC = {1, 2};
    sim.Sim().SetUnit(1, unit);
    main.DefinedIds = {1, 2};
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(window.Result.Established);
    EXPECT_EQ(window.Ids[0], -1);
    EXPECT_EQ(window.Ids[1], -1);
}

TEST_P(ServiceLink, StopInEveryModeWhileIdentifyingAndPolling)
{
    for (bool polling : {false, true}) {
        for (int mode = 1; mode <= 4; ++mode) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (polling ? " polling" : ""));
            window.Result = {};
            main.DefinedIds = {1};
            sim.Sim().SetSilent(!polling);
            if (GetParam() == Transport::Tcp)
                channel = std::make_unique<CTCPIP>(1, texts, main, window);
            else
                channel = std::make_unique<CRS232>(1, texts, main, window);
            ASSERT_TRUE(channel->ReadSettings());
            ASSERT_TRUE(channel->Open());
            channel->Resume();
            if (polling) {
                ASSERT_TRUE(WaitFor([&] { return window.Result.Reports > 0; }));
                ASSERT_TRUE(Tick());
            } else {
                ASSERT_TRUE(WaitFor([&] { return !main.IdentWindows.empty() &&
                                                 main.IdentWindows.back()->Progress > 0; }));
            }
            channel->Stop(mode);
            if (polling && (mode == 1 || mode == 4)) {
                // The port stays closed: ticks send nothing.
                RunLoops(2);
                sim.Sim().ClearFrames();
                channel->PollRequest = 1;
                RunLoops(4);
                EXPECT_TRUE(sim.Sim().Frames().isEmpty());
            }
            if (mode == 3) {
                EXPECT_TRUE(channel->Transceiver()->isFinished());
            }
            channel.reset();  // never hangs
            // An identification cut short takes its window with it.
            for (const auto& ident : main.IdentWindows)
                EXPECT_TRUE(ident->Closed);
            EXPECT_EQ(main.Destroyed, static_cast<int>(main.IdentWindows.size()));
        }
    }
    sim.Sim().SetSilent(false);
}

INSTANTIATE_TEST_SUITE_P(Transports, ServiceLink,
                         ::testing::Values(Transport::Tcp, Transport::Serial),
                         [](const auto& info) {
                             return info.param == Transport::Tcp ? "Tcp" : "Serial";
                         });

// TCP only: chunks, split replies, closing and reopening.
class ServiceTcpLink : public ServiceLink {};

TEST_P(ServiceTcpLink, MoreThanFiftyNineIdsInChunks)
{
    SimUnit unit;
    unit.RefusedES = {3, 7, 11};
    sim.Sim().SetUnit(1, unit);
    for (int id = 1; id <= 70; ++id)
        main.DefinedIds.push_back(id);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    // 56 accepted from the first 59; the next chunk fills the room left.
    EXPECT_EQ(main.ChunkRequests, (std::vector<int>{59, 3, 0}));
    EXPECT_EQ(window.List.size(), 59 * 4);
    EXPECT_EQ(window.List.right(12), IdList({60, 61, 62}));
    for (int refused : {3, 7, 11}) {
        for (int i = 0; i < window.List.size(); i += 4)
            EXPECT_NE(window.List.mid(i, 4).toInt(nullptr, 16), refused);
    }
}

TEST_P(ServiceTcpLink, ReplySplitIntoThreePieces)
{
    main.DefinedIds = {1, 2};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    sim.Sim().SetReplyPieces(3);
    const int resets = window.TimeoutResets;
    ASSERT_TRUE(Tick());
    EXPECT_EQ(window.Values.value(2), 2);
    EXPECT_EQ(window.TimeoutResets, resets + 1);  // parsed once
}

TEST_P(ServiceTcpLink, LinkClosedClosesAndReopens)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    const int connections = sim.Sim().Connections();
    channel->LinkClosed = 1;
    RunLoops(3);
    sim.Sim().ClearFrames();
    channel->PollRequest = 1;
    RunLoops(3);
    EXPECT_TRUE(sim.Sim().Frames().isEmpty());  // nothing sent while closed
    channel->LinkClosed = 0;
    ASSERT_TRUE(WaitFor([&] { return sim.Sim().Connections() > connections; }));
    ASSERT_TRUE(Tick());
}

TEST_P(ServiceTcpLink, UnitClosingTheConnectionIsReconnected)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    const int connections = sim.Sim().Connections();
    sim.Sim().SetCloseAfterFrames(1);
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([&] { return sim.Sim().Connections() > connections; }));
    // The Y lost with the connection leaves the cycle at its X row; ticks
    // go on until values come again.
    const int before = window.NewValues;
    ASSERT_TRUE(WaitFor([&] {
        channel->PollRequest = 1;
        return window.NewValues > before;
    }));
}

// A unit that drops the connection and is away for half a minute is
// reconnected at the next attempt after it comes back (attempts 3 s
// apart) and polled at once: no tick is lost to a grown pause, so the
// window's 60 s time-out never fires.
TEST_P(ServiceTcpLink, UnitBackAfterHalfAMinuteIsPolledWithinATick)
{
    // A port no other program is given while the unit is away.
    const quint16 port = tavo::test::FreePort();
    ASSERT_NE(port, 0) << tavo::test::kNoFreePort;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Tcp, port));
    window.Settings.IPPort = QString::number(sim.TcpPort());
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    SetTimeScale(0.1);
    sim.StopListening();
    TickEvery3s(*channel, 10);
    ASSERT_TRUE(sim.ListenAgain());
    sim.Sim().ClearFrames();
    const int before = window.NewValues;
    int ticks = 0;
    while (window.NewValues == before && ticks < 20) {
        TickEvery3s(*channel, 1);
        ++ticks;
    }
    EXPECT_GT(window.NewValues, before);
    EXPECT_LE(ticks, 2);
    EXPECT_LE(sim.Sim().Frames().size(), ticks + 1);
}

// A unit that accepts each connection and drops it at once is tried once
// per reopen pause, whatever the last attempt gave: no storm of
// connections.
TEST_P(ServiceTcpLink, PeerThatDropsEveryConnectionIsTriedOncePerPause)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    sim.Sim().SetDropConnections(true);
    sim.Sim().SetCloseAfterFrames(1);
    const int before = sim.Sim().Connections();
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([&] { return sim.Sim().Connections() > before; }));
    const int first = sim.Sim().Connections();
    QElapsedTimer clock;
    clock.start();
    RunLoops(30);
    const int made = sim.Sim().Connections() - first;
    const qint64 pauses = clock.elapsed() / ScaledMs(CTransceiver::ReopenPauseMs);
    EXPECT_GE(made, 1);
    EXPECT_LE(made, pauses + 1) << made << " connections in " << clock.elapsed() << " ms";
    // When the unit takes connections again, it is polled again.
    sim.Sim().SetDropConnections(false);
    const int values = window.NewValues;
    ASSERT_TRUE(WaitFor([&] {
        channel->PollRequest = 1;
        return window.NewValues > values;
    }));
}

INSTANTIATE_TEST_SUITE_P(Tcp, ServiceTcpLink, ::testing::Values(Transport::Tcp),
                         [](const auto&) { return "Tcp"; });

class ServiceSerialLink : public ServiceLink {};

TEST_P(ServiceSerialLink, TimeOutClosesThePortAndReopensIt)
{
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());
    channel->LinkClosed = 1;
    sim.Sim().ClearFrames();
    channel->PollRequest = 1;
    RunLoops(3);
    EXPECT_TRUE(sim.Sim().Frames().isEmpty());
    channel->LinkClosed = 0;
    ASSERT_TRUE(Tick());
}

// The unit's port goes away and comes back (an adapter unplugged and
// plugged in again; here the unit's pseudo-terminal closed and a new one
// made, reached through a link that is pointed at it, as a udev rule
// names an adapter): the dead port is closed, opened again at the reopen
// pace and polled.
TEST_P(ServiceSerialLink, PortThatWentAwayIsOpenedAgain)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("ttyUSB0");
    ASSERT_TRUE(QFile::link(sim.PtyPath(), link));
    window.Settings.Port = link;
    main.DefinedIds = {1};
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(window.Result.Established);
    ASSERT_TRUE(Tick());

    sim.ClosePty();
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([] { return !HoldsDeletedTerminal(); }));
    RunLoops(4);  // ticks meet no port

    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Pty));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(sim.PtyPath(), link));
    const int before = window.NewValues;
    ASSERT_TRUE(WaitFor([&] {
        channel->PollRequest = 1;
        return window.NewValues > before;
    }));
    EXPECT_EQ(window.Values.value(1), 1);
    EXPECT_FALSE(HoldsDeletedTerminal());
}

TEST_P(ServiceSerialLink, LineSettingsThePortRefusesFailOpen)
{
    struct Case {
        const char* name;
        QString port;
        int stopBits;
        int parity;
        bool opens;
    };
    const Case cases[] = {
        {"1.5 stop bits", sim.PtyPath(), 1, 0, false},
        {"2 stop bits", sim.PtyPath(), 2, 0, true},
        {"mark parity", sim.PtyPath(), 0, 3, true},
        // A pseudo-terminal cannot keep even parity: the port refuses it.
        {"even parity refused", sim.PtyPath(), 0, 2, false},
        {"missing port", "/dev/tavo-no-such-port", 0, 0, false},
    };
    for (const Case& c : cases) {
        main.Messages.clear();
        window.Settings.Port = c.port;
        window.Settings.StopBitsIndex = c.stopBits;
        window.Settings.ParityIndex = c.parity;
        channel = std::make_unique<CRS232>(1, texts, main, window);
        ASSERT_TRUE(channel->ReadSettings()) << c.name;
        EXPECT_EQ(channel->Open(), c.opens) << c.name;
        if (!c.opens) {
            ASSERT_EQ(main.Messages.size(), 1) << c.name;
            EXPECT_TRUE(main.Messages[0].startsWith("T125: T175\n")) << c.name;
            EXPECT_GT(main.Messages[0].size(), QString("T125: T175\n").size()) << c.name;
        }
    }
    window.Settings.Port.clear();
    channel = std::make_unique<CRS232>(1, texts, main, window);
    EXPECT_EQ(channel->GetPortName(), QString("NOPORT"));
    EXPECT_FALSE(channel->ReadSettings());
}

INSTANTIATE_TEST_SUITE_P(Serial, ServiceSerialLink, ::testing::Values(Transport::Serial),
                         [](const auto&) { return "Serial"; });

TEST(TcpChannel, NormalizeIPAddress)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"192.168.010.120", "192.168.10.120"},
        {"192.168.010.001", "192.168.10.1"},
        {" 12.  1.  0.  7", "12.1.0.7"},
        {"010.008.009.000", "10.8.9.0"},
        {"1..2.3", "1.2.3"},
        {"ab.1.2.3", "0.1.2.3"},
        {"", ""},
    };
    StubTexts texts;
    FakeDataWindow window;
    FakeMainWindow main(window);
    CTCPIP channel(1, texts, main, window);
    for (const Case& c : cases)
        EXPECT_EQ(channel.NormalizeIPAddress(c.in), c.out) << qPrintable(c.in);
    EXPECT_EQ(channel.GetDeviceName(), QString("T176"));
    EXPECT_TRUE(channel.GetSerialNumber().isEmpty());
    EXPECT_TRUE(channel.GetInterfaceName().isEmpty());
    EXPECT_EQ(channel.GetSlaveAddress(), 1);
}

}  // namespace
}  // namespace tavo

namespace tavo {
namespace {

// The serial channel on a pseudo-terminal made by socat, which carries the
// line to the simulated unit's TCP port: a line set up by an outside tool.
TEST(SerialOverSocat, IdentifiesAndPolls)
{
    const QString socat = QStandardPaths::findExecutable("socat");
    if (socat.isEmpty())
        GTEST_SKIP() << "socat not installed";
    SetTimeScale(kTestTimeScale);
    g_OffGuiCalls = 0;
    UnitSimulatorThread sim;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Tcp));
    QTemporaryDir dir;
    const QString tty = dir.filePath("tty");
    QProcess bridge;
    bridge.start(socat, {"PTY,link=" + tty + ",raw,echo=0",
                         "TCP:127.0.0.1:" + QString::number(sim.TcpPort())});
    ASSERT_TRUE(bridge.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(tty); }));

    StubTexts texts;
    FakeDataWindow window;
    FakeMainWindow main(window);
    main.DefinedIds = {7};
    window.Settings.Port = tty;
    window.Settings.BaudRate = "19200";
    window.Settings.DataBits = "8";
    window.Settings.UpdateSeconds = "3";
    auto channel = std::make_unique<CRS232>(1, texts, main, window);
    window.OnResult = [&](bool ok) {
        if (ok)
            channel->RestartTransceiver(1);
    };
    ASSERT_TRUE(channel->ReadSettings());
    ASSERT_TRUE(channel->Open());
    channel->Resume();
    ASSERT_TRUE(WaitFor([&] { return window.Result.Reports > 0; }));
    EXPECT_TRUE(window.Result.Established);
    channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([&] { return window.NewValues > 0; }));
    EXPECT_EQ(window.Values.value(7), 7);
    channel.reset();
    bridge.terminate();
    bridge.waitForFinished();
    EXPECT_EQ(g_OffGuiCalls.load(), 0);
    SetTimeScale(1.0);
}

}  // namespace
}  // namespace tavo

// RS485 channels: several units on one line, one channel per unit, all
// against the simulated unit on one pseudo-terminal answering slaves 1-3.
// The program's frame allows one channel window; these tests stand in for
// several windows with one fake window per channel.

#include "EventWaits.h"
#include "LinkFakes.h"
#include "UnitSimulatorThread.h"
#include "devlink/CQuelmarProtocol.h"
#include "devlink/UnitFrames.h"
#include "devlink/CRS232.h"
#include "devlink/CRS485.h"
#include "devlink/CTransceiver.h"
#include "devlink/LightReplies.h"
#include "devlink/ReplyCheck.h"
#include "devlink/Rs485Gate.h"
#include "devlink/SharedSerialPort.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QSerialPort>
#include <gtest/gtest.h>

#include <array>

namespace tavo {
namespace {

using namespace testing_link;

// Four upper-case hex digits, zero-padded; a larger value keeps all its digits.
QByteArray Hex4(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray Finished(const QByteArray& body)
{
    // Appends the byte sum and a CR, as a unit sends its replies.
    return body + HexByte(ByteSum(body)) + "\r";
}

// The G reply data of a unit whose internal temperature is t/100 degrees.
QByteArray GData(int t, char control = 'O')
{
    // Control letter, '0', set point 07D0 (20.0), the internal temperature, then 0960 (24.0) as
    // the external one.
    return QByteArray(1, control) + "0" + "07D0" + Hex4(t) + "0960";
}

// Slave k: its own name, serial number and internal temperature (k x 10).
SimUnit UnitFor(int slave)
{
    SimUnit unit;
    unit.DeviceName = QStringLiteral("Unistat %1").arg(slave);
    unit.SerialNumber = 1000 + slave;
    // 1000 per slave, so 10.0 degrees for slave 1 and 30.0 for slave 3.
    unit.ReplyData["G"] = GData(slave * 1000);
    return unit;
}

// Checks what crossed the line: every frame is a whole frame for one of
// the units, and a frame the unit answers is followed by its reply before
// any other frame goes out.
void ExpectOneExchangeAtATime(const QList<SimWireEvent>& wire)
{
    for (int i = 0; i < wire.size(); ++i) {
        const SimWireEvent& e = wire[i];
        if (e.FromUnit)
            continue;
        // Everything but the two sum characters and the CR; finishing it again must give the same
        // bytes, which proves the sum.
        const QByteArray body = e.Bytes.left(e.Bytes.size() - 3);
        EXPECT_TRUE(e.Bytes.startsWith("[M") && e.Bytes.endsWith('\r') &&
                    Finished(body) == e.Bytes)
            << "not one whole frame: " << e.Bytes.toStdString();
        // Frames the unit did not answer, and the last event, have no reply to check.
        if (!e.Answered || i + 1 >= wire.size())
            continue;
        const SimWireEvent& next = wire[i + 1];
        EXPECT_TRUE(next.FromUnit) << "frame " << next.Bytes.toStdString() << " went out while "
                                   << e.Bytes.toStdString() << " waited for its reply";
        // A reply starting with the stray 0x7f byte carries no address where a normal reply does.
        if (next.FromUnit && !next.Bytes.startsWith('\x7f')) {
            // Characters 2 and 3 hold the address in both frame and reply, so the reply must
            // belong to the unit addressed.
            EXPECT_EQ(next.Bytes.mid(2, 2), e.Bytes.mid(2, 2));
        }
    }
}

// One channel window of the harness.
struct Station {
    int Slave = 0;
    FakeLightWindow Window;
    // Built on Window, so the channel must be destroyed before the window is reset.
    std::unique_ptr<CRS485> Channel;
};

class Rs485Line : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scales the timeouts the channels use so the tests run faster; restored in TearDown.
        SetTimeScale(kTestTimeScale);
        g_OffGuiCalls = 0;
        // The simulator answers slaves 1 to 3 on one pseudo-terminal.
        ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Pty));
        for (int slave = 1; slave <= 3; ++slave)
            sim.Sim().SetUnit(slave, UnitFor(slave));
    }
    void TearDown() override
    {
        // Channels go first, so every shared-port user has let go before the count is checked.
        for (Station& s : stations)
            s.Channel.reset();
        EXPECT_EQ(SharedSerialPort::Users(sim.PtyPath()), 0);
        // No channel call reached the window from outside the GUI thread.
        EXPECT_EQ(g_OffGuiCalls.load(), 0);
        SetTimeScale(1.0);
    }

    ChannelSettings Settings(int slave) const
    {
        ChannelSettings s;
        // A test sets port to reach the line under another name, such as a link.
        s.Port = port.isEmpty() ? sim.PtyPath() : port;
        s.BaudRate = "9600";
        s.DataBits = "8";
        s.UpdateSeconds = "5";
        s.Slave = QString::number(slave);
        return s;
    }

    // The window's reaction to the identification's result, as the
    // channel window does it.
    Station& Make(int slave)
    {
        Station& s = stations[slave - 1];
        // The old channel is destroyed before its window is overwritten.
        s.Channel.reset();
        s.Slave = slave;
        s.Window = {};
        s.Window.Settings = Settings(slave);
        s.Channel = std::make_unique<CRS485>(slave, texts, s.Window);
        CRS485* channel = s.Channel.get();
        // The raw pointer stays valid while the station owns the channel; Make replaces the
        // channel only after resetting it.
        s.Window.OnResult = [channel, slave](bool ok) {
            if (!ok) {
                // A failed identification stops the channel, which lets go of the line.
                channel->Stop(1);
                return;
            }
            const QByteArray g = ReadFrame(slave);
            const QByteArray c = FinishFrame(
                "[M" + QByteArray::number(slave) + "C14*************", slave);
            // Once the unit answered, the channel polls with its G frame in row 0 and its C frame
            // as the second pending row, then restarts its transceiver.
            channel->SetPendingCommand(g, g.size(), c, c.size(), slave, 24);
            channel->RestartTransceiver(slave);
        };
        return s;
    }

    static QByteArray ReadFrame(int slave)
    {
        return FinishFrame("[M" + QByteArray::number(slave) + "G0D******", slave);
    }

    bool Start(Station& s)
    {
        // Opening can fail only after settings read; Resume starts the worker.
        if (!s.Channel->ReadSettings() || !s.Channel->Open())
            return false;
        s.Channel->Resume();
        return true;
    }

    // Starts every station's identification at once and waits for all.
    bool ConnectAll(std::initializer_list<int> slaves)
    {
        for (int slave : slaves) {
            if (!Start(Make(slave)))
                return false;
        }
        return WaitFor([&] {
            for (int slave : slaves) {
                // A window with no report yet has no result.
                if (stations[slave - 1].Window.Result.Reports == 0)
                    return false;
            }
            return true;
        });
    }

    // Waits until no station is inside a pass and its replies are parsed.
    bool WaitIdle(std::initializer_list<int> slaves)
    {
        const bool idle = WaitFor([&] {
            for (int slave : slaves) {
                // The channel clears PollRequest after a pass; while set, it is still inside one.
                if (stations[slave - 1].Channel->PollRequest)
                    return false;
            }
            return true;
        });
        // One more turn of the event loop lets replies already received be parsed.
        RunLoops(1);
        return idle;
    }

    // One tick of every polling station's update timer: waits for the
    // pass in progress, then for one whole pass of each.
    bool Tick(std::initializer_list<int> slaves)
    {
        if (!WaitIdle(slaves))
            return false;
        // Clears the record so FramesTo sees only this tick's frames.
        sim.Sim().ClearFrames();
        for (int slave : slaves)
            stations[slave - 1].Channel->PollRequest = 1;
        return WaitIdle(slaves);
    }

    QList<QByteArray> FramesTo(int slave)
    {
        QList<QByteArray> frames;
        for (const QByteArray& f : sim.Sim().FrameTexts()) {
            // Selects frames by the address in characters 2 and 3.
            if (f.mid(2, 2).toInt() == slave)
                frames.append(f);
        }
        return frames;
    }

    StubTexts texts;
    UnitSimulatorThread sim;
    // Left empty, the simulator's own terminal path is used.
    QString port;  // the line's name, when not the simulated unit's own
    std::array<Station, 3> stations;
};

TEST_F(Rs485Line, OneChannelPerUnitEachWithItsOwnValues)
{
    // Slow replies: an exchange that did not hold the line to its end
    // would let another channel's frame in before the reply.
    for (int slave = 1; slave <= 3; ++slave) {
        SimUnit unit = UnitFor(slave);
        // Ten milliseconds per reply keeps each exchange open long enough for a foreign frame to
        // slip in if the line were not held.
        unit.ReplyDelayMs = 10;
        sim.Sim().SetUnit(slave, unit);
    }
    ASSERT_TRUE(ConnectAll({1, 2, 3}));
    ExpectOneExchangeAtATime(sim.Sim().Wire());
    for (Station& s : stations) {
        SCOPED_TRACE(s.Slave);
        ASSERT_TRUE(s.Window.Result.Established);
        EXPECT_EQ(s.Channel->GetDeviceName(), QStringLiteral("Unistat %1").arg(s.Slave));
        EXPECT_EQ(s.Window.Serial, 1000 + s.Slave);
        EXPECT_EQ(s.Window.DeviceLines.value(0),
                  QStringLiteral("Unistat %1 / %2 / SLAVE %1").arg(s.Slave).arg(sim.PtyPath()));
        // The first channel opens the line; the others borrow it.
        EXPECT_EQ(s.Channel->BorrowedPort(), s.Slave != 1);
        EXPECT_EQ(s.Channel->GetSlaveAddress(), s.Slave);
        EXPECT_EQ(s.Channel->GetInterfaceName(), QString("RS485"));
        // Six command rows: G, S1, S2, S3, C and P.
        EXPECT_EQ(s.Channel->Transceiver()->CommandCount(), 6);
    }
    // One line, three users.
    EXPECT_EQ(stations[0].Channel->PortUsers(), 3);

    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(Tick({1, 2, 3}));
        ExpectOneExchangeAtATime(sim.Sim().Wire());
        for (const Station& s : stations) {
            QByteArray rows;
            for (const QByteArray& f : FramesTo(s.Slave))
                rows += f.mid(4, 1) + (f[4] == 'S' ? f.mid(7, 1) : QByteArray()) + ' ';
            EXPECT_EQ(rows.trimmed(), QByteArray("G S1 S2 S3 C P")) << s.Slave;
            // Each channel reads only its own unit's temperature: 10, 20, 30.
            EXPECT_DOUBLE_EQ(s.Channel->Values[ValTIntern], s.Slave * 10.0);
            EXPECT_DOUBLE_EQ(s.Channel->Values[ValDrehzahl], 3000);
        }
    }
    // The exchanges ran on the worker thread, not the GUI thread.
    EXPECT_NE(stations[0].Channel->Transceiver()->LastExchangeThread(),
              QCoreApplication::instance()->thread());
}

TEST_F(Rs485Line, SilentUnitFailsItsIdentificationAndLeavesTheOthersPolling)
{
    SimUnit silent = UnitFor(2);
    silent.Silent = true;
    sim.Sim().SetUnit(2, silent);
    ASSERT_TRUE(ConnectAll({1, 2, 3}));
    EXPECT_TRUE(stations[0].Window.Result.Established);
    EXPECT_FALSE(stations[1].Window.Result.Established);
    EXPECT_TRUE(stations[2].Window.Result.Established);
    // The failed channel let go of the line; the others keep it.
    EXPECT_TRUE(WaitFor([&] { return stations[0].Channel->PortUsers() == 2; }));

    // Unit 3 falls silent while polled: only its own window misses replies.
    SimUnit unit3 = UnitFor(3);
    unit3.Silent = true;
    sim.Sim().SetUnit(3, unit3);
    ASSERT_TRUE(WaitIdle({1, 3}));
    const int resets1 = stations[0].Window.TimeoutResets;
    const int resets3 = stations[2].Window.TimeoutResets;
    ASSERT_TRUE(Tick({1, 3}));
    // Unit 1 answered all six rows of the pass, restarting the count six times.
    EXPECT_EQ(stations[0].Window.TimeoutResets, resets1 + 6);
    EXPECT_EQ(stations[2].Window.TimeoutResets, resets3);
    // Unit 3 still gets its six frames; only the replies are missing.
    EXPECT_EQ(FramesTo(3).size(), 6);
    EXPECT_TRUE(FramesTo(2).isEmpty());
    ExpectOneExchangeAtATime(sim.Sim().Wire());
}

TEST_F(Rs485Line, AForeignUnitsReplyReachesNoOtherChannel)
{
    ASSERT_TRUE(ConnectAll({1, 2}));
    ASSERT_TRUE(stations[0].Window.Result.Established);
    ASSERT_TRUE(Tick({1, 2}));
    ASSERT_DOUBLE_EQ(stations[0].Channel->Values[ValTIntern], 10.0);

    // Unit 1 answers its G poll with a reply that carries address 2.
    SimUnit unit1 = UnitFor(1);
    // Unit 1's G reply carries address 2, so channel 1 must not take it.
    unit1.RawReplies["G"] = UnitSimulator::BuildReply(2, 'G', GData(9900));
    sim.Sim().SetUnit(1, unit1);
    ASSERT_TRUE(WaitIdle({1, 2}));
    const int resets1 = stations[0].Window.TimeoutResets;
    for (int tick = 0; tick < 2; ++tick)
        ASSERT_TRUE(Tick({1, 2}));
    // The foreign G reply was dropped, so channel 1 keeps the value of the earlier pass.
    EXPECT_DOUBLE_EQ(stations[0].Channel->Values[ValTIntern], 10.0);
    // The five other rows of each pass were answered by unit 1 itself.
    EXPECT_EQ(stations[0].Window.TimeoutResets, resets1 + 10);
    EXPECT_DOUBLE_EQ(stations[1].Channel->Values[ValTIntern], 20.0);

    // Unit 2 answers so late that its replies land in later exchanges,
    // some of them channel 1's, whose unit is slow too: channel 1 may lose
    // a reply, but takes no value of unit 2's.
    SimUnit unit1Now = UnitFor(1);
    unit1Now.ReplyData["G"] = GData(1100);
    // Scaled delays put late replies into later exchanges.
    unit1Now.ReplyDelayMs = ScaledMs(600);
    sim.Sim().SetUnit(1, unit1Now);
    SimUnit unit2 = UnitFor(2);
    unit2.ReplyDelayMs = ScaledMs(1500);
    sim.Sim().SetUnit(2, unit2);
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_TRUE(Tick({1, 2}));
        const double t = stations[0].Channel->Values[ValTIntern];
        // 10.0 from before, or 11.0 from unit 1's new G data; never a value of unit 2's.
        EXPECT_TRUE(t == 10.0 || t == 11.0) << t;
    }
}

TEST_F(Rs485Line, IdentificationTakesOnlyItsOwnUnitsReplies)
{
    SimUnit unit1 = UnitFor(1);
    // A V reply with address 2 answers unit 1's identification.
    unit1.RawReplies["V"] = UnitSimulator::BuildReply(2, 'V', QByteArray("Other").leftJustified(40));
    sim.Sim().SetUnit(1, unit1);
    ASSERT_TRUE(ConnectAll({1}));
    EXPECT_FALSE(stations[0].Window.Result.Established);
    // Without its own V reply the channel keeps the fallback name.
    EXPECT_EQ(stations[0].Channel->GetDeviceName(), QString("T176"));
}

TEST_F(Rs485Line, StrayByteCostsOneReplyAndHoldsTheLineForTheResynchronisingRead)
{
    ASSERT_TRUE(ConnectAll({1, 2}));
    ASSERT_TRUE(stations[0].Window.Result.Established);
    ASSERT_TRUE(Tick({1, 2}));
    SimUnit unit1 = UnitFor(1);
    // A stray 0x7f byte in front of an otherwise whole G reply of unit 1.
    unit1.RawReplies["G"] = "\x7f" + UnitSimulator::BuildReply(1, 'G', GData(9900));
    sim.Sim().SetUnit(1, unit1);
    ASSERT_TRUE(WaitIdle({1, 2}));
    const int resets1 = stations[0].Window.TimeoutResets;
    ASSERT_TRUE(Tick({1, 2}));
    // The G reply is lost, so the temperature stays at 10.0.
    EXPECT_DOUBLE_EQ(stations[0].Channel->Values[ValTIntern], 10.0);
    // Only the five rows other than G count.
    EXPECT_EQ(stations[0].Window.TimeoutResets, resets1 + 5);
    const QList<SimWireEvent> wire = sim.Sim().Wire();
    ExpectOneExchangeAtATime(wire);
    // After the stray reply the line stays quiet for the second read.
    for (int i = 0; i + 2 < wire.size(); ++i) {
        if (wire[i + 1].FromUnit && wire[i + 1].Bytes.startsWith('\x7f')) {
            // The channel holds the line for its second read, at least one scaled second, less 20
            // ms of slack.
            EXPECT_GE(wire[i + 2].Ms - wire[i + 1].Ms, ScaledMs(1000) - 20);
        }
    }

    sim.Sim().SetUnit(1, UnitFor(1));
    ASSERT_TRUE(Tick({1, 2}));
    // Five from the stray tick plus six from a clean pass.
    EXPECT_EQ(stations[0].Window.TimeoutResets, resets1 + 11);
}

TEST_F(Rs485Line, ControlCommandGoesOutInExactlyTwoPassesOfItsOwnChannel)
{
    // Default units, so the set point starts at 20.0 for both.
    for (int slave : {1, 2})
        sim.Sim().SetUnit(slave, SimUnit{});
    ASSERT_TRUE(ConnectAll({1, 2}));
    ASSERT_TRUE(stations[1].Window.Result.Established);
    ASSERT_TRUE(Tick({1, 2}));
    CRS485& channel = *stations[1].Channel;
    // A G frame with control letter 'I' and set point 0BB8 (3000, so 30.0).
    const QByteArray on = FinishFrame("[M2G0DI*0BB8", 2);
    const QByteArray c = FinishFrame("[M2C14*************", 2);
    // 1 means the command was taken.
    EXPECT_EQ(channel.SetPendingCommand(on, on.size(), c, c.size(), 2, 24), 1);
    channel.HoldTransceiver(2);
    // A second command before the boundary is not taken, and says so.
    const QByteArray off = FinishFrame("[M2G0DO*0BB8", 2);
    // 0: refused while the first command is held.
    EXPECT_EQ(channel.SetPendingCommand(off, off.size(), c, c.size(), 2, 24), 0);
    QList<QByteArray> first1, first2;
    for (int tick = 0; tick < 4; ++tick) {
        ASSERT_TRUE(Tick({1, 2}));
        first1.append(FramesTo(1).value(0));
        first2.append(FramesTo(2).value(0));
    }
    const QByteArray read2 = ReadFrame(2);
    // The held command takes row 0 for two passes; the first tick still sends G.
    EXPECT_EQ(first2, (QList<QByteArray>{read2, on, on, read2}));
    EXPECT_EQ(first1, QList<QByteArray>(4, ReadFrame(1)));
    // Only unit 2 switched to 'I'; unit 1 kept 'O'.
    EXPECT_EQ(sim.Sim().ControlState(2), 'I');
    EXPECT_EQ(sim.Sim().ControlState(1), 'O');
    // 0BB8 divided by 100 is 30.0.
    EXPECT_DOUBLE_EQ(channel.Values[ValSollwert], 30.0);
    EXPECT_DOUBLE_EQ(stations[0].Channel->Values[ValSollwert], 20.0);
}

TEST_F(Rs485Line, BorrowedLineStaysOpenUntilItsLastUserStops)
{
    ASSERT_TRUE(ConnectAll({1}));
    ASSERT_TRUE(stations[0].Window.Result.Established);
    EXPECT_FALSE(stations[0].Channel->BorrowedPort());
    EXPECT_EQ(stations[0].Channel->PortUsers(), 1);

    // Channel 2 borrows the line and is still identifying (slow unit)
    // when channel 1 stops and goes.
    SimUnit unit2 = UnitFor(2);
    // Slow replies keep channel 2 identifying while channel 1 goes.
    unit2.ReplyDelayMs = 20;
    sim.Sim().SetUnit(2, unit2);
    Station& second = Make(2);
    ASSERT_TRUE(Start(second));
    EXPECT_TRUE(second.Channel->BorrowedPort());
    EXPECT_EQ(second.Channel->PortUsers(), 2);
    ASSERT_TRUE(WaitFor([&] { return !second.Window.IdentWindows.empty() &&
                                     second.Window.IdentWindows.back()->Progress > 3; }));
    stations[0].Channel->Stop(3);
    // Channel 1 leaves; the line stays open for the borrower.
    stations[0].Channel.reset();
    EXPECT_EQ(second.Channel->PortUsers(), 1);
    ASSERT_TRUE(WaitFor([&] { return second.Window.Result.Reports > 0; }));
    EXPECT_TRUE(second.Window.Result.Established);
    ASSERT_TRUE(Tick({2}));
    // The borrower polls all six rows on its own.
    EXPECT_EQ(FramesTo(2).size(), 6);
    EXPECT_DOUBLE_EQ(second.Channel->Values[ValTIntern], 20.0);

    // The last user closes the line: a serial channel opens it at once.
    second.Channel->Stop(3);
    EXPECT_EQ(second.Channel->PortUsers(), 0);
    QSerialPort port(sim.PtyPath());
    // The line is closed, so a plain serial port can open the terminal.
    EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
}

// The line's device goes away and comes back under the same name (an
// adapter unplugged and plugged in): every channel on it lets go of the
// dead line, and they share one line opened anew.
TEST_F(Rs485Line, LineThatWentAwayIsOpenedAgainForEveryChannel)
{
    QTemporaryDir dir;
    port = dir.filePath("ttyUSB0");
    // A link in a temporary folder gives the line a name that can point to a new terminal later.
    ASSERT_TRUE(QFile::link(sim.PtyPath(), port));
    ASSERT_TRUE(ConnectAll({1, 2}));
    ASSERT_TRUE(stations[0].Window.Result.Established && stations[1].Window.Result.Established);
    ASSERT_TRUE(Tick({1, 2}));

    // Takes the terminal away from under both channels.
    sim.ClosePty();
    for (int k = 0; k < 2; ++k)
        stations[k].Channel->PollRequest = 1;
    ASSERT_TRUE(WaitFor([] { return !HoldsDeletedTerminal(); }));

    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Pty));
    ASSERT_TRUE(QFile::remove(port));
    // The same name now leads to a new terminal.
    ASSERT_TRUE(QFile::link(sim.PtyPath(), port));
    for (int k = 0; k < 2; ++k)
        stations[k].Channel->Values[ValTIntern] = 0;
    ASSERT_TRUE(WaitFor([&] {
        bool all = true;
        for (int k = 0; k < 2; ++k) {
            // Keeps requesting passes until both channels read their unit's temperature again.
            stations[k].Channel->PollRequest = 1;
            all = all && stations[k].Channel->Values[ValTIntern] == (k + 1) * 10.0;
        }
        return all;
    }));
    ExpectOneExchangeAtATime(sim.Sim().Wire());
    // Both channels share the newly opened line.
    EXPECT_EQ(stations[0].Channel->PortUsers(), 2);
    EXPECT_FALSE(HoldsDeletedTerminal());
    for (Station& s : stations)
        s.Channel.reset();
    EXPECT_EQ(SharedSerialPort::Users(port), 0);
}

TEST_F(Rs485Line, LineHeldBySerialChannelGivesNoPort)
{
    FakeLightWindow serialWindow;
    serialWindow.Settings = Settings(1);
    // A serial channel holds the line exclusively.
    CRS232 serial(5, texts, serialWindow);
    ASSERT_TRUE(serial.ReadSettings());
    ASSERT_TRUE(serial.Open());
    Station& s = Make(2);
    // Start still succeeds although no port was gained.
    ASSERT_TRUE(Start(s));  // never fails
    EXPECT_FALSE(s.Channel->HasPort());
    EXPECT_EQ(s.Channel->PortUsers(), 0);
    ASSERT_TRUE(WaitFor([&] { return s.Window.Result.Reports > 0; }));
    EXPECT_FALSE(s.Window.Result.Established);
    // No message is shown for the missing port, and no frame goes out.
    EXPECT_TRUE(s.Window.Messages.isEmpty());
    EXPECT_TRUE(FramesTo(2).isEmpty());
}

TEST_F(Rs485Line, StopInEveryModeLeavesTheOtherChannelPolling)
{
    ASSERT_TRUE(ConnectAll({1}));
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(ConnectAll({2}));
        ASSERT_TRUE(stations[1].Window.Result.Established);
        // Stopped in the middle of a pass.
        sim.Sim().ClearFrames();
        stations[1].Channel->PollRequest = 1;
        stations[0].Channel->PollRequest = 1;
        // Waits until channel 2 is part-way through a pass.
        ASSERT_TRUE(WaitFor([&] { return FramesTo(2).size() >= 2; }));
        stations[1].Channel->Stop(mode);
        // Every mode but 2 frees channel 2's use of the line.
        if (mode != 2) {
            EXPECT_TRUE(WaitFor([&] { return stations[0].Channel->PortUsers() == 1; }));
        }
        // In modes 1 and 4 a new poll request sends nothing more.
        if (mode == 1 || mode == 4) {
            RunLoops(2);
            sim.Sim().ClearFrames();
            stations[1].Channel->PollRequest = 1;
            RunLoops(4);
            EXPECT_TRUE(FramesTo(2).isEmpty());
        }
        stations[1].Channel.reset();
        EXPECT_EQ(stations[0].Channel->PortUsers(), 1);
        const double before = stations[0].Window.TimeoutResets;
        ASSERT_TRUE(Tick({1}));
        // Channel 1 keeps getting replies after channel 2 is gone.
        EXPECT_GT(stations[0].Window.TimeoutResets, before);
    }
}

// The parser without a line.
class Rs485Parse : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.Settings.Port = "COM3";
        window.Settings.BaudRate = "9600";
        window.Settings.DataBits = "8";
        window.Settings.UpdateSeconds = "5";
        // Slave 2, so only replies with address 02 belong to this channel.
        window.Settings.Slave = "2";
        ASSERT_TRUE(channel.ReadSettings());
    }
    StubTexts texts;
    FakeLightWindow window;
    CRS485 channel{1, texts, window};
};

TEST_F(Rs485Parse, OnlyWholeRepliesOfItsOwnUnitCount)
{
    const QByteArray g = "[S02G0DO007D00A280960";
    QByteArray badSum = Finished(g);
    // Flips the last sum digit.
    badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray reply;
        int resets;
        double tIntern;
    } cases[] = {
        {"own G", Finished(g), 1, 26.0},
        {"G of slave 1", Finished("[S01G0DO007D00A280960"), 0, 0},
        {"G of slave 12", Finished("[S12G0DO007D00A280960"), 0, 0},
        {"wrong sum", badSum, 0, 0},
        {"cut after the letter", "[S02G", 0, 0},
        {"empty", "", 0, 0},
        {"letter outside the table", Finished("[S02Q07"), 1, 0},
        {"G without fields", Finished("[S02G"), 1, 0},
        {"sum field not hex", "[S02G0DO007D00A280960ZZ\r", 0, 0},
        {"blank for the CR", Finished(g).chopped(1) + ' ', 1, 26.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window and channel per case, so counts and values do not carry over.
        FakeLightWindow w;
        w.Settings = window.Settings;
        CRS485 ch(1, texts, w);
        ASSERT_TRUE(ch.ReadSettings());
        ch.ParseReply(c.reply, 1);
        EXPECT_EQ(w.TimeoutResets, c.resets);
        EXPECT_DOUBLE_EQ(ch.Values[ValTIntern], c.tIntern);
    }
}

TEST_F(Rs485Parse, AddressThatIsNoNumberCountsAsSlaveOne)
{
    window.Settings.Slave = "1";
    ASSERT_TRUE(channel.ReadSettings());
    channel.ParseReply(Finished("[S?1G0DO007D00A280960"), 1);
    // The address "?1" is no number and is read as slave 1, matching the channel's address.
    EXPECT_DOUBLE_EQ(channel.Values[ValTIntern], 26.0);
    // A blank in the address, or a reply too short to hold one, also gives 1.
    EXPECT_EQ(ReplySlaveNumber("[S 2G"), 1);
    EXPECT_EQ(ReplySlaveNumber("[S3"), 1);
    EXPECT_EQ(ReplySlaveNumber("[S30G"), 30);
}

TEST_F(Rs485Parse, FieldsOfEveryReply)
{
    channel.ParseReply(Finished("[S02L0FC4F8C4F9"), 1);
    // C4F8 stays positive (504.24) while C4F9 is read as negative (-151.11).
    EXPECT_DOUBLE_EQ(window.Lower, 504.24);
    EXPECT_DOUBLE_EQ(window.Upper, -151.11);
    channel.ParseReply(Finished("[S02S1F1FFFF0000"), 1);
    EXPECT_DOUBLE_EQ(channel.Values[ValT0], -0.01);
    EXPECT_DOUBLE_EQ(channel.Values[ValTC], 0);
    // V is FF (255); F at offset 14 holds "64", which the test expects as 0.
    channel.ParseReply(Finished("[S02S1F2FF0B3264019000000001"), 1);
    EXPECT_DOUBLE_EQ(channel.Values[ValV], 255);
    EXPECT_DOUBLE_EQ(channel.Values[ValF], 0);
    // S4 is accepted but changes no value.
    channel.ParseReply(Finished("[S02S1F4FF0B"), 1);  // no such S reply
    EXPECT_DOUBLE_EQ(channel.Values[ValV], 255);
    channel.ParseReply(Finished("[S02P1000BB80064"), 1);
    EXPECT_DOUBLE_EQ(channel.Values[ValDrehzahl], 3000);
    // Poko is the single digit at offset 23, 1 times 100.
    channel.ParseReply(Finished("[S02C1400000010001100121"), 1);
    EXPECT_DOUBLE_EQ(channel.Values[ValPoko], 100);
    channel.ParseReply(Finished("[S02F0F0001E240"), 1);
    EXPECT_EQ(window.Serial, 123456);
    EXPECT_EQ(channel.GetSerialNumber(), QString("123456"));
    // L, S1, S2, S4, P, C and F: seven accepted replies.
    EXPECT_EQ(window.TimeoutResets, 7);
}

TEST_F(Rs485Parse, DeviceNameLineWithPortAndSlave)
{
    const struct {
        QByteArray reply;
        QString name;
        QString labels;
    } cases[] = {
        {"[S02V12poly Cp 5  ", "poly Cp 5 (ZU40R)", "poly Cp 5"},
        {"[S02V0DPolyst", "Polyst", "Polyst"},
        {"[S02V05Unistat", "T176", "T176"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        FakeLightWindow w;
        w.Settings = window.Settings;
        CRS485 ch(1, texts, w);
        ASSERT_TRUE(ch.ReadSettings());
        ch.ParseReply(Finished(c.reply), 1);
        EXPECT_EQ(ch.GetDeviceName(), c.name);
        EXPECT_EQ(w.LabelsFor, c.labels);
        // The device line uses the full name, the port shown as "COM 3" and the slave.
        EXPECT_EQ(w.DeviceLines, QStringList{c.name + " / COM 3 / SLAVE 2"});
    }
}

TEST_F(Rs485Parse, ReadSettings)
{
    EXPECT_EQ(channel.GetPortName(), QString("COM3"));
    EXPECT_EQ(channel.GetSlaveAddress(), 2);
    for (const auto& change : std::vector<std::function<void(ChannelSettings&)>>{
             [](ChannelSettings& s) { s.Port.clear(); },
             [](ChannelSettings& s) { s.Slave = "x"; },
             [](ChannelSettings& s) { s.Slave.clear(); },
             [](ChannelSettings& s) { s.BaudRate = "fast"; }}) {
        FakeLightWindow w;
        w.Settings = window.Settings;
        w.Settings.Port = "COM7";
        w.Settings.Slave = "7";
        // COM7 and slave 7 stand before each change, so falling back to "NOPORT" and slave 1 shows
        // ReadSettings rejected them.
        change(w.Settings);
        CRS485 ch(1, texts, w);
        EXPECT_FALSE(ch.ReadSettings());
        EXPECT_EQ(ch.GetPortName(), QString("NOPORT"));
        EXPECT_EQ(ch.GetSlaveAddress(), 1);
    }
    // Without a worker every command is refused.
    EXPECT_EQ(channel.SetPendingCommand("a", 1, "b", 1, 1, 24), 0);
    EXPECT_FALSE(channel.QueueCommand('G', "a", 24, 1));
    EXPECT_EQ(channel.PortUsers(), 0);
    channel.Stop(3);
}

TEST(Rs485Gate, FirstCycleRunsThenASignalledGateSkips)
{
    Rs485Gate gate;
    gate.Signal();  // signalled before any RS485 cycle ran
    // The first cycle runs even though the gate was signalled before it.
    EXPECT_TRUE(gate.Enter(1));
    EXPECT_TRUE(gate.Started());
    // A second entry is refused while the first is still inside.
    EXPECT_FALSE(gate.Enter(1));  // the first is still inside
    gate.Leave();
    EXPECT_TRUE(gate.Enter(1));
    gate.Leave();
    // Entering and leaving cleared the earlier signal.
    EXPECT_FALSE(gate.Signalled());
}

}  // namespace
}  // namespace tavo

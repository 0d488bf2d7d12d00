// The simulated unit checked against the frame rules with raw frames, over
// TCP and over a pseudo-terminal.

#include "UnitSimulatorThread.h"
#include "devlink/CQuelmarProtocol.h"
#include "devlink/UnitFrames.h"
#include "devlink/ReplyCheck.h"

#include <QSemaphore>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tavo {
namespace {

// Sends raw bytes to the simulated unit and collects replies one CR-ended frame at a time, so the
// checks below run the same way over TCP and over a pseudo-terminal.
class RawLine {
public:
    virtual ~RawLine() = default;
    virtual void Write(const QByteArray& bytes) = 0;
    // Bytes up to and including the next CR; empty after the wait.
    virtual QByteArray ReadReply(int waitMs = 2000) = 0;
};

class TcpLine : public RawLine {
public:
    explicit TcpLine(quint16 port)
    {
        m_Socket.connectToHost("127.0.0.1", port);
        m_Socket.waitForConnected(5000);
    }
    void Write(const QByteArray& bytes) override
    {
        m_Socket.write(bytes);
        m_Socket.flush();
    }
    // Reads until the buffer holds a CR, then returns the bytes up to it and keeps the rest. Two
    // replies that arrive in one read are therefore handed out one per call. Each wait restarts
    // the timeout, and on timeout the partial bytes stay buffered while an empty array is
    // returned.
    QByteArray ReadReply(int waitMs) override
    {
        while (!m_Buffer.contains('\r')) {
            if (!m_Socket.waitForReadyRead(waitMs))
                return {};
            m_Buffer += m_Socket.readAll();
        }
        QByteArray rest;
        const QByteArray reply = CutAtFirstCr(m_Buffer, &rest);
        m_Buffer = rest;
        return reply;
    }

private:
    QTcpSocket m_Socket;
    QByteArray m_Buffer;
};

class PtyLine : public RawLine {
public:
    explicit PtyLine(const QString& path)
    {
        // O_NOCTTY keeps the terminal from becoming the process's controlling terminal. A failed
        // open leaves -1, which IsOpen reports.
        m_Fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        // Raw mode turns off line buffering, echo and CR-to-LF translation, so the unit's CR
        // reaches ReadReply unchanged.
        termios raw{};
        ::tcgetattr(m_Fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_Fd, TCSANOW, &raw);
    }
    ~PtyLine() override { ::close(m_Fd); }
    bool IsOpen() const { return m_Fd >= 0; }
    void Write(const QByteArray& bytes) override
    {
        const ssize_t n = ::write(m_Fd, bytes.constData(), bytes.size());
        (void)n;
    }
    QByteArray ReadReply(int waitMs) override
    {
        while (!m_Buffer.contains('\r')) {
            pollfd p{m_Fd, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = ::read(m_Fd, chunk, sizeof chunk);
            // End of file or a read error also ends the wait with an empty reply.
            if (n <= 0)
                return {};
            m_Buffer.append(chunk, static_cast<int>(n));
        }
        QByteArray rest;
        const QByteArray reply = CutAtFirstCr(m_Buffer, &rest);
        m_Buffer = rest;
        return reply;
    }

private:
    int m_Fd = -1;
    QByteArray m_Buffer;
};

// Sends poll-table rows 0 through 8 for one address. Column 0 holds the frame and column 2 the
// expected reply length as text.
void CheckReadReplies(RawLine& line, int address)
{
    CQuelmarProtocol p(address);
    p.BuildPollTable();
    for (int row = 0; row <= 8; ++row) {
        const QByteArray frame = p.GetPollEntry(row, 0);
        SCOPED_TRACE(frame.constData());
        line.Write(frame);
        const QByteArray reply = line.ReadReply();
        EXPECT_TRUE(ReplyAccepted(reply));
        EXPECT_EQ(reply.size(), p.GetPollEntry(row, 2).toInt());
        // Address 1 must come back as "[S01" and address 12 as "[S12".
        EXPECT_EQ(reply.left(4), "[S" + QByteArray::number(address).rightJustified(2, '0'));
        // Byte 4 is the command letter, so each reply must answer the frame just sent.
        EXPECT_EQ(reply[4], frame[4]);
        EXPECT_EQ(reply.count('\r'), 1);
        // The unit port ends replies with CR only, unlike the CR LF of the job port.
        EXPECT_FALSE(reply.contains('\n'));
    }
}

void CheckSignalList(RawLine& line, UnitSimulator& sim)
{
    // Signal 2 is refused with ES, signal 4 with NC, signal 3 is unavailable, and signal 1 reads
    // 0x00FA.
    SimUnit unit;
    unit.RefusedES = {2};
    unit.RefusedNC = {4};
    unit.Unavailable = {3};
    unit.Values = {{1, 0x00FA}};
    sim.SetUnit(1, unit);
    CQuelmarProtocol p(1);
    // The list names signals 1 to 4 as four-digit groups.
    p.BuildPollTable("0001000200030004");
    const QByteArray x = p.GetPollEntry(CQuelmarProtocol::RowX, 0);
    line.Write(x);
    const QByteArray xReply = line.ReadReply();
    EXPECT_TRUE(ReplyAccepted(xReply));
    EXPECT_EQ(xReply.size(), x.size());
    // Offset 7 skips "[S01", the letter and its two-character field. The X reply echoes accepted
    // signal numbers, puts the quoted refusal code in place of refused ones, and keeps the frame's
    // length.
    EXPECT_EQ(xReply.mid(7, 16), QByteArray("0001\"ES\"0003\"NC\""));
    line.Write(p.GetPollEntry(CQuelmarProtocol::RowY, 0));
    const QByteArray yReply = line.ReadReply();
    EXPECT_TRUE(ReplyAccepted(yReply));
    EXPECT_EQ(yReply.size(), p.GetPollEntry(CQuelmarProtocol::RowY, 2).toInt());
    // The Y data holds one four-character field per listed signal, in list order.
    EXPECT_EQ(yReply.mid(7, 16), QByteArray("00FA0000C5040000"));

    sim.LoseSignalList(1);
    line.Write(p.GetPollEntry(CQuelmarProtocol::RowY, 0));
    const QByteArray ey = line.ReadReply();
    EXPECT_TRUE(ReplyAccepted(ey));
    // Once the list is lost, a Y poll still gets a valid frame, but it carries "EY" as its data.
    EXPECT_EQ(ey.mid(7, 4), QByteArray("\"EY\""));
}

void CheckScripting(RawLine& line, UnitSimulator& sim)
{
    CQuelmarProtocol p(1);
    p.BuildPollTable();
    const QByteArray v = p.GetPollEntry(CQuelmarProtocol::RowV, 0);
    // A frame with a wrong sum and a frame for another address get no
    // reply; the next good frame is answered.
    QByteArray bad = p.GetPollEntry(CQuelmarProtocol::RowF, 0);
    // The last sum digit sits just before the CR. Swapping '0' and '1', or writing '0' over
    // anything else, always changes it.
    bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
    line.Write(bad);
    // This frame for address 5 has a correct sum but must get no reply.
    line.Write(CQuelmarProtocol(5).FinishFrame("[M5F07"));
    line.Write(v);
    // If either earlier frame had been answered, the first reply read would carry F instead of V.
    EXPECT_EQ(line.ReadReply()[4], 'V');

    // Each scripted fault is switched back off right after its check, since later steps and later
    // calls share this simulator.
    sim.SetBadSum(true);
    line.Write(v);
    EXPECT_FALSE(ReplyAccepted(line.ReadReply()));
    sim.SetBadSum(false);

    // The reply is sent in three pieces, and ReadReply must join them at the CR.
    sim.SetReplyPieces(3);
    line.Write(v);
    EXPECT_TRUE(ReplyAccepted(line.ReadReply()));
    sim.SetReplyPieces(1);

    sim.SetSilent(true);
    line.Write(v);
    // The shorter 200 ms wait keeps the silent case quick.
    EXPECT_TRUE(line.ReadReply(200).isEmpty());
    sim.SetSilent(false);

    // Control frame: mode and setpoint are kept and shown in G replies.
    line.Write(FinishFrame("[M1G0DI*1234", 1));
    const QByteArray g = line.ReadReply();
    EXPECT_TRUE(ReplyAccepted(g));
    EXPECT_EQ(g.mid(7, 1), QByteArray("I"));
    EXPECT_EQ(g.mid(9, 4), QByteArray("1234"));
    EXPECT_EQ(sim.ControlState(1), 'I');

    // The log's last entry is the control frame, and its timestamps do not decrease from first to
    // last.
    const QList<SimFrame> frames = sim.Frames();
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames.back().Frame, FinishFrame("[M1G0DI*1234", 1));
    EXPECT_LE(frames.front().Ms, frames.back().Ms);
}

TEST(UnitSim, AnswersRawFramesOverTcp)
{
    UnitSimulatorThread sim;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Tcp));
    // Registers a default unit at address 12 so the second pass has a unit at that address.
    sim.Sim().SetUnit(12, SimUnit{});
    TcpLine line(sim.TcpPort());
    CheckReadReplies(line, 1);
    CheckReadReplies(line, 12);
    CheckSignalList(line, sim.Sim());
    CheckScripting(line, sim.Sim());
}

TEST(UnitSim, AnswersRawFramesOverAPseudoTerminal)
{
    UnitSimulatorThread sim;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Pty));
    PtyLine line(sim.PtyPath());
    ASSERT_TRUE(line.IsOpen());
    CheckReadReplies(line, 1);
    CheckSignalList(line, sim.Sim());
    CheckScripting(line, sim.Sim());
}

TEST(UnitSim, ClosesTheConnectionWhenScripted)
{
    UnitSimulatorThread sim;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Tcp));
    sim.Sim().SetCloseAfterFrames(1);
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", sim.TcpPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(FinishFrame("[M1V07", 1));
    socket.flush();
    // The socket may already have closed during flush, so the wait is skipped then. An empty
    // readAll shows that no reply was sent before closing.
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForDisconnected(5000);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(socket.readAll().isEmpty());
}

// A peer that resets the connection while its frames still wait to be
// answered: the unit's write fails, the connection ends under it, and it
// goes on serving the next peer.
TEST(UnitSim, PeerResetWhileFramesWaitKeepsServing)
{
    UnitSimulatorThread sim;
    ASSERT_TRUE(sim.Start(UnitSimulatorThread::Transport::Tcp));
    // Hold the unit's thread so the frames and the reset arrive together.
    QSemaphore held;
    QSemaphore release;
    // The queued lambda runs on the simulator's thread. Releasing held tells the test that thread
    // is blocked, and it stays blocked on release until the frames and the reset are in place.
    QMetaObject::invokeMethod(
        &sim.Sim(), [&] { held.release(); release.acquire(); }, Qt::QueuedConnection);
    held.acquire();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(sim.TcpPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QByteArray v = FinishFrame("[M1V07", 1);
    // Three frames wait unread, so the unit's replies go to a connection that is already reset.
    const QByteArray frames = v + v + v;
    ASSERT_EQ(::write(fd, frames.constData(), frames.size()), frames.size());
    // Linger on with a zero timeout makes close send a reset instead of an orderly shutdown.
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    release.release();

    // A fresh connection that gets an accepted reply shows the simulator kept serving after the
    // failed writes.
    TcpLine tcp(sim.TcpPort());
    RawLine& line = tcp;
    line.Write(v);
    EXPECT_TRUE(ReplyAccepted(line.ReadReply()));
}

}  // namespace
}  // namespace tavo

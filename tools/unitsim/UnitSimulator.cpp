/*
 * Answers the controller's frame protocol for the units in m_Units, over loopback TCP connections
 * or the master side of a pseudo-terminal. Bytes from either transport collect in a per-peer
 * buffer that Consume cuts at each CR. Each frame is logged, passed to ReplyTo for the protocol
 * answer and the unit's state change, and the reply goes to Send, which splits it into timed
 * pieces that WriteNow puts on the socket or the pty. Settings, the unit table and the logs are
 * shared with other threads under m_Mutex; sockets, buffers and the pty belong to the simulator's
 * own thread, and a null peer stands for the pty throughout.
 */
#include "UnitSimulator.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tavo {
namespace {

// Byte sum modulo 256, the check value of every frame: "[M01" gives 0x5B+0x4D+0x30+0x31 = 0x109,
// so 0x09.
unsigned Sum(const QByteArray& text)
{
    unsigned sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return sum & 0xFF;
}

// Upper-case hex, padded with zeros on the left and cut to its last digits: Hex(5, 2) is "05" and
// Hex(0x1A5, 2) is "A5".
QByteArray Hex(unsigned value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0').right(digits);
}

// "S1".."S3" for S frames (sub-index at character 8), else the letter.
QByteArray CommandOf(const QByteArray& frame)
{
    // The letter follows "[M" and the two address digits, and two length digits follow the letter,
    // so an S frame's sub-index is its first data character. ReplyTo passes only frames of at
    // least ten characters, so index 4 exists.
    const char letter = frame[4];
    if (letter == 'S' && frame.size() > 7)
        return QByteArray("S") + frame[7];
    return QByteArray(1, letter);
}

bool IsDownloadFrame(const QByteArray& frame)
{
    // A header frame has "r21" where the letter goes and a segment frame has "21"; either one
    // marks a program download.
    return frame.mid(4, 3) == "r21" || frame.mid(4, 2) == "21";
}

}  // namespace

// Unit 1 exists from the start with default settings. The clock starts here, so every logged time
// counts from construction.
UnitSimulator::UnitSimulator(QObject* parent) : QObject(parent)
{
    m_Units.insert(1, UnitState{});
    m_Clock.start();
}

UnitSimulator::~UnitSimulator()
{
    // Closes whichever pty descriptors are still open; ClosePty resets them to -1, so none is
    // closed twice.
    if (m_Master >= 0)
        ::close(m_Master);
    if (m_Slave >= 0)
        ::close(m_Slave);
}

bool UnitSimulator::ListenTcp(quint16 port)
{
    // Deleting the old server frees its port before the new one listens; connections already
    // accepted stay in m_TcpBuffers. Port 0 lets the system pick a free port, which TcpPort then
    // reports.
    delete m_Server;
    m_Server = new QTcpServer(this);
    connect(m_Server, &QTcpServer::newConnection, this, &UnitSimulator::OnNewConnection);
    return m_Server->listen(QHostAddress::LocalHost, port);
}

void UnitSimulator::StopListening()
{
    if (m_Server)
        m_Server->close();
    // The keys are copied and the table is cleared before the sockets are aborted, so the
    // disconnected handlers' removals find nothing and OnTcpData ignores data still reported for
    // these sockets.
    const QList<QTcpSocket*> sockets = m_TcpBuffers.keys();
    m_TcpBuffers.clear();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
}

bool UnitSimulator::OpenPty()
{
    char name[256] = {};
    // name receives the slave's device path, which becomes PtyPath for the program under test to
    // open; the simulator itself reads and writes only the master.
    if (::openpty(&m_Master, &m_Slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw on both ends: the line carries CR as a byte, never a line end.
    termios raw{};
    ::tcgetattr(m_Slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_Slave, TCSANOW, &raw);
    ::fcntl(m_Master, F_SETFL, ::fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    m_PtyPath = QString::fromLocal8Bit(name);
    // The master is non-blocking, so the read loop in OnPtyData ends when nothing is left instead
    // of waiting. The notifier calls OnPtyData whenever the master is readable.
    m_Notifier = new QSocketNotifier(m_Master, QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &UnitSimulator::OnPtyData);
    return true;
}

void UnitSimulator::ClosePty()
{
    // The notifier is deleted first so it cannot fire on a closed descriptor. The buffer is
    // emptied so a partial frame does not carry over into the next pty.
    delete m_Notifier;
    m_Notifier = nullptr;
    for (int* fd : {&m_Master, &m_Slave}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_PtyPath.clear();
    m_PtyBuffer.clear();
}

quint16 UnitSimulator::TcpPort() const
{
    // 0 before the first ListenTcp.
    return m_Server ? m_Server->serverPort() : 0;
}

QString UnitSimulator::PtyPath() const
{
    return m_PtyPath;
}

void UnitSimulator::SetUnit(int address, const SimUnit& unit)
{
    std::lock_guard lock(m_Mutex);
    // Only Config is replaced: an existing unit keeps its signal list, control state and setpoint,
    // and an unknown address is created with defaults.
    m_Units[address].Config = unit;
}

void UnitSimulator::RemoveUnit(int address)
{
    std::lock_guard lock(m_Mutex);
    m_Units.remove(address);
}

SimUnit UnitSimulator::Unit(int address) const
{
    std::lock_guard lock(m_Mutex);
    // An unknown address gives a default SimUnit.
    return m_Units.value(address).Config;
}

void UnitSimulator::SetReplyDelayMs(int ms)
{
    std::lock_guard lock(m_Mutex);
    m_DelayMs = ms;
}

void UnitSimulator::SetReplyPieces(int pieces)
{
    std::lock_guard lock(m_Mutex);
    // At least one piece, because Send divides the reply by this count.
    m_Pieces = qMax(1, pieces);
}

void UnitSimulator::SetBadSum(bool bad)
{
    std::lock_guard lock(m_Mutex);
    m_BadSum = bad;
}

void UnitSimulator::SetSilent(bool silent)
{
    std::lock_guard lock(m_Mutex);
    m_Silent = silent;
}

void UnitSimulator::SetBadEchoes(int n)
{
    std::lock_guard lock(m_Mutex);
    m_BadEchoes = n;
}

void UnitSimulator::SetBadEchoFrames(const QSet<int>& numbers)
{
    std::lock_guard lock(m_Mutex);
    m_BadEchoFrames = numbers;
}

void UnitSimulator::SetCloseAfterFrames(int n)
{
    std::lock_guard lock(m_Mutex);
    m_CloseAfter = n;
}

void UnitSimulator::SetDropConnections(bool drop)
{
    std::lock_guard lock(m_Mutex);
    m_DropConnections = drop;
}

void UnitSimulator::LoseSignalList(int address)
{
    std::lock_guard lock(m_Mutex);
    // The contains check keeps this from creating a unit at an unknown address.
    if (m_Units.contains(address))
        m_Units[address].List.clear();
}

QList<SimFrame> UnitSimulator::Frames() const
{
    std::lock_guard lock(m_Mutex);
    return m_Frames;
}

QList<QByteArray> UnitSimulator::FrameTexts() const
{
    QList<QByteArray> texts;
    // Frames() takes the lock itself, and std::mutex is not recursive, so this method must not
    // hold the lock.
    for (const SimFrame& f : Frames())
        texts.append(f.Frame);
    return texts;
}

QList<SimWireEvent> UnitSimulator::Wire() const
{
    std::lock_guard lock(m_Mutex);
    return m_Wire;
}

void UnitSimulator::ClearFrames()
{
    std::lock_guard lock(m_Mutex);
    m_Frames.clear();
    m_Wire.clear();
    // Resetting the download count makes SetBadEchoFrames number from 1 again.
    m_DownloadFrames = 0;
}

int UnitSimulator::Connections() const
{
    std::lock_guard lock(m_Mutex);
    // Counts every accepted connection, including those dropped at once by SetDropConnections.
    return m_Connections;
}

char UnitSimulator::ControlState(int address) const
{
    std::lock_guard lock(m_Mutex);
    return m_Units.value(address).Control;
}

QByteArray UnitSimulator::BuildReply(int address, char letter, const QByteArray& data)
{
    // The length field is the data length plus the seven header characters ("[S", address, letter,
    // length); it leaves out the sum and the CR. Four data characters give 11, sent as "0B". The
    // address is padded to two digits but not cut.
    QByteArray reply = "[S" + QByteArray::number(address).rightJustified(2, '0') +
                       QByteArray(1, letter) + Hex(static_cast<unsigned>(data.size() + 7), 2) +
                       data;
    reply += Hex(Sum(reply), 2);
    reply += '\r';
    return reply;
}

QByteArray UnitSimulator::ReadReplyData(UnitState& unit, const QByteArray& command) const
{
    // A ReplyData entry wins over every built-in default. An empty entry leaves the command
    // unanswered, except G, which then replies with no data.
    if (unit.Config.ReplyData.contains(command))
        return unit.Config.ReplyData.value(command);
    if (command == "V")
        return unit.Config.DeviceName.toLatin1().leftJustified(40, ' ', true);
    // With the default serial 123456 this is "0001E240" followed by 20 zeros.
    if (command == "F")
        return Hex(unit.Config.SerialNumber, 8) + QByteArray(20, '0');
    if (command == "G")
        return QByteArray(1, unit.Control) + "0" + unit.Setpoint + "0A28" + "0960";
    if (command == "L")
        return QByteArray("F060") + "2EE0" + QByteArray(8, '0');
    if (command == "S1")
        return QByteArray("1") + "0A00" + "0B00" + "0C00" + QByteArray(8, '0');
    if (command == "S2")
        return QByteArray("2") + "0A" + "0B" + "32" + "64" + "0190" + "0000" + "03E8";
    if (command == "S3")
        return QByteArray("3") + "0100" + "0200" + "0300" + QByteArray(8, '0');
    if (command == "C")
        return QByteArray("0000") + "0010" + "0011" + "0012" + "1" + "0";
    if (command == "P")
        return QByteArray("0") + "0BB8" + "0064";
    return {};
}

QByteArray UnitSimulator::ReplyTo(const QByteArray& frame)
{
    std::lock_guard lock(m_Mutex);
    // No reply when the line is silent, or when the frame is shorter than ten characters, does not
    // start with "[M" or does not end with CR.
    if (m_Silent || frame.size() < 10 || !frame.startsWith("[M") || !frame.endsWith('\r'))
        return {};
    // The two sum digits and the CR come last; the sum covers everything before them, and a
    // lower-case sum is accepted.
    const QByteArray body = frame.left(frame.size() - 3);
    if (Hex(Sum(body), 2) != frame.mid(frame.size() - 3, 2).toUpper())
        return {};
    bool ok = false;
    // The address is two decimal digits. An unparsable or unknown address gets no answer, so
    // frames for other units on a shared line stay unanswered.
    const int address = frame.mid(2, 2).toInt(&ok);
    if (!ok || !m_Units.contains(address))
        return {};
    UnitState& unit = m_Units[address];
    const QByteArray command = CommandOf(frame);
    if (unit.Config.Silent || unit.Config.Unanswered.contains(command))
        return {};
    // Raw replies come before download handling and every state change, so an X answered this way
    // does not store its list.
    if (unit.Config.RawReplies.contains(command))
        return unit.Config.RawReplies.value(command);
    if (IsDownloadFrame(frame)) {
        // A program download: the header ("r21") and segment ("21") frames
        // are answered with 36 characters whose 8th to 33rd echo the frame's.
        QByteArray echo = "[S" + frame.mid(2, 5) + frame.mid(7, 26);
        // The pre-increment numbers the first download frame 1. A frame listed in m_BadEchoFrames
        // does not use up the m_BadEchoes count.
        const bool numbered = m_BadEchoFrames.contains(++m_DownloadFrames);
        if (m_BadEchoes > 0 || numbered) {
            if (!numbered)
                --m_BadEchoes;
            // Index 8 is the second data character. It becomes 'X', or 'Y' if it already was 'X',
            // so the echo always differs there.
            echo[8] = echo[8] == 'X' ? 'Y' : 'X';
        }
        // The echo is padded or cut to 34 characters, then gets its sum and CR, 37 bytes in all.
        // These replies return before the bad-sum step.
        echo = echo.leftJustified(34, '0', true);
        echo += Hex(Sum(echo), 2);
        echo += '\r';
        return echo;
    }
    const char letter = frame[4];
    const QByteArray data = body.mid(7);
    QByteArray replyData;
    switch (letter) {
    case 'X': {
        // The list is stored whole, refused ids included. A trailing group shorter than four
        // characters is ignored.
        unit.List = data;
        for (int i = 0; i + 4 <= data.size(); i += 4) {
            const int id = data.mid(i, 4).toInt(nullptr, 16);
            // A refused id is replaced by a quoted two-letter code of the same four-character
            // width.
            if (unit.Config.RefusedES.contains(id))
                replyData += "\"ES\"";
            else if (unit.Config.RefusedNC.contains(id))
                replyData += "\"NC\"";
            else
                replyData += data.mid(i, 4);
        }
        break;
    }
    case 'Y':
        // With no list from an X since the start or since LoseSignalList, the whole data is "EY"
        // in quotes.
        if (unit.List.isEmpty()) {
            replyData = "\"EY\"";
            break;
        }
        for (int i = 0; i + 4 <= unit.List.size(); i += 4) {
            const int id = unit.List.mid(i, 4).toInt(nullptr, 16);
            if (unit.Config.RefusedES.contains(id) || unit.Config.RefusedNC.contains(id))
                replyData += "0000";
            else if (unit.Config.Unavailable.contains(id))
                replyData += "C504";
            else
                replyData += Hex(unit.Config.Values.value(id, static_cast<quint16>(id)), 4);
        }
        break;
    case 'G':
        // Control frames: mode letter at 8, setpoint at 10-13 ("*" keeps).
        if (data.size() >= 6) {
            // Only I, E and O change the mode. A setpoint that does not parse as hex, such as "*",
            // keeps the old one.
            if (data[0] == 'I' || data[0] == 'E' || data[0] == 'O')
                unit.Control = data[0];
            bool hex = false;
            data.mid(2, 4).toInt(&hex, 16);
            if (hex)
                unit.Setpoint = data.mid(2, 4).toUpper();
        }
        replyData = ReadReplyData(unit, command);
        break;
    default:
        // Commands with no data from ReadReplyData, unknown letters included, go unanswered.
        replyData = ReadReplyData(unit, command);
        if (replyData.isEmpty())
            return {};
    }
    QByteArray reply = BuildReply(address, letter, replyData);
    // Position size-2 is the sum's last digit (size-1 is the CR). '0' becomes '1' and any other
    // digit becomes '0', so the sum is always wrong.
    if (m_BadSum)
        reply[reply.size() - 2] = reply[reply.size() - 2] == '0' ? '1' : '0';
    return reply;
}

void UnitSimulator::OnNewConnection()
{
    // Takes every pending connection in one signal.
    while (QTcpSocket* socket = m_Server->nextPendingConnection()) {
        bool drop = false;
        {
            std::lock_guard lock(m_Mutex);
            ++m_Connections;
            drop = m_DropConnections;
        }
        // Dropped sockets never enter m_TcpBuffers, so OnTcpData ignores them.
        if (drop) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Each connection has its own partial-frame buffer, which is removed when the connection
        // disconnects.
        m_TcpBuffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnTcpData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_TcpBuffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void UnitSimulator::OnTcpData(QTcpSocket* socket)
{
    if (!m_TcpBuffers.contains(socket))
        return;
    // Worked on outside the table: a reply whose write fails ends the
    // connection, and removes its entry, while the frames are answered.
    QByteArray buffer = m_TcpBuffers.take(socket) + socket->readAll();
    QPointer<QTcpSocket> guard(socket);
    Consume(buffer, socket);
    // Only a socket that still exists and is connected gets its leftover bytes, an unfinished
    // frame, back for the next readyRead. A connection closed by SetCloseAfterFrames gets nothing
    // back.
    if (guard && socket->state() == QAbstractSocket::ConnectedState)
        m_TcpBuffers.insert(socket, buffer);
}

void UnitSimulator::OnPtyData()
{
    char chunk[512];
    for (;;) {
        // Reads until the master has nothing left or reports end or error, so all waiting bytes
        // are buffered before any frame is cut.
        const ssize_t n = ::read(m_Master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        m_PtyBuffer.append(chunk, static_cast<int>(n));
    }
    // The null peer makes replies go back through the pty master.
    Consume(m_PtyBuffer, nullptr);
}

void UnitSimulator::Consume(QByteArray& buffer, QObject* peer)
{
    // Notices if the socket is deleted during the loop; for the pty the guard stays null.
    QPointer<QObject> guard(peer);
    for (;;) {
        const int cr = buffer.indexOf('\r');
        if (cr < 0)
            break;
        // The frame keeps its CR, which ReplyTo requires.
        const QByteArray frame = buffer.left(cr + 1);
        buffer.remove(0, cr + 1);
        const qint64 at = m_Clock.elapsed();
        bool close = false;
        {
            std::lock_guard lock(m_Mutex);
            // Every frame is logged before it is decided whether it is answered or closes the
            // line.
            m_Frames.append({at, frame});
            // m_CloseAfter counts down only while it is positive. When it reaches zero, this frame
            // is the last one taken.
            if (m_CloseAfter > 0 && --m_CloseAfter == 0)
                close = true;
        }
        emit FrameReceived(frame);
        if (close) {
            {
                std::lock_guard lock(m_Mutex);
                // The closing frame goes on the wire log as unanswered. On the pty nothing is
                // closed, but the rest of the buffer waits until more data arrives.
                m_Wire.append({at, false, false, frame});
            }
            if (auto* socket = qobject_cast<QTcpSocket*>(peer)) {
                // The entry is removed before disconnecting, and OnTcpData does not put the
                // leftover back.
                m_TcpBuffers.remove(socket);
                socket->disconnectFromHost();
            }
            return;
        }
        // ReplyTo takes the lock itself, so it is called outside the locked blocks.
        const QByteArray reply = ReplyTo(frame);
        int unitDelay = 0;
        {
            std::lock_guard lock(m_Mutex);
            m_Wire.append({at, false, !reply.isEmpty(), frame});
            bool ok = false;
            const int address = frame.mid(2, 2).toInt(&ok);
            if (ok && m_Units.contains(address))
                unitDelay = m_Units.value(address).Config.ReplyDelayMs;
        }
        if (!reply.isEmpty())
            Send(peer, reply, unitDelay);
        // Stops cutting frames for a socket that no longer exists.
        if (peer && !guard)
            return;
    }
    // After the loop the buffer holds no CR, and past 4096 bytes it is dropped.
    if (buffer.size() > 4096)  // a line without CR: garbage
        buffer.clear();
}

void UnitSimulator::Send(QObject* peer, const QByteArray& reply, int unitDelayMs)
{
    int delay;
    int pieces;
    int gap;
    {
        std::lock_guard lock(m_Mutex);
        // The settings are copied once under the lock, so later changes leave pieces already
        // scheduled alone.
        delay = m_DelayMs + unitDelayMs;
        pieces = m_Pieces;
        gap = m_PieceGapMs;
    }
    QPointer<QObject> guard(peer);
    const bool tcp = peer != nullptr;
    const int size = reply.size();
    for (int i = 0; i < pieces; ++i) {
        // Integer division splits the reply: a 37-byte reply in 3 pieces gives bytes 0–12, 12–24
        // and 24–37.
        const int from = size * i / pieces;
        const int to = size * (i + 1) / pieces;
        const QByteArray piece = reply.mid(from, to - from);
        // Only the last piece carries the whole reply, so the wire log gets one entry per reply,
        // made when its last bytes are written.
        const QByteArray whole = i == pieces - 1 ? reply : QByteArray();
        // Piece i leaves at delay + i × gap. With no delay and a gap of 20, the first piece is
        // written at once and the others after 20 and 40 ms.
        const int at = delay + i * gap;
        if (at <= 0) {
            WriteNow(peer, piece, whole);
            continue;
        }
        QTimer::singleShot(at, this, [this, guard, tcp, piece, whole] {
            // A TCP piece whose socket is gone is dropped. For the pty the guard is always null,
            // and WriteNow writes to the master.
            if (tcp && !guard)
                return;
            WriteNow(guard.data(), piece, whole);
        });
    }
}

void UnitSimulator::WriteNow(QObject* peer, const QByteArray& bytes, const QByteArray& wholeReply)
{
    // A null or non-socket peer means the pty. With the pty closed, the bytes are not written.
    if (auto* socket = qobject_cast<QTcpSocket*>(peer)) {
        socket->write(bytes);
        socket->flush();
    } else if (m_Master >= 0) {
        const ssize_t written = ::write(m_Master, bytes.constData(), bytes.size());
        (void)written;
    }
    // Logged as coming from the unit, with the time the last piece was written.
    if (!wholeReply.isEmpty()) {
        std::lock_guard lock(m_Mutex);
        m_Wire.append({m_Clock.elapsed(), true, false, wholeReply});
    }
}

}  // namespace tavo

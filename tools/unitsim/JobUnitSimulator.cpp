/*
 * Simulates a unit speaking a framed protocol over TCP: incoming bytes are split into CRLF-ended
 * frames, each recorded with its arrival time and, if recognised, answered by a frame closed with
 * a two-digit hex byte sum. Replies leave through a per-socket queue of pieces with pauses between
 * them, and a continuation attached to a reply runs after its last piece is written. m_config
 * picks ways to misbehave, such as silence, error replies, merged, split or cut replies and
 * floods. After a job request the unit makes SOAP calls over HTTP/1.1 back to the address and port
 * the PC sent it, recording each in m_calls.
 */
#include "JobUnitSimulator.h"

#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace tavo {

namespace {

QByteArray Hex2(unsigned v)
{
    // Keeps only the low byte: a sum of 500 (0x1F4) gives "F4", and 10 gives "0A".
    return QByteArray::number(v & 0xFF, 16).toUpper().rightJustified(2, '0');
}

bool SumIsRight(const QByteArray& frame)
{
    // A frame needs at least one byte before its two sum digits.
    if (frame.size() < 3)
        return false;
    unsigned sum = 0;
    for (char c : frame.chopped(2))
        sum += static_cast<unsigned char>(c);
    // The sum covers every byte before the last two, which must be its low byte in upper-case hex;
    // lower-case digits are rejected.
    return Hex2(sum) == frame.right(2);
}

QByteArray Envelope(const QByteArray& operation, const QByteArray& args)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
           "<ns2:" + operation + " xmlns:ns2=\"http://web/\">" + args + "</ns2:" + operation
        + "></S:Body></S:Envelope>";
}

}  // namespace

JobUnitSimulator::JobUnitSimulator(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &JobUnitSimulator::onNewConnection);
}

JobUnitSimulator::~JobUnitSimulator() = default;

QByteArray JobUnitSimulator::Finish(const QByteArray& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    // The sum digits are appended before CRLF, and CRLF itself is not summed.
    return body + Hex2(sum) + "\r\n";
}

bool JobUnitSimulator::Listen(const QHostAddress& address, quint16 port)
{
    m_address = address;
    // m_address is kept even when listening fails; the unit's own calls later bind to it.
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return false;
    }
    // Frame times in m_times are measured from here, so the clock starts only on a successful
    // listen.
    m_clock.start();
    return true;
}

quint16 JobUnitSimulator::Port() const
{
    return m_server->serverPort();
}

void JobUnitSimulator::onNewConnection()
{
    // Drains every pending connection, as one signal can stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // What it still had to send goes with it.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_outgoing.remove(socket); });
    }
}

void JobUnitSimulator::onData(QTcpSocket* socket)
{
    // Bytes after the last CRLF are kept in the socket's buffer property and put in front of the
    // next read, so a frame split across reads is joined.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    for (qsizetype end; (end = buffer.indexOf("\r\n")) >= 0;) {
        const QByteArray frame = buffer.left(end);
        // end + 2 drops the CRLF too: the buffer "ab\r\ncd" gives the frame "ab" and leaves "cd"
        // waiting.
        buffer.remove(0, end + 2);
        m_frames << frame;
        m_times << m_clock.elapsed();
        emit FrameReceived(frame);
        handleFrame(socket, frame);
    }
    socket->setProperty("buffer", buffer);
}

void JobUnitSimulator::handleFrame(QTcpSocket* socket, const QByteArray& frame)
{
    // A flooding unit answers nothing more.
    if (m_config.Silent || socket->property("flooding").toBool() || !SumIsRight(frame) || !frame.startsWith("[M01"))
        return;
    // From here on, body is the frame without its two sum digits.
    const QByteArray body = frame.chopped(2);
    if (!m_config.ErrorReply.isEmpty()) {
        reply(socket, "[S01" + m_config.ErrorReply);
        return;
    }
    // The flood begins once the reply before it is out.
    QPointer<QTcpSocket> guard(socket);
    // QPointer covers the socket being deleted after a disconnect before the reply's last piece
    // runs this.
    auto startFlood = [this, guard] {
        if (guard)
            flood(guard);
    };
    if (body == "[M01T0B01F4") {
        QByteArray reply;
        if (!m_config.NoSerialReply) {
            const QByteArray data = "\"" + m_config.SerialNumber.toLatin1() + "\"";
            // The length field is 5 + 2 + the quoted serial: serial 1234, quoted as 6 bytes, gives
            // 13, written "0D".
            reply = "[S01T" + Hex2(static_cast<unsigned>(5 + 2 + data.size())) + data;
            if (m_config.MergeReplies) {
                // With MergeReplies this frame is held and sent in one write with the next reply.
                m_held = finish(reply);
                reply.clear();
            }
        }
        const bool floods = floodAfter(socket, JobUnitConfig::FloodStart::SerialRequest);
        std::function<void()> then = floods ? std::function<void()>(startFlood) : nullptr;
        // With nothing to send, an empty piece is still queued so the flood continuation waits
        // behind anything already queued.
        if (reply.isEmpty())
            sendPieces(socket, QByteArray(), then);
        else
            this->reply(socket, reply, then);
        return;
    }
    if (body.startsWith("[M01Q230A5B")) {
        // Four octets of 4 hex digits, the port (4 or more), then "0001".
        const QByteArray fields = body.mid(11);
        // Needs 24 characters at least: 16 for the octets, 4 or more for the port and the final 4;
        // a shorter field or another ending is ignored.
        if (fields.size() < 24 || !fields.endsWith("0001"))
            return;
        QStringList octets;
        for (int i = 0; i < 4; ++i)
            octets << QString::number(fields.mid(i * 4, 4).toUInt(nullptr, 16));
        m_pcAddress = QHostAddress(octets.join('.'));
        // The port is what lies between the octets and the final four: "1F90" gives 8080.
        m_pcPort = fields.mid(16, fields.size() - 20).toUInt(nullptr, 16);
        const bool floods = floodAfter(socket, JobUnitConfig::FloodStart::AddressCommand);
        // Short replies send a fixed echo; otherwise the reply repeats the request with [S01 in
        // place of [M01.
        reply(socket, m_config.ShortReplies ? QByteArray("[S01Q230A5B") : "[S01" + body.mid(4),
              floods ? std::function<void()>(startFlood) : nullptr);
        return;
    }
    if (body == "[M01Q13081723940000" || body == "[M01Q130817234E0000") {
        // The unit calls once its reply is out, its last piece included.
        m_uploadJob = body.contains("2394");
        std::function<void()> then;
        // With NoCall or HoldCall set no call is scheduled, and only CallNow starts the job.
        if (!m_config.NoCall && !m_config.HoldCall)
            then = [this, upload = m_uploadJob, delay = m_config.CallDelayMs] {
                QTimer::singleShot(delay, this, [this, upload] { runJob(upload); });
            };
        reply(socket, m_config.ShortReplies ? QByteArray("[S01Q130817") : "[S01" + body.mid(4), then);
    }
}

void JobUnitSimulator::CallNow()
{
    runJob(m_uploadJob);
}

QByteArray JobUnitSimulator::finish(const QByteArray& body) const
{
    QByteArray frame = Finish(body);
    // NoLineEnd drops the CRLF, then WithheldBytes more are cut from the end, leaving a frame the
    // receiver cannot complete.
    if (m_config.NoLineEnd)
        frame.chop(2);
    frame.chop(m_config.WithheldBytes);
    return frame;
}

void JobUnitSimulator::reply(QTcpSocket* socket, const QByteArray& body, std::function<void()> then)
{
    // A frame held by MergeReplies goes out in front of this one, and only once.
    QByteArray bytes = m_held + finish(body);
    m_held.clear();
    sendPieces(socket, bytes, std::move(then));
}

void JobUnitSimulator::sendPieces(QTcpSocket* socket, const QByteArray& bytes, std::function<void()> then)
{
    // Splits the bytes into ReplyPieces pieces of rounded-up size: 10 bytes in 3 pieces gives 4, 4
    // and 2; the size is at least 1, so an empty reply still makes one empty piece.
    const int pieces = std::max(1, m_config.ReplyPieces);
    const qsizetype size = std::max<qsizetype>(1, (bytes.size() + pieces - 1) / pieces);
    Outgoing& out = m_outgoing[socket];
    // Only a queue that was empty starts sending here; otherwise the pieces already scheduled lead
    // on to the new ones.
    const bool idle = out.pieces.isEmpty();
    // The first piece follows the last piece of the reply before at once;
    // no bytes at all still keep their place, for what follows them.
    qsizetype at = 0;
    do {
        out.pieces.append({bytes.mid(at, size), at == 0 ? 0 : m_config.PieceGapMs, {}});
        at += size;
    } while (at < bytes.size());
    // The continuation rides on the last piece, so it runs only after the whole reply is written.
    out.pieces.last().then = std::move(then);
    if (idle)
        sendNext(socket);
}

void JobUnitSimulator::sendNext(QTcpSocket* socket)
{
    const auto found = m_outgoing.find(socket);
    if (found == m_outgoing.end() || found->pieces.isEmpty())
        return;
    // Clearing waiting lets the code below schedule the following piece.
    found->waiting = false;
    const Piece piece = found->pieces.takeFirst();
    if (!piece.bytes.isEmpty()) {
        socket->write(piece.bytes);
        socket->flush();
    }
    // The continuation may queue more pieces on this socket, so the queue is looked up again
    // below.
    if (piece.then)
        piece.then();
    // The next piece, once its pause passed; a reply queued meanwhile
    // starts it if none is left.
    const auto next = m_outgoing.find(socket);
    if (next == m_outgoing.end() || next->pieces.isEmpty() || next->waiting)
        return;
    next->waiting = true;
    // The timer's context is the socket, so the call is dropped if the socket is deleted first.
    QTimer::singleShot(next->pieces.first().pauseMs, Qt::PreciseTimer, socket, [this, socket] { sendNext(socket); });
}

bool JobUnitSimulator::floodAfter(QTcpSocket* socket, JobUnitConfig::FloodStart command)
{
    // Floods only when there is something to send and the configured start matches this command;
    // the flag then silences every later frame on this socket.
    if ((m_config.Flood.isEmpty() && !m_config.FloodRandom) || m_config.FloodAfter != command)
        return false;
    socket->setProperty("flooding", true);
    return true;
}

void JobUnitSimulator::flood(QTcpSocket* socket)
{
    // Whole copies of the text (or fresh random bytes), some 64 KiB at a
    // time: the next once the system took the last, written in a turn of
    // the event loop of its own so that this unit's timers and other
    // connections keep running.
    constexpr qsizetype ChunkBytes = 65536;
    const bool random = m_config.FloodRandom;
    const QByteArray text =
        random ? QByteArray() : m_config.Flood.repeated(std::max<qsizetype>(1, ChunkBytes / m_config.Flood.size()));
    const qsizetype size = random ? ChunkBytes : text.size();
    // queued keeps at most one write pending in the event loop, however many bytesWritten signals
    // arrive.
    auto queued = std::make_shared<bool>(false);
    auto more = [socket, text, size, random, queued] {
        *queued = false;
        // Writes again only while connected and while less than a chunk still waits in the
        // socket's buffer, which bounds the memory used.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() >= size)
            return;
        if (!random) {
            socket->write(text);
            return;
        }
        QByteArray bytes(size, Qt::Uninitialized);
        // size / 4 words fill the buffer exactly, since 65536 is a multiple of 4.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        socket->write(bytes);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, more, queued] {
        if (!std::exchange(*queued, true))
            QMetaObject::invokeMethod(socket, more, Qt::QueuedConnection);
    });
    more();
}

void JobUnitSimulator::runJob(bool upload)
{
    // The serial is sent as a number: " 0042" becomes 42, and a serial that is not a number
    // becomes 0.
    const QByteArray serial = QByteArray::number(m_config.SerialNumber.trimmed().toInt());
    if (upload) {
        call("uploadServicePackage",
             "<arg0>" + serial + "</arg0><arg1>" + m_config.Package.toBase64() + "</arg1>", {});
        return;
    }
    // The download job decodes the returned base64, stores it when StorePath is set, then makes
    // the configured closing call.
    call("downloadAllFromArchivedCreateFile", "<arg0>" + serial + "</arg0>", [this](const JobUnitCall& c) {
        m_downloaded = QByteArray::fromBase64(c.Return);
        if (!m_config.StorePath.isEmpty()) {
            QFile file(m_config.StorePath);
            if (file.open(QIODevice::WriteOnly))
                file.write(m_downloaded);
        }
        const QByteArray serial = QByteArray::number(m_config.SerialNumber.trimmed().toInt());
        call(m_config.ClosingCall, "<arg0>" + serial + "</arg0><arg1></arg1>", {});
    });
}

void JobUnitSimulator::sendUploadBody(QTcpSocket* socket, const QByteArray& body)
{
    // A negative UploadStallAfter sends the whole body; otherwise at most that many bytes, leaving
    // the peer waiting for the rest of Content-Length.
    const qsizetype end = m_config.UploadStallAfter < 0 ? body.size()
                                                       : std::min<qint64>(m_config.UploadStallAfter, body.size());
    if (m_config.UploadRate <= 0) {
        socket->write(body.left(end));
        return;
    }
    // As much as the rate allows by now, a little every few ms: a busy
    // machine that wakes the timer late sends more at once.
    auto* pace = new QTimer(socket);
    auto clock = std::make_shared<QElapsedTimer>();
    auto sent = std::make_shared<qsizetype>(0);
    clock->start();
    connect(pace, &QTimer::timeout, socket, [socket, pace, body, end, clock, sent, rate = m_config.UploadRate] {
        // At a rate of 1000 bytes per second, 250 ms after the start 250 bytes are due.
        const qsizetype due = std::min<qint64>(end, clock->elapsed() * rate / 1000);
        if (due > *sent) {
            socket->write(body.mid(*sent, due - *sent));
            *sent = due;
        }
        if (*sent >= end)
            pace->stop();
    });
    pace->start(20);
}

// One SOAP call over HTTP/1.1 from the unit's own address; the answer is
// read to the end of the connection.
void JobUnitSimulator::call(const QByteArray& operation, const QByteArray& args,
                            std::function<void(const JobUnitCall&)> then)
{
    auto* socket = new QTcpSocket(this);
    // Binding to the listen address with any port makes the call come from the unit's address.
    socket->bind(m_address, 0);
    const QByteArray body = Envelope(operation, args);
    const QByteArray host = m_pcAddress.toString().toLatin1() + ':' + QByteArray::number(m_pcPort);
    const bool upload = operation == "uploadServicePackage";
    connect(socket, &QTcpSocket::connected, socket, [this, socket, body, host, upload] {
        socket->write("POST /soap/IWebservices HTTP/1.1\r\nHost: " + host
                      + "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"\"\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n");
        if (upload)
            sendUploadBody(socket, body);
        else
            socket->write(body);
    });
    auto finish = [this, socket, operation, then] {
        // disconnected and errorOccurred can both fire; the done flag makes the result handled
        // only once.
        if (socket->property("done").toBool())
            return;
        socket->setProperty("done", true);
        const QByteArray response = socket->property("response").toByteArray() + socket->readAll();
        JobUnitCall c;
        c.Operation = operation;
        if (response.startsWith("HTTP/1.1 "))
            c.Status = response.mid(9, 3).toInt();
        const qsizetype open = response.indexOf("<return>");
        const qsizetype close = response.indexOf("</return>");
        // Return is the text between the first <return> and the first </return>:
        // "<return>QUJD</return>" gives "QUJD".
        if (open >= 0 && close > open)
            c.Return = response.mid(open + 8, close - open - 8);
        m_calls << c;
        emit CallDone(c);
        if (then)
            then(c);
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::readyRead, socket,
            [socket] { socket->setProperty("response", socket->property("response").toByteArray() + socket->readAll()); });
    connect(socket, &QTcpSocket::disconnected, this, finish);
    connect(socket, &QTcpSocket::errorOccurred, this, [socket, finish](QAbstractSocket::SocketError e) {
        // A remote close while still connected is left to the disconnected signal that follows;
        // any other error, or one after the socket is unconnected, ends the call at once.
        if (e != QAbstractSocket::RemoteHostClosedError || socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    });
    socket->connectToHost(m_pcAddress, static_cast<quint16>(m_pcPort));
}

}  // namespace tavo

/*
 * Gives each accepted connection an HttpConnection that feeds the socket's bytes to an
 * HttpRequestReader, asks the router for a handler once the head is read, passes the body to that
 * handler piece by piece and writes one response before the connection closes. HttpServer keeps
 * the list of connections that count against the limit. Connections refused on arrival get an
 * HttpConnection as well, but they never enter that list, and release() removes a connection when
 * it closes or aborts. A connection moves from Reading to Responding, then either closes or first
 * drains the rest of an unread request; Abort can end it from any phase. One timer restarts on
 * each read or write, and the other bounds the head and then the body.
 */
#include "HttpServer.h"

#include "PortText.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <climits>

#include <sys/resource.h>
#include <sys/socket.h>

namespace nastrel {

namespace {

// What a connection reads and drops after its response was refused early.
constexpr qint64 MaxDrainBytes = 4 * 1024 * 1024;
constexpr int DrainMs = 5000;
constexpr int ListenBacklog = 1024;
constexpr qint64 ReadPieceBytes = 256 * 1024;

// Content-Length is always the body's size, even for HEAD, where the body itself is left out, so a
// HEAD answer announces the length a GET would get. Each response says Connection: close because a
// connection carries only one request.
QByteArray ResponseBytes(const HttpResponse& response, bool headOnly)
{
    QByteArray out;
    out.reserve(160 + response.body.size());
    out.append("HTTP/1.1 ").append(QByteArray::number(response.status)).append(' ').append(response.reason);
    out.append("\r\nServer: Nastrel\r\n");
    if (!response.contentType.isEmpty())
        out.append("Content-Type: ").append(response.contentType).append("\r\n");
    out.append("Content-Length: ").append(QByteArray::number(response.body.size()));
    out.append("\r\nConnection: close\r\n\r\n");
    if (!headOnly)
        out.append(response.body);
    return out;
}

// The address and port a connection came in on, as a URL writes them.
QByteArray LocalHostPort(const QTcpSocket& socket)
{
    const QHostAddress local = socket.localAddress();
    bool v4 = false;
    const quint32 ip = local.toIPv4Address(&v4);
    const QByteArray host = v4 ? QHostAddress(ip).toString().toLatin1()
                               : "[" + local.toString().toLatin1() + "]";
    return host + ':' + QByteArray::number(socket.localPort());
}

}  // namespace

HttpResponse HttpResponse::Error(int status, const QByteArray& reason, const QByteArray& text)
{
    HttpResponse r;
    r.status = status;
    r.reason = reason;
    r.contentType = "text/plain; charset=utf-8";
    // The reason phrase and the text may differ; consume() passes the reader's ErrorText as both.
    r.body = text + '\n';
    return r;
}

// ---- HttpServer --------------------------------------------------------------

HttpServer::HttpServer(HttpRouter& router, QObject* parent)
    : QObject(parent), m_router(router), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    connect(m_server, &QTcpServer::acceptError, this, &HttpServer::onAcceptError);
}

void HttpServer::RaiseOpenFileLimit()
{
    rlimit limit{};
    // Only the soft limit is raised, and only when it is below the hard limit; if getrlimit fails,
    // nothing changes.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

HttpServer::~HttpServer()
{
    Stop();
}

bool HttpServer::restartServer(const QString& portText, QString* error)
{
    // The server is stopped before the port is checked, so an unusable port text leaves it
    // stopped. For example, "0x1F90" gives 8080 and listens, while "70000" is refused.
    Stop();
    const int port = PortTextValue(portText);
    if (!IsValidPort(port)) {
        if (error)
            *error = QStringLiteral("\"%1\" is no port from 1 to 65535").arg(portText);
        return false;
    }
    return Start(static_cast<quint16>(port), error);
}

bool HttpServer::Start(quint16 port, QString* error)
{
    // Every connection from a former port is aborted before listening starts again.
    Stop();
    // A burst of connections beyond the system's default queue of 50 would
    // otherwise have some reset by the kernel before they are accepted.
    m_server->setListenBacklogSize(ListenBacklog);
    if (!m_server->listen(QHostAddress::Any, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on port %1: %2").arg(port).arg(m_server->errorString());
        return false;
    }
    return true;
}

void HttpServer::Stop()
{
    m_server->close();
    // A copy is iterated because Abort calls release(), which removes the connection from
    // m_connections during the loop.
    const QList<HttpConnection*> open = m_connections;
    for (HttpConnection* connection : open)
        connection->Abort();
    m_connections.clear();
}

bool HttpServer::IsListening() const
{
    return m_server->isListening();
}

quint16 HttpServer::Port() const
{
    return m_server->serverPort();
}

void HttpServer::onNewConnection()
{
    // Takes every pending connection, not just one per signal.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Asked afresh for each connection, so a change in the expected caller applies to the next
        // one accepted.
        const QHostAddress only = m_router.OnlyCaller();
        const QHostAddress peer = socket->peerAddress();
        if (!only.isNull() && !peer.isEqual(only, QHostAddress::ConvertV4MappedToIPv4)) {
            m_router.CallerRefused(peer);
            refuse(socket, HttpResponse::Error(403, "Forbidden", "calls are taken from the job's unit only"));
        } else if (openFrom(only) >= m_maxConnections) {
            refuse(socket, HttpResponse::Error(503, "Service Unavailable", "too many connections"));
        } else {
            m_connections.append(new HttpConnection(*this, socket));
        }
    }
}

void HttpServer::onAcceptError()
{
    // Qt stops accepting when a connection cannot be taken, above all when
    // no file descriptor is left, and never goes on by itself. Connections
    // that end meanwhile free descriptors, so accepting goes on after a pause.
    QTimer::singleShot(AcceptPauseMs, this, [this] {
        // After Stop the server is not listening, so a pause that ends after Stop does not resume
        // accepting.
        if (m_server->isListening())
            m_server->resumeAccepting();
    });
}

void HttpServer::refuse(QTcpSocket* socket, const HttpResponse& response)
{
    // Answered like any refused request: the request the client may already
    // have sent is drained, so that closing does not reset the connection
    // before the client has read the answer.
    auto* refused = new HttpConnection(*this, socket);
    // The new connection starts in Reading, so Respond() takes effect at once. Since it never
    // enters m_connections, its later release() removes nothing.
    refused->Respond(response);
}

int HttpServer::openFrom(const QHostAddress& caller) const
{
    // A null caller means no restriction, so every listed connection counts.
    if (caller.isNull())
        return static_cast<int>(m_connections.size());
    return static_cast<int>(std::count_if(m_connections.begin(), m_connections.end(), [&](const HttpConnection* c) {
        return c->Peer().isEqual(caller, QHostAddress::ConvertV4MappedToIPv4);
    }));
}

void HttpServer::release(HttpConnection* connection)
{
    m_connections.removeOne(connection);
}

// ---- HttpConnection ------------------------------------------------------------

HttpConnection::HttpConnection(HttpServer& server, QTcpSocket* socket)
    : QObject(&server),
      m_server(server),
      m_socket(socket),
      m_peer(socket->peerAddress()),
      m_idle(new QTimer(this)),
      m_deadline(new QTimer(this)),
      m_reader(server.m_maxBody)
{
    // The socket becomes the connection's child and is deleted with it.
    m_socket->setParent(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(server.m_idleMs);
    connect(m_idle, &QTimer::timeout, this, &HttpConnection::onIdle);
    // The head must be whole in time however it trickles in.
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &HttpConnection::onDeadline);
    // The head deadline counts from the moment of accepting, not from the first byte. After the
    // head is accepted, armBodyDeadline reuses this timer.
    m_deadline->start(server.m_headMs);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::close);
    // Body bytes go to whichever handler is current; once Respond or close resets it, further body
    // bytes are dropped.
    m_reader.SetBodySink([this](QByteArrayView bytes) {
        if (m_handler)
            m_handler->Body(bytes);
    });
    m_idle->start();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::onReadyRead()
{
    // Read in pieces into one buffer: a large body never sits whole in memory.
    if (m_readBuffer.isEmpty())
        m_readBuffer.resize(ReadPieceBytes);
    // The loop stops once the phase is Closed: Abort has scheduled deletion, and reading more
    // would be pointless.
    while (m_phase != Phase::Closed && m_socket->bytesAvailable() > 0) {
        const qint64 got = m_socket->read(m_readBuffer.data(), m_readBuffer.size());
        if (got <= 0)
            return;
        consume(QByteArrayView(m_readBuffer.constData(), got));
    }
}

void HttpConnection::consume(QByteArrayView data)
{
    // While draining, input is only counted. Past MaxDrainBytes the connection is reset instead of
    // waiting for the client to stop.
    if (m_phase == Phase::Draining) {
        m_drained += data.size();
        if (m_drained > MaxDrainBytes)
            Abort();
        return;
    }
    // In Responding or Closed, input is ignored.
    if (m_phase != Phase::Reading)
        return;
    // Each piece read restarts the idle timer, so only silence trips it.
    m_idle->start();
    QByteArrayView rest(data);
    // Each pass either acts on a state that needs a decision or feeds the rest to the reader. Feed
    // stops at the end of the head, so bytes after the head are fed on a later pass, once Accept
    // has been called.
    for (;;) {
        const HttpRequestReader::State state = m_reader.state();
        if (state == HttpRequestReader::State::Failed) {
            // The reader's status is used, with its error text as both the reason phrase and the
            // body.
            Respond(HttpResponse::Error(m_reader.ErrorStatus(), m_reader.ErrorText(), m_reader.ErrorText()));
            return;
        }
        if (state == HttpRequestReader::State::HeadReady) {
            const HttpPeer peer{m_socket->peerAddress(), LocalHostPort(*m_socket)};
            HttpResponse refusal;
            m_handler = m_server.m_router.Route(m_reader.Head(), peer, &refusal);
            if (!m_handler) {
                Respond(refusal);
                return;
            }
            m_headOnly = m_reader.Head().method == "HEAD";
            // 100 Continue is sent only when a body is expected: chunked, or a Content-Length
            // above 0. A length of 0 or none gets no interim answer.
            if (m_reader.Head().expectContinue && (m_reader.Head().chunked || m_reader.Head().contentLength > 0))
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            m_reader.Accept();
            // The body clock starts at acceptance, so the body's allowance counts from here.
            m_bodyClock.start();
            continue;
        }
        if (state == HttpRequestReader::State::Complete) {
            const HttpResponse response = m_handler->Finish();
            // The phase is checked again because it may have changed while Finish ran; if it is no
            // longer Reading, the returned response is not written.
            if (m_phase == Phase::Reading)
                Respond(response);
            return;
        }
        // All input is used. In the Body state the deadline is re-armed for the bytes read so far,
        // while in Head the deadline set at construction keeps running.
        if (rest.isEmpty()) {
            if (state == HttpRequestReader::State::Body)
                armBodyDeadline();
            return;
        }
        // Feed returns the number of bytes it used; only the unused remainder is fed on the next
        // pass.
        rest = rest.sliced(m_reader.Feed(rest));
    }
}

void HttpConnection::Respond(const HttpResponse& response)
{
    // Only the first response counts; any later call, or one after Abort, does nothing.
    if (m_phase != Phase::Reading)
        return;
    // The deadline stops, but the idle timer keeps running, so a client that never reads the
    // answer is still cut off.
    m_phase = Phase::Responding;
    m_deadline->stop();
    m_handler.reset();
    m_socket->write(ResponseBytes(response, m_headOnly));
}

void HttpConnection::onBytesWritten()
{
    if (m_phase != Phase::Responding)
        return;
    m_idle->start();
    // Waits until the whole answer has left the socket's buffer.
    if (m_socket->bytesToWrite() > 0)
        return;
    if (m_reader.state() == HttpRequestReader::State::Complete) {
        // The whole request was read, so a graceful close is enough; the disconnected signal then
        // calls close().
        m_socket->disconnectFromHost();
        return;
    }
    // Refused before its body was read: the client may still be sending.
    // Closing now would reset the connection and could lose the answer,
    // so the sending side is closed and the rest of the request dropped.
    m_phase = Phase::Draining;
    ::shutdown(static_cast<int>(m_socket->socketDescriptor()), SHUT_WR);
    // The drain ends after at most DrainMs, or sooner if the idle time is shorter. For example, an
    // idle time of 30000 gives 5000 ms, after which onIdle aborts.
    m_idle->start(std::min(DrainMs, m_server.m_idleMs));
}

void HttpConnection::onIdle()
{
    // While reading, the client gets a 408. In Responding or Draining, the connection is reset.
    if (m_phase == Phase::Reading)
        Respond(HttpResponse::Error(408, "Request Timeout", "request timeout"));
    else
        Abort();
}

void HttpConnection::armBodyDeadline()
{
    // For example, with a grace of 20000 ms, a rate of 500 and 1,000,000 bytes read, the allowance
    // is 20000 + 2,000,000 = 2,020,000 ms from acceptance. The elapsed time is subtracted, and the
    // clamp turns an overdue body into an immediate timeout (0 ms) and keeps large values within
    // int.
    const qint64 allowedMs = m_server.m_bodyGraceMs + m_reader.BodyBytes() * 1000 / m_server.m_minBodyRate;
    m_deadline->start(static_cast<int>(std::clamp<qint64>(allowedMs - m_bodyClock.elapsed(), 0, INT_MAX)));
}

void HttpConnection::onDeadline()
{
    // Once a response is under way, the deadline does nothing.
    if (m_phase == Phase::Reading)
        Respond(HttpResponse::Error(408, "Request Timeout", "request timeout"));
}

void HttpConnection::close()
{
    // Both close and Abort are guarded by the Closed phase, so a connection is released and
    // deleted only once.
    if (m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closed;
    m_idle->stop();
    m_deadline->stop();
    m_handler.reset();
    m_server.release(this);
    // Deletion is deferred because close runs from the socket's own disconnected signal.
    deleteLater();
}

void HttpConnection::Abort()
{
    if (m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closed;
    m_idle->stop();
    m_deadline->stop();
    m_handler.reset();
    // Unlike close, this discards unsent data and resets the connection.
    m_socket->abort();
    m_server.release(this);
    deleteLater();
}

}  // namespace nastrel

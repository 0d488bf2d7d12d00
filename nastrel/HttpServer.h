#pragma once
// A small HTTP/1.1 server on the GUI thread for the unit's SOAP calls. Each
// connection carries one request and is closed after its response. The
// router sees a request's head before its body is read, so it can refuse a
// caller at once; bodies are handed on piece by piece. Limits: the body
// size, the number of open connections, a deadline for the whole head, a
// least rate for the body and an idle time-out per connection. While the
// router names the one caller it waits for, connections from any other
// address are refused as they come and do not count against the limit.

#include "HttpRequestReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace nastrel {

struct HttpResponse {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType;
    QByteArray body;

    static HttpResponse Error(int status, const QByteArray& reason, const QByteArray& text);
};

// The request's body, then its response.
class HttpRequestHandler {
public:
    virtual ~HttpRequestHandler() = default;
    virtual void Body(QByteArrayView bytes) = 0;
    virtual HttpResponse Finish() = 0;
};

struct HttpPeer {
    QHostAddress address;       // the caller's
    QByteArray localHostPort;   // the address and port the call came in on
};

class HttpRouter {
public:
    virtual ~HttpRouter() = default;
    // The one address connections are taken from now; null: any address.
    virtual QHostAddress OnlyCaller() const { return QHostAddress(); }
    // A connection from another address than OnlyCaller() was refused.
    virtual void CallerRefused(const QHostAddress& caller) { Q_UNUSED(caller); }
    // A handler for the request, or none and the refusal in *refusal.
    virtual std::unique_ptr<HttpRequestHandler> Route(const HttpRequestHead& head, const HttpPeer& peer,
                                                      HttpResponse* refusal) = 0;
};

class HttpConnection;

class HttpServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxBodyBytes = 512LL * 1024 * 1024;
    static constexpr int DefaultMaxConnections = 64;
    static constexpr int DefaultIdleTimeoutMs = 30000;
    static constexpr int DefaultHeadTimeoutMs = 10000;
    // A body may take this long, and a second more for every
    // DefaultMinBodyRate bytes of it.
    static constexpr int DefaultBodyGraceMs = 20000;
    static constexpr int DefaultMinBodyRate = 500;
    // After accepting failed (no descriptor left), the next try.
    static constexpr int AcceptPauseMs = 100;

    // Raises this process's soft limit of open files to its hard limit:
    // every connection takes one.
    static void RaiseOpenFileLimit();

    explicit HttpServer(HttpRouter& router, QObject* parent = nullptr);
    ~HttpServer() override;

    // (Re)starts the server for a job: stops it, takes the port from the
    // port text as the job settings read it and listens on every local
    // address. A port outside 1 to 65535 is refused.
    bool restartServer(const QString& portText, QString* error);
    // Listens on every local address (port 0: one the system chooses).
    bool Start(quint16 port, QString* error);
    // Closes the port and every open connection.
    void Stop();
    bool IsListening() const;
    quint16 Port() const;

    void SetMaxBodyBytes(qint64 bytes) { m_maxBody = bytes; }
    qint64 MaxBodyBytes() const { return m_maxBody; }
    void SetMaxConnections(int n) { m_maxConnections = n; }
    void SetIdleTimeoutMs(int ms) { m_idleMs = ms; }
    void SetHeadTimeoutMs(int ms) { m_headMs = ms; }
    void SetBodyRate(int graceMs, int minBytesPerSecond)
    {
        m_bodyGraceMs = graceMs;
        m_minBodyRate = std::max(1, minBytesPerSecond);
    }
    int ConnectionCount() const { return static_cast<int>(m_connections.size()); }

private:
    friend class HttpConnection;
    void onNewConnection();
    void onAcceptError();
    // Answers a connection at once and drops what it sends; it does not
    // count against the limit.
    void refuse(QTcpSocket* socket, const HttpResponse& response);
    int openFrom(const QHostAddress& caller) const;
    void release(HttpConnection* connection);

    HttpRouter& m_router;
    QTcpServer* m_server = nullptr;
    QList<HttpConnection*> m_connections;
    qint64 m_maxBody = DefaultMaxBodyBytes;
    int m_maxConnections = DefaultMaxConnections;
    int m_idleMs = DefaultIdleTimeoutMs;
    int m_headMs = DefaultHeadTimeoutMs;
    int m_bodyGraceMs = DefaultBodyGraceMs;
    int m_minBodyRate = DefaultMinBodyRate;
};

// One connection: reads a request, answers it, closes.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(HttpServer& server, QTcpSocket* socket);
    ~HttpConnection() override;

    void Respond(const HttpResponse& response);
    void Abort();
    const QHostAddress& Peer() const { return m_peer; }

private:
    enum class Phase { Reading, Responding, Draining, Closed };

    void onReadyRead();
    void consume(QByteArrayView data);
    void onBytesWritten();
    void onIdle();
    void onDeadline();
    // The body's deadline: its grace, and more for every byte it brought.
    void armBodyDeadline();
    void close();

    HttpServer& m_server;
    QTcpSocket* m_socket;
    QHostAddress m_peer;
    QTimer* m_idle;
    QTimer* m_deadline;         // of the head, then of the body
    QElapsedTimer m_bodyClock;
    HttpRequestReader m_reader;
    std::unique_ptr<HttpRequestHandler> m_handler;
    Phase m_phase = Phase::Reading;
    bool m_headOnly = false;  // HEAD: no body in the response
    qint64 m_drained = 0;
    QByteArray m_readBuffer;
};

}  // namespace nastrel

#pragma once
// A small HTTP/1.1 server on the GUI thread for the unit's SOAP calls. Each
// connection carries one request and is closed after its response. The
// router sees a request's head before its body is read, so it can refuse a
// caller at once; bodies are handed on piece by piece. Limits: the body
// size, the number of open connections and an idle time-out per connection.

#include "HttpRequestReader.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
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
    int ConnectionCount() const { return static_cast<int>(m_connections.size()); }

private:
    friend class HttpConnection;
    void onNewConnection();
    void release(HttpConnection* connection);

    HttpRouter& m_router;
    QTcpServer* m_server = nullptr;
    QList<HttpConnection*> m_connections;
    qint64 m_maxBody = DefaultMaxBodyBytes;
    int m_maxConnections = DefaultMaxConnections;
    int m_idleMs = DefaultIdleTimeoutMs;
};

// One connection: reads a request, answers it, closes.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(HttpServer& server, QTcpSocket* socket);
    ~HttpConnection() override;

    void Respond(const HttpResponse& response);
    void Abort();

private:
    enum class Phase { Reading, Responding, Draining, Closed };

    void onReadyRead();
    void consume(QByteArrayView data);
    void onBytesWritten();
    void onIdle();
    void close();

    HttpServer& m_server;
    QTcpSocket* m_socket;
    QTimer* m_idle;
    HttpRequestReader m_reader;
    std::unique_ptr<HttpRequestHandler> m_handler;
    Phase m_phase = Phase::Reading;
    bool m_headOnly = false;  // HEAD: no body in the response
    qint64 m_drained = 0;
    QByteArray m_readBuffer;
};

}  // namespace nastrel

#pragma once
// Reads one HTTP/1.1 request as its bytes arrive: the head first, then,
// once the caller has accepted the head, the body (by Content-Length or
// chunked), handed on piece by piece. The caller can thus refuse a request
// by its head before a byte of its body is read. Limits on the head and the
// body bound the memory one request can take.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <functional>

namespace nastrel {

struct HttpRequestHead {
    QByteArray method;
    QByteArray target;   // as sent
    QByteArray path;     // the target's path, without query
    QByteArray version;  // "HTTP/1.0" or "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    qint64 contentLength = -1;  // -1: none given
    bool chunked = false;
    bool expectContinue = false;

    QByteArray Header(QByteArrayView lowerCaseName) const;
};

class HttpRequestReader {
public:
    enum class State { Head, HeadReady, Body, Complete, Failed };

    // The longest head, its closing empty line included (empty lines before
    // the request line are not counted).
    static constexpr int MaxHeadBytes = 16 * 1024;

    explicit HttpRequestReader(qint64 maxBodyBytes);

    // Body bytes go here as they are read.
    void SetBodySink(std::function<void(QByteArrayView)> sink) { m_sink = std::move(sink); }

    // Reads as far as the next decision and returns the number of bytes
    // used: up to the end of the head (state HeadReady, the rest is left
    // for after Accept), up to the end of the body (Complete), or all.
    qsizetype Feed(QByteArrayView data);
    // The head is accepted: the body is read next.
    void Accept();

    State state() const { return m_state; }
    const HttpRequestHead& Head() const { return m_head; }
    // For Failed: the status to answer with and why.
    int ErrorStatus() const { return m_errorStatus; }
    const QByteArray& ErrorText() const { return m_errorText; }
    qint64 BodyBytes() const { return m_bodyBytes; }

private:
    enum class ChunkState { Size, Data, DataEnd, Trailer };

    qsizetype fail(int status, const char* text, qsizetype used);
    bool parseHead();
    qsizetype feedHead(QByteArrayView data);
    qsizetype feedBody(QByteArrayView data);
    qsizetype feedChunked(QByteArrayView data);
    bool deliver(QByteArrayView bytes);

    qint64 m_maxBody;
    State m_state = State::Head;
    HttpRequestHead m_head;
    QByteArray m_buffer;  // the head, or a chunk-size / trailer line
    qint64 m_bodyBytes = 0;
    qint64 m_remaining = 0;  // of the body or the current chunk
    qint64 m_trailerBytes = 0;
    ChunkState m_chunk = ChunkState::Size;
    std::function<void(QByteArrayView)> m_sink;
    int m_errorStatus = 0;
    QByteArray m_errorText;
};

}  // namespace nastrel

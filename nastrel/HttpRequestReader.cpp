/*
 * Parses an HTTP/1.x request as its bytes arrive: Feed takes any piece, returns how many bytes it
 * used, and dispatches by state. Head bytes collect in m_buffer, up to MaxHeadBytes, until an
 * empty line; parseHead then checks the request line and headers into m_head and sets HeadReady.
 * The caller must call Accept before any body byte is taken; Accept chooses Body or Complete. Body
 * bytes, plain or chunked, go straight to m_sink and count against the body limit. Any error sets
 * Failed with a status and reason, after which Feed uses nothing.
 */
#include "HttpRequestReader.h"

#include <QByteArrayList>

#include <cctype>
#include <cstring>

namespace nastrel {

namespace {

// Applies to a chunk-size line and to the line ending a chunk's data; trailer lines get
// MaxHeadBytes.
constexpr int MaxLineBytes = 1024;  // a chunk-size line

// The c test keeps strchr from matching the string's terminating NUL; empty text is no token.
bool IsToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c && std::strchr("!#$%&'*+-.^_`|~", c));
        if (!ok)
            return false;
    }
    return true;
}

// A tab counts as a control byte, so a header value with a tab inside it is refused.
bool HasControl(QByteArrayView text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

QByteArray TrimmedBlanks(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.sliced(b, e - b).toByteArray();
}

}  // namespace

// Header names are stored lower-cased, so the caller passes a lower-case name; with duplicates,
// the first one wins.
QByteArray HttpRequestHead::Header(QByteArrayView lowerCaseName) const
{
    for (const auto& h : headers)
        if (h.first == lowerCaseName)
            return h.second;
    return QByteArray();
}

HttpRequestReader::HttpRequestReader(qint64 maxBodyBytes) : m_maxBody(maxBodyBytes) {}

// Returns used, so callers can return the call's result as the count of bytes consumed.
qsizetype HttpRequestReader::fail(int status, const char* text, qsizetype used)
{
    m_state = State::Failed;
    m_errorStatus = status;
    m_errorText = text;
    m_buffer.clear();
    return used;
}

qsizetype HttpRequestReader::Feed(QByteArrayView data)
{
    switch (m_state) {
    case State::Head:
        return feedHead(data);
    case State::Body:
        return m_head.chunked ? feedChunked(data) : feedBody(data);
    // In HeadReady, Complete and Failed, Feed uses no bytes; a caller in HeadReady must call
    // Accept first.
    default:
        return 0;
    }
}

void HttpRequestReader::Accept()
{
    // With no chunking and a length of 0 or none, the request is complete at once.
    if (m_state != State::HeadReady)
        return;
    if (m_head.chunked) {
        m_state = State::Body;
        m_chunk = ChunkState::Size;
    } else if (m_head.contentLength > 0) {
        m_state = State::Body;
        m_remaining = m_head.contentLength;
    } else {
        m_state = State::Complete;
    }
}

qsizetype HttpRequestReader::feedHead(QByteArrayView data)
{
    // Empty lines before the request line are skipped.
    qsizetype skipped = 0;
    // Only at the start of a head, before any of its bytes were kept.
    if (m_buffer.isEmpty())
        while (skipped < data.size() && (data[skipped] == '\r' || data[skipped] == '\n'))
            ++skipped;
    data = data.sliced(skipped);
    // Only what the limit allows is looked through, so the head is refused
    // or taken alike however its bytes were cut into pieces.
    const qsizetype old = m_buffer.size();
    const qsizetype room = MaxHeadBytes - old;
    // Bytes past the room are not kept; once the head ends, only the bytes up to its end count as
    // used.
    m_buffer.append(data.first(std::min<qsizetype>(data.size(), room)));
    // The head ends at the first empty line ("\r\n\r\n", or bare line feeds).
    qsizetype end = -1;
    // Starting three bytes back finds an end split across pieces, such as "\r\n\r" followed by
    // "\n".
    for (qsizetype i = std::max<qsizetype>(0, old - 3); i < m_buffer.size(); ++i) {
        if (m_buffer[i] != '\n')
            continue;
        if (i >= 1 && m_buffer[i - 1] == '\n') {
            end = i + 1;
            break;
        }
        // "\n\r\n" matches the usual "\r\n\r\n" ending, whose byte two back is '\n'.
        if (i >= 2 && m_buffer[i - 1] == '\r' && m_buffer[i - 2] == '\n') {
            end = i + 1;
            break;
        }
    }
    if (end < 0) {
        // A buffer full with no empty line fails with 431.
        if (m_buffer.size() >= MaxHeadBytes)
            return fail(431, "Request Header Fields Too Large", skipped + data.size());
        return skipped + data.size();
    }
    // Bytes after the head are left to the caller for the body: with 10 bytes kept before, nothing
    // skipped and end 14, used is 4.
    const qsizetype used = skipped + (end - old);
    m_buffer.truncate(end);
    if (!parseHead())
        return used;
    m_buffer.clear();
    m_state = State::HeadReady;
    return used;
}

bool HttpRequestReader::parseHead()
{
    QByteArrayList lines = m_buffer.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return fail(400, "Bad Request", 0), false;

    const QByteArrayList parts = lines.first().split(' ');
    // Exactly three parts: a double space makes an empty part and so a fourth part.
    if (parts.size() != 3 || !IsToken(parts[0]) || parts[1].isEmpty() || HasControl(parts[1]))
        return fail(400, "Bad Request", 0), false;
    m_head.method = parts[0];
    m_head.target = parts[1];
    m_head.version = parts[2];
    if (m_head.version != "HTTP/1.1" && m_head.version != "HTTP/1.0") {
        if (m_head.version.startsWith("HTTP/"))
            return fail(505, "HTTP Version Not Supported", 0), false;
        return fail(400, "Bad Request", 0), false;
    }
    QByteArray path = m_head.target;
    if (path.startsWith("http://") || path.startsWith("https://")) {
        const qsizetype slash = path.indexOf('/', path.indexOf("//") + 2);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    } else if (!path.startsWith('/') && path != "*") {
        return fail(400, "Bad Request", 0), false;
    }
    // Query and fragment are cut from path only; target keeps them.
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    const qsizetype fragment = path.indexOf('#');
    if (fragment >= 0)
        path.truncate(fragment);
    m_head.path = path;

    bool haveLength = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A colon at 0 means an empty name; a leading blank (a folded line) is refused.
        if (colon <= 0 || line[0] == ' ' || line[0] == '\t')
            return fail(400, "Bad Request", 0), false;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = TrimmedBlanks(QByteArrayView(line).sliced(colon + 1));
        if (!IsToken(name) || HasControl(value))
            return fail(400, "Bad Request", 0), false;
        m_head.headers.append({name, value});
        if (name == "content-length") {
            // At most 18 digits keeps toLongLong inside qint64; a longer value answers 413 rather
            // than 400.
            bool digits = !value.isEmpty() && value.size() <= 18;
            for (char c : value)
                digits = digits && c >= '0' && c <= '9';
            if (!digits)
                return fail(value.size() > 18 ? 413 : 400,
                            value.size() > 18 ? "Content Too Large" : "Bad Request", 0), false;
            const qint64 length = value.toLongLong();
            // A repeated Content-Length must carry the same number.
            if (haveLength && length != m_head.contentLength)
                return fail(400, "Bad Request", 0), false;
            haveLength = true;
            m_head.contentLength = length;
        } else if (name == "transfer-encoding") {
            // Only one "chunked" coding is taken; a second Transfer-Encoding header answers 501.
            if (value.toLower() != "chunked" || m_head.chunked)
                return fail(501, "Not Implemented", 0), false;
            m_head.chunked = true;
        } else if (name == "expect") {
            if (value.toLower() != "100-continue")
                return fail(417, "Expectation Failed", 0), false;
            // Under HTTP/1.0 the header is accepted, but expectContinue stays false.
            m_head.expectContinue = m_head.version == "HTTP/1.1";
        }
    }
    // A length and a chunked body together could be read two ways.
    if (haveLength && m_head.chunked)
        return fail(400, "Bad Request", 0), false;
    // A chunked body is held to this limit chunk by chunk in feedChunked.
    if (m_head.contentLength > m_maxBody)
        return fail(413, "Content Too Large", 0), false;
    // POST and PUT need a length or chunking; other methods without either have no body.
    if (!haveLength && !m_head.chunked && (m_head.method == "POST" || m_head.method == "PUT"))
        return fail(411, "Length Required", 0), false;
    return true;
}

bool HttpRequestReader::deliver(QByteArrayView bytes)
{
    // Bytes are counted even when no sink is set.
    m_bodyBytes += bytes.size();
    if (m_sink && !bytes.isEmpty())
        m_sink(bytes);
    return true;
}

qsizetype HttpRequestReader::feedBody(QByteArrayView data)
{
    // Bytes beyond the body are left unused for the caller.
    const qsizetype n = static_cast<qsizetype>(std::min<qint64>(m_remaining, data.size()));
    deliver(data.first(n));
    m_remaining -= n;
    if (m_remaining == 0)
        m_state = State::Complete;
    return n;
}

qsizetype HttpRequestReader::feedChunked(QByteArrayView data)
{
    qsizetype used = 0;
    while (used < data.size() && m_state == State::Body) {
        if (m_chunk == ChunkState::Data) {
            const qsizetype n = static_cast<qsizetype>(std::min<qint64>(m_remaining, data.size() - used));
            deliver(data.sliced(used, n));
            used += n;
            m_remaining -= n;
            if (m_remaining == 0)
                m_chunk = ChunkState::DataEnd;
            continue;
        }
        // A line: the chunk size, the end of a chunk's data, or a trailer.
        const qsizetype nl = data.sliced(used).indexOf('\n');
        const qsizetype take = nl < 0 ? data.size() - used : nl + 1;
        m_buffer.append(data.sliced(used, take));
        used += take;
        const qsizetype limit = m_chunk == ChunkState::Trailer ? MaxHeadBytes : MaxLineBytes;
        // The limit is checked before the line ends, so an endless line fails as soon as it passes
        // the limit.
        if (m_buffer.size() > limit)
            return fail(400, "Bad Request", used);
        if (nl < 0)
            break;
        QByteArray line = m_buffer;
        m_buffer.clear();
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        switch (m_chunk) {
        case ChunkState::Size: {
            const qsizetype semicolon = line.indexOf(';');
            // Chunk extensions after ';' are ignored.
            const QByteArray digits = TrimmedBlanks(semicolon < 0 ? line : line.left(semicolon));
            // At most 15 hex digits keeps the size inside qint64.
            bool ok = !digits.isEmpty() && digits.size() <= 15;
            for (char c : digits)
                ok = ok && std::isxdigit(static_cast<unsigned char>(c));
            if (!ok)
                return fail(400, "Bad Request", used);
            const qint64 size = digits.toLongLong(nullptr, 16);
            // Delivered bytes count too: with 100 delivered and a limit of 1000, size 0x384 (900)
            // passes and 0x385 fails.
            if (m_bodyBytes + size > m_maxBody)
                return fail(413, "Content Too Large", used);
            m_remaining = size;
            // A zero-size chunk ends the data; trailer lines follow.
            m_chunk = size == 0 ? ChunkState::Trailer : ChunkState::Data;
            break;
        }
        case ChunkState::DataEnd:
            // The line after a chunk's data must be empty.
            if (!line.isEmpty())
                return fail(400, "Bad Request", used);
            m_chunk = ChunkState::Size;
            break;
        case ChunkState::Trailer:
            // Trailer lines are only counted, not kept; an empty line completes the request.
            m_trailerBytes += line.size();
            if (m_trailerBytes > MaxHeadBytes)
                return fail(431, "Request Header Fields Too Large", used);
            if (line.isEmpty())
                m_state = State::Complete;
            break;
        case ChunkState::Data:
            break;
        }
    }
    // Once Complete, any bytes after the body stay unused.
    return used;
}

}  // namespace nastrel

/*
 * Scans XML bytes as they arrive, keeping a half-read tag, entity name or section end across Feed
 * calls in m_buffer, m_quote and m_marks. Feed's state machine sends runs of text through text()
 * to the handler and passes each complete tag to startTag or endTag, which keep the stack of open
 * qualified names and report local names. The first error is kept by fail, and every later Feed or
 * Finish returns false. Feed holds the first bytes until three have come, to check the byte-order
 * mark; Finish then requires a closed root.
 */
#include "XmlScanner.h"

#include <cstring>

namespace nastrel {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AllBlank(QByteArrayView text)
{
    for (char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

bool IsNameChar(char c)
{
    // Any byte but a blank, NUL or one of the markup signs counts, so the bytes of non-ASCII UTF-8
    // characters pass as name characters.
    return !IsBlank(c) && !std::strchr("<>&/=\"'!?;", c) && c != 0;
}

// A qualified name: at most one ':', neither first nor last.
bool IsQualifiedName(QByteArrayView name)
{
    // A leading '-', '.', digit or ':' is refused; "soap:Body" passes, "a:b:c" fails on its second
    // colon and "x:" on its last byte.
    if (name.isEmpty() || std::strchr("-.0123456789:", name.front()) || name.back() == ':')
        return false;
    int colons = 0;
    for (char c : name) {
        if (!IsNameChar(c))
            return false;
        colons += c == ':';
    }
    return colons <= 1;
}

QByteArrayView LocalName(QByteArrayView qualified)
{
    const qsizetype colon = qualified.indexOf(':');
    // The part after the first colon, or the whole name without one: "soap:Envelope" gives
    // "Envelope".
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// The bytes of code point cp in UTF-8.
QByteArray Utf8(char32_t cp)
{
    QByteArray out;
    // Example: cp 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9. Callers pass only code points
    // up to 0x10FFFF, so four bytes are the most needed.
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
    return out;
}

}  // namespace

bool XmlScanner::fail(const QString& error)
{
    // Only the first error is kept. It always returns false so that callers can return its result
    // directly.
    if (!m_failed) {
        m_failed = true;
        m_error = error;
    }
    return false;
}

bool XmlScanner::text(QByteArrayView piece)
{
    // The handler never sees an empty piece of text.
    if (piece.isEmpty())
        return true;
    // Before the root opens and after it closes, m_open is empty: blanks there belong to the
    // prolog or epilog, and anything else is an error.
    if (m_open.isEmpty()) {
        if (AllBlank(piece))
            return true;
        return fail(QStringLiteral("text outside the root element"));
    }
    const QString error = m_handler.Text(piece);
    return error.isEmpty() || fail(error);
}

bool XmlScanner::startTag()
{
    const QByteArrayView tag(m_buffer);
    // Trailing blanks are trimmed, then a final '/' marks an empty element: "br /" gives the name
    // "br" with empty set.
    qsizetype end = tag.size();
    while (end > 0 && IsBlank(tag[end - 1]))
        --end;
    const bool empty = end > 0 && tag[end - 1] == '/';
    if (empty)
        --end;
    // The name runs to the first non-name byte; an attribute must follow a blank, so "a=1" fails
    // at '='.
    qsizetype i = 0;
    while (i < end && IsNameChar(tag[i]))
        ++i;
    const QByteArrayView name = tag.first(i);
    if (!IsQualifiedName(name))
        return fail(QStringLiteral("a malformed element name"));
    // Attributes: blank, name, '=', quoted value; checked, not kept.
    while (i < end) {
        if (!IsBlank(tag[i]))
            return fail(QStringLiteral("a malformed attribute"));
        while (i < end && IsBlank(tag[i]))
            ++i;
        if (i == end)
            break;
        const qsizetype nameStart = i;
        while (i < end && IsNameChar(tag[i]))
            ++i;
        if (!IsQualifiedName(tag.sliced(nameStart, i - nameStart)))
            return fail(QStringLiteral("a malformed attribute"));
        while (i < end && IsBlank(tag[i]))
            ++i;
        if (i == end || tag[i] != '=')
            return fail(QStringLiteral("a malformed attribute"));
        ++i;
        while (i < end && IsBlank(tag[i]))
            ++i;
        if (i == end || (tag[i] != '"' && tag[i] != '\''))
            return fail(QStringLiteral("a malformed attribute"));
        const char quote = tag[i++];
        while (i < end && tag[i] != quote)
            ++i;
        if (i == end)
            return fail(QStringLiteral("a malformed attribute"));
        ++i;
    }
    // The root checks come only after the whole tag has passed the syntax checks.
    if (m_rootClosed)
        return fail(QStringLiteral("a second root element"));
    if (m_open.size() >= MaxDepth)
        return fail(QStringLiteral("elements nested too deeply"));
    m_rootSeen = true;
    QString error = m_handler.StartElement(name, LocalName(name));
    if (!error.isEmpty())
        return fail(error);
    if (empty) {
        error = m_handler.EndElement(LocalName(name));
        if (!error.isEmpty())
            return fail(error);
        // An empty element is never pushed, so when it is the root, the root is closed at once.
        m_rootClosed = m_open.isEmpty();
        return true;
    }
    // Only open elements are pushed, so m_open never grows past MaxDepth.
    m_open.append(name.toByteArray());
    return true;
}

bool XmlScanner::endTag()
{
    // An end tag may have trailing blanks but no leading ones: "</ a>" fails the comparison.
    QByteArrayView name(m_buffer);
    while (!name.isEmpty() && IsBlank(name.back()))
        name.chop(1);
    if (m_open.isEmpty() || name != QByteArrayView(m_open.last()))
        return fail(QStringLiteral("an end tag that closes no open element"));
    const QByteArray closed = m_open.takeLast();
    // This is set before the handler runs, so the handler's error cannot leave it stale.
    m_rootClosed = m_open.isEmpty();
    const QString error = m_handler.EndElement(LocalName(closed));
    return error.isEmpty() || fail(error);
}

bool XmlScanner::entity()
{
    // m_buffer holds the bytes between '&' and ';'.
    const QByteArray& name = m_buffer;
    if (m_open.isEmpty())
        return fail(QStringLiteral("a reference outside the root element"));
    static const struct { const char* name; char c; } predefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& p : predefined)
        if (name == p.name)
            return text(QByteArrayView(&p.c, 1));
    // "#65" is decimal and "#x41" is hex. A capital 'X' is not read as hex, so "#X41" fails. A
    // sign is refused before toUInt can accept it.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const QByteArray digits = name.mid(hex ? 2 : 1);
        bool ok = !digits.isEmpty() && digits[0] != '+' && digits[0] != '-';
        const uint cp = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
        // Only the code points XML allows as characters: NUL, most control codes and the surrogate
        // range fail.
        const bool legal = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF)
            || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (ok && legal)
            return text(Utf8(cp));
        return fail(QStringLiteral("a malformed character reference"));
    }
    return fail(QStringLiteral("a reference to an undefined entity"));
}

bool XmlScanner::Feed(QByteArrayView data)
{
    if (m_failed)
        return false;
    // Up to three bytes are collected so that a UTF-8 byte-order mark split across calls is still
    // found. Once it is checked, the whole start is fed again through the normal path, so the
    // recursion happens once.
    if (!m_bomChecked) {
        m_buffer.append(data);
        if (m_buffer.size() < 3)
            return true;
        m_bomChecked = true;
        QByteArray first = std::move(m_buffer);
        m_buffer.clear();
        if (first.startsWith("\xEF\xBB\xBF"))
            first.remove(0, 3);
        else if (first.startsWith("\xFE\xFF") || first.startsWith("\xFF\xFE"))
            return fail(QStringLiteral("only UTF-8 requests are read"));
        return Feed(first);
    }
    const char* p = data.data();
    const char* const end = p + data.size();
    while (p < end && !m_failed) {
        switch (m_state) {
        case State::Content: {
            // Long runs of text (a base64 argument) are scanned with memchr.
            const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
            const char* stop = lt ? lt : end;
            const char* amp = static_cast<const char*>(std::memchr(p, '&', stop - p));
            const char* q = amp ? amp : stop;
            if (!text(QByteArrayView(p, q - p)))
                return false;
            // The piece ended inside text, and the state stays Content for the next call.
            if (q == end)
                return true;
            m_state = *q == '<' ? State::TagStart : State::Entity;
            m_buffer.clear();
            p = q + 1;
            break;
        }
        // Only '/', '!' and '?' are consumed; any other byte is left for the StartTag case to read
        // as the start of the name.
        case State::TagStart:
            if (*p == '/') {
                m_state = State::EndTag;
                ++p;
            } else if (*p == '!') {
                m_state = State::MarkupDecl;
                ++p;
            } else if (*p == '?') {
                m_state = State::Pi;
                m_marks = 0;
                ++p;
            } else {
                m_state = State::StartTag;
                m_quote = 0;
            }
            break;
        case State::StartTag:
        case State::EndTag: {
            // Looks for '>' outside quotes, which only start tags track; m_quote survives between
            // calls, so a '>' inside a split attribute value does not end the tag.
            const char* q = p;
            for (; q < end; ++q) {
                if (m_quote) {
                    if (*q == m_quote)
                        m_quote = 0;
                    else if (*q == '<')
                        return fail(QStringLiteral("'<' inside an attribute value"));
                } else if (*q == '>') {
                    break;
                } else if (*q == '<') {
                    return fail(QStringLiteral("'<' inside a tag"));
                } else if (m_state == State::StartTag && (*q == '"' || *q == '\'')) {
                    m_quote = *q;
                }
            }
            // A tag split across calls grows in m_buffer; its length is checked after each append.
            m_buffer.append(p, q - p);
            if (m_buffer.size() > MaxTagBytes)
                return fail(QStringLiteral("a tag longer than %1 bytes").arg(MaxTagBytes));
            p = q;
            if (q == end)
                break;
            ++p;
            const bool isStart = m_state == State::StartTag;
            m_state = State::Content;
            if (!(isStart ? startTag() : endTag()))
                return false;
            break;
        }
        case State::MarkupDecl: {
            // One byte at a time until the buffer equals "--" or "[CDATA[" or stops being a prefix
            // of either; "<!DOCTYPE" fails at its 'D'.
            m_buffer.append(*p++);
            static const QByteArray comment("--");
            static const QByteArray cdata("[CDATA[");
            if (m_buffer == comment) {
                m_state = State::Comment;
                m_marks = 0;
            } else if (m_buffer == cdata) {
                if (m_open.isEmpty())
                    return fail(QStringLiteral("a CDATA section outside the root element"));
                m_state = State::CData;
                m_marks = 0;
            } else if (!comment.startsWith(m_buffer) && !cdata.startsWith(m_buffer)) {
                if (m_buffer.startsWith('D'))
                    return fail(QStringLiteral("document type declarations are not accepted"));
                return fail(QStringLiteral("a malformed declaration"));
            }
            break;
        }
        case State::Comment:
            for (; p < end; ++p) {
                if (*p == '>' && m_marks >= 2) {
                    m_state = State::Content;
                    ++p;
                    break;
                }
                // Counts the consecutive '-' bytes, so "-->" ends the comment and so does "--->".
                m_marks = *p == '-' ? m_marks + 1 : 0;
            }
            break;
        case State::Pi:
            for (; p < end; ++p) {
                if (*p == '>' && m_marks) {
                    m_state = State::Content;
                    ++p;
                    break;
                }
                // m_marks is 1 exactly when the previous byte was '?'.
                m_marks = *p == '?';
            }
            break;
        case State::CData:
            while (p < end && m_state == State::CData) {
                // m_marks counts the held ']' bytes (0 to 2). Text up to a ']' goes out, and the
                // ']' is held. A third ']' releases one and keeps two, and "]]>" ends the section.
                // Any other byte releases the held ones and is read again with m_marks 0. Example:
                // "a]b" sends "a", then "]", then "b".
                if (m_marks == 0) {
                    const char* q = static_cast<const char*>(std::memchr(p, ']', end - p));
                    if (!q)
                        q = end;
                    if (!text(QByteArrayView(p, q - p)))
                        return false;
                    p = q;
                    if (q < end) {
                        m_marks = 1;
                        ++p;
                    }
                } else if (*p == ']') {
                    if (m_marks == 2 && !text("]"))
                        return false;
                    m_marks = 2;
                    ++p;
                } else if (*p == '>' && m_marks == 2) {
                    m_state = State::Content;
                    m_marks = 0;
                    ++p;
                } else {
                    if (!text(QByteArrayView("]]", m_marks)))
                        return false;
                    m_marks = 0;
                }
            }
            break;
        case State::Entity:
            if (*p == ';') {
                ++p;
                m_state = State::Content;
                if (!entity())
                    return false;
            } else {
                m_buffer.append(*p++);
                // A name longer than 12 bytes before its ';' is refused, which bounds the buffer.
                if (m_buffer.size() > 12)
                    return fail(QStringLiteral("a malformed reference"));
            }
            break;
        }
    }
    return !m_failed;
}

bool XmlScanner::Finish()
{
    if (m_failed)
        return false;
    // An input of fewer than three bytes never passed the mark check in Feed, so it is fed now.
    if (!m_bomChecked) {
        m_bomChecked = true;
        QByteArray first = std::move(m_buffer);
        m_buffer.clear();
        if (!Feed(first))
            return false;
    }
    // The input must end in Content with the root closed. An end after the root opened, or in the
    // middle of markup, is "inside an element"; otherwise no element was found.
    if (m_state != State::Content || !m_rootClosed)
        return fail(m_rootSeen || m_state != State::Content ? QStringLiteral("the document ends inside an element")
                                                            : QStringLiteral("the document holds no element"));
    return true;
}

}  // namespace nastrel

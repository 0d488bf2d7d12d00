#pragma once
// A small XML reader for SOAP requests that arrive in pieces. It reports
// elements by qualified and local name and their text, decoded, in pieces
// as it arrives, so a large base64 argument passes through without being
// held whole (Qt's stream reader keeps a text node whole until its end tag).
//
// It reads what SOAP messages hold: elements, attributes (checked for their
// form, not reported), text with the five predefined entities and
// character references, CDATA sections, comments and processing
// instructions. A document type declaration is refused, so no entity can
// be defined and nothing outside the document is ever read. Names are
// compared as bytes; the text is passed on as its bytes (any
// ASCII-compatible encoding).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace nastrel {

class XmlScanner {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        // Each returns an error text to stop the scan, empty to go on.
        virtual QString StartElement(QByteArrayView qualifiedName, QByteArrayView localName) = 0;
        virtual QString EndElement(QByteArrayView localName) = 0;
        // Text inside the root element, decoded; one text node may come in
        // several pieces.
        virtual QString Text(QByteArrayView text) = 0;
    };

    static constexpr int MaxTagBytes = 64 * 1024;
    static constexpr int MaxDepth = 64;

    explicit XmlScanner(Handler& handler) : m_handler(handler) {}

    // False once the document is found malformed or a handler stopped it.
    bool Feed(QByteArrayView data);
    // The end of the input: false unless the root element was closed.
    bool Finish();

    bool Failed() const { return m_failed; }
    QString Error() const { return m_error; }
    bool RootClosed() const { return m_rootClosed; }

private:
    enum class State {
        Content,      // text between tags (or the prolog / epilog)
        TagStart,     // after '<'
        StartTag,     // collecting a start tag up to '>'
        EndTag,       // collecting an end tag up to '>'
        MarkupDecl,   // after "<!": comment, CDATA or a declaration
        Comment,      // inside "<!-- ... -->"
        Pi,           // inside "<? ... ?>"
        CData,        // inside "<![CDATA[ ... ]]>"
        Entity,       // after '&'
    };

    bool fail(const QString& error);
    bool text(QByteArrayView piece);
    bool startTag();
    bool endTag();
    bool entity();

    Handler& m_handler;
    State m_state = State::Content;
    QByteArray m_buffer;        // the tag, declaration start or entity being read
    char m_quote = 0;           // quote open inside a start tag
    int m_marks = 0;            // '-', ']' or '?' seen before a possible end of a section
    QList<QByteArray> m_open;   // qualified names of the open elements
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_bomChecked = false;
    bool m_failed = false;
    QString m_error;
};

}  // namespace nastrel

#pragma once
// Reads one SOAP 1.1 call of the service as it arrives: the operation
// (the first element inside Body) and its arguments arg0 (a 32-bit whole
// number) and arg1 (base64 bytes), all found by local name, so any prefix
// and namespace the client chose is accepted. arg1 is decoded piece by
// piece and handed on at once; nothing of it is kept.
//
// The XML is read by libexpat, piece by piece as it arrives; long text
// comes in pieces too. A document type declaration is refused, so no
// entity can be defined and nothing outside the document is ever read.
// Only UTF-8 requests are read.

#include "Base64Stream.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct XML_ParserStruct;

namespace nastrel {

class SoapRequestReader {
public:
    struct Callbacks {
        // The operation element was read; an error text refuses the call.
        std::function<QString(const QByteArray& operation)> operation;
        // arg1 begins (arg0 as far as it was read); its bytes follow.
        std::function<void(std::optional<qint32> arg0)> bytesBegin;
        std::function<void(QByteArrayView bytes)> bytes;
    };

    // The longest tag, comment or processing instruction the reader takes
    // (and so the most it holds of one unfinished), and the deepest
    // nesting it reads.
    static constexpr int MaxMarkupBytes = 64 * 1024;
    static constexpr int MaxDepth = 64;

    explicit SoapRequestReader(Callbacks callbacks = {});
    ~SoapRequestReader();
    SoapRequestReader(const SoapRequestReader&) = delete;
    SoapRequestReader& operator=(const SoapRequestReader&) = delete;

    // False once the request is found not to be a call of the service.
    bool Feed(QByteArrayView data);
    // The end of the body: false unless a whole call was read.
    bool Finish();

    bool Failed() const { return m_failed; }
    QString Error() const { return m_error; }

    const QByteArray& Operation() const { return m_operation; }
    std::optional<qint32> Arg0() const { return m_arg0; }
    bool HasArg1() const { return m_hasArg1; }

private:
    struct Expat;
    friend struct Expat;

    bool parse(QByteArrayView data, bool final);
    bool parsePieces(QByteArrayView data, bool final);
    bool fail(const QString& error);
    QString parserError(bool final) const;
    // Each returns an error text that stops the reading, empty to go on.
    QString startElement(QByteArrayView localName);
    QString endElement();
    QString text(QByteArrayView text);

    enum class Arg { None, Arg0, Arg1 };

    Callbacks m_callbacks;
    XML_ParserStruct* m_parser;
    qint64 m_fed = 0;           // bytes handed to the parser
    qint64 m_held = 0;          // of them, what it holds unfinished
    qint64 m_passed = 0;        // text of arg1 handed past it to the decoder
    QByteArray m_waiting;       // small pieces not yet handed to it
    int m_depth = 0;            // open elements
    bool m_rootSeen = false;
    bool m_inBody = false;
    bool m_bodySeen = false;
    int m_operationDepth = 0;   // depth of the operation element, 0 until read
    bool m_operationClosed = false;
    Arg m_arg = Arg::None;      // argument whose text is being read
    bool m_inCdata = false;
    QByteArray m_arg0Text;
    std::optional<qint32> m_arg0;
    bool m_hasArg0 = false;
    bool m_hasArg1 = false;
    Base64StreamDecoder m_base64;
    QByteArray m_decoded;
    QByteArray m_operation;
    bool m_failed = false;
    QString m_error;
};

}  // namespace nastrel

#include "SoapRequestReader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace nastrel {

namespace {

constexpr int MaxArg0Bytes = 64;
constexpr qsizetype ParserSliceBytes = 16 * 1024;

std::optional<qint32> ParseInt(QByteArray text)
{
    text = text.trimmed();
    bool ok = false;
    // xsd:int: optional sign and decimal digits only.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (i == 0 && (text[i] == '-' || text[i] == '+'))))
            return std::nullopt;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<qint32>(value);
}

QString MarkupTooLong()
{
    return QStringLiteral("markup longer than %1 bytes").arg(SoapRequestReader::MaxMarkupBytes);
}

// The bytes up to the next markup or reference.
qsizetype TextRun(QByteArrayView data)
{
    if (data.isEmpty())
        return 0;
    const char* const begin = data.data();
    const auto* lt = static_cast<const char*>(std::memchr(begin, '<', data.size()));
    const qsizetype end = lt ? lt - begin : data.size();
    const auto* amp = static_cast<const char*>(std::memchr(begin, '&', end));
    return amp ? amp - begin : end;
}

// The name without its prefix.
QByteArrayView LocalName(QByteArrayView qualified)
{
    const qsizetype colon = qualified.indexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

}  // namespace

// The parser's handlers: each hands its event to the reader and stops the
// parser when the reader refuses it.
struct SoapRequestReader::Expat {
    static SoapRequestReader& Reader(void* data) { return *static_cast<SoapRequestReader*>(data); }

    static void Stop(SoapRequestReader& reader, const QString& error)
    {
        if (error.isEmpty())
            return;
        reader.fail(error);
        XML_StopParser(reader.m_parser, XML_FALSE);
    }

    // Markup longer than the reader holds is refused however it arrived.
    static bool Fits(SoapRequestReader& reader)
    {
        if (XML_GetCurrentByteCount(reader.m_parser) <= MaxMarkupBytes)
            return true;
        Stop(reader, MarkupTooLong());
        return false;
    }

    static void StartElement(void* data, const XML_Char* name, const XML_Char**)
    {
        SoapRequestReader& reader = Reader(data);
        if (Fits(reader))
            Stop(reader, reader.startElement(LocalName(QByteArrayView(name))));
    }

    static void EndElement(void* data, const XML_Char*)
    {
        SoapRequestReader& reader = Reader(data);
        if (Fits(reader))
            Stop(reader, reader.endElement());
    }

    static void Text(void* data, const XML_Char* text, int length)
    {
        SoapRequestReader& reader = Reader(data);
        Stop(reader, reader.text(QByteArrayView(text, length)));
    }

    static void CdataStart(void* data) { Reader(data).m_inCdata = true; }
    static void CdataEnd(void* data) { Reader(data).m_inCdata = false; }
    static void Comment(void* data, const XML_Char*) { Fits(Reader(data)); }
    static void Instruction(void* data, const XML_Char*, const XML_Char*) { Fits(Reader(data)); }
    static void XmlDeclaration(void* data, const XML_Char*, const XML_Char*, int) { Fits(Reader(data)); }

    static void Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        Stop(Reader(data), QStringLiteral("document type declarations are not accepted"));
    }
};

SoapRequestReader::SoapRequestReader(Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_parser(XML_ParserCreate("UTF-8"))
{
    if (!m_parser) {
        fail(QStringLiteral("out of memory"));
        return;
    }
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &Expat::StartElement, &Expat::EndElement);
    XML_SetCharacterDataHandler(m_parser, &Expat::Text);
    XML_SetCdataSectionHandler(m_parser, &Expat::CdataStart, &Expat::CdataEnd);
    XML_SetCommentHandler(m_parser, &Expat::Comment);
    XML_SetProcessingInstructionHandler(m_parser, &Expat::Instruction);
    XML_SetXmlDeclHandler(m_parser, &Expat::XmlDeclaration);
    XML_SetStartDoctypeDeclHandler(m_parser, &Expat::Doctype);
}

SoapRequestReader::~SoapRequestReader()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

bool SoapRequestReader::fail(const QString& error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = error;
    }
    return false;
}

bool SoapRequestReader::Feed(QByteArrayView data)
{
    return parse(data, false);
}

bool SoapRequestReader::Finish()
{
    if (!parse({}, true))
        return false;
    if (!m_bodySeen || m_operation.isEmpty())
        return fail(QStringLiteral("the SOAP body holds no call"));
    return true;
}

bool SoapRequestReader::parse(QByteArrayView data, bool final)
{
    if (m_failed)
        return false;
    // Small pieces wait: the first two bytes until the byte order mark can
    // be told, and later ones while the parser holds an unfinished tag or
    // comment, which it reads again from its start with every piece; they
    // wait until they add up to what it holds, so markup trickled in byte
    // by byte is not read over and over.
    const qint64 wanted = m_fed == 0 ? 2 : m_held;
    if (!final && m_waiting.size() + data.size() < wanted) {
        m_waiting.append(data);
        return true;
    }
    if (m_fed == 0) {
        const QByteArray first = (m_waiting + data.first(std::min<qsizetype>(data.size(), 2)).toByteArray()).left(2);
        if (first == "\xFE\xFF" || first == "\xFF\xFE")
            return fail(QStringLiteral("only UTF-8 requests are read"));
    }
    if (!m_waiting.isEmpty()) {
        const QByteArray waiting = std::exchange(m_waiting, QByteArray());
        if (!parsePieces(waiting, false))
            return false;
    }
    return parsePieces(data, final);
}

bool SoapRequestReader::parsePieces(QByteArrayView data, bool final)
{
    // Expat copies what it is given into a buffer of its own that stays as
    // large as the largest piece; small slices keep it small.
    do {
        // Almost all of an upload is the base64 text of arg1. While the
        // parser holds nothing unfinished inside arg1 (nor is in a CDATA
        // section), the text up to the next '<' or '&' goes to the decoder
        // directly, which takes nothing but base64 characters and blanks,
        // all of them plain character data; the parser reads the rest. This
        // spares it most of an upload.
        if (m_arg == Arg::Arg1 && m_held == 0 && !m_inCdata) {
            const qsizetype run = TextRun(data);
            if (run > 0) {
                const QString error = text(data.first(run));
                if (!error.isEmpty())
                    return fail(error);
                m_passed += run;
                data = data.sliced(run);
            }
        }
        const qsizetype slice = std::min<qsizetype>(data.size(), ParserSliceBytes);
        if (XML_Parse(m_parser, data.data(), static_cast<int>(slice), final && slice == data.size()) != XML_STATUS_OK)
            return fail(parserError(final));
        m_fed += slice;
        data = data.sliced(slice);
        // What the parser holds unfinished would otherwise grow without end.
        m_held = m_fed - std::max<XML_Index>(0, XML_GetCurrentByteIndex(m_parser));
        if (m_held > MaxMarkupBytes)
            return fail(MarkupTooLong());
    } while (!data.isEmpty());
    return true;
}

QString SoapRequestReader::parserError(bool final) const
{
    const XML_Error code = XML_GetErrorCode(m_parser);
    if (final && code == XML_ERROR_NO_ELEMENTS && !m_rootSeen)
        return QStringLiteral("the document holds no element");
    if (final && (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN
                  || code == XML_ERROR_UNCLOSED_CDATA_SECTION))
        return QStringLiteral("the document ends inside an element");
    return QStringLiteral("malformed XML: %1 (at offset %2)")
        .arg(QString::fromLatin1(XML_ErrorString(code)))
        .arg(std::max<XML_Index>(0, XML_GetCurrentByteIndex(m_parser)) + m_passed);
}

QString SoapRequestReader::startElement(QByteArrayView localName)
{
    ++m_depth;
    m_rootSeen = true;
    if (m_depth > MaxDepth)
        return QStringLiteral("elements nested too deeply");
    if (m_depth == 1) {
        if (localName != "Envelope")
            return QStringLiteral("not a SOAP envelope");
    } else if (m_depth == 2) {
        if (localName == "Body") {
            if (m_bodySeen)
                return QStringLiteral("a SOAP envelope with two bodies");
            m_bodySeen = true;
            m_inBody = true;
        }
    } else if (m_inBody && m_depth == 3) {
        if (m_operationDepth == 0 && !m_operationClosed) {
            m_operation = localName.toByteArray();
            m_operationDepth = 3;
            if (m_callbacks.operation) {
                const QString error = m_callbacks.operation(m_operation);
                if (!error.isEmpty())
                    return error;
            }
        }
    } else if (m_operationDepth && m_depth == 4) {
        if (localName == "arg0") {
            if (m_hasArg0)
                return QStringLiteral("arg0 given twice");
            m_hasArg0 = true;
            m_arg = Arg::Arg0;
        } else if (localName == "arg1") {
            if (m_hasArg1)
                return QStringLiteral("arg1 given twice");
            m_hasArg1 = true;
            m_arg = Arg::Arg1;
            if (m_callbacks.bytesBegin)
                m_callbacks.bytesBegin(m_arg0);
        }
    } else if (m_arg != Arg::None) {
        return QStringLiteral("an element inside an argument");
    }
    return QString();
}

QString SoapRequestReader::endElement()
{
    if (m_operationDepth && m_depth == 4) {
        if (m_arg == Arg::Arg0) {
            m_arg0 = ParseInt(m_arg0Text);
            if (!m_arg0)
                return QStringLiteral("arg0 is not a 32-bit whole number");
        } else if (m_arg == Arg::Arg1) {
            if (!m_base64.Finish())
                return QStringLiteral("arg1: ") + m_base64.Error();
        }
        m_arg = Arg::None;
    } else if (m_operationDepth && m_depth == 3) {
        m_operationDepth = 0;
        m_operationClosed = true;
    } else if (m_inBody && m_depth == 2) {
        m_inBody = false;
    }
    --m_depth;
    return QString();
}

QString SoapRequestReader::text(QByteArrayView text)
{
    if (m_arg == Arg::Arg0) {
        if (m_arg0Text.size() + text.size() > MaxArg0Bytes)
            return QStringLiteral("arg0 is not a 32-bit whole number");
        m_arg0Text.append(text);
    } else if (m_arg == Arg::Arg1) {
        m_decoded.resize(0);
        if (!m_base64.Feed(text, m_decoded))
            return QStringLiteral("arg1: ") + m_base64.Error();
        if (!m_decoded.isEmpty() && m_callbacks.bytes)
            m_callbacks.bytes(m_decoded);
    }
    return QString();
}

}  // namespace nastrel

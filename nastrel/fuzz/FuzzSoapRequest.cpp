// libFuzzer: a SOAP body. Read whole and in pieces it must give the same
// call. And wherever Qt's own XML reader accepts an ASCII document without
// a document type declaration, the reader must not refuse it as XML.

#include "SoapRequestReader.h"
#include "platform/fuzz/FuzzSplit.h"

#include <QXmlStreamReader>
#include <cstdlib>

namespace {

struct Call {
    bool ok;
    QByteArray operation;
    std::optional<qint32> arg0;
    bool hasArg1;
    QByteArray bytes;
    bool operator==(const Call&) const = default;
};

Call ReadCall(QByteArrayView data, bool pieces, QString* error = nullptr)
{
    QByteArray bytes;
    nastrel::SoapRequestReader reader({[](const QByteArray& op) {
                                           return op == "refused" ? QStringLiteral("refused") : QString();
                                       },
                                       [](std::optional<qint32>) {},
                                       [&](QByteArrayView b) { bytes += b.toByteArray(); }});
    if (pieces)
        FeedInPieces(data, [&](QByteArrayView piece) { reader.Feed(piece); });
    else
        reader.Feed(data);
    const bool ok = reader.Finish();
    if (error)
        *error = reader.Error();
    return {ok, reader.Operation(), reader.Arg0(), reader.HasArg1(), ok ? bytes : QByteArray()};
}

// Printable ASCII and line ends only: XML allows no other control
// characters, which Qt's reader does not refuse everywhere.
bool IsPlainAscii(QByteArrayView data)
{
    for (char c : data)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
            || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

// An XML name of ASCII characters; Qt's reader lets others pass.
bool IsXmlName(QStringView name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_' || name[0] == u':'))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'.' || c == u'-'))
            return false;
    return true;
}

// The reader's refusals of the XML itself, as against refusals of the call.
bool IsXmlError(const QString& error)
{
    for (const char* text : {"malformed XML", "the document ends inside", "the document holds no element",
                             "markup longer", "document type", "only UTF-8", "nested too deeply"})
        if (error.contains(QLatin1String(text)))
            return true;
    return false;
}

void CompareWithQt(QByteArrayView data)
{
    // Markup beyond the reader's limits is refused on purpose.
    if (data.size() > nastrel::SoapRequestReader::MaxMarkupBytes || !IsPlainAscii(data)
        || data.contains("<!DOCTYPE"))
        return;
    QXmlStreamReader qt(data.toByteArray());
    qt.setNamespaceProcessing(false);
    int depth = 0;
    while (!qt.atEnd()) {
        switch (qt.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > nastrel::SoapRequestReader::MaxDepth || !IsXmlName(qt.qualifiedName()))
                return;
            for (const QXmlStreamAttribute& a : qt.attributes())
                if (!IsXmlName(a.qualifiedName()))
                    return;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!IsXmlName(qt.processingInstructionTarget()))
                return;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return;
        default:
            break;
        }
    }
    if (qt.hasError())
        return;
    QString error;
    ReadCall(data, true, &error);
    if (IsXmlError(error))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!(ReadCall(input, false) == ReadCall(input, true)))
        std::abort();
    CompareWithQt(input);
    return 0;
}

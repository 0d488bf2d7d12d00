// libFuzzer: a SOAP body. Read whole and in pieces it must give the same
// call. And wherever Qt's own XML reader accepts an ASCII document without a
// document type declaration, the streaming scanner must accept it too and
// report the same elements and text.

#include "FuzzSplit.h"
#include "SoapRequestReader.h"
#include "XmlScanner.h"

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

Call ReadCall(QByteArrayView data, bool pieces)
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
    return {ok, reader.Operation(), reader.Arg0(), reader.HasArg1(), ok ? bytes : QByteArray()};
}

// Elements and text inside the root, text without line ends (XML turns
// CR LF into LF; the scanner passes bytes on as they are).
class Events : public nastrel::XmlScanner::Handler {
public:
    QString StartElement(QByteArrayView, QByteArrayView local) override
    {
        flush();
        log += "<" + local.toByteArray();
        return QString();
    }
    QString EndElement(QByteArrayView local) override
    {
        flush();
        log += ">" + local.toByteArray();
        return QString();
    }
    QString Text(QByteArrayView t) override
    {
        text += t.toByteArray();
        return QString();
    }
    void flush()
    {
        text.replace("\r", "").replace("\n", "");
        if (!text.isEmpty())
            log += "\"" + text + "\"";
        text.clear();
    }
    QByteArray log, text;
};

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

void CompareWithQt(QByteArrayView data)
{
    if (!IsPlainAscii(data) || data.contains("<!DOCTYPE"))
        return;
    QXmlStreamReader qt(data.toByteArray());
    Events expected;
    int depth = 0, maxDepth = 0;
    qsizetype longestTag = 0;
    while (!qt.atEnd()) {
        switch (qt.readNext()) {
        case QXmlStreamReader::StartElement:
            expected.flush();
            expected.log += "<" + qt.name().toUtf8();
            maxDepth = std::max(maxDepth, ++depth);
            break;
        case QXmlStreamReader::EndElement:
            expected.flush();
            expected.log += ">" + qt.name().toUtf8();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth > 0)
                expected.text += qt.text().toUtf8();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return;
        default:
            break;
        }
    }
    if (qt.hasError() || maxDepth > nastrel::XmlScanner::MaxDepth)
        return;
    // Tags beyond the scanner's limit are refused on purpose.
    for (qsizetype at = data.indexOf('<'); at >= 0; at = data.indexOf('<', at + 1))
        longestTag = std::max(longestTag, data.indexOf('>', at) - at);
    if (longestTag >= nastrel::XmlScanner::MaxTagBytes)
        return;
    Events ours;
    nastrel::XmlScanner scanner(ours);
    FeedInPieces(data, [&](QByteArrayView piece) { scanner.Feed(piece); });
    if (!scanner.Finish() || (ours.flush(), ours.log != expected.log))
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

// The pure parts of the web side: port texts, base64 both ways, the SOAP
// reader, the HTTP request reader and the reply texts.
// Every parser case is also fed in pieces (byte by byte and in odd splits),
// since the network hands requests over in arbitrary pieces.

#include "Base64Stream.h"
#include "CreateFile.h"
#include "HttpRequestReader.h"
#include "PortText.h"
#include "SoapMessages.h"
#include "SoapRequestReader.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace nastrel;

namespace {

// The ways a body may arrive: whole, byte by byte, in pieces of 7 and 4096.
const std::vector<int> Splits = {0, 1, 7, 4096};

// Calls feed once with the whole data when split is 0, otherwise with consecutive slices of split
// bytes, the last one shorter. For example, 10 bytes with split 4 give pieces of 4, 4 and 2. Empty
// data with a nonzero split never calls feed, while split 0 still makes one call with an empty
// view.
template <typename F>
void FeedIn(const QByteArray& data, int split, F feed)
{
    // Split 0 means a single call, so the parsers also see the case of everything arriving at
    // once.
    if (split == 0) {
        feed(QByteArrayView(data));
        return;
    }
    // The last slice takes only what remains, so 10 bytes with split 7 give pieces of 7 and 3 and
    // no slice runs past the end.
    for (qsizetype i = 0; i < data.size(); i += split)
        feed(QByteArrayView(data).sliced(i, std::min<qsizetype>(split, data.size() - i)));
}

// ---- port text ---------------------------------------------------------------

TEST(PortText, ReadLikeTheClassLibraryVal)
{
    // The expected values fix the reading rule. Leading blanks are skipped, a sign is allowed, "$"
    // or "0x"/"0X" starts hex, and reading stops at the first character that is not a digit.
    // Reading also stops before a digit that would overflow 32 bits. For "2147483648", 214748364 *
    // 10 + 8 exceeds the maximum, so 214748364 is kept. Likewise "$FFFFFFFF" keeps 0xFFFFFFF,
    // because one more hex digit would pass 0x7FFFFFFF.
    const struct { const char* text; int value; } cases[] = {
        {"8080", 8080},      {"12ab", 12},         {"70000", 70000},   {"", 0},
        {"abc", 0},          {"  42", 42},         {"+5", 5},          {"-12", -12},
        {"-12a", 12},        {"$1F", 31},          {"0x1f", 31},       {"0X1F", 31},
        {"$", 0},            {"1 2", 1},           {"2147483647", 2147483647},
        {"2147483648", 214748364},                 {"-2147483648", -2147483647 - 1},
        {"99999999999", 999999999},                {"$FFFFFFFF", 0xFFFFFFF},
    };
    // The input text is streamed into the failure message, so a failing row can be seen without a
    // debugger.
    for (const auto& c : cases)
        EXPECT_EQ(PortTextValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PortText, ValidPorts)
{
    // Ports run from 1 to 65535. Zero, negatives and anything above 16 bits are refused, which
    // covers the large values PortTextValue can return.
    EXPECT_FALSE(IsValidPort(0));
    EXPECT_TRUE(IsValidPort(1));
    EXPECT_TRUE(IsValidPort(65535));
    EXPECT_FALSE(IsValidPort(65536));
    EXPECT_FALSE(IsValidPort(-8080));
}

// ---- base64 -----------------------------------------------------------------

// RFC 4648 section 10.
const std::pair<const char*, const char*> Rfc4648[] = {
    {"", ""},         {"f", "Zg=="},       {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

// Checks the encoder against the RFC table, then edge cases the table lacks.
TEST(Base64, EncodesTheRfcVectors)
{
    for (const auto& [plain, text] : Rfc4648)
        EXPECT_EQ(base64Encode(plain), QByteArray(text)) << plain;
    // Zero bytes are bytes like any other; lengths are 4 * ceil(n / 3).
    EXPECT_EQ(base64Encode(QByteArray(3, '\0')), "AAAA");
    // 32 bytes make ceil(32 / 3) = 11 groups, and 11 * 4 = 44 characters.
    EXPECT_EQ(base64Encode(QByteArray(32, 'x')).size(), 44);
    // 32 mod 3 = 2 leaves a last group of two bytes, which ends in a single '='.
    EXPECT_TRUE(base64Encode(QByteArray(32, 'x')).endsWith('='));
}

// Each RFC text is decoded in every split. Byte-by-byte feeding makes the decoder keep partial
// four-character groups, and any padding, across calls.
TEST(Base64, DecodesInAnyPieces)
{
    for (const auto& [plain, text] : Rfc4648) {
        for (int split : Splits) {
            Base64StreamDecoder decoder;
            QByteArray out;
            // Every piece must be accepted on its own, and output is appended to the same out
            // across calls, so out holds the whole result only after the last piece.
            FeedIn(text, split, [&](QByteArrayView piece) { EXPECT_TRUE(decoder.Feed(piece, out)); });
            EXPECT_TRUE(decoder.Finish());
            EXPECT_EQ(out, QByteArray(plain)) << text << " split " << split;
        }
    }
    // All 256 byte values, so no byte is lost or changed on the way through.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    Base64StreamDecoder decoder;
    QByteArray out;
    // A blank before, CR LF, a tab and a blank inserted at offset 8, and a line feed after must
    // all be skipped. ASSERT stops the test here, since checking Finish after a refused Feed would
    // mean nothing.
    ASSERT_TRUE(decoder.Feed(" " + all.toBase64(QByteArray::Base64Encoding).insert(8, "\r\n\t ") + "\n", out));
    EXPECT_TRUE(decoder.Finish());
    EXPECT_EQ(out, all);
}

TEST(Base64, RefusesMalformedText)
{
    // The rows give a character outside the alphabet, too much padding, padding with data after
    // it, a second group after padding, groups cut short of four characters, padding at the start
    // and a byte above 0x7F.
    const char* bad[] = {"Zm9v!", "Z===", "Zg=a", "Zg==Zg==", "Zg=", "Zm9", "=Zm9", "Zm9v\x80"};
    for (const char* text : bad) {
        Base64StreamDecoder decoder;
        QByteArray out;
        const bool fed = decoder.Feed(QByteArray(text), out);
        // The && means Finish is called only when Feed accepted the text. A refusal may come from
        // either call, but Error must be set in both cases.
        EXPECT_FALSE(fed && decoder.Finish()) << text;
        EXPECT_FALSE(decoder.Error().isEmpty()) << text;
    }
}

// ---- SOAP request reader ------------------------------------------------------------

struct SoapCase {
    const char* name;
    // The bytes fed to the reader, in every split.
    QByteArray body;
    const char* operation;  // empty: refused
    // The arg0 the reader must report, or nullopt when the call has none.
    std::optional<qint32> arg0;
    // The decoded bytes of arg1, as gathered from the byte sink.
    QByteArray arg1;
    // A text that Error must contain when the request is refused. An empty text matches any error.
    const char* error = "";
};

// Wraps the call in an envelope that declares the soapenv and web prefixes. Several cases use the
// undeclared prefix w: and still expect success, so the reader matches on local names.
QByteArray Call(const QByteArray& inner)
{
    return "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:web=\"http://web/\">"
           "<soapenv:Header/><soapenv:Body>" + inner + "</soapenv:Body></soapenv:Envelope>";
}

TEST(SoapRequestReader, ReadsCallsByLocalName)
{
    // Accepted rows list the operation, arg0 and arg1. In the third row, "&#49;2" reads as "12",
    // and the CDATA section joins the two halves of the base64 text into "Zm9vYmFy", which decodes
    // to "foobar". Refused rows give only the error text to look for. "2147483648" is refused
    // because it is one past the largest 32-bit value.
    const SoapCase cases[] = {
        {"upload", Call("<web:uploadServicePackage><arg0>123456</arg0><arg1>Zm9vYmFy</arg1></web:uploadServicePackage>"),
         "uploadServicePackage", 123456, "foobar"},
        {"no prefixes, declaration and blanks",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Envelope><Header><x><y/></x></Header>\n<Body>\n"
         "<downloadAllFromArchivedCreateFile xmlns=\"http://web/\">\n <arg0> -7 </arg0>\n"
         "</downloadAllFromArchivedCreateFile></Body></Envelope>",
         "downloadAllFromArchivedCreateFile", -7, ""},
        {"base64 with line breaks and CDATA",
         Call("<web:uploadCreateFile><arg0>&#49;2</arg0><arg1>Zm9v\r\nYm<![CDATA[Fy]]>\n</arg1></web:uploadCreateFile>"),
         "uploadCreateFile", 12, "foobar"},
        {"empty and nil arguments",
         Call("<web:uploadServicePackage><arg0>1</arg0><arg1 xsi:nil=\"true\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></web:uploadServicePackage>"),
         "uploadServicePackage", 1, ""},
        {"no arguments", Call("<web:getHousekeepings/>"), "getHousekeepings", std::nullopt, ""},
        {"unknown children ignored", Call("<web:getHousekeepings><extra>1</extra></web:getHousekeepings><more/>"),
         "getHousekeepings", std::nullopt, ""},
        {"arg0 not a number", Call("<web:uploadServicePackage><arg0>12a</arg0></web:uploadServicePackage>"), "",
         std::nullopt, "", "arg0"},
        {"arg0 beyond 32 bits", Call("<w:uploadServicePackage><arg0>2147483648</arg0></w:uploadServicePackage>"), "",
         std::nullopt, "", "arg0"},
        {"arg0 endless", Call("<w:uploadServicePackage><arg0>" + QByteArray(100, '1') + "</arg0></w:uploadServicePackage>"),
         "", std::nullopt, "", "arg0"},
        {"arg0 twice", Call("<w:uploadServicePackage><arg0>1</arg0><arg0>2</arg0></w:uploadServicePackage>"), "",
         std::nullopt, "", "twice"},
        {"element inside an argument", Call("<w:uploadServicePackage><arg1><x/></arg1></w:uploadServicePackage>"),
         "", std::nullopt, "", "inside an argument"},
        {"bad base64", Call("<w:uploadServicePackage><arg1>Zm9v*</arg1></w:uploadServicePackage>"), "",
         std::nullopt, "", "arg1"},
        {"cut base64", Call("<w:uploadServicePackage><arg1>Zm9vY</arg1></w:uploadServicePackage>"), "",
         std::nullopt, "", "arg1"},
        {"unknown operation", Call("<w:deleteEverything/>"), "", std::nullopt, "", "unknown operation"},
        {"no call", Call(""), "", std::nullopt, "", "no call"},
        {"no body", "<Envelope><Header/></Envelope>", "", std::nullopt, "", "no call"},
        {"two bodies", "<Envelope><Body><getHousekeepings/></Body><Body/></Envelope>", "", std::nullopt, "",
         "two bodies"},
        {"not an envelope", "<Body><getHousekeepings/></Body>", "", std::nullopt, "", "not a SOAP envelope"},
        {"cut request", Call("<w:getHousekeepings/>").chopped(5), "", std::nullopt, "", "ends inside"},
    };
    // Each case is read once per split, each time with a fresh reader and fresh captures.
    for (const SoapCase& c : cases) {
        for (int split : Splits) {
            QByteArray bytes;
            std::optional<qint32> arg0AtBytes;
            bool begun = false;
            // The first callback gets the operation name and returns an error text to refuse it,
            // or an empty string to accept. Only deleteEverything is refused here, which gives the
            // "unknown operation" row. The second callback records arg0 as known when it is
            // called. The third gathers the decoded arg1 bytes.
            SoapRequestReader reader({
                [](const QByteArray& op) {
                    return op == "deleteEverything" ? QStringLiteral("unknown operation") : QString();
                },
                [&](std::optional<qint32> arg0) { begun = true; arg0AtBytes = arg0; },
                [&](QByteArrayView b) { bytes += b.toByteArray(); },
            });
            // The result of Feed is not checked here. A refusal must still show in Finish and
            // Error.
            FeedIn(c.body, split, [&](QByteArrayView piece) { reader.Feed(piece); });
            const bool ok = reader.Finish();
            const std::string what = std::string(c.name) + " split " + std::to_string(split);
            // A non-empty operation marks a row that must be read whole.
            if (*c.operation) {
                ASSERT_TRUE(ok) << what << ": " << reader.Error().toStdString();
                EXPECT_EQ(reader.Operation(), QByteArray(c.operation)) << what;
                EXPECT_EQ(reader.Arg0(), c.arg0) << what;
                EXPECT_EQ(bytes, c.arg1) << what;
                // The second callback is checked only when it was called. When it was, the arg0 it
                // received must already equal the final Arg0.
                if (begun) {
                    EXPECT_EQ(arg0AtBytes, c.arg0) << what;
                }
            } else {
                EXPECT_FALSE(ok) << what;
                // The case name, split and actual error text are all printed, so a mismatch shows
                // which piece boundary caused it.
                EXPECT_TRUE(reader.Error().contains(QLatin1String(c.error))) << what << ": " << reader.Error().toStdString();
            }
        }
    }
}

// Whatever XML allows around and inside a call is read as the same call.
TEST(SoapRequestReader, ReadsWhatXmlAllows)
{
    // Every body must read as the same call: uploadServicePackage with arg0 42 and arg1 "foobar".
    // In the references row, "&#52;&#x32;" reads as "42", and "&#89;" supplies the missing base64
    // character.
    const struct { const char* name; QByteArray body; } cases[] = {
        {"byte order mark, declaration, comments and instructions before the root",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c - > -->\n<?pi x?y ?>"
             + Call("<w:uploadServicePackage><arg0>42</arg0><arg1>Zm9vYmFy</arg1></w:uploadServicePackage>")
             + "\n<!-- after -->\n"},
        {"attributes of both quotes holding markup characters",
         Call("<w:uploadServicePackage a='1' b = \"x>y&lt;\"><arg0 c=\"'\">42</arg0 >"
              "<arg1>Zm9vYmFy</arg1></w:uploadServicePackage >")},
        {"references", Call("<w:uploadServicePackage><arg0>&#52;&#x32;</arg0>"
                            "<arg1>Zm9v&#89;mFy</arg1></w:uploadServicePackage>")},
        {"comments, instructions and CDATA inside the text",
         Call("<w:uploadServicePackage><arg0><!-- x -->4<?pi?>2</arg0><arg1>Zm<![CDATA[9v]]><!--"
              "-->Ym<![CDATA[]]>Fy</arg1></w:uploadServicePackage>")},
        {"line ends and blanks", "<Envelope\r\n><Body>\r\n<uploadServicePackage>\r\n<arg0>\r\n42\r\n</arg0>"
                                 "<arg1>\r\nZm9v\r\nYmFy\r\n</arg1></uploadServicePackage></Body></Envelope>"},
    };
    for (const auto& c : cases) {
        for (int split : Splits) {
            QByteArray bytes;
            // Only the byte sink is given; the operation check and the arg0 callback are left
            // empty, and reading must still succeed.
            SoapRequestReader reader({{}, {}, [&](QByteArrayView b) { bytes += b.toByteArray(); }});
            FeedIn(c.body, split, [&](QByteArrayView piece) { reader.Feed(piece); });
            const std::string what = std::string(c.name) + " split " + std::to_string(split);
            ASSERT_TRUE(reader.Finish()) << what << ": " << reader.Error().toStdString();
            EXPECT_EQ(reader.Operation(), "uploadServicePackage") << what;
            EXPECT_EQ(reader.Arg0(), 42) << what;
            EXPECT_EQ(bytes, "foobar") << what;
        }
    }
}

// What is not well-formed XML is refused, whatever comes of the call; a
// document type declaration always, so no entity is ever defined.
TEST(SoapRequestReader, RefusesMalformedXml)
{
    // good is a complete call with no arguments.
    const QByteArray good = Call("<w:getHousekeepings/>");
    // good cut just before "<w:", so the text ends inside Body with no call. It is used for the
    // "ends inside" row and as a prefix for markup that never ends.
    const QByteArray inBody = good.left(good.indexOf("<w:"));
    // The two rows with an empty error may be refused by either the XML or the base64 layer, so
    // any error text matches. The UTF-16 row passes its length of 10 because the text holds zero
    // bytes. "long comment" is closed and still refused, so the markup limit applies to a whole
    // comment and not only to one left open. "nested too deeply" puts MaxDepth <a> elements under
    // Envelope, Body and the call, which gives MaxDepth + 3 levels.
    const struct { const char* name; QByteArray body; const char* error; } cases[] = {
        {"internal entity", "<!DOCTYPE a [<!ENTITY x \"y\">]>" + Call("<w:getHousekeepings>&x;</w:getHousekeepings>"),
         "document type"},
        {"external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\">" + good, "document type"},
        {"undefined entity", Call("<w:getHousekeepings>&x;</w:getHousekeepings>"), "undefined entity"},
        {"character reference 0", Call("<w:getHousekeepings>&#0;</w:getHousekeepings>"), "malformed XML"},
        {"surrogate reference", Call("<w:getHousekeepings>&#xD800;</w:getHousekeepings>"), "malformed XML"},
        {"reference beyond Unicode", Call("<w:getHousekeepings>&#x110000;</w:getHousekeepings>"), "malformed XML"},
        {"wrong end tag", Call("<w:getHousekeepings></w:other>"), "malformed XML"},
        {"end tag first", "</Envelope>" + good, "malformed XML"},
        {"text before the root", "x" + good, "malformed XML"},
        {"text after the root", good + "x", "malformed XML"},
        {"second root", good + "<a/>", "malformed XML"},
        {"cut in a tag", good.chopped(3), "ends inside"},
        {"cut in the text", inBody, "ends inside"},
        {"nothing", "", "no element"},
        {"blanks only", " \r\n", "no element"},
        {"name beginning with a digit", Call("<w:getHousekeepings><1a/></w:getHousekeepings>"), "malformed XML"},
        {"attribute without value", Call("<w:getHousekeepings b/>"), "malformed XML"},
        {"attribute unquoted", Call("<w:getHousekeepings b=c/>"), "malformed XML"},
        {"attributes without blank", Call("<w:getHousekeepings b=\"c\"d=\"e\"/>"), "malformed XML"},
        {"attribute twice", Call("<w:getHousekeepings b=\"c\" b=\"d\"/>"), "malformed XML"},
        {"'<' in an attribute", Call("<w:getHousekeepings b=\"<\"/>"), "malformed XML"},
        {"'<' in a tag", Call("<w:getHousekeepings<b/>"), "malformed XML"},
        {"CDATA outside the root", "<![CDATA[x]]>" + good, "malformed XML"},
        {"other declaration", Call("<w:getHousekeepings><!x></w:getHousekeepings>"), "malformed XML"},
        {"bytes that are no UTF-8", Call("<w:getHousekeepings>\xFF</w:getHousekeepings>"), "malformed XML"},
        // Refused as XML or as base64, depending on where the pieces end.
        {"bytes that are no UTF-8 in arg1",
         Call("<w:uploadServicePackage><arg0>1</arg0><arg1>Zm9v\xFFYmFy</arg1></w:uploadServicePackage>"), ""},
        {"markup end in arg1", Call("<w:uploadServicePackage><arg1>Zm9v]]>YmFy</arg1></w:uploadServicePackage>"), ""},
        {"UTF-16", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), "only UTF-8"},
        {"endless comment", inBody + "<!--" + QByteArray(SoapRequestReader::MaxMarkupBytes, 'x'), "markup longer than"},
        {"long comment", Call("<!--" + QByteArray(SoapRequestReader::MaxMarkupBytes, 'x') + "--><w:getHousekeepings/>"),
         "markup longer than"},
        {"endless tag", inBody + "<w:getHousekeepings " + QByteArray(SoapRequestReader::MaxMarkupBytes, ' '),
         "markup longer than"},
        {"nested too deeply", Call("<w:getHousekeepings>" + QByteArray("<a>").repeated(SoapRequestReader::MaxDepth)),
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        // Three splits cover whole, byte-by-byte and large pieces for the malformed rows.
        for (int split : {0, 1, 4096}) {
            // No callbacks at all: refusals must not depend on any callback being present.
            SoapRequestReader reader;
            FeedIn(c.body, split, [&](QByteArrayView piece) { reader.Feed(piece); });
            const std::string what = std::string(c.name) + " split " + std::to_string(split);
            EXPECT_FALSE(reader.Finish()) << what;
            EXPECT_TRUE(reader.Error().contains(QLatin1String(c.error))) << what << ": " << reader.Error().toStdString();
        }
    }
}

// A long argument passes through in pieces; the reader holds none of it.
TEST(SoapRequestReader, PassesLongTextThroughInPieces)
{
    // 3 MiB of one byte value becomes 4 MiB of base64 (3145728 bytes to 4194304 characters) and is
    // fed in 64 KiB pieces.
    const QByteArray package = QByteArray(3 * 1024 * 1024, '\x5A');
    const QByteArray body = Call("<w:uploadServicePackage><arg0>1</arg0><arg1>" + package.toBase64(QByteArray::Base64Encoding)
                                 + "</arg1></w:uploadServicePackage>");
    qint64 received = 0;
    qsizetype largest = 0;
    // Counts the bytes and notes the largest piece the sink is ever handed.
    SoapRequestReader reader({{}, {}, [&](QByteArrayView b) {
                                  received += b.size();
                                  largest = std::max(largest, b.size());
                              }});
    // ASSERT inside the lambda returns only from the lambda. A refused piece is reported, but the
    // rest is still fed.
    FeedIn(body, 65536, [&](QByteArrayView piece) { ASSERT_TRUE(reader.Feed(piece)); });
    ASSERT_TRUE(reader.Finish()) << reader.Error().toStdString();
    // Every decoded byte reaches the sink, and none twice.
    EXPECT_EQ(received, package.size());
    // No piece handed to the sink is larger than the 65536-byte pieces fed in.
    EXPECT_LE(largest, 65536);
}

// ---- HTTP request reader ---------------------------------------------------------------

struct HttpCase {
    const char* name;
    // The raw request bytes, fed in every split.
    QByteArray request;
    // A nonzero status is the code ErrorStatus must report after the reader has failed.
    int status;  // 0: read whole
    // The expected path, without any query and without any scheme and authority.
    QByteArray path = "";
    QByteArray body = "";
    // Whether an "Expect: 100-continue" header was seen; the "post" row spells it 100-Continue and
    // still expects true.
    bool expectContinue = false;
};

TEST(HttpRequestReader, ReadsRequestsInAnyPieces)
{
    // With a limit of 64, Content-Length 65 gives 413. Chunks of 0x40 = 64 bytes followed by one
    // more chunk also give 413.
    const qint64 maxBody = 64;
    // The "chunked" row sends chunks of 5, 1 and 6 bytes, which give "hello world!". The chunk
    // extension and the trailer are skipped. A length too large for any integer gives 413, but
    // "-1" gives 400.
    const HttpCase cases[] = {
        {"get", "GET /wsdl/IWebservices?x=1 HTTP/1.1\r\nHost: a:1\r\n\r\n", 0, "/wsdl/IWebservices"},
        {"leading empty line, bare line feeds", "\r\nGET / HTTP/1.0\nHost: a\n\n", 0, "/"},
        {"absolute form", "GET http://a:8080/soap/x HTTP/1.1\r\n\r\n", 0, "/soap/x"},
        {"post", "POST /soap HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-Continue\r\n\r\nhello", 0, "/soap",
         "hello", true},
        {"chunked", "POST /soap HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5;ext=1\r\nhello\r\n1\r\n \r\n6\r\nworld!\r\n0\r\nTrailer: x\r\n\r\n",
         0, "/soap", "hello world!"},
        {"bad request line", "GET /\r\n\r\n", 400},
        {"relative target", "GET soap HTTP/1.1\r\n\r\n", 400},
        {"other version", "GET / HTTP/2.0\r\n\r\n", 505},
        {"no version", "GET / FTP/1.0\r\n\r\n", 400},
        {"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400},
        {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
        {"post without length", "POST /soap HTTP/1.1\r\n\r\n", 411},
        {"body too large", "POST /soap HTTP/1.1\r\nContent-Length: 65\r\n\r\n", 413},
        {"length beyond any size", "POST /soap HTTP/1.1\r\nContent-Length: 9999999999999999999\r\n\r\n", 413},
        {"length not a number", "POST /soap HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"two lengths", "POST /soap HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"length and chunked", "POST /soap HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"other encoding", "POST /soap HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"other expectation", "POST /soap HTTP/1.1\r\nContent-Length: 1\r\nExpect: x\r\n\r\n", 417},
        {"head too large", "GET / HTTP/1.1\r\nA: " + QByteArray(HttpRequestReader::MaxHeadBytes, 'a'), 431},
        {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk without its line end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400},
        {"chunks too large", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'a')
                                 + "\r\n1\r\n",
         413},
    };
    for (const HttpCase& c : cases) {
        for (int split : Splits) {
            HttpRequestReader reader(maxBody);
            QByteArray body;
            reader.SetBodySink([&](QByteArrayView b) { body += b.toByteArray(); });
            // Feed returns how many bytes it used. On HeadReady the loop calls Accept and feeds
            // the rest, so the body is read after the head. When nothing was used in any other
            // state, the loop stops and waits for the next piece.
            FeedIn(c.request, split, [&](QByteArrayView piece) {
                while (!piece.isEmpty()) {
                    const qsizetype used = reader.Feed(piece);
                    piece = piece.sliced(used);
                    if (reader.state() == HttpRequestReader::State::HeadReady)
                        reader.Accept();
                    else if (used == 0)
                        break;
                }
            });
            const std::string what = std::string(c.name) + " split " + std::to_string(split);
            // Status 0 rows must end Complete with the expected path, body and expect flag. Other
            // rows must end Failed with that status.
            if (c.status == 0) {
                ASSERT_EQ(reader.state(), HttpRequestReader::State::Complete) << what << " " << reader.ErrorStatus();
                EXPECT_EQ(reader.Head().path, c.path) << what;
                EXPECT_EQ(body, c.body) << what;
                EXPECT_EQ(reader.Head().expectContinue, c.expectContinue) << what;
            } else {
                ASSERT_EQ(reader.state(), HttpRequestReader::State::Failed) << what;
                EXPECT_EQ(reader.ErrorStatus(), c.status) << what;
            }
        }
    }
}

// One limit for the head, its closing empty line included, however the
// head is cut: whole, or in two pieces cut anywhere near the limit.
TEST(HttpRequestReader, TheHeadLimitHoldsWhateverThePieces)
{
    // Checks head lengths from Max - 3 to Max + 3, each cut into two pieces at offsets from Max -
    // 4 to Max + 4 after the lead.
    constexpr int Max = HttpRequestReader::MaxHeadBytes;
    const struct {
        const char* name;
        // lead is empty lines before the request line, which do not count toward the limit. end
        // closes the head and does count.
        QByteArray lead, end;  // before the head; the closing empty line
    } kinds[] = {{"CR LF", "", "\r\n\r\n"}, {"bare line feeds", "", "\n\n"}, {"after empty lines", "\r\n\n", "\r\n\r\n"}};
    for (const auto& kind : kinds) {
        for (int length = Max - 3; length <= Max + 3; ++length) {
            QByteArray head = "GET / HTTP/1.1\r\nA: ";
            // The filler is sized so that the head, closing line included, is exactly length
            // bytes. For length Max with "\n\n", the filler is Max minus the request line, "A: "
            // and 2.
            head += QByteArray(length - head.size() - kind.end.size(), 'a') + kind.end;
            ASSERT_EQ(head.size(), length);
            const QByteArray request = kind.lead + head;
            // When the cut reaches past the end, the second piece is empty and the request arrives
            // whole.
            for (qsizetype cut = kind.lead.size() + Max - 4; cut <= kind.lead.size() + Max + 4; ++cut) {
                // A body limit of 0 is enough, since only the head is read.
                HttpRequestReader reader(0);
                const std::string what = std::string(kind.name) + ", length " + std::to_string(length)
                    + (cut >= request.size() ? std::string(", whole") : ", cut at " + std::to_string(cut));
                QByteArrayView rest(request);
                // The second piece is fed only while the reader is still in Head. Once the head is
                // ready or has failed, the rest stays unread.
                for (QByteArrayView piece : {rest.first(std::min(cut, rest.size())), rest.sliced(std::min(cut, rest.size()))})
                    if (reader.state() == HttpRequestReader::State::Head)
                        reader.Feed(piece);
                // Exactly Max bytes must pass and Max + 1 must give 431, whatever the cut.
                if (length <= Max) {
                    EXPECT_EQ(reader.state(), HttpRequestReader::State::HeadReady) << what;
                } else {
                    EXPECT_EQ(reader.state(), HttpRequestReader::State::Failed) << what;
                    EXPECT_EQ(reader.ErrorStatus(), 431) << what;
                }
            }
        }
    }
}

TEST(HttpRequestReader, StopsAtTheHeadUntilAccepted)
{
    // Feed must stop at the end of the head and hand nothing to the sink until Accept is called.
    HttpRequestReader reader(100);
    QByteArray body;
    reader.SetBodySink([&](QByteArrayView b) { body += b.toByteArray(); });
    const QByteArray request = "POST /soap HTTP/1.1\r\nContent-Length: 4\r\n\r\nbodyEXTRA";
    const qsizetype used = reader.Feed(request);
    EXPECT_EQ(reader.state(), HttpRequestReader::State::HeadReady);
    // The bytes used end exactly where the body begins.
    EXPECT_EQ(used, request.indexOf("body"));
    EXPECT_TRUE(body.isEmpty());
    reader.Accept();
    // After Accept, only the 4 bytes of Content-Length are used, and "EXTRA" is left for the
    // caller.
    EXPECT_EQ(reader.Feed(QByteArrayView(request).sliced(used)), 4);
    EXPECT_EQ(reader.state(), HttpRequestReader::State::Complete);
    EXPECT_EQ(body, "body");
}

// ---- reply texts -------------------------------------------------------------------------

TEST(SoapMessages, ResponseEnvelopeIsByteExact)
{
    // The envelope must match byte for byte; its size and the offset of the value are pinned as
    // well.
    const QByteArray upload = ResponseEnvelope("uploadServicePackage", "1");
    EXPECT_EQ(upload,
              "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
              "<ns2:uploadServicePackageResponse xmlns:ns2=\"http://web/\"><return>1</return>"
              "</ns2:uploadServicePackageResponse></S:Body></S:Envelope>");
    EXPECT_EQ(upload.size(), 205);
    EXPECT_EQ(upload.indexOf("1</return>"), 138);
    // downloadAllFromArchivedCreateFile is 13 characters longer than uploadServicePackage and
    // appears twice. So 205 - 1 for the missing value + 26 gives 230.
    EXPECT_EQ(ResponseEnvelope("downloadAllFromArchivedCreateFile", "").size(), 230);
    // The name occurs once before the value, so the offset moves from 138 to 138 + 13 = 151.
    EXPECT_EQ(ResponseEnvelope("downloadAllFromArchivedCreateFile", "Zm9v").indexOf("Zm9v"), 151);
    EXPECT_EQ(ResponseEnvelope("uploadServicePackage", "-1").size(), 206);
}

TEST(SoapMessages, WsdlIsWellFormedWithItsAddress)
{
    // Walks the WSDL text produced for a host and port, and collects the operation names in the
    // WSDL namespace in first-seen order. A name is kept only once, so repeated operation elements
    // do not count twice. The location comes from the last element named address.
    QXmlStreamReader xml(Wsdl("10.0.0.2:8080"));
    QStringList operations;
    QString location;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"operation" && xml.namespaceUri() == u"http://schemas.xmlsoap.org/wsdl/"
            && xml.attributes().hasAttribute("name") && !operations.contains(xml.attributes().value("name").toString()))
            operations << xml.attributes().value("name").toString();
        if (xml.isStartElement() && xml.name() == u"address")
            location = xml.attributes().value("location").toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The address joins the given host and port with the fixed path /soap/IWebservices.
    EXPECT_EQ(location, "http://10.0.0.2:8080/soap/IWebservices");
    EXPECT_EQ(operations, QStringList({"getHousekeepings", "uploadCreateFile", "uploadModuleCreateFile",
                                       "uploadServicePackage", "downloadAllFromArchivedCreateFile"}));
}

TEST(SoapMessages, OnlyPlainHostsGoIntoTheWsdl)
{
    // Accepted forms are a name or IPv4 address, and a bracketed IPv6 address, each with an
    // optional port.
    for (const char* good : {"a", "127.0.0.1:8080", "host-1.example.com", "[::1]:80", "[fe80::1]"})
        EXPECT_TRUE(IsPlainHost(good)) << good;
    // Refused forms include an empty host or port, a port above 65535, quotes and markup
    // characters that would end the location attribute, a blank, an unclosed or empty bracket,
    // text after the bracket and a port that is not all digits.
    for (const char* bad : {"", ":80", "a:", "a:123456", "a\"/><x", "a b", "[::1", "[::1]x", "a:8o", "[]"})
        EXPECT_FALSE(IsPlainHost(bad)) << bad;
}

}  // namespace

// The service over real HTTP on loopback: curl posts each operation and the
// reply is compared byte for byte with the envelope; uploads, downloads,
// refused callers, the WSDL and the page, the server's port, and a bounded
// load of many connections at once.

#include "HttpServer.h"
#include "Spr.h"
#include "TWebModule1.h"
#include "TWebservicesImpl.h"
#include "TestSupport.h"
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <latch>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace nastrel;
using namespace nastreltest;

namespace {

// Wraps an operation in a SOAP 1.1 envelope with its element under the web prefix. The inner text
// is inserted raw, so callers pass ready-made argument elements. An empty inner gives an operation
// with no arguments, which the "unknown operation" and "no arg0" cases rely on.
QByteArray Call(const QByteArray& op, const QByteArray& inner = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:web=\"http://web/\">"
           "<soapenv:Body><web:" + op + ">" + inner + "</web:" + op + "></soapenv:Body></soapenv:Envelope>";
}

// arg0 is written as a decimal integer and arg1 as the Base64 of the bytes. Empty bytes give an
// empty arg1 element, which the "empty package" upload uses.
QByteArray Args(qint32 arg0, const QByteArray& bytes)
{
    return "<arg0>" + QByteArray::number(arg0) + "</arg0><arg1>" + bytes.toBase64() + "</arg1>";
}

// Adds curl-driven helpers to ServiceTest. The host, module and server members, Reset, Url and
// Envelope used below all come from that base.
class WebService : public ServiceTest {
protected:
    // status is the HTTP code curl printed (0 when its output does not parse as a number), body is
    // the saved response, and err is curl's stderr, shown when a check fails.
    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray err;
    };

    // -o sends the response body to a file and -w prints only the status code, so stdout parses as
    // the status. The old reply file is removed first, so a run that writes nothing cannot hand
    // back the previous reply.
    Reply Curl(const QStringList& args)
    {
        const QString out = m_dir.filePath("reply");
        QFile::remove(out);
        const ProgramResult r =
            RunServing("curl", QStringList{"-sS", "-o", out, "-w", "%{http_code}"} + args);
        return {r.out.toInt(), ReadAll(out), r.err};
    }

    // --data-binary with @file sends the request file's bytes unchanged. The extra arguments go
    // before the URL so cases can add headers or -G.
    Reply Post(const QByteArray& body, const QStringList& extra = {})
    {
        const QString file = m_dir.filePath("request");
        Write(file, body);
        return Curl(QStringList{"--data-binary", "@" + file, "-H", "Content-Type: text/xml; charset=utf-8",
                                "-H", "SOAPAction: \"\""}
                    + extra + QStringList{Url()});
    }
};

// ---- each operation ---------------------------------------------------------

TEST_F(WebService, EachOperationAnswersWithItsOwnEnvelope)
{
    const QByteArray package = sprtest::Pattern(100000);
    // The explicit length 11 keeps the embedded NUL that a C string would stop at. With 37 more
    // bytes this makes 48 bytes, the three 16-byte blocks the comment names.
    const QByteArray plain = QByteArray("create\0file", 11) + sprtest::Pattern(37);  // three blocks
    // The create file for serial 123456 is stored encrypted in the download folder; the download
    // case must return exactly plain.
    Write(host.download + "/123456_eeprom_simfile.qlm",
          sprtest::MakeQlm(plain, Key(), QByteArray(16, '\x07'), "CREATE_FILE"));
    const QString stored = host.upload + "/20230515_143007_123456_ServicePackage.qlm";
    // value is the text expected inside the reply envelope, lines the job's messages, and calls
    // what the job was told to do, per operation.
    const struct {
        QByteArray op, args, value;
        QStringList lines, calls;
    } cases[] = {
        {"getHousekeepings", "", "", {}, {}},
        {"uploadCreateFile", Args(1, "x"), "0", {"...create file downloaded successfully!"},
         {"StopServiceTimeout", "StopConnection"}},
        {"uploadModuleCreateFile", Args(2, ""), "0", {"...create file downloaded successfully!"},
         {"StopServiceTimeout", "StopConnection"}},
        {"uploadServicePackage", Args(123456, package), "1",
         {"...service package " + stored + " saved successfully!"}, {"StopServiceTimeout", "StopConnection"}},
        {"downloadAllFromArchivedCreateFile", "<arg0>123456</arg0>", plain.toBase64(), {"...create file exists"},
         {"RestartServiceTimeout(120000)"}},
    };
    for (const auto& c : cases) {
        // Reset before each case, so host's lists hold only what this one call produced.
        Reset();
        const Reply reply = Post(Call(c.op, c.args));
        EXPECT_EQ(reply.status, 200) << c.op.constData() << reply.err.constData();
        // Byte-for-byte comparison, so any difference in whitespace, prefixes or attribute order
        // fails.
        EXPECT_EQ(reply.body, Envelope(c.op, c.value)) << c.op.constData();
        EXPECT_EQ(host.lines, c.lines) << c.op.constData();
        EXPECT_EQ(host.calls, c.calls) << c.op.constData();
        // The job's time-out waited while the body came.
        EXPECT_EQ(host.callEnds, QStringList{"whole"}) << c.op.constData();
        // Every call the job was told had begun has also been ended.
        EXPECT_EQ(host.callsOpen, 0) << c.op.constData();
    }
    // Only uploadServicePackage writes a file; the single entry shows that the create-file uploads
    // store nothing.
    EXPECT_EQ(ReadAll(stored), package);
    EXPECT_EQ(Uploaded(), QStringList{"20230515_143007_123456_ServicePackage.qlm"});
}

// ---- uploads --------------------------------------------------------------------

TEST_F(WebService, UploadsGetNamesOfTheirOwn)
{
    // A 3 MiB body, so the chunked and 100-continue variants move a large body rather than a few
    // bytes.
    const QByteArray big = sprtest::Pattern(3 * 1024 * 1024, 5);
    const struct {
        const char* name;
        qint32 arg0;
        QByteArray package;
        QStringList curl;
        QString file;
    } cases[] = {
        {"first", 42, "abc", {}, "20230515_143007_42_ServicePackage.qlm"},
        {"same unit, same second", 42, "defg", {}, "20230515_143007_42_ServicePackage_2.qlm"},
        {"and once more", 42, "h", {}, "20230515_143007_42_ServicePackage_3.qlm"},
        {"negative serial", -5, "i", {}, "20230515_143007_-5_ServicePackage.qlm"},
        {"empty package", 7, "", {}, "20230515_143007_7_ServicePackage.qlm"},
        {"chunked", 8, big, {"-H", "Transfer-Encoding: chunked"}, "20230515_143007_8_ServicePackage.qlm"},
        {"100-continue", 9, big, {"-H", "Expect: 100-continue"}, "20230515_143007_9_ServicePackage.qlm"},
    };
    // Reset leaves the upload folder as it is. Earlier files therefore stay, and a second and
    // third upload for serial 42 in the same second get _2 and _3.
    for (const auto& c : cases) {
        Reset();
        const Reply reply = Post(Call("uploadServicePackage", Args(c.arg0, c.package)), c.curl);
        EXPECT_EQ(reply.body, Envelope("uploadServicePackage", "1")) << c.name << reply.err.constData();
        EXPECT_EQ(ReadAll(host.upload + "/" + c.file), c.package) << c.name;
        EXPECT_EQ(host.stored, QStringList{host.upload + "/" + c.file}) << c.name;
    }
    Reset();
    // An upload without arg1 is still accepted and stores an empty file.
    const Reply nil = Post(Call("uploadServicePackage", "<arg0>10</arg0>"));
    EXPECT_EQ(nil.body, Envelope("uploadServicePackage", "1"));
    EXPECT_EQ(ReadAll(host.upload + "/20230515_143007_10_ServicePackage.qlm"), QByteArray());
    // Seven cases plus the nil call make 8 files. Any leftover temporary file would raise the
    // count.
    EXPECT_EQ(Uploaded().size(), 8);  // no temporary file is left behind
}

TEST_F(WebService, AFailedUploadEndsTheJobWithZero)
{
    // An upload folder that does not exist and an empty folder path each make the upload fail
    // before anything is stored.
    const struct {
        const char* name;
        QString folder;
        const char* line;
    } cases[] = {
        {"folder missing", m_dir.filePath("nowhere"), "...cannot create file "},
        {"no folder", QString(), "...no folder is chosen"},
    };
    for (const auto& c : cases) {
        Reset();
        host.upload = c.folder;
        const Reply reply = Post(Call("uploadServicePackage", Args(1, "abc")));
        EXPECT_EQ(reply.body, Envelope("uploadServicePackage", "0")) << c.name;
        // Exactly one message, and the same one recorded as a failure.
        ASSERT_EQ(host.lines.size(), 1) << c.name;
        EXPECT_TRUE(host.lines[0].startsWith(c.line)) << host.lines[0].toStdString();
        EXPECT_EQ(host.failures, host.lines) << c.name;
        EXPECT_EQ(host.calls, QStringList({"StopServiceTimeout", "StopConnection"})) << c.name;
        EXPECT_TRUE(host.stored.isEmpty());
        // The job is over: a second call is refused.
        EXPECT_EQ(Post(Call("uploadServicePackage", Args(1, "abc"))).status, 503) << c.name;
    }
}

TEST_F(WebService, AnUploadCutOffLeavesNothing)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray body = Call("uploadServicePackage", Args(77, sprtest::Pattern(200000)));
    // The head announces the full length, but only half the body follows, so the server is left
    // waiting mid-body.
    socket.write("POST /soap HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    socket.write(body.left(body.size() / 2));
    // First Qt hands every queued byte to the OS. Then a WaitFor whose predicate never holds
    // simply pauses 200 ms, giving the server time to read the half before the reset.
    ASSERT_TRUE(WaitFor([&] { return socket.bytesToWrite() == 0; }));
    WaitFor([] { return false; }, 200);
    // abort drops the connection at once without a graceful close.
    socket.abort();
    // Files and job state are checked only after the server has let the connection go.
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    EXPECT_TRUE(Uploaded().isEmpty()) << Uploaded().join(' ').toStdString();
    EXPECT_TRUE(host.Untouched());
    // Unlike a failed upload, a broken one leaves the job waiting for its unit.
    EXPECT_TRUE(module.Waiting());
    // The job learns that the call it waited for broke off.
    EXPECT_EQ(host.callEnds, QStringList{"broken"});
    EXPECT_EQ(host.callsOpen, 0);
}

// ---- downloads -------------------------------------------------------------------------

TEST_F(WebService, DownloadCases)
{
    const QByteArray iv(16, '\x33');
    // Eight zero bytes and 24 pattern bytes make two whole blocks; the leading zeros must come
    // back in the Base64.
    const QByteArray thirtyTwo = QByteArray(8, '\0') + sprtest::Pattern(24);
    // A file whose plain text is empty, so its size is that of the header alone; the size check
    // below uses it as the offset of the body.
    const QByteArray headerOnly = sprtest::MakeQlm("", Key(), iv);
    // Hand-built records with version, type and CT but no [IV] record, followed by 32 ciphertext
    // bytes.
    const QByteArray noIv = sprtest::Record("[ENC_VERSION]") + sprtest::Record("1") + sprtest::Record("[TYPE]")
        + sprtest::Record("X") + sprtest::Record("[CT]") + QByteArray(32, 'x');
    // A 17-byte plain text comes back as its first 16 bytes, and three bytes after the header give
    // nothing. Serial "012345" against arg0 12345 is a mismatch, so serials are compared as text.
    // A header without [IV] is reported as a decryption error and the connection is stopped.
    const struct {
        const char* name;
        QString serial;
        qint32 arg0;
        std::optional<QByteArray> file;  // the create file of the serial
        QByteArray value;
        QStringList lines, calls, messages;
    } cases[] = {
        {"32 bytes with zeros", "123456", 123456, sprtest::MakeQlm(thirtyTwo, Key(), iv),
         thirtyTwo.toBase64(), {"...create file exists"}, {"RestartServiceTimeout(120000)"}, {}},
        {"17 body bytes", "123456", 123456, sprtest::MakeQlm(sprtest::Pattern(17), Key(), iv),
         sprtest::Pattern(16).toBase64(), {"...create file exists"}, {"RestartServiceTimeout(120000)"}, {}},
        {"body under one block", "123456", 123456, headerOnly + "abc", "", {"...create file exists"},
         {"RestartServiceTimeout(120000)"}, {}},
        {"serial with a leading zero", "012345", 12345, QByteArray("x"), "",
         {"...serial number 12345 does not match 012345!"}, {"StopConnection"}, {}},
        {"no create file", "123456", 123456, std::nullopt, "", {"...create file does not exist!"},
         {"StopConnection"}, {}},
        {"header without [IV]", "123456", 123456, noIv, "", {"...create file exists"},
         {"RestartServiceTimeout(120000)", "StopConnection"}, {"Fehler|File decryption error!"}},
    };
    for (const auto& c : cases) {
        Reset();
        host.serial = c.serial;
        // The previous case's file is removed, so "no create file" really finds none.
        QFile::remove(host.download + "/" + c.serial + "_eeprom_simfile.qlm");
        if (c.file)
            Write(host.download + "/" + c.serial + "_eeprom_simfile.qlm", *c.file);
        const Reply reply =
            Post(Call("downloadAllFromArchivedCreateFile", "<arg0>" + QByteArray::number(c.arg0) + "</arg0>"));
        EXPECT_EQ(reply.body, Envelope("downloadAllFromArchivedCreateFile", c.value)) << c.name;
        EXPECT_EQ(host.lines, c.lines) << c.name;
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(host.messages, c.messages) << c.name;
    }
    // Checks the helper itself: 32 plain bytes add exactly 32 bytes after the header, with no
    // block added for padding.
    EXPECT_EQ(sprtest::MakeQlm(thirtyTwo, Key(), iv).size() - headerOnly.size(), 32);
    // 32 bytes make 11 Base64 groups of three (the last one partial), and 11 × 4 = 44 characters.
    EXPECT_EQ(thirtyTwo.toBase64().size(), 44);
}

TEST_F(WebService, ADownloadWithoutAKeySaysWhy)
{
    // Keys already loaded are cleared, the key variable is set empty, and the config home points
    // into the test folder where no config is written, so no key can be found.
    Spr::clearKeys();
    qputenv("TAVO_QLM_KEY", "");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    Write(host.download + "/123456_eeprom_simfile.qlm", sprtest::MakeQlm("abc", Key(), QByteArray(16, '1')));
    const Reply reply = Post(Call("downloadAllFromArchivedCreateFile", "<arg0>123456</arg0>"));
    // The environment is put back right after the call, before any assertion can end the test
    // early.
    qunsetenv("TAVO_QLM_KEY");
    qputenv("XDG_CONFIG_HOME", configBefore);
    EXPECT_EQ(reply.body, Envelope("downloadAllFromArchivedCreateFile", ""));
    // The first message is the one saying the create file exists; the second must give the missing
    // key as the reason.
    ASSERT_EQ(host.lines.size(), 2);
    EXPECT_TRUE(host.lines[1].contains("key")) << host.lines[1].toStdString();
    EXPECT_EQ(host.calls.last(), "StopConnection");
}

// ---- refused callers and malformed calls -------------------------------------------------

TEST_F(WebService, RefusedCallsChangeNothing)
{
    const QByteArray upload = Call("uploadServicePackage", Args(1, "abc"));
    const struct {
        const char* name;
        // setup changes a single condition for its case. The 413 cases set the limit one byte
        // below the upload, and the chunked variant sends no Content-Length, so the limit must
        // hold while the chunks are read. -G makes curl send a GET. A document type declaration is
        // answered with a fault.
        std::function<void()> setup;
        QByteArray body;
        QStringList curl;
        int status;
        const char* text;
    } cases[] = {
        {"no job waits", [&] { module.ClearWaitingCaller(); }, upload, {}, 503, "no job"},
        {"another address", [&] { module.SetWaitingCaller(QHostAddress("127.0.0.2")); }, upload, {}, 403,
         "unit only"},
        {"body too big", [&] { server.SetMaxBodyBytes(upload.size() - 1); }, upload, {}, 413, "Too Large"},
        {"chunked body too big", [&] { server.SetMaxBodyBytes(upload.size() - 1); }, upload,
         {"-H", "Transfer-Encoding: chunked"}, 413, "Too Large"},
        {"not posted", [] {}, "", {"-G"}, 405, "posted"},
        {"not XML", [] {}, "hello", {}, 500, "Fault"},
        {"unknown operation", [] {}, Call("format"), {}, 500, "unknown operation"},
        {"arg0 after arg1", [] {}, Call("uploadServicePackage", "<arg1>YWJj</arg1><arg0>1</arg0>"), {}, 500,
         "before arg1"},
        {"no arg0", [] {}, Call("downloadAllFromArchivedCreateFile"), {}, 500, "arg0 is missing"},
        {"DTD", [] {}, "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + upload, {}, 500, "document type"},
    };
    for (const auto& c : cases) {
        Reset();
        // Two cases lower the limit, so it is set back before every setup.
        server.SetMaxBodyBytes(HttpServer::DefaultMaxBodyBytes);
        c.setup();
        const Reply reply = Post(c.body, c.curl);
        EXPECT_EQ(reply.status, c.status) << c.name << reply.err.constData();
        EXPECT_TRUE(reply.body.contains(c.text)) << c.name << ": " << reply.body.constData();
        // A refused or malformed call must not reach the job at all.
        EXPECT_TRUE(host.Untouched()) << c.name << host.calls.join(' ').toStdString();
        EXPECT_TRUE(Uploaded().isEmpty()) << c.name;
    }
}

// The door is checked on the head: the body is never asked for.
TEST_F(WebService, ARefusedCallerIsAnsweredBeforeItsBody)
{
    const struct {
        bool waiting;
        QByteArray answer;
    } cases[] = {{false, "HTTP/1.1 503 "}, {true, "HTTP/1.1 100 Continue\r\n\r\n"}};
    for (const auto& c : cases) {
        Reset();
        if (!c.waiting)
            module.ClearWaitingCaller();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("POST /soap/IWebservices HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n"
                     "Expect: 100-continue\r\n\r\n");
        ASSERT_TRUE(WaitFor([&] { return socket.bytesAvailable() >= c.answer.size(); }, 5000));
        EXPECT_TRUE(socket.readAll().startsWith(c.answer));
    }
}

// A caller from another address than the job's unit is named in the job's
// messages, once for each address and job: refused as it connects, or on
// its request when it connected before the job waited.
TEST_F(WebService, ARefusedCallerIsNamed)
{
    const QString line = "...call from 127.0.0.1 refused: this job takes calls from Corvane 127.0.0.2 only";
    const QByteArray upload = Call("uploadServicePackage", Args(1, "abc"));
    module.SetWaitingCaller(QHostAddress("127.0.0.2"));
    EXPECT_EQ(Post(upload).status, 403);
    // A second refusal of the same address in the same job adds no message.
    EXPECT_EQ(Post(upload).status, 403);
    EXPECT_EQ(host.refusals, QStringList{line});

    module.ClearWaitingCaller();
    QTcpSocket early;
    // The connection is made while no job waits and the next job is set only afterwards, so the
    // refusal comes on the request rather than on connecting, and for a new job it is named again.
    early.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 1; }));
    module.SetWaitingCaller(QHostAddress("127.0.0.2"));  // the next job
    early.write("POST /soap/IWebservices HTTP/1.1\r\nContent-Length: " + QByteArray::number(upload.size())
                + "\r\n\r\n" + upload);
    // 12 bytes are "HTTP/1.1 " (9) plus the three status digits.
    ASSERT_TRUE(WaitFor([&] { return early.bytesAvailable() >= 12; }));
    EXPECT_TRUE(early.readAll().startsWith("HTTP/1.1 403 "));
    EXPECT_EQ(host.refusals, QStringList({line, line}));
    EXPECT_TRUE(Uploaded().isEmpty());
}

// However a request trickles in, its head has a deadline and its body a
// least rate; a body fast enough passes.
TEST_F(WebService, SlowRequestsAreCut)
{
    server.SetHeadTimeoutMs(2000);
    // The passing body rate lies above the least rate set here and the failing one below it.
    server.SetBodyRate(3000, 1000);
    // 15000 bytes give 20000 Base64 characters plus the envelope, about 20 kB. At 2000 bytes every
    // 100 ms that takes about a second; at 10 bytes it would take over half an hour.
    const QByteArray call = Call("uploadCreateFile", Args(1, sprtest::Pattern(15000)));
    const QByteArray length = "Content-Length: " + QByteArray::number(call.size()) + "\r\n\r\n";
    // The first case's header line never ends, so only the 2 s head deadline can close it.
    const struct {
        const char* name;
        QByteArray head;
        QByteArray trickle;  // sent piece by piece
        int piece;           // bytes every 100 ms
        int status;
    } cases[] = {
        {"head byte by byte", "POST /soap/IWebservices HTTP/1.1\r\nX-Long: ", QByteArray(100000, 'a'), 1, 408},
        {"body at 100 bytes a second", "POST /soap/IWebservices HTTP/1.1\r\n" + length, call, 10, 408},
        {"body at 20 kB a second", "POST /soap/IWebservices HTTP/1.1\r\n" + length, call, 2000, 200},
    };
    for (const auto& c : cases) {
        Reset();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.Port());
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; })) << c.name;
        socket.write(c.head);
        // sent counts what was offered and may pass the trickle's size on the last piece. Writing
        // stops once the server has closed.
        qsizetype sent = 0;
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            if (socket.state() == QAbstractSocket::ConnectedState && sent < c.trickle.size()) {
                socket.write(c.trickle.mid(sent, c.piece));
                sent += c.piece;
            }
        });
        trickle.start(100);
        QByteArray reply;
        // Reads until the server closes the connection; 20 s is far beyond the 2 s deadline.
        const bool answered = WaitFor([&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 20000);
        reply += socket.readAll();
        EXPECT_TRUE(answered) << c.name << ": still open after " << sent << " bytes";
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + QByteArray::number(c.status) + " ")) << c.name << ": " << reply.left(60).constData();
    }
}

// ---- WSDL and the page ------------------------------------------------------------------

TEST_F(WebService, WsdlAndServicePage)
{
    const Reply wsdl = Curl({Url("/wsdl/IWebservices")});
    EXPECT_EQ(wsdl.status, 200);
    const QString file = m_dir.filePath("service.wsdl");
    Write(file, wsdl.body);
    // --nonet makes xmllint check the WSDL without fetching anything, so it must be well-formed on
    // its own.
    const ProgramResult lint = RunServing("xmllint", {"--noout", "--nonet", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
    // The advertised location is the server's own URL.
    EXPECT_TRUE(wsdl.body.contains(("location=\"" + Url() + "\"").toUtf8()));

    // A Host header that could change the text is not taken.
    const Reply hostile = Curl({"-H", "Host: a\"/><x y=\"", Url("/wsdl")});
    EXPECT_TRUE(hostile.body.contains(("location=\"" + Url() + "\"").toUtf8())) << hostile.body.constData();
    EXPECT_FALSE(hostile.body.contains("<x y"));

    // Any method on /wsdl gets the WSDL, even while a call would be refused.
    module.ClearWaitingCaller();
    // A POST to the path in capitals, with no job waiting, gets the same bytes as the GET.
    const Reply posted = Curl({"--data-binary", "x", Url("/WSDL")});
    EXPECT_EQ(posted.body, wsdl.body);
    // Every other path gets the service page.
    for (const char* path : {"/", "/index.html", "/other/soap"}) {
        const Reply page = Curl({Url(path)});
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_TRUE(page.body.contains("<h1>IWebservices</h1>")) << path;
    }
    EXPECT_TRUE(host.Untouched());
}

// ---- the server's port -------------------------------------------------------------------

TEST_F(WebService, RestartServerTakesItsPortFromTheText)
{
    QString error;
    // 0, empty, non-numeric, above 65535 and negative texts are each refused with "no port", and
    // nothing is left listening.
    for (const char* text : {"0", "", "abc", "70000", "-8080"}) {
        EXPECT_FALSE(server.restartServer(text, &error)) << text;
        EXPECT_TRUE(error.contains("no port")) << error.toStdString();
        EXPECT_FALSE(server.IsListening()) << text;
    }
    // A port that is let go below and then taken again: one no other
    // program is given meanwhile.
    QTcpServer taken;
    const quint16 chosen = FreePort();
    ASSERT_NE(chosen, 0) << tavo::test::kNoFreePort;
    // While another server holds the port, restartServer must fail with "cannot listen".
    ASSERT_TRUE(taken.listen(QHostAddress::Any, chosen));
    EXPECT_FALSE(server.restartServer(QString::number(taken.serverPort()), &error));
    EXPECT_TRUE(error.contains("cannot listen")) << error.toStdString();
    const quint16 port = taken.serverPort();
    taken.close();
    // Once the port is free again, trailing text after the digits is accepted and the port comes
    // from the leading number.
    ASSERT_TRUE(server.restartServer(QString::number(port) + "xyz", &error)) << error.toStdString();
    EXPECT_EQ(server.Port(), port);
    EXPECT_EQ(Curl({Url("/")}).status, 200);
}

// ---- load ------------------------------------------------------------------------------------

// The peak resident memory since the last ResetPeakRss, in kB.
long PeakRssKb()
{
    // Scans the whitespace-separated tokens for the VmHWM key, whose next token is the peak in kB;
    // -1 when the key is not found.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmHWM:" && status >> value)
            return value;
    }
    return -1;
}

void ResetPeakRss()
{
    // On Linux, writing 5 to clear_refs sets the peak resident size back to the current one.
    std::ofstream("/proc/self/clear_refs") << "5";
}

long RssKb()
{
    // Same scan for VmRSS, the current resident size in kB.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == "VmRSS:" && status >> value)
            return value;
    }
    return -1;
}

// ok is set only when a Content-Length in the head equals the body's length, that is, when the
// reply is whole.
struct RawReply {
    bool ok = false;
    int status = 0;
    QByteArray body;
};

// One request over a plain socket; the reply read to the connection's end.
// With a latch, half the body is sent, then all clients meet, then the rest.
RawReply Exchange(quint16 port, const QByteArray& head, const QByteArray& body, std::latch* halfway = nullptr)
{
    RawReply r;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return r;
    }
    // Without a latch, half is the whole size, so the second part is the entire body and the third
    // is empty.
    const qsizetype half = halfway ? body.size() / 2 : body.size();
    const QByteArrayView parts[] = {head, QByteArrayView(body).first(half), QByteArrayView(body).sliced(half)};
    for (const QByteArrayView& part : parts) {
        // The third part is recognised by its start address. arrive_and_wait blocks until every
        // client has sent its first half, so all bodies are in flight at once.
        if (part.data() == body.constData() + half && halfway)
            halfway->arrive_and_wait();
        for (qsizetype sent = 0; sent < part.size();) {
            const ssize_t n = ::send(fd, part.data() + sent, part.size() - sent, MSG_NOSIGNAL);
            // A failed send ends only this part; the function still goes on to read whatever reply
            // came.
            if (n <= 0)
                break;  // the server may answer (503) and stop reading
            sent += n;
        }
    }
    QByteArray reply;
    char buffer[65536];
    // Reads until the server closes the connection, so the reply is taken as everything the server
    // sent.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, n);
    ::close(fd);
    const qsizetype end = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.1 ") || end < 0)
        return r;
    // The three status digits follow "HTTP/1.1 " at offset 9.
    r.status = reply.mid(9, 3).toInt();
    r.body = reply.mid(end + 4);
    const qsizetype cl = reply.indexOf("Content-Length: ");
    // The value sits between "Content-Length: " (16 characters) and the line end. For example,
    // "Content-Length: 42\r\n" at cl yields mid(cl + 16, 2), which is "42".
    r.ok = cl >= 0 && cl < end && reply.mid(cl + 16, reply.indexOf("\r\n", cl) - cl - 16).toLongLong() == r.body.size();
    return r;
}

bool WellFormedXml(const QByteArray& text)
{
    // Reads every token; any syntax error leaves hasError set.
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// Large calls arrive at once, each half sent before any goes on: held
// whole, their bodies alone would take 80 MB.
TEST_F(WebService, LargeCallsAtOncePassThroughWithoutBeingHeld)
{
    constexpr int Clients = 16;
    // uploadCreateFile ignores its bytes, so nothing is written to disk.
    const QByteArray large = Call("uploadCreateFile", Args(1, sprtest::Pattern(10 * 1024 * 1024)));
    const QByteArray head = "POST /soap HTTP/1.1\r\nContent-Length: " + QByteArray::number(large.size()) + "\r\n\r\n";
    // All 16 clients meet here with half their body sent.
    std::latch halfway(Clients);
    std::atomic<int> done{0}, good{0};
    std::vector<std::thread> clients;
    const quint16 port = server.Port();
    ResetPeakRss();
    const long before = RssKb();
    for (int i = 0; i < Clients; ++i)
        clients.emplace_back([&] {
            const RawReply reply = Exchange(port, head, large, &halfway);
            // Only a whole reply with status 200 counts.
            good += reply.ok && reply.status == 200;
            ++done;
        });
    // Keep the door open: the load is about the server, not about one job.
    const bool finished = WaitFor([&] {
        // The waiting caller is set on every poll, so every client finds a job whatever earlier
        // calls did to it.
        module.SetWaitingCaller(QHostAddress::LocalHost);
        return done == Clients;
    }, 120000);
    for (auto& t : clients)
        t.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(good, Clients);
    // Peak growth must stay under 40 MiB (40 × 1024 kB) above the starting size, far below the
    // bodies' total.
    EXPECT_LT(PeakRssKb() - before, 40 * 1024) << "from " << before << " kB to a peak of " << PeakRssKb() << " kB";
}

// More connections than the server takes, of every kind, some cut short:
// every reply is whole and well-formed, and all connections end.
TEST_F(WebService, ManyConnectionsAtOnce)
{
    constexpr int Clients = 150;
    // A short idle timeout, so the cut-short requests are answered within about a second.
    server.SetIdleTimeoutMs(1000);
    const QByteArray small = Call("getHousekeepings");
    const QByteArray medium = Call("uploadCreateFile", Args(1, sprtest::Pattern(300000)));
    std::atomic<int> done{0}, malformed{0}, busy{0};
    std::vector<std::thread> clients;
    const quint16 port = server.Port();
    for (int i = 0; i < Clients; ++i) {
        clients.emplace_back([&, i] {
            QByteArray head, body;
            // i % 4 picks the kind: 0 fetches the WSDL, 1 and 2 post a call, and 3 is cut short.
            // Among the posts, i % 8 == 1 picks the medium body, so client 1 and client 9 post it
            // while clients 2 and 5 post the small one.
            switch (i % 4) {
            case 0:
                head = "GET /wsdl HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
                break;
            case 1:
            case 2:
                body = i % 8 == 1 ? medium : small;
                head = "POST /soap HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
                break;
            default:
                // Cut short: answered when the connection has idled too long.
                head = "POST /soap HTTP/1.1\r\nContent-Length: 20\r\n\r\n<not xml";
                break;
            }
            const RawReply reply = Exchange(port, head, body);
            // Only 200 and 500 replies carry XML, an envelope or a fault. Others such as 503 or
            // 408 need only be whole.
            const bool xml = reply.status == 200 || reply.status == 500;
            if (!reply.ok || (xml && !WellFormedXml(reply.body)))
                ++malformed;
            busy += reply.status == 503;
            ++done;
        });
    }
    const bool finished = WaitFor([&] {
        module.SetWaitingCaller(QHostAddress::LocalHost);
        return done == Clients;
    }, 120000);
    for (auto& t : clients)
        t.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(malformed, 0);
    // Refused only beyond the connections the server takes at once.
    EXPECT_LE(busy, Clients - HttpServer::DefaultMaxConnections);
    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }, 10000));
}

}  // namespace

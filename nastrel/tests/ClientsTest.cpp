// Independent SOAP clients built from the server's own WSDL call every
// operation: gSOAP's client (generated from the WSDL at build time) and the
// npm package soap (which reads the WSDL from the server at run time).

#include "TestSupport.h"
#include "TestTools.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace nastreltest;

namespace {

struct Client {
    const char* name;
    // The program and its first arguments for one call.
    std::function<QStringList(const QString& wsdlUrl, const QString& soapUrl)> command;
    // How the client prints a string, a number and bytes.
    std::function<QByteArray(const QByteArray&)> text, bytes;
};

const Client Clients[] = {
    {"gSOAP",
     [](const QString&, const QString& soapUrl) { return QStringList{GSOAP_CLIENT, soapUrl}; },
     [](const QByteArray& t) { return "\"" + t + "\""; }, [](const QByteArray& b) { return b.toHex(); }},
    {"npm soap",
     [](const QString& wsdlUrl, const QString&) {
         return QStringList{"node", QStringLiteral(NODE_CLIENT_DIR) + "/soap-client.js", wsdlUrl};
     },
     [](const QByteArray& t) { return "\"" + t + "\""; },
     [](const QByteArray& b) { return "\"" + b.toBase64() + "\""; }},
};

class SoapClients : public ServiceTest {
protected:
    QByteArray Call(const Client& client, const QStringList& args)
    {
        const QStringList command = client.command(Url("/wsdl/IWebservices"), Url()) + args;
        const ProgramResult r = RunServing(command.first(), command.mid(1));
        EXPECT_EQ(r.exitCode, 0) << client.name << ": " << r.out.constData() << r.err.constData();
        return r.out.trimmed();
    }
};

TEST_F(SoapClients, CallEveryOperation)
{
    const QByteArray package = sprtest::Pattern(200000, 3) + QByteArray(100, '\0');
    const QString packageFile = m_dir.filePath("package.bin");
    Write(packageFile, package);
    const QByteArray plain = QByteArray(16, '\0') + sprtest::Pattern(4000);
    Write(host.download + "/123456_eeprom_simfile.qlm", sprtest::MakeQlm(plain, Key(), QByteArray(16, 'v')));

    for (const Client& client : Clients) {
        SCOPED_TRACE(client.name);
        Reset();
        EXPECT_EQ(Call(client, {"getHousekeepings"}), client.text(""));
        EXPECT_TRUE(host.Untouched());

        Reset();
        EXPECT_EQ(Call(client, {"uploadServicePackage", "123456", packageFile}), "1");
        ASSERT_EQ(host.stored.size(), 1);
        EXPECT_EQ(ReadAll(host.stored[0]), package);
        QFile::remove(host.stored[0]);

        Reset();
        EXPECT_EQ(Call(client, {"downloadAllFromArchivedCreateFile", "123456"}), client.bytes(plain));
        EXPECT_EQ(host.calls, QStringList{"RestartServiceTimeout(120000)"});

        for (const char* closing : {"uploadCreateFile", "uploadModuleCreateFile"}) {
            Reset();
            EXPECT_EQ(Call(client, {closing, "123456"}), "0");
            EXPECT_EQ(host.lines, QStringList{"...create file downloaded successfully!"});
        }
    }
}

}  // namespace

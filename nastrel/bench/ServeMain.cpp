// nastrel_serve: the service on its own, for the upload benchmark and for
// trying clients by hand. A job waits for the given caller all the time.
//
//   nastrel_serve --folder DIR [--download DIR] [--serial N] [--caller ADDRESS] [--port N] [--once]
//
// Prints "port N" when it listens, then the job's progress lines. With
// --once it ends after the first package it stored.

#include "HttpServer.h"
#include "IJobHost.h"
#include "TWebModule1.h"
#include "TWebservicesImpl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

class ConsoleHost : public nastrel::IJobHost {
public:
    QString upload, download, serial;
    nastrel::TWebModule1* module = nullptr;
    QHostAddress caller;
    bool once = false;
    nastrel::HttpServer* server = nullptr;

    QString UploadFolder() const override { return upload; }
    QString DownloadFolder() const override { return download; }
    QString SerialNumber() const override { return serial; }
    void ProgressLine(const QString& line) override { print(line); }
    void StopServiceTimeout() override {}
    void RestartServiceTimeout(int) override {}
    // No time-out to hold while a call is read.
    void CallBegun() override {}
    void CallEnded(bool) override {}
    void StopConnection() override { module->SetWaitingCaller(caller); }  // the next job waits at once
    void PackageStored(const QString&) override
    {
        if (!once)
            return;
        // Ends once the reply has gone out and its connection is closed.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [this] {
            if (server->ConnectionCount() == 0)
                QCoreApplication::quit();
        });
        poll->start(5);
    }
    void JobFailed(const QString&) override {}
    void CallRefused(const QString& line) override { print(line); }
    void ShowMessage(const QString& caption, const QString& text) override { print(caption + ": " + text); }

private:
    static void print(const QString& line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"folder", "Folder for uploaded packages.", "DIR"},
        {"download", "Folder of the create files.", "DIR"},
        {"serial", "The unit's serial number.", "N", "123456"},
        {"caller", "Address the calls are taken from.", "ADDRESS", "127.0.0.1"},
        {"port", "Port (0: one the system chooses).", "N", "0"},
        {"once", "End after the first stored package."},
    });
    parser.process(app);

    ConsoleHost host;
    host.upload = parser.value("folder");
    host.download = parser.value("download");
    host.serial = parser.value("serial");
    host.caller = QHostAddress(parser.value("caller"));
    host.once = parser.isSet("once");
    nastrel::TWebservicesImpl service(host);
    nastrel::TWebModule1 module(service, host);
    host.module = &module;
    nastrel::HttpServer server(module);
    host.server = &server;
    QString error;
    if (host.caller.isNull() || !server.Start(static_cast<quint16>(parser.value("port").toUInt()), &error)) {
        std::fprintf(stderr, "nastrel_serve: %s\n", qPrintable(error.isEmpty() ? "bad caller address" : error));
        return 1;
    }
    module.SetWaitingCaller(host.caller);
    std::printf("port %u\n", server.Port());
    std::fflush(stdout);
    return app.exec();
}

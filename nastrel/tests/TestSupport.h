#pragma once
// Shared by Nastrel's tests: waiting while the event loop runs, outside
// programs run while the server answers them, and a job host that records
// what the service did to it.

#include "HttpServer.h"
#include "IJobHost.h"
#include "Spr.h"
#include "TWebModule1.h"
#include "TWebservicesImpl.h"
#include "platform/tests/FreePort.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>

namespace nastreltest {

// Runs the event loop until pred holds or the bound passes.
inline bool WaitFor(const std::function<bool()>& pred, int boundMs = 30000)
{
    return QTest::qWaitFor(pred, boundMs);
}

struct ProgramResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end while this thread's event loop keeps serving.
inline ProgramResult RunServing(const QString& program, const QStringList& args, int boundMs = 60000,
                                const QString& workDir = QString(), const QByteArray& input = QByteArray())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    ProgramResult r;
    if (!p.waitForStarted(10000)) {
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!WaitFor([&] { return p.state() == QProcess::NotRunning; }, boundMs)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.out += p.readAllStandardOutput();
    r.err += p.readAllStandardError();
    return r;
}

// The program around the service, as the tests see it.
class FakeJobHost : public nastrel::IJobHost {
public:
    QString upload, download, serial;
    QStringList lines;
    QStringList calls;      // StopServiceTimeout, RestartServiceTimeout(ms), StopConnection, ...
    QStringList stored;     // PackageStored paths
    QStringList failures;   // JobFailed messages
    QStringList messages;   // caption + "|" + text
    QStringList refusals;   // CallRefused lines
    int callsOpen = 0;      // CallBegun without CallEnded
    QStringList callEnds;   // "whole" or "broken", one per CallEnded
    nastrel::TWebModule1* module = nullptr;  // the job's end closes its door

    QString UploadFolder() const override { return upload; }
    QString DownloadFolder() const override { return download; }
    QString SerialNumber() const override { return serial; }
    void ProgressLine(const QString& line) override { lines << line; }
    void StopServiceTimeout() override { calls << "StopServiceTimeout"; }
    void RestartServiceTimeout(int ms) override { calls << QStringLiteral("RestartServiceTimeout(%1)").arg(ms); }
    void CallBegun() override { ++callsOpen; }
    void CallEnded(bool whole) override
    {
        --callsOpen;
        callEnds << (whole ? "whole" : "broken");
    }
    void StopConnection() override
    {
        calls << "StopConnection";
        if (module)
            module->ClearWaitingCaller();
    }
    void PackageStored(const QString& path) override { stored << path; }
    void JobFailed(const QString& message) override { failures << message; }
    void ShowMessage(const QString& caption, const QString& text) override { messages << caption + "|" + text; }
    void CallRefused(const QString& line) override { refusals << line; }
    bool Untouched() const
    {
        return lines.isEmpty() && calls.isEmpty() && stored.isEmpty() && failures.isEmpty() && messages.isEmpty();
    }
};

using tavo::test::FreePort;

// The service-package key of the tests.
inline QByteArray Key()
{
    return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The envelope as the unit expects it, written out independently of the code.
inline QByteArray Envelope(const QByteArray& op, const QByteArray& value)
{
    return "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:" + op
        + "Response xmlns:ns2=\"http://web/\"><return>" + value + "</return></ns2:" + op
        + "Response></S:Body></S:Envelope>";
}

// The service on a port of loopback with a job waiting for 127.0.0.1, the
// upload and download folders in a temporary folder, the test key, and a
// fixed clock (15 May 2023, 14:30:07).
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        host.upload = m_dir.filePath("up");
        host.download = m_dir.filePath("down");
        QDir().mkpath(host.upload);
        QDir().mkpath(host.download);
        host.serial = "123456";
        host.module = &module;
        service.SetClock([] { return QDateTime(QDate(2023, 5, 15), QTime(14, 30, 7)); });
        QString error;
        ASSERT_TRUE(server.Start(0, &error)) << error.toStdString();
        module.SetWaitingCaller(QHostAddress::LocalHost);
        Spr::SprKeys keys;
        keys.qlmKey = Key();
        Spr::setKeys(keys);
    }
    void TearDown() override { Spr::clearKeys(); }

    // A fresh record and a job waiting again.
    void Reset()
    {
        FakeJobHost fresh;
        fresh.upload = host.upload;
        fresh.download = host.download;
        fresh.serial = host.serial;
        fresh.module = &module;
        host = fresh;
        module.SetWaitingCaller(QHostAddress::LocalHost);
    }

    QString Url(const QString& path = "/soap/IWebservices") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.Port()).arg(path);
    }

    QStringList Uploaded() const { return QDir(host.upload).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    FakeJobHost host;
    nastrel::TWebservicesImpl service{host};
    nastrel::TWebModule1 module{service, host};
    nastrel::HttpServer server{module};
};

}  // namespace nastreltest

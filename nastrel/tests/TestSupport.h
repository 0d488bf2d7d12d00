#pragma once
// Shared by Nastrel's tests: waiting while the event loop runs, outside
// programs run while the server answers them, and a job host that records
// what the service did to it.

#include "IJobHost.h"
#include "TWebModule1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <functional>
#include <optional>

namespace nastreltest {

// Runs the event loop until pred holds or the bound passes.
inline bool WaitFor(const std::function<bool()>& pred, int boundMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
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
    nastrel::TWebModule1* module = nullptr;  // the job's end closes its door

    QString UploadFolder() const override { return upload; }
    QString DownloadFolder() const override { return download; }
    QString SerialNumber() const override { return serial; }
    void ProgressLine(const QString& line) override { lines << line; }
    void StopServiceTimeout() override { calls << "StopServiceTimeout"; }
    void RestartServiceTimeout(int ms) override { calls << QStringLiteral("RestartServiceTimeout(%1)").arg(ms); }
    void StopConnection() override
    {
        calls << "StopConnection";
        if (module)
            module->ClearWaitingCaller();
    }
    void PackageStored(const QString& path) override { stored << path; }
    void JobFailed(const QString& message) override { failures << message; }
    void ShowMessage(const QString& caption, const QString& text) override { messages << caption + "|" + text; }
    bool Untouched() const
    {
        return lines.isEmpty() && calls.isEmpty() && stored.isEmpty() && failures.isEmpty() && messages.isEmpty();
    }
};

}  // namespace nastreltest

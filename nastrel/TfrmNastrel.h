#pragma once
// Nastrel's window: two tabs, "Upload Service Package" and "Download Create
// File", each with the controller's address, the PC's address, the
// server's port and the file folder (mirrored between the tabs), a memo of
// the job's progress lines and its start button; the download tab also
// holds the unit's serial number. The window owns the job dialogue with
// the unit, the HTTP server with the SOAP service the unit calls back, and
// the settings file.
//
// Started with exactly four words (controller address, PC address, port,
// folder) it runs one upload unattended: hidden, started one second after
// start, ended by the job's end with exit code 0 only when a package was
// stored; messages go to the standard error, progress lines to the
// standard output.

#include "CJobDialogue.h"
#include "HttpServer.h"
#include "IJobHost.h"
#include "MemoView.h"
#include "ProgressLog.h"
#include "TWebModule1.h"
#include "TWebservicesImpl.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace nastrel {

class TfrmNastrel : public QWidget, public IJobHost, public IJobDialogueOwner {
    Q_OBJECT
public:
    // The longest an unattended run may wait for its package. The time in
    // which the unit's call is being read does not count: a large package
    // over a slow line may take longer, and the server's bounds on a body
    // end one that stalls.
    static constexpr int UnattendedDeadlineMs = 10 * 60 * 1000;

    // The longest the unattended run takes to end after SIGTERM, SIGHUP or
    // SIGINT, whatever its output does: what the output takes by then is
    // printed, the rest given up.
    static constexpr int SignalGraceMs = 3000;

    // Reads the settings file at iniPath.
    explicit TfrmNastrel(const QString& iniPath, QWidget* parent = nullptr);
    ~TfrmNastrel() override;

    // The settings file for a program file: beside it, its name with the
    // extension replaced by ".ini" (".ini" appended when it has none), or,
    // when that folder cannot be written, in the private temporary folder.
    static QString IniFileFor(const QString& programFile);

    // The command line's words after the program: four start the unattended
    // run (true); any other number opens the window (the caller shows it).
    bool FormCreate(const QStringList& words);
    bool SilentMode() const { return m_silentMode; }

    CJobDialogue& Dialogue() { return m_dialogue; }
    HttpServer& Server() { return *httpBridge; }
    TWebModule1& WebModule() { return m_module; }
    TWebservicesImpl& Service() { return m_service; }

    // The job's fields, as the settings hold them.
    QString addrCorvane, addrPC, portPC, directory, serialNumber;

    // ---- IJobHost ----
    QString UploadFolder() const override;
    QString DownloadFolder() const override;
    QString SerialNumber() const override { return serialNumber; }
    void ProgressLine(const QString& line) override;
    void StopServiceTimeout() override;
    void RestartServiceTimeout(int ms) override;
    void CallBegun() override;
    void CallEnded(bool whole) override;
    void StopConnection() override { stopConnection(); }
    void PackageStored(const QString& path) override;
    void JobFailed(const QString& message) override;
    void CallRefused(const QString& line) override;
    void ShowMessage(const QString& caption, const QString& text) override;

    // ---- IJobDialogueOwner ----
    void SerialNumberReceived(const QString& serial) override;
    void JobCommandSent() override;
    void DialogueFailed(const QString& line) override;

    void btnUploadClick();
    void btnDownloadClick();
    void stopConnection();
    // A signal asks the unattended run to end: the job stops and the run
    // ends as its other ends do, with what the logs held back printed.
    void EndRunBySignal();

signals:
    // The program is to end with this exit code.
    void Terminate(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void readSettings();
    bool writeSettings(QString* error);
    void startJob(ProgressLog& log, const QByteArray& jobCommand, const QString& controller,
                  const QString& pc, const QString& port);
    void endRun(int exitCode, const QString& message);
    void AppEventsIdle();
    void spdDirectoryClick(QLineEdit* edit);
    void tmrAutoStartTimer();
    void tmrTerminatorTimer();
    void tmrServiceTimeoutTimer();
    void tmrDeadlineTimer();
    // Ends the program once what the logs held back is printed.
    void terminate(int exitCode);

public:
    // Components, named as the window's form names them.
    QTabWidget* PageControl1;
    QWidget* tabServicePackage;
    QWidget* tabCreateFile;
    QLineEdit *edUpAddrCorvane, *edUpAddrPC, *edUpPort, *edUpDirectory;
    QLineEdit *edDownAddrCorvane, *edDownAddrPC, *edDownPort, *edDownDirectory, *edDownSerialNumber;
    QToolButton *spdUpDirectory, *spdDownDirectory;
    QPlainTextEdit *memUpMessages, *memDownMessages;
    QPushButton *btnUpload, *btnDownload;
    QTimer *tmrAutoStart, *tmrTerminator, *tmrServiceTimeout, *tmrDeadline;

private:
    QString m_iniPath;
    TWebservicesImpl m_service;
    TWebModule1 m_module;
    HttpServer* httpBridge;
    CJobDialogue m_dialogue;
    // Each memo's lines, bounded; the unattended run also prints them.
    std::unique_ptr<MemoView> m_upView, m_downView;
    std::unique_ptr<ProgressLog> m_upLog, m_downLog;
    ProgressLog* messageLog = nullptr;  // where the job's progress lines go
    QTimer* m_logRefresh;               // brings the memos' counts up to date during a flood
    QByteArray jobCommand;
    int m_callsOpen = 0;         // the unit's calls whose bodies are being read
    int m_heldTimeoutMs = -1;    // what was left of the job's time-out when they began; -1: none ran
    int m_heldDeadlineMs = -1;   // what was left of the run's deadline then; -1: none ran
    bool m_silentMode = false;
    int m_exitCode = 1;
};

}  // namespace nastrel

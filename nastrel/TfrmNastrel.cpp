/*
 * Shows a two-tab window that runs one job at a time, either uploading a service package or
 * downloading a create file, using the unit and PC addresses and the port the tab shows. A job
 * first checks both addresses, restarts the HTTP server on the port and then starts the dialogue
 * with the unit. Once the job command is sent, the web module accepts the unit's call, and this
 * window, acting as job host for the service and the module, receives their reports and runs the
 * time-out. Given four words at start, it runs unattended: the upload starts by itself, lines go
 * to stdout and stderr, a deadline bounds the run, and Terminate carries the exit code. While a
 * call is being read, the time-out and the deadline are held and later resumed with what was left.
 */
#include "TfrmNastrel.h"

#include "devlink/JobFrames.h"
#include "devlink/UnitFrames.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace nastrel {

namespace {

// The ini section holding every setting read and written here.
const QString Section = QStringLiteral("Nastrel");
// The time-out started when the unit's serial number arrives, scaled by tavo::ScaledMs.
constexpr int ServiceTimeoutMs = 25000;
constexpr int TimerMs = 1000;  // tmrAutoStart, tmrTerminator
// Lines arriving within 250 ms are shown by a single refresh.
constexpr int LogRefreshMs = 250;

// Where received packages go until the user chooses: the program's folder,
// unless the program runs from the private temporary folder (the launcher's
// copy), whose contents go with the next clean-up; then the documents folder.
QString DefaultPackageFolder()
{
    // Returned with a trailing slash whenever the program runs outside the private temporary
    // folder.
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString temp = tavo::PrivateTempDir();
    const QString canonical = QDir(program).canonicalPath() + QLatin1Char('/');
    // The trailing slash on both canonical paths keeps a sibling such as "/tmp/ab" from counting
    // as inside "/tmp/a".
    if (temp.isEmpty() || !canonical.startsWith(QDir(temp).canonicalPath() + QLatin1Char('/')))
        return program;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents location, the home folder is used.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + QLatin1Char('/');
}

// Where the folder dialog starts: the folder the edit shows, or, while that
// is missing, the nearest folder above it. Given a missing folder, Qt's
// dialog would start in the working folder.
QString StartFolder(const QString& shown)
{
    // An empty text starts from the working folder; cleanPath removes ".." and doubled slashes
    // before the walk upwards.
    QString folder = QDir::cleanPath(QFileInfo(shown.isEmpty() ? QStringLiteral(".") : shown).absoluteFilePath());
    // Example: "/data/jobs/new" with only "/data" existing gives "/data/jobs", then "/data". At
    // the root, path() returns the same text, so the loop stops even when nothing exists.
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    return folder;
}

QLineEdit* Edit(QWidget* parent, const QString& name, bool readOnly = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

QTimer* Timer(QObject* parent, const QString& name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    // Every timer of the window is single-shot; each start arms it once.
    timer->setSingleShot(true);
    return timer;
}

void PrintLine(FILE* stream, const QString& line)
{
    // Flushed at once, so lines reach the console in order even when the process ends soon after.
    std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stream);
}

// Stops a running timer; what was left of it, or -1 when it did not run.
int Hold(QTimer* timer)
{
    // Clamped at 0 so that a held value from a running timer is never taken for -1, which means
    // "not running".
    const int left = timer->isActive() ? std::max(0, timer->remainingTime()) : -1;
    timer->stop();
    return left;
}

}  // namespace

// The service and the web module get this window as their job host, and the server routes every
// request through the module. readSettings runs after buildWindow because it fills the edits and
// sets the server's body limit; AppEventsIdle then sets the widgets' first enabled state.
TfrmNastrel::TfrmNastrel(const QString& iniPath, QWidget* parent)
    : QWidget(parent),
      m_iniPath(iniPath),
      m_service(*this),
      m_module(m_service, *this),
      httpBridge(new HttpServer(m_module, this)),
      m_dialogue(*this)
{
    setObjectName(QStringLiteral("frmNastrel"));
    setWindowTitle(QStringLiteral("TavoService Tools"));
    buildWindow();
    // Progress lines reach stdout only in an unattended run; the memos get them either way.
    const auto printer = [this](const QString& line) {
        if (m_silentMode)
            PrintLine(stdout, line);
    };
    m_upView = std::make_unique<MemoView>(memUpMessages);
    m_downView = std::make_unique<MemoView>(memDownMessages);
    m_upLog = std::make_unique<ProgressLog>(*m_upView, printer);
    m_downLog = std::make_unique<ProgressLog>(*m_downView, printer);
    // Lines go to the upload log until a job selects its own tab's log.
    messageLog = m_upLog.get();
    m_logRefresh = Timer(this, QStringLiteral("tmrLogRefresh"));
    // One refresh covers both logs, whichever one received lines.
    connect(m_logRefresh, &QTimer::timeout, this, [this] {
        m_upLog->Refresh();
        m_downLog->Refresh();
    });
    readSettings();
    connect(&m_dialogue, &CJobDialogue::BusyChanged, this, &TfrmNastrel::AppEventsIdle);
    // When the dialogue stops being busy, the current job's log is ended.
    connect(&m_dialogue, &CJobDialogue::BusyChanged, this, [this](bool busy) {
        if (!busy)
            messageLog->JobEnded();
    });
    AppEventsIdle();
}

TfrmNastrel::~TfrmNastrel()
{
    // The connections of the server go before the service they call.
    httpBridge->Stop();
}

QString TfrmNastrel::IniFileFor(const QString& programFile)
{
    const QFileInfo program(programFile);
    // Example: "svc.tool.exe" gives "svc.tool.ini", since completeBaseName drops only the last
    // suffix.
    const QString name = program.completeBaseName() + QStringLiteral(".ini");
    const QString folder = program.absolutePath();
    // If the program's folder cannot be written, the ini goes into the private temporary folder
    // under the same name.
    if (QFileInfo(folder).isWritable())
        return QDir(folder).filePath(name);
    return tavo::PrivateTempDir() + name;
}

// ---- the window's parts ------------------------------------------------------

void TfrmNastrel::buildWindow()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(PageControl1);

    // One tab: labels in a column, edits stretched beside them, the memo
    // below stretched both ways, the button at the bottom left.
    auto makeTab = [this](const QString& name, const QString& caption, QLineEdit*& corvane, QLineEdit*& pc,
                          QLineEdit*& port, QLineEdit*& folder, QToolButton*& folderButton,
                          QPlainTextEdit*& memo, QPushButton*& button, const QString& prefix,
                          const QString& buttonCaption, QLineEdit** serial) {
        auto* tab = new QWidget;
        tab->setObjectName(name);
        auto* grid = new QGridLayout(tab);
        int row = 0;
        auto addRow = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
            auto* l = new QLabel(label, tab);
            l->setObjectName(QStringLiteral("lbl") + prefix + field->objectName().mid(4));
            grid->addWidget(l, row, 0);
            // A field with no button beside it spans both remaining columns, so every edit ends at
            // the same right edge.
            grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
            if (extra)
                grid->addWidget(extra, row, 2);
            ++row;
        };
        corvane = Edit(tab, QStringLiteral("ed") + prefix + QStringLiteral("AddrCorvane"));
        pc = Edit(tab, QStringLiteral("ed") + prefix + QStringLiteral("AddrPC"));
        port = Edit(tab, QStringLiteral("ed") + prefix + QStringLiteral("Port"));
        // The folder edit is read-only; it changes only through the folder button or the settings.
        folder = Edit(tab, QStringLiteral("ed") + prefix + QStringLiteral("Directory"), true);
        folderButton = new QToolButton(tab);
        folderButton->setObjectName(QStringLiteral("spd") + prefix + QStringLiteral("Directory"));
        folderButton->setText(QStringLiteral("..."));
        addRow(QStringLiteral("IP address Corvane"), corvane);
        addRow(QStringLiteral("IP address PC"), pc);
        addRow(QStringLiteral("Port PC"), port);
        addRow(QStringLiteral("File location"), folder, folderButton);
        if (serial) {
            *serial = Edit(tab, QStringLiteral("edDownSerialNumber"));
            addRow(QStringLiteral("Serial number"), *serial);
        }
        memo = new QPlainTextEdit(tab);
        memo->setObjectName(QStringLiteral("mem") + prefix + QStringLiteral("Messages"));
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The memo spans all three columns, and its row alone stretches vertically.
        grid->addWidget(memo, row++, 0, 1, 3);
        grid->setRowStretch(row - 1, 1);
        button = new QPushButton(buttonCaption, tab);
        button->setObjectName(QStringLiteral("btn") + buttonCaption);
        grid->addWidget(button, row, 0, Qt::AlignLeft);
        grid->setColumnStretch(1, 1);
        PageControl1->addTab(tab, caption);
        return tab;
    };
    tabServicePackage = makeTab(QStringLiteral("tabServicePackage"), QStringLiteral("Upload Service Package"),
                                edUpAddrCorvane, edUpAddrPC, edUpPort, edUpDirectory, spdUpDirectory,
                                memUpMessages, btnUpload, QStringLiteral("Up"), QStringLiteral("Upload"), nullptr);
    // Only the download tab gets a serial-number row; the upload tab passes nullptr for it.
    tabCreateFile = makeTab(QStringLiteral("tabCreateFile"), QStringLiteral("Download Create File"),
                            edDownAddrCorvane, edDownAddrPC, edDownPort, edDownDirectory, spdDownDirectory,
                            memDownMessages, btnDownload, QStringLiteral("Down"), QStringLiteral("Download"),
                            &edDownSerialNumber);
    PageControl1->setCurrentWidget(tabServicePackage);

    // The setting edits are twins: a change on one tab reaches the other
    // (setting an unchanged text fires nothing, so it stops there).
    auto twin = [this](QLineEdit* edit, QLineEdit* other, QString* field) {
        // Each change also updates the shared field, so the stored settings follow whichever tab
        // was edited.
        connect(edit, &QLineEdit::textChanged, this, [other, field](const QString& text) {
            *field = text;
            if (other->text() != text)
                other->setText(text);
        });
    };
    twin(edUpAddrCorvane, edDownAddrCorvane, &addrCorvane);
    twin(edDownAddrCorvane, edUpAddrCorvane, &addrCorvane);
    twin(edUpAddrPC, edDownAddrPC, &addrPC);
    twin(edDownAddrPC, edUpAddrPC, &addrPC);
    twin(edUpPort, edDownPort, &portPC);
    twin(edDownPort, edUpPort, &portPC);
    twin(edUpDirectory, edDownDirectory, &directory);
    twin(edDownDirectory, edUpDirectory, &directory);
    // The serial number has no twin, because only the download tab shows it.
    connect(edDownSerialNumber, &QLineEdit::textChanged, this, [this](const QString& text) { serialNumber = text; });

    // tabServicePackageShow, tabCreateFileShow: a tab shows the stored settings.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // Only the upload edits and the serial are set here; the twin connections carry each
        // change on to the download edits.
        for (auto [edit, field] : {std::pair{edUpAddrCorvane, &addrCorvane}, {edUpAddrPC, &addrPC},
                                   {edUpPort, &portPC}, {edUpDirectory, &directory},
                                   {edDownSerialNumber, &serialNumber}})
            if (edit->text() != *field)
                edit->setText(*field);
    });

    connect(btnUpload, &QPushButton::clicked, this, &TfrmNastrel::btnUploadClick);
    connect(btnDownload, &QPushButton::clicked, this, &TfrmNastrel::btnDownloadClick);
    // Both folder buttons open the same chooser, starting from their own tab's edit.
    connect(spdUpDirectory, &QToolButton::clicked, this, [this] { spdDirectoryClick(edUpDirectory); });
    connect(spdDownDirectory, &QToolButton::clicked, this, [this] { spdDirectoryClick(edDownDirectory); });

    tmrAutoStart = Timer(this, QStringLiteral("tmrAutoStart"));
    tmrTerminator = Timer(this, QStringLiteral("tmrTerminator"));
    tmrServiceTimeout = Timer(this, QStringLiteral("tmrServiceTimeout"));
    tmrDeadline = Timer(this, QStringLiteral("tmrDeadline"));
    connect(tmrAutoStart, &QTimer::timeout, this, &TfrmNastrel::tmrAutoStartTimer);
    connect(tmrTerminator, &QTimer::timeout, this, &TfrmNastrel::tmrTerminatorTimer);
    connect(tmrServiceTimeout, &QTimer::timeout, this, &TfrmNastrel::tmrServiceTimeoutTimer);
    connect(tmrDeadline, &QTimer::timeout, this, &TfrmNastrel::tmrDeadlineTimer);

    resize(805, 462);
    setMinimumSize(450, 350);
    // The window is centred on the primary screen's available area when a screen exists.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// ---- settings ------------------------------------------------------------------

void TfrmNastrel::readSettings()
{
    const tavo::IniFile ini(m_iniPath);
    // Missing keys fall back to the given defaults; the upload edits are set here and the twins
    // copy them.
    edUpAddrCorvane->setText(ini.ReadString(Section, QStringLiteral("Corvane"), QStringLiteral("192.168.1.1")));
    edUpAddrPC->setText(ini.ReadString(Section, QStringLiteral("PC"), QStringLiteral("192.168.1.2")));
    edUpPort->setText(ini.ReadString(Section, QStringLiteral("Port"), QStringLiteral("8080")));
    edUpDirectory->setText(
        ini.ReadString(Section, QStringLiteral("Directory"), DefaultPackageFolder()));
    edDownSerialNumber->setText(ini.ReadString(Section, QStringLiteral("Serial"), QString()));
    // The fields are read back from the edits, because setText with an unchanged text fires no
    // textChanged to fill them.
    addrCorvane = edUpAddrCorvane->text();
    addrPC = edUpAddrPC->text();
    portPC = edUpPort->text();
    directory = edUpDirectory->text();
    serialNumber = edDownSerialNumber->text();
    // The largest request the server reads, in MiB: room for the biggest
    // service package (its base64 text is a third longer).
    const int maxMiB = ini.ReadInteger(Section, QStringLiteral("MaxRequestMB"),
                                       static_cast<int>(HttpServer::DefaultMaxBodyBytes >> 20));
    // At least 1 MiB: a setting of 0 or less gives 1048576 bytes. The shift is done in qint64, so
    // 4096 gives 4294967296 bytes without overflowing int.
    httpBridge->SetMaxBodyBytes(qint64(std::max(1, maxMiB)) << 20);
}

bool TfrmNastrel::writeSettings(QString* error)
{
    tavo::IniFile ini(m_iniPath);
    // Values are held until Flush, whose failure leaves its reason in LastError.
    ini.SetDeferred(true);
    // Only the upload edits are written, since the twins keep the download edits equal to them.
    ini.WriteString(Section, QStringLiteral("Corvane"), edUpAddrCorvane->text());
    ini.WriteString(Section, QStringLiteral("PC"), edUpAddrPC->text());
    ini.WriteString(Section, QStringLiteral("Port"), edUpPort->text());
    ini.WriteString(Section, QStringLiteral("Directory"), edUpDirectory->text());
    ini.WriteString(Section, QStringLiteral("Serial"), edDownSerialNumber->text());
    if (ini.Flush())
        return true;
    *error = ini.LastError();
    return false;
}

void TfrmNastrel::closeEvent(QCloseEvent* event)
{
    // The job and the server end before the settings are written, so no call reaches the service
    // while the window closes.
    stopConnection();
    httpBridge->Stop();
    QString error;
    // An unattended run writes nothing, so its command-line values never replace the stored
    // settings.
    if (!m_silentMode && !writeSettings(&error))
        tavo::Dialogs().Error(this, QStringLiteral("Error"),
                              QStringLiteral("The settings could not be saved to %1: %2").arg(m_iniPath, error));
    event->accept();
}

// ---- start -----------------------------------------------------------------------

bool TfrmNastrel::FormCreate(const QStringList& words)
{
    // Exactly four words are expected (unit address, PC address, port, package folder); any other
    // count returns false and leaves the window interactive.
    if (words.size() != 4)
        return false;
    m_silentMode = true;
    edUpAddrCorvane->setText(words[0]);
    edUpAddrPC->setText(words[1]);
    edUpPort->setText(words[2]);
    edUpDirectory->setText(words[3]);
    // The upload starts about a second later, once tmrAutoStart fires; the deadline bounds the
    // whole run.
    tmrAutoStart->start(tavo::ScaledMs(TimerMs));
    tmrDeadline->start(tavo::ScaledMs(UnattendedDeadlineMs));
    return true;
}

void TfrmNastrel::tmrAutoStartTimer()
{
    tmrAutoStart->stop();
    btnUploadClick();
}

// ---- jobs ----------------------------------------------------------------------------

void TfrmNastrel::btnUploadClick()
{
    startJob(*m_upLog, tavo::UploadJobCommand, edUpAddrCorvane->text(), edUpAddrPC->text(), edUpPort->text());
}

void TfrmNastrel::btnDownloadClick()
{
    startJob(*m_downLog, tavo::DownloadJobCommand, edDownAddrCorvane->text(), edDownAddrPC->text(),
             edDownPort->text());
}

void TfrmNastrel::startJob(ProgressLog& log, const QByteArray& command, const QString& controller,
                           const QString& pc, const QString& port)
{
    // A click while a job runs does nothing.
    if (m_dialogue.busy())
        return;
    // The log is chosen before the checks, so their error lines appear in the tab that started the
    // job.
    messageLog = &log;
    messageLog->BeginJob();
    jobCommand = command;
    // Both addresses and the port are checked before anything starts.
    QString line;
    QString error;
    // The first failing check sets the line; the server is restarted on the port only when both
    // addresses were read.
    if (!tavo::ReadIpv4(controller, tavo::Ipv4Rule::WholeText))
        line = QStringLiteral("......ip address error!");
    else if (!tavo::ReadIpv4(pc, tavo::Ipv4Rule::WholeText))
        line = QStringLiteral("......ip address error (PC)!");
    else if (!httpBridge->restartServer(port, &error))
        line = QStringLiteral("...") + error;
    if (!line.isEmpty()) {
        // Unattended, the run then ends with exit code 1 about a second later.
        if (m_silentMode)
            endRun(1, line);
        ProgressLine(line);
        return;
    }
    // The server already listens on the port by the time the dialogue with the unit starts.
    m_dialogue.startConnection(controller, pc, port, jobCommand);
}

void TfrmNastrel::stopConnection()
{
    m_dialogue.stopConnection();
    // Clearing the waiting caller makes the module refuse any further call of this job.
    m_module.ClearWaitingCaller();
    tmrServiceTimeout->stop();
    // Dropping the held time-out keeps a call still being read from restarting it in CallEnded.
    m_heldTimeoutMs = -1;
}

void TfrmNastrel::AppEventsIdle()
{
    // Connected to BusyChanged: while a job runs, both buttons, every setting edit and both folder
    // buttons are disabled.
    const bool idle = !m_dialogue.busy();
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnUpload, btnDownload, edUpAddrCorvane, edDownAddrCorvane, edUpAddrPC, edDownAddrPC, edUpPort,
             edDownPort, edUpDirectory, edDownDirectory, edDownSerialNumber, spdUpDirectory, spdDownDirectory})
        w->setEnabled(idle);
}

void TfrmNastrel::spdDirectoryClick(QLineEdit* edit)
{
    const QString folder = tavo::Dialogs().FolderName(this, QStringLiteral("File location"), StartFolder(edit->text()));
    if (folder.isEmpty())
        return;
    // A trailing slash is added, and both edits get the same text whichever button was used.
    const QString text = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    edUpDirectory->setText(text);
    edDownDirectory->setText(text);
}

// ---- what the dialogue and the service report ------------------------------------------

void TfrmNastrel::ProgressLine(const QString& line)
{
    messageLog->Add(line);
    // The single-shot refresh starts only when idle, so lines arriving within 250 ms share one
    // refresh.
    if (messageLog->NeedsRefresh() && !m_logRefresh->isActive())
        m_logRefresh->start(LogRefreshMs);
}

void TfrmNastrel::SerialNumberReceived(const QString& serial)
{
    edDownSerialNumber->setText(serial);
    ProgressLine(QStringLiteral("...serial number received: ") + serial);
    // From here the job waits up to the scaled 25 s for the unit's call.
    tmrServiceTimeout->start(tavo::ScaledMs(ServiceTimeoutMs));
}

void TfrmNastrel::JobCommandSent()
{
    // The module now accepts a call, and only from the address the dialogue reached.
    m_module.SetWaitingCaller(m_dialogue.Unit());
}

void TfrmNastrel::DialogueFailed(const QString& line)
{
    stopConnection();
    if (m_silentMode)
        endRun(1, line);
    ProgressLine(line);
}

QString TfrmNastrel::UploadFolder() const
{
    // Both folders give the same text, since the folder edits are twins.
    return edUpDirectory->text();
}

QString TfrmNastrel::DownloadFolder() const
{
    return edDownDirectory->text();
}

void TfrmNastrel::StopServiceTimeout()
{
    tmrServiceTimeout->stop();
    // The held value is dropped so that CallEnded does not restart a time-out the operation has
    // stopped.
    m_heldTimeoutMs = -1;
}

void TfrmNastrel::RestartServiceTimeout(int ms)
{
    tmrServiceTimeout->start(tavo::ScaledMs(ms));
    // Dropped as well, so the operation's new time-out stands when the call ends.
    m_heldTimeoutMs = -1;
}

// The unit's call has arrived: from now on only the server's bounds on its
// body can end it. A package over a slow line takes longer than the job's
// time-out and than the unattended run's deadline.
void TfrmNastrel::CallBegun()
{
    // Calls can overlap: only the first open call holds the timers, later ones just count. Hold
    // gives -1 for a timer that was not running, so nothing is resumed for it.
    if (m_callsOpen++ > 0)
        return;
    m_heldTimeoutMs = Hold(tmrServiceTimeout);
    m_heldDeadlineMs = Hold(tmrDeadline);
}

void TfrmNastrel::CallEnded(bool whole)
{
    // An end without a matching begin is ignored; only the last open call gives the timers back.
    if (m_callsOpen == 0 || --m_callsOpen > 0)
        return;
    // The run's deadline goes on with what was left of it, however the call
    // ended: it bounds the waiting for the unit, not the reading of its call.
    if (const int deadline = std::exchange(m_heldDeadlineMs, -1); deadline >= 0)
        tmrDeadline->start(deadline);
    const int held = std::exchange(m_heldTimeoutMs, -1);
    // Nothing resumes if the operation already stopped or restarted the time-out, or if the job is
    // over.
    if (held < 0 || !m_dialogue.busy())
        return;
    // Read whole, the call's operation ends or extends the job, or the
    // time-out goes on with what was left of it. A body that broke off ends
    // the job as the time-out would have: the timer fires on the next pass
    // of the event loop, once the server is done with the connection.
    tmrServiceTimeout->start(whole ? held : 0);
}

void TfrmNastrel::PackageStored(const QString&)
{
    // A stored package ends the unattended run with exit code 0.
    if (m_silentMode)
        endRun(0, QString());
}

void TfrmNastrel::JobFailed(const QString& message)
{
    if (m_silentMode)
        endRun(1, message);
}

void TfrmNastrel::CallRefused(const QString& line)
{
    ProgressLine(line);
    // Unattended, each refused call is also written to stderr.
    if (m_silentMode)
        PrintLine(stderr, line);
}

void TfrmNastrel::ShowMessage(const QString& caption, const QString& text)
{
    // Unattended, no dialog opens; the message goes to stderr instead.
    if (m_silentMode)
        PrintLine(stderr, caption + QStringLiteral(": ") + text);
    else
        tavo::Dialogs().Notice(this, caption, text, tavo::MsgIcon::Error);
}

// The unattended run ends about a second later with this exit code; its
// deadline, passing meanwhile, would end it with another.
void TfrmNastrel::endRun(int exitCode, const QString& message)
{
    if (!message.isEmpty())
        PrintLine(stderr, message);
    m_exitCode = exitCode;
    tmrDeadline->stop();
    // Also dropping a held deadline keeps a call that ends meanwhile from restarting it in
    // CallEnded.
    m_heldDeadlineMs = -1;
    tmrTerminator->start(tavo::ScaledMs(TimerMs));
}

void TfrmNastrel::tmrTerminatorTimer()
{
    tmrTerminator->stop();
    // The server stops before Terminate is emitted.
    httpBridge->Stop();
    terminate(m_exitCode);
}

void TfrmNastrel::terminate(int exitCode)
{
    // Both logs are ended, whichever tab's job ran.
    m_upLog->JobEnded();
    m_downLog->JobEnded();
    emit Terminate(exitCode);
}

void TfrmNastrel::EndRunBySignal()
{
    // Nothing comes after the logs' last lines: neither the unit's bytes nor
    // a timer falling due in the event loop's last pass.
    tmrAutoStart->stop();
    tmrTerminator->stop();
    tmrDeadline->stop();
    stopConnection();
    httpBridge->Stop();
    // Ending by signal always gives exit code 1.
    terminate(1);
}

void TfrmNastrel::tmrServiceTimeoutTimer()
{
    tmrServiceTimeout->stop();
    // The server stops first, so no late call reaches the service after the time-out.
    httpBridge->Stop();
    ProgressLine(QStringLiteral("...please read message(s) on Corvane for further advice!"));
    stopConnection();
    // Unattended, the run ends at once with exit code 1, not a second later through endRun.
    if (m_silentMode) {
        PrintLine(stderr, QStringLiteral("......please read message(s) on Corvane for further advice!"));
        terminate(1);
    }
}

void TfrmNastrel::tmrDeadlineTimer()
{
    // Reached only in unattended runs: tmrDeadline is started by FormCreate, and CallEnded resumes
    // it only from a value held while it was running.
    const QString line = QStringLiteral("...no service package arrived in time; the run ends!");
    stopConnection();
    httpBridge->Stop();
    ProgressLine(line);
    PrintLine(stderr, line);
    // The line has gone to both the log and stderr; the run ends with exit code 1.
    terminate(1);
}

}  // namespace nastrel

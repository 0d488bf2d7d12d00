// The window as the program builds it, with its job dialogue, server and
// service, against the simulated unit (tools/unitsim) on its own loopback
// address and the job port 8101: uploads and downloads end to end, the
// unit falling silent, answering "EA", flooding, splitting and merging its
// replies, never calling; the checks before a job; the settings file; the
// inputs while a job runs. Waits are shortened through the clock's scale, but for
// one run at the real pacing.

#include "TestSupport.h"
#include "TestTools.h"
#include "TfrmNastrel.h"
#include "UnitAddress.h"
#include "devlink/JobFrames.h"
#include "devlink/UnitFrames.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/tests/DialogDriver.h"
#include "platform/tests/NoRegularFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace nastrel;
using namespace nastreltest;

namespace {

QStringList Lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
}

class Job : public ::testing::Test {
protected:
    void SetUp() override
    {
        tavo::SetTimeScale(0.05);
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath("files") + "/";
        QDir().mkpath(m_folder);
        window = std::make_unique<TfrmNastrel>(m_dir.filePath("Nastrel.ini"));
        unitAddress = ListenOnFreeLoopback(unit);
        ASSERT_FALSE(unitAddress.isNull()) << unit.ErrorString().toStdString();
        port = FreePort();
        ASSERT_NE(port, 0) << tavo::test::kNoFreePort;
        window->edUpAddrCorvane->setText(unitAddress.toString());
        window->edUpAddrPC->setText("127.0.0.1");
        window->edUpPort->setText(QString::number(port));
        window->edUpDirectory->setText(m_folder);
        Spr::SprKeys keys;
        keys.qlmKey = Key();
        Spr::setKeys(keys);
    }
    void TearDown() override
    {
        Spr::clearKeys();
        tavo::SetTimeScale(1.0);
    }

    bool WaitIdle(int boundMs = 30000)
    {
        return WaitFor([&] { return !window->Dialogue().busy(); }, boundMs);
    }
    QStringList UpLines() const { return Lines(window->memUpMessages); }
    QStringList DownLines() const { return Lines(window->memDownMessages); }

    QTemporaryDir m_dir;
    QString m_folder;
    tavo::JobUnitSimulator unit;
    QHostAddress unitAddress;
    quint16 port = 0;
    std::unique_ptr<TfrmNastrel> window;
};

// ---- whole jobs ------------------------------------------------------------------

TEST_F(Job, UploadEndToEnd)
{
    tavo::JobUnitConfig config;
    config.Package = sprtest::Pattern(500000, 9);
    unit.SetConfig(config);
    window->btnUpload->click();
    EXPECT_FALSE(window->btnUpload->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !unit.Calls().isEmpty(); }));
    ASSERT_TRUE(WaitIdle());

    const QStringList files = QDir(m_folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith("_123456_ServicePackage.qlm"));
    EXPECT_EQ(ReadAll(m_folder + files[0]), config.Package);
    EXPECT_EQ(UpLines(), QStringList({"...connecting to Corvane: " + unitAddress.toString(),
                                      "...serial number received: 123456",
                                      "...ip address and port configured successfully", "...calling web service",
                                      "...service package " + m_folder + files[0] + " saved successfully!"}));
    EXPECT_EQ(unit.Frames(), QList<QByteArray>({"[M01T0B01F4AA", QByteArray("[M01Q230A5B007F000000000001")
                                                                     + QByteArray::number(port, 16).toUpper().rightJustified(4, '0')
                                                                     + "0001" + unit.Frames().value(1).right(2),
                                                "[M01Q1308172394000020"}));
    EXPECT_EQ(unit.Calls().first().Status, 200);
    EXPECT_EQ(unit.Calls().first().Return, "1");
    EXPECT_EQ(window->edDownSerialNumber->text(), "123456");
    EXPECT_EQ(window->serialNumber, "123456");
    // The job's end closed the door and stopped its time-out.
    EXPECT_FALSE(window->WebModule().Waiting());
    EXPECT_FALSE(window->tmrServiceTimeout->isActive());
    EXPECT_TRUE(window->btnUpload->isEnabled());
    EXPECT_TRUE(window->Server().IsListening());
}

TEST_F(Job, DownloadEndToEnd)
{
    const QByteArray plain = QByteArray(16, '\0') + sprtest::Pattern(6400, 2);
    Write(m_folder + "123456_eeprom_simfile.qlm", sprtest::MakeQlm(plain, Key(), QByteArray(16, '\x21'), "CREATE_FILE"));
    tavo::JobUnitConfig config;
    config.StorePath = m_dir.filePath("received.bin");
    config.ClosingCall = "uploadModuleCreateFile";
    unit.SetConfig(config);
    window->PageControl1->setCurrentWidget(window->tabCreateFile);
    window->btnDownload->click();
    ASSERT_TRUE(WaitFor([&] { return unit.Calls().size() == 2; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(unit.Downloaded(), plain);
    EXPECT_EQ(ReadAll(config.StorePath), plain);
    EXPECT_EQ(DownLines(), QStringList({"...connecting to Corvane: " + unitAddress.toString(),
                                        "...serial number received: 123456",
                                        "...ip address and port configured successfully", "...calling web service",
                                        "...create file exists", "...create file downloaded successfully!"}));
    EXPECT_TRUE(UpLines().isEmpty());
    EXPECT_EQ(unit.Frames().last(), "[M01Q130817234E00002C");
    EXPECT_FALSE(window->tmrServiceTimeout->isActive());
}

// A create file that is no regular file ends the job at once, saying why
// it cannot be opened: a pipe would keep the job waiting for a writer.
TEST_F(Job, ACreateFileThatIsNoRegularFileEndsTheJob)
{
    const QString path = m_folder + "123456_eeprom_simfile.qlm";
    using tavo::test::NoRegularFile;
    const struct {
        const char* name;
        NoRegularFile kind;
        QString reason;
    } cases[] = {
        {"pipe", NoRegularFile::Pipe, "not a regular file"},
        {"link to /dev/zero", NoRegularFile::DevZero, "not a regular file"},
        {"folder", NoRegularFile::Folder, "file to open is a directory"},
    };
    window->PageControl1->setCurrentWidget(window->tabCreateFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir().rmdir(path);
        ASSERT_TRUE(tavo::test::MakeNoRegularFile(path, c.kind));
        window->memDownMessages->clear();
        unit.SetConfig(tavo::JobUnitConfig());
        window->btnDownload->click();
        ASSERT_TRUE(WaitFor([&] { return !unit.Calls().isEmpty(); }));
        ASSERT_TRUE(WaitIdle());
        // Only the refusal is said of it: it does not exist as a create file.
        EXPECT_EQ(DownLines(), QStringList({"...connecting to Corvane: " + unitAddress.toString(),
                                            "...serial number received: 123456",
                                            "...ip address and port configured successfully",
                                            "...calling web service", "...cannot open " + path + ": " + c.reason}));
        EXPECT_TRUE(unit.Downloaded().isEmpty());
        EXPECT_FALSE(window->WebModule().Waiting());
        EXPECT_FALSE(window->tmrServiceTimeout->isActive());
    }
}

// How the unit behaves, and how the job ends.
TEST_F(Job, TheUnitsWays)
{
    const QString calling = "...calling web service";
    const QString timeout = "...communication timeout!";
    const QString unknown = "...command unknown. Please update firmware of corvane!";
    const QString advice = "...please read message(s) on Corvane for further advice!";
    const struct {
        const char* name;
        std::function<void(tavo::JobUnitConfig&)> set;
        bool stored;
        QString last;      // the job's last line
        QStringList some;  // lines that must be there too
    } cases[] = {
        {"replies in pieces", [](auto& c) { c.ReplyPieces = 5; c.PieceGapMs = 15; }, true, "", {calling}},
        {"serial number merged into the next reply", [](auto& c) { c.MergeReplies = true; }, true, "",
         {"...serial number received: 123456", calling}},
        {"no serial number: no time-out, the call still comes", [](auto& c) { c.NoSerialReply = true; }, true, "",
         {calling}},
        {"silent", [](auto& c) { c.Silent = true; }, false, timeout, {}},
        // After its serial number, without end: the failed waits end the
        // job before the service time-out.
        {"floods with the start of a reply", [](auto& c) { c.Flood = "[S01Q23"; }, false, timeout,
         {"...serial number received: 123456"}},
        {"floods with EA replies", [](auto& c) { c.Flood = "EA\r\n"; }, false, timeout,
         {"...serial number received: 123456", unknown}},
        {"EA", [](auto& c) { c.ErrorReply = "EA"; }, false, timeout, {unknown}},
        {"EL", [](auto& c) { c.ErrorReply = "EL"; }, false, timeout, {unknown}},
        {"never calls", [](auto& c) { c.NoCall = true; }, false, advice, {calling}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->memUpMessages->clear();
        for (const QString& f : QDir(m_folder).entryList(QDir::Files))
            QFile::remove(m_folder + f);
        tavo::JobUnitConfig config;
        config.Package = "package";
        c.set(config);
        unit.SetConfig(config);
        window->btnUpload->click();
        ASSERT_TRUE(WaitFor([&] { return window->Dialogue().busy(); }, 1000));
        ASSERT_TRUE(WaitIdle());
        const QStringList lines = UpLines();
        EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), c.stored ? 1 : 0) << lines.join('\n').toStdString();
        if (c.stored)
            EXPECT_TRUE(lines.last().endsWith("saved successfully!")) << lines.join('\n').toStdString();
        else
            EXPECT_EQ(lines.last(), c.last) << lines.join('\n').toStdString();
        for (const QString& line : c.some)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " in " << lines.join('\n').toStdString();
        EXPECT_FALSE(window->WebModule().Waiting());
        EXPECT_FALSE(window->tmrServiceTimeout->isActive());
    }
}

TEST_F(Job, NoUnitOnThePort)
{
    window->edUpAddrCorvane->setText(UnusedLoopback().toString());
    window->btnUpload->click();
    ASSERT_TRUE(WaitIdle());
    const QStringList lines = UpLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "...Connection refused");
}

// Addresses and the port are checked before a job starts.
TEST_F(Job, ChecksBeforeTheJob)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    const struct {
        const char* name;
        QString controller, pc, port;
        QString line;
    } cases[] = {
        {"host name", "corvane.local", "127.0.0.1", "8080", "......ip address error!"},
        {"address inside text", "unit " + unitAddress.toString(), "127.0.0.1", "8080", "......ip address error!"},
        {"empty controller", "", "127.0.0.1", "8080", "......ip address error!"},
        {"PC without an address", unitAddress.toString(), "my pc", "8080", "......ip address error (PC)!"},
        {"port beyond 16 bits", unitAddress.toString(), "127.0.0.1", "70000",
         "...\"70000\" is no port from 1 to 65535"},
        {"port 0", unitAddress.toString(), "127.0.0.1", "", "...\"\" is no port from 1 to 65535"},
        {"port in use", unitAddress.toString(), "127.0.0.1", QString::number(taken.serverPort()),
         "...cannot listen on port"},
    };
    for (const auto& c : cases) {
        window->memUpMessages->clear();
        window->edUpAddrCorvane->setText(c.controller);
        window->edUpAddrPC->setText(c.pc);
        window->edUpPort->setText(c.port);
        window->btnUpload->click();
        EXPECT_FALSE(window->Dialogue().busy()) << c.name;
        ASSERT_EQ(UpLines().size(), 1) << c.name;
        EXPECT_TRUE(UpLines()[0].startsWith(c.line)) << c.name << ": " << UpLines()[0].toStdString();
    }
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(unit.Frames().isEmpty());
}

// While a job runs, both buttons, the ten setting edits, the serial edit
// and both folder buttons are disabled; a second start does nothing.
TEST_F(Job, InputsWhileAJobRuns)
{
    tavo::JobUnitConfig config;
    config.NoCall = true;
    unit.SetConfig(config);
    const QList<QWidget*> inputs = {window->btnUpload, window->btnDownload, window->edUpAddrCorvane,
                                    window->edDownAddrCorvane, window->edUpAddrPC, window->edDownAddrPC,
                                    window->edUpPort, window->edDownPort, window->edUpDirectory,
                                    window->edDownDirectory, window->edDownSerialNumber, window->spdUpDirectory,
                                    window->spdDownDirectory};
    window->btnUpload->click();
    for (QWidget* w : inputs)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(window->memUpMessages->isEnabled());
    EXPECT_TRUE(window->memDownMessages->isEnabled());
    window->btnUploadClick();  // as the unattended start would
    window->btnDownloadClick();
    // The job command is sent on entering state 4; the unit reads it on a later pass of the loop.
    ASSERT_TRUE(WaitFor([&] { return window->Dialogue().connectState() == 4 && unit.Frames().size() >= 3; }));
    window->stopConnection();
    for (QWidget* w : inputs)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(UpLines().count("...connecting to Corvane: " + unitAddress.toString()), 1);
    EXPECT_TRUE(DownLines().isEmpty());
    EXPECT_EQ(unit.Frames().size(), 3);
}

// One job at the pace of the real unit: 2 s before connecting, 2 s before
// the address command, the confirmation awaited, 2 s before the job command.
TEST_F(Job, UploadAtTheRealPace)
{
    tavo::SetTimeScale(1.0);
    tavo::JobUnitConfig config;
    config.Package = "at the real pace";
    unit.SetConfig(config);
    QElapsedTimer clock;
    clock.start();
    window->btnUpload->click();
    ASSERT_TRUE(WaitIdle(30000));
    const qint64 total = clock.elapsed();
    ASSERT_EQ(unit.Frames().size(), 3);
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 1);
    // The pacing is kept (lower bounds only; a loaded machine is slower).
    const QList<qint64> t = unit.FrameTimes();
    EXPECT_GE(t[1] - t[0], 1900);
    EXPECT_GE(t[2] - t[1], 1900);
    EXPECT_GE(total, 5800);
}

// The unattended run of a unit that neither sends its serial number (so no
// service time-out runs) nor calls ends at the run's deadline, exit code 1.
TEST_F(Job, UnattendedRunEndsAtItsDeadline)
{
    tavo::SetTimeScale(0.005);  // the 10 minutes are 3 s
    tavo::JobUnitConfig config;
    config.NoSerialReply = true;
    config.NoCall = true;
    unit.SetConfig(config);
    std::optional<int> exitCode;
    QObject::connect(window.get(), &TfrmNastrel::Terminate, [&](int code) { exitCode = code; });
    ASSERT_TRUE(window->FormCreate({unitAddress.toString(), "127.0.0.1", QString::number(port), m_folder}));
    ASSERT_TRUE(WaitFor([&] { return window->Dialogue().connectState() == 4; }));
    EXPECT_FALSE(window->tmrServiceTimeout->isActive());
    ASSERT_TRUE(WaitFor([&] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 1);
    EXPECT_EQ(UpLines().last(), "...no service package arrived in time; the run ends!");
    EXPECT_FALSE(window->Server().IsListening());
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Nastrel.ini")));
}

// The unattended upload of a unit whose package takes longer than the
// service time-out or the run's deadline: both wait while the package
// comes; a package that stalls part way is ended by the server's bound on
// a body (its idle time here), and then the job as at its time-out or, with
// no time-out running, the run at what was left of its deadline.
TEST_F(Job, TimeLimitsWaitWhileTheUploadComes)
{
    const QString advice = "...please read message(s) on Corvane for further advice!";
    const QString late = "...no service package arrived in time; the run ends!";
    const struct {
        const char* name;
        double scale;       // 0.1: a time-out of 2.5 s, a deadline of 60 s; 0.01: 0.25 s, 6 s
        bool serialReply;   // without it no service time-out runs
        int rate;           // body bytes a second
        qint64 stallAfter;  // body bytes; -1: never
        int exitCode;
        QString last;       // the job's last line; empty: the package's
    } cases[] = {
        {"80 kB at 20 kB a second, longer than the time-out", 0.1, true, 20000, -1, 0, ""},
        {"stalls after 60 kB: the time-out ends the job", 0.1, true, 20000, 60000, 1, advice},
        {"80 kB at 10 kB a second, longer than the deadline", 0.01, false, 10000, -1, 0, ""},
        {"stalls after 30 kB: the deadline ends the run", 0.01, false, 10000, 30000, 1, late},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tavo::SetTimeScale(c.scale);
        window = std::make_unique<TfrmNastrel>(m_dir.filePath("Nastrel.ini"));
        window->Server().SetIdleTimeoutMs(5000);
        for (const QString& f : QDir(m_folder).entryList(QDir::Files))
            QFile::remove(m_folder + f);
        const qsizetype callsBefore = unit.Calls().size();
        tavo::JobUnitConfig config;
        config.Package = sprtest::Pattern(60000, 3);
        config.NoSerialReply = !c.serialReply;
        config.UploadRate = c.rate;
        config.UploadStallAfter = c.stallAfter;
        unit.SetConfig(config);
        std::optional<int> exitCode;
        QObject::connect(window.get(), &TfrmNastrel::Terminate, [&](int code) { exitCode = code; });
        ASSERT_TRUE(window->FormCreate({unitAddress.toString(), "127.0.0.1", QString::number(port), m_folder}));
        ASSERT_TRUE(WaitFor([&] { return exitCode.has_value(); }, 90000));
        EXPECT_EQ(*exitCode, c.exitCode);
        const QStringList lines = UpLines();
        ASSERT_FALSE(lines.isEmpty());
        const QStringList files = QDir(m_folder).entryList(QDir::Files);
        if (c.last.isEmpty()) {
            ASSERT_EQ(files.size(), 1);
            EXPECT_EQ(ReadAll(m_folder + files[0]), config.Package);
            EXPECT_TRUE(lines.last().endsWith("saved successfully!")) << lines.join('\n').toStdString();
        } else {
            EXPECT_TRUE(files.isEmpty());
            EXPECT_EQ(lines.last(), c.last) << lines.join('\n').toStdString();
            EXPECT_FALSE(window->Server().IsListening());
            // The server's bound ended the stalled call, not the job's end.
            ASSERT_TRUE(WaitFor([&] { return unit.Calls().size() > callsBefore; }));
            EXPECT_EQ(unit.Calls().last().Status, 408);
        }
    }
}

// A package stored just before the run's deadline passes ends the run with
// success: the deadline no longer counts once the run's end is decided.
TEST_F(Job, APackageStoredAsTheDeadlinePassesEndsTheRunWithSuccess)
{
    std::optional<int> exitCode;
    QObject::connect(window.get(), &TfrmNastrel::Terminate, [&](int code) { exitCode = code; });
    ASSERT_TRUE(window->FormCreate({unitAddress.toString(), "127.0.0.1", QString::number(port), m_folder}));
    window->tmrAutoStart->stop();
    // The deadline passes within the second the run takes to end.
    window->tmrDeadline->start(1);
    window->PackageStored(m_folder + "package.qlm");
    ASSERT_TRUE(WaitFor([&] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
}

// ---- hostile peers ------------------------------------------------------------------------

// A unit that confirms the address and then sends without end. Whatever it
// sends, each tab's memo keeps the job's first lines, the count of a line
// that repeats, how many lines were left out and the newest lines, within
// a fixed bound; the service time-out ends the job as ever.
TEST_F(Job, AFloodingUnitsLinesStayBounded)
{
    const QString unknown = "...command unknown. Please update firmware of corvane!";
    const QString error = "...communication error!";
    const QString advice = "...please read message(s) on Corvane for further advice!";
    const QRegularExpression count(R"(^\.\.\.the line above came [\d,]+ more times?$)");
    const QRegularExpression leftOut(R"(^\.\.\.[\d,]+ lines? w(as|ere) left out here$)");
    auto number = [](const QString& line) {
        return QRegularExpression(R"([\d,]+)").match(line).captured().remove(',').toLongLong();
    };
    const struct {
        const char* name;
        QByteArray flood;
        bool random;
    } floods[] = {
        {"whole replies", "[S01EA95\r\n", false},
        {"two lines taking turns", "[S01EA95\r\nZZ\r\n", false},
        {"random bytes", "", true},
    };
    for (const bool upload : {true, false}) {
        for (const auto& f : floods) {
            SCOPED_TRACE(std::string(upload ? "upload: " : "download: ") + f.name);
            window->memUpMessages->clear();
            window->memDownMessages->clear();
            tavo::JobUnitConfig config;
            config.Package = "package";
            config.Flood = f.flood;
            config.FloodRandom = f.random;
            config.FloodAfter = tavo::JobUnitConfig::FloodStart::AddressCommand;
            unit.SetConfig(config);
            QPlainTextEdit* memo = upload ? window->memUpMessages : window->memDownMessages;
            window->PageControl1->setCurrentWidget(upload ? window->tabServicePackage : window->tabCreateFile);
            (upload ? window->btnUpload : window->btnDownload)->click();
            ASSERT_TRUE(WaitFor([&] { return window->Dialogue().busy(); }, 1000));
            ASSERT_TRUE(WaitIdle(60000));
            const QStringList lines = Lines(memo);
            const std::string shown = lines.join('\n').toStdString();
            EXPECT_TRUE(Lines(upload ? window->memDownMessages : window->memUpMessages).isEmpty());
            EXPECT_EQ(memo->document()->blockCount(), lines.size());
            ASSERT_GE(lines.size(), 5) << shown;
            EXPECT_EQ(lines.mid(0, 3), QStringList({"...connecting to Corvane: " + unitAddress.toString(),
                                                    "...serial number received: 123456",
                                                    "...ip address and port configured successfully"}));
            EXPECT_EQ(lines.last(), advice);
            EXPECT_LE(lines.size(), 2 * (100 + 100) + 1) << shown;
            if (f.random) {
                for (const QString& line : lines.mid(3))
                    EXPECT_TRUE(line == error || line == unknown || count.match(line).hasMatch()
                                || leftOut.match(line).hasMatch() || line == advice)
                        << line.toStdString();
            } else if (f.flood.count("\r\n") == 1) {
                ASSERT_EQ(lines.size(), 6) << shown;
                EXPECT_EQ(lines[3], unknown);
                EXPECT_TRUE(count.match(lines[4]).hasMatch()) << shown;
                EXPECT_GT(number(lines[4]), 1000) << shown;
            } else {
                // The first 100 lines, how many were left out, the newest 100.
                ASSERT_EQ(lines.size(), 201) << shown;
                EXPECT_TRUE(leftOut.match(lines[100]).hasMatch()) << shown;
                EXPECT_GT(number(lines[100]), 1000) << shown;
                for (int i = 3; i < 200; ++i)
                    if (i != 100) {
                        EXPECT_TRUE(lines[i] != lines[i + 1] && (lines[i] == unknown || lines[i] == error))
                            << i << ": " << lines[i].toStdString();
                    }
            }
            EXPECT_FALSE(window->tmrServiceTimeout->isActive());
        }
    }
}

// The serial number again and again restarts the service time-out each
// time, as ever: the job goes on, and its memo shows how often it came.
TEST_F(Job, ASerialNumberWithoutEndKeepsTheJobAndCountsIt)
{
    const QString serial = "...serial number received: 123456";
    tavo::JobUnitConfig config;
    config.NoCall = true;
    config.Flood = tavo::JobUnitSimulator::Finish("[S01T0F\"123456\"");
    config.FloodAfter = tavo::JobUnitConfig::FloodStart::AddressCommand;
    unit.SetConfig(config);
    window->btnUpload->click();
    ASSERT_TRUE(WaitFor([&] { return window->Dialogue().connectState() == 4; }));
    // Twice the service time-out, with the count shown meanwhile.
    QElapsedTimer clock;
    clock.start();
    const int timeoutMs = tavo::ScaledMs(25000);
    qint64 shown = 0;
    ASSERT_TRUE(WaitFor([&] {
        const QStringList lines = UpLines();
        if (lines.size() == 5 && lines[4].startsWith("...the line above came "))
            shown = lines[4].mid(23).section(' ', 0, 0).remove(',').toLongLong();
        return (clock.elapsed() > 2 * timeoutMs && shown > 1000) || !window->Dialogue().busy();
    }, 60000));
    EXPECT_TRUE(window->Dialogue().busy());
    EXPECT_TRUE(window->tmrServiceTimeout->isActive());
    window->stopConnection();
    const QStringList lines = UpLines();
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(0, 4), QStringList({"...connecting to Corvane: " + unitAddress.toString(), serial,
                                            "...ip address and port configured successfully", serial}));
    EXPECT_GE(lines[4].mid(23).section(' ', 0, 0).remove(',').toLongLong(), shown);
}

// Slow connections from another address hold no place the unit's call
// needs: those open before the job waits do not count against the unit's
// places, those that come while it waits are refused at once and named.
TEST_F(Job, SlowConnectionsFromAnotherAddressLeaveTheUnitsCallThrough)
{
    tavo::SetTimeScale(0.25);
    tavo::JobUnitConfig config;
    config.Package = "through";
    config.HoldCall = true;
    unit.SetConfig(config);
    const QHostAddress other("127.0.0.77");  // units take 127.N.x.y with N > 0
    window->btnUpload->click();
    // Heads trickled in, a byte every 200 ms: never whole, never idle.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    auto connectSlow = [&] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(other);
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->write("POST /soap/IWebservices HTTP/1.1\r\nX-Slow: ");
        slow.push_back(std::move(socket));
    };
    for (int i = 0; i < HttpServer::DefaultMaxConnections; ++i)
        connectSlow();
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        for (auto& socket : slow)
            socket->write("a");
    });
    trickle.start(200);
    ASSERT_TRUE(WaitFor([&] { return window->Server().ConnectionCount() == HttpServer::DefaultMaxConnections; }));
    ASSERT_TRUE(WaitFor([&] { return window->WebModule().Waiting(); }));

    connectSlow();
    QTcpSocket& late = *slow.back();
    ASSERT_TRUE(WaitFor([&] { return late.bytesAvailable() >= 12; }));
    EXPECT_TRUE(late.readAll().startsWith("HTTP/1.1 403 "));

    unit.CallNow();
    ASSERT_TRUE(WaitFor([&] { return !unit.Calls().isEmpty(); }));
    EXPECT_EQ(unit.Calls().first().Status, 200);
    EXPECT_EQ(unit.Calls().first().Return, "1");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(UpLines().count("...call from 127.0.0.77 refused: this job takes calls from Corvane "
                              + unitAddress.toString() + " only"),
              1)
        << UpLines().join('\n').toStdString();
}

// Out of file descriptors, the server stops accepting; once the flood is
// gone it accepts again and the job goes on.
TEST_F(Job, AcceptingGoesOnAfterAFloodUsedEveryDescriptor)
{
    tavo::SetTimeScale(0.25);
    tavo::JobUnitConfig config;
    config.Package = "after the flood";
    config.HoldCall = true;
    unit.SetConfig(config);
    window->btnUpload->click();
    ASSERT_TRUE(WaitFor([&] { return window->WebModule().Waiting(); }));

    // A low limit, and every descriptor left taken by a connection to the server.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_max, QDir("/proc/self/fd").count() + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> flood;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int fd; (fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) >= 0;) {
        flood.push_back(fd);
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
    }
    EXPECT_EQ(errno, EMFILE);
    WaitFor([] { return false; }, 500);  // the server meets the flood
    for (int fd : flood)
        ::close(fd);

    unit.CallNow();
    const bool called = WaitFor([&] { return !unit.Calls().isEmpty(); }, 20000);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(called);
    EXPECT_EQ(unit.Calls().first().Status, 200);
    ASSERT_TRUE(WaitIdle());
    const QStringList files = QDir(m_folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(ReadAll(m_folder + files[0]), config.Package);
}

// A reply comes in pieces, with or without its line end, confirming with
// the whole echo or the short text: a reply still coming waits for the rest
// however long the pause; one complete without its line end is taken, and
// the first bytes of the next reply wait for theirs; one whose bytes never
// come leaves the job to its time-outs.
TEST_F(Job, RepliesInPieces)
{
    tavo::SetTimeScale(0.25);
    const struct {
        const char* name;
        int pieces;
        int gapMs;
        bool noLineEnd;
        int withheld;  // bytes at each reply's end never sent
        bool stored;
        bool shortReplies = false;
        bool merged = false;
    } cases[] = {
        {"without line ends", 1, 20, true, 0, true},
        {"without line ends, three pieces", 3, 20, true, 0, true},
        {"two pieces 0.4 s apart", 2, 400, false, 0, true},
        {"without line ends, two pieces 0.4 s apart", 2, 400, true, 0, true},
        {"the byte sum and line end never come", 1, 20, false, 4, false},
        {"short confirmations", 1, 20, false, 0, true, true},
        {"short confirmations without line ends", 1, 20, true, 0, true, true},
        {"short confirmations without line ends, three pieces 0.3 s apart", 3, 300, true, 0, true, true},
        // The serial number's reply and the first bytes of the address
        // confirmation come, then a pause.
        {"merged without line ends, three pieces 0.3 s apart", 3, 300, false, 2, true, false, true},
        {"merged short confirmations without line ends, three pieces 0.3 s apart", 3, 300, false, 2, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->memUpMessages->clear();
        tavo::JobUnitConfig config;
        config.Package = "in pieces";
        config.ReplyPieces = c.pieces;
        config.PieceGapMs = c.gapMs;
        config.NoLineEnd = c.noLineEnd;
        config.WithheldBytes = c.withheld;
        config.ShortReplies = c.shortReplies;
        config.MergeReplies = c.merged;
        unit.SetConfig(config);
        window->btnUpload->click();
        ASSERT_TRUE(WaitFor([&] { return window->Dialogue().busy(); }, 1000));
        ASSERT_TRUE(WaitIdle());
        const QStringList lines = UpLines();
        ASSERT_FALSE(lines.isEmpty());
        if (c.stored) {
            EXPECT_FALSE(lines.contains("...communication error!")) << lines.join('\n').toStdString();
            EXPECT_TRUE(lines.last().endsWith("saved successfully!")) << lines.join('\n').toStdString();
            EXPECT_EQ(lines.mid(1, 3), QStringList({"...serial number received: 123456",
                                                    "...ip address and port configured successfully",
                                                    "...calling web service"}))
                << lines.join('\n').toStdString();
        } else {
            EXPECT_EQ(lines.last(), "...communication timeout!") << lines.join('\n').toStdString();
        }
    }
}

// The simulated unit sends one reply after the other, however the next
// command meets the pieces of the reply before: when the last piece is due
// but its timer has not run yet, or when a busy system holds the unit up
// while it hands over the reply's first piece.
TEST_F(Job, TheSimulatedUnitsRepliesNeverInterleave)
{
    const struct {
        const char* name;
        int heldUpMs;  // the unit's first write takes this long
        int pauseMs;   // nothing runs here after the next command went out
    } ways[] = {
        {"the next command there when the last piece falls due", 0, 150},
        {"the unit held up while it sends the first piece", 30, 0},
    };
    for (const auto& way : ways) {
        for (const bool shortReplies : {false, true}) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(shortReplies ? "short confirmations" : "whole echoes");
            tavo::JobUnitConfig config;
            config.ReplyPieces = 3;
            config.PieceGapMs = 50;
            config.ShortReplies = shortReplies;
            config.NoCall = true;
            unit.SetConfig(config);
            QTcpSocket client;
            QByteArray received;
            QObject::connect(&client, &QTcpSocket::readyRead, [&] { received += client.readAll(); });
            client.connectToHost(unitAddress, tavo::JobPort);
            ASSERT_TRUE(client.waitForConnected(5000));
            // The unit's end of this connection, once it took it.
            QTcpSocket* unitSide = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                for (QTcpSocket* s : unit.findChildren<QTcpSocket*>())
                    if (s->state() == QAbstractSocket::ConnectedState && s->peerPort() == client.localPort())
                        unitSide = s;
                return unitSide != nullptr;
            }));
            bool heldUp = false;
            QObject::connect(unitSide, &QTcpSocket::bytesWritten, unitSide, [&] {
                if (!std::exchange(heldUp, true))
                    QThread::msleep(way.heldUpMs);
            });
            client.write(tavo::FinishJobFrame(tavo::SerialNumberRequest));
            ASSERT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
            const QByteArray address = tavo::buildAddressCommand("127.0.0.1", 8080);
            client.write(address);
            client.flush();
            QThread::msleep(way.pauseMs);
            const QByteArray serialReply = "[S01T0F\"123456\"52\r\n";
            const QByteArray addressReply = shortReplies ? QByteArray("[S01Q230A5BAD\r\n")
                                                         : "[S01" + address.mid(4).chopped(4)
                                                               + tavo::FrameSum("[S01" + address.mid(4).chopped(4)) + "\r\n";
            ASSERT_TRUE(WaitFor([&] { return received.size() >= serialReply.size() + addressReply.size(); }));
            EXPECT_EQ(received, serialReply + addressReply);
        }
    }
}

// ---- settings ---------------------------------------------------------------------------

TEST(Settings, FirstStartShowsTheDefaultsAndCloseWritesThem)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("source003.ini");
    {
        TfrmNastrel window(ini);
        const QString folder = QCoreApplication::applicationDirPath() + "/";
        for (auto [up, down, value] : {std::tuple{window.edUpAddrCorvane, window.edDownAddrCorvane, QString("192.168.1.1")},
                                       {window.edUpAddrPC, window.edDownAddrPC, QString("192.168.1.2")},
                                       {window.edUpPort, window.edDownPort, QString("8080")},
                                       {window.edUpDirectory, window.edDownDirectory, folder}}) {
            EXPECT_EQ(up->text(), value);
            EXPECT_EQ(down->text(), value);
        }
        EXPECT_EQ(window.edDownSerialNumber->text(), "");
        EXPECT_EQ(window.windowTitle(), "TavoService Tools");
        EXPECT_FALSE(QFile::exists(ini));
        // Typing on one tab changes its twin at once; the port written is
        // the upload tab's, the serial number the download tab's.
        window.edDownPort->setText("9090");
        EXPECT_EQ(window.edUpPort->text(), "9090");
        EXPECT_EQ(window.portPC, "9090");
        window.edUpAddrPC->setText("10.1.1.2");
        EXPECT_EQ(window.edDownAddrPC->text(), "10.1.1.2");
        window.edDownSerialNumber->setText("654321");
        window.close();
    }
    EXPECT_EQ(ReadAll(ini), "[Nastrel]\r\nCorvane=192.168.1.1\r\nPC=10.1.1.2\r\nPort=9090\r\nDirectory="
                                + (QCoreApplication::applicationDirPath() + "/").toUtf8() + "\r\nSerial=654321\r\n");
    TfrmNastrel again(ini);
    EXPECT_EQ(again.edDownPort->text(), "9090");
    EXPECT_EQ(again.edDownSerialNumber->text(), "654321");
    EXPECT_EQ(again.serialNumber, "654321");
}

// The launcher runs its copy from the private temporary folder: packages
// received there would go with the next clean-up.
TEST(Settings, ACopyInTheTemporaryFolderReceivesIntoTheDocumentsFolder)
{
    const QByteArray before = qgetenv("TAVO_TEMP");
    qputenv("TAVO_TEMP", QCoreApplication::applicationDirPath().toUtf8());
    QTemporaryDir dir;
    TfrmNastrel window(dir.filePath("source003.ini"));
    if (before.isNull())
        qunsetenv("TAVO_TEMP");
    else
        qputenv("TAVO_TEMP", before);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(window.edUpDirectory->text(), (documents.isEmpty() ? QDir::homePath() : documents) + "/");
    EXPECT_EQ(window.edDownDirectory->text(), window.edUpDirectory->text());
}

TEST(Settings, FolderButtonsSetBothFolders)
{
    QTemporaryDir dir;
    TfrmNastrel window(dir.filePath("n.ini"));
    tavo::ScriptedDialogs dialogs;
    dialogs.AnswerFile("/srv/packages");
    window.spdDownDirectory->click();
    EXPECT_EQ(window.edUpDirectory->text(), "/srv/packages/");
    EXPECT_EQ(window.edDownDirectory->text(), "/srv/packages/");
    window.spdUpDirectory->click();  // cancelled: nothing changes
    EXPECT_EQ(window.edDownDirectory->text(), "/srv/packages/");
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

// The folder dialog (the real one) starts in the folder the "File
// location" edit shows, or, while that folder is missing, in the nearest
// folder above it; never in the working folder.
TEST(Settings, TheFolderDialogStartsAtTheFileLocation)
{
    QTemporaryDir dir;
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());  // where the dialog keeps its state
    const QString packages = dir.filePath("packages");
    QDir().mkpath(packages);
    const struct { const char* name; QString shown; } cases[] = {
        {"missing folder", packages + "/missing/deeper/"},
        {"folder", packages + "/"},
    };
    for (const auto& c : cases) {
        TfrmNastrel window(dir.filePath("n.ini"));
        window.edUpDirectory->setText(c.shown);
        QString started;
        tavo::test::DialogDriver<QFileDialog> user([&](QFileDialog* dialog) {
            started = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            dialog->reject();
            return QStringLiteral("the dialog to close on Cancel");
        });
        window.spdUpDirectory->click();
        EXPECT_TRUE(user.Failure().isEmpty()) << c.name << ": " << user.Failure().toStdString();
        EXPECT_EQ(started.toStdString(), QFileInfo(packages).canonicalFilePath().toStdString()) << c.name;
        EXPECT_EQ(window.edUpDirectory->text(), c.shown) << c.name;
    }
    qputenv("XDG_CONFIG_HOME", configBefore);
}

TEST(Settings, TheFileIsNamedAfterTheProgram)
{
    const struct { const char* program; const char* ini; } cases[] = {
        {"/opt/tavo/source003.exe", "/opt/tavo/source003.ini"},
        {"/opt/tavo/source.003", "/opt/tavo/source.ini"},
        {"/opt/tavo/nastrel", "/opt/tavo/nastrel.ini"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString program = dir.path() + c.program;
        QDir().mkpath(QFileInfo(program).path());
        EXPECT_EQ(TfrmNastrel::IniFileFor(program), dir.path() + c.ini);
    }
}

}  // namespace

// The program as the suite ships it (build/suite/source.003) against the
// unitsim program playing the unit: the unattended run's endings and exit
// codes, the settings file left as it was, the window for any other number
// of words, the launcher's choice starting it, and the settings file of a
// program in a folder its user cannot write.

#include "TestSupport.h"
#include "TestTools.h"
#include "platform/tests/Nobody.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ProgramStart.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace nastreltest;

namespace {

QString Suite(const QString& name)
{
    return qEnvironmentVariable("TAVO_BUILD_DIR") + "/suite/" + name;
}

// unitsim --job on a loopback address of its own; the address, or empty.
class UnitProcess {
public:
    explicit UnitProcess(const QStringList& options)
    {
        for (int attempt = 0; attempt < 50 && m_address.isEmpty(); ++attempt) {
            auto* rng = QRandomGenerator::global();
            const QString address =
                QStringLiteral("127.%1.%2.%3").arg(rng->bounded(1, 255)).arg(rng->bounded(0, 256)).arg(rng->bounded(1, 255));
            m_process.start(Suite("unitsim"), QStringList{"--job", address} + options);
            if (!m_process.waitForStarted())
                return;
            if (m_process.waitForReadyRead(5000) && m_process.readLine().startsWith("job "))
                m_address = address;
            else
                m_process.waitForFinished();
        }
    }
    ~UnitProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QString& Address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// What a process has read so far, from files, pipes and sockets alike.
qint64 BytesRead(qint64 pid)
{
    for (const QByteArray& line : ReadAll("/proc/" + QString::number(pid) + "/io").split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

struct RunResult {
    int exitCode = -1;
    QByteArray out, err;
    qint64 ms = 0;
};

RunResult RunNastrel(const QString& program, const QStringList& words, double timeScale)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVO_TIME_SCALE", QString::number(timeScale));
    env.remove("QT_QPA_PLATFORM");  // the unattended run needs no display of its own
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, words);
    RunResult r;
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ms = clock.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Progress lines of a job against a flooding unit, as the run prints them.
const QString Connecting = "...connecting to Corvane: ";
const QString Configured = "...ip address and port configured successfully";
const QString Unknown = "...command unknown. Please update firmware of corvane!";
const QString CommunicationError = "...communication error!";
const QRegularExpression CountLine(R"(^\.\.\.the line above came ([\d,]+) more times?$)");
const QRegularExpression LeftOutLine(R"(^\.\.\.([\d,]+) lines? w(as|ere) left out here$)");

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A copy under another name, with its own settings file.
        m_program = m_dir.filePath("source003.exe");
        ASSERT_TRUE(QFile::copy(Suite("source.003"), m_program));
        m_ini = m_dir.filePath("source003.ini");
        m_settings = "[Nastrel]\r\nCorvane=10.0.0.9\r\nPC=10.0.0.8\r\nPort=8081\r\nDirectory=/nowhere/\r\nSerial=1\r\n";
        Write(m_ini, m_settings);
        m_folder = m_dir.filePath("packages");
        QDir().mkpath(m_folder);
        m_package = m_dir.filePath("package.bin");
        Write(m_package, sprtest::Pattern(70000, 4));
        // The port the run's service listens on.
        const quint16 port = FreePort();
        ASSERT_NE(port, 0) << tavo::test::kNoFreePort;
        m_port = QString::number(port);
    }

    QTemporaryDir m_dir;
    QString m_program, m_ini, m_folder, m_package, m_port;
    QByteArray m_settings;
};

TEST_F(Program, UnattendedRunEndings)
{
    const struct {
        const char* name;
        QStringList unit;  // unitsim's options; empty: no unit
        bool controllerIsUnit;
        double scale;
        int exitCode;
        const char* err;  // on the standard error
    } cases[] = {
        {"package stored", {"--package", m_package}, true, 0.05, 0, ""},
        // About 6 s for the package's 93 kB of base64 text, the service
        // time-out 2.5 s: the time-out waits while the upload comes.
        {"slow upload, longer than the service time-out", {"--package", m_package, "--upload-rate", "15000"}, true,
         0.1, 0, ""},
        // The run's deadline is 30 s here; without the serial number no
        // service time-out runs. About 37 s for the package's text: the
        // deadline waits while the upload comes. One that stalls is ended
        // by the server's bound on a body (20 s), the run then at what was
        // left of its deadline.
        {"slow upload, longer than the run's deadline",
         {"--package", m_package, "--upload-rate", "2500", "--no-serial-reply"}, true, 0.05, 0, ""},
        {"upload stalls", {"--package", m_package, "--upload-stall", "1000", "--no-serial-reply"}, true, 0.05, 1,
         "...no service package arrived in time; the run ends!"},
        {"short confirmations", {"--package", m_package, "--short-replies"}, true, 0.05, 0, ""},
        {"short confirmations without line ends", {"--package", m_package, "--short-replies", "--withhold", "2"},
         true, 0.05, 0, ""},
        // The serial number's reply and the address confirmation's first
        // byte, a pause, then the rest in two pieces.
        {"merged replies without line ends, three pieces 0.3 s apart",
         {"--package", m_package, "--merged", "--withhold", "2", "--pieces", "3", "--piece-gap", "300"}, true, 0.25,
         0, ""},
        {"unit silent", {"--silent"}, true, 0.05, 1, "...communication timeout!"},
        // After the serial number, the start of an address confirmation or
        // a whole "EA" reply again and again, as fast as the connection
        // takes it: the failed waits end the job as they do for a silent
        // unit, 3 s before the service time-out.
        {"unit floods with the start of a reply", {"--flood", "[S01Q23"}, true, 0.25, 1,
         "...communication timeout!"},
        {"unit floods with EA replies", {"--flood", "EA\r\n"}, true, 0.25, 1, "...communication timeout!"},
        {"no controller address", {}, false, 0.05, 1, "......ip address error!"},
        {"unit never calls", {"--no-call"}, true, 0.05, 1,
         "......please read message(s) on Corvane for further advice!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : QDir(m_folder).entryList(QDir::Files))
            QFile::remove(m_folder + "/" + f);
        std::unique_ptr<UnitProcess> unit;
        QString controller;
        if (c.controllerIsUnit) {
            unit = std::make_unique<UnitProcess>(c.unit);
            ASSERT_FALSE(unit->Address().isEmpty());
            controller = unit->Address();
        }
        const RunResult run = RunNastrel(m_program, {controller, "127.0.0.1", m_port, m_folder}, c.scale);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.constData() << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.constData();
        const QStringList files = QDir(m_folder).entryList(QDir::Files);
        if (c.exitCode == 0) {
            ASSERT_EQ(files.size(), 1);
            EXPECT_EQ(ReadAll(m_folder + "/" + files[0]), ReadAll(m_package));
            EXPECT_TRUE(run.out.contains("saved successfully!")) << run.out.constData();
            EXPECT_TRUE(run.out.contains("...calling web service")) << run.out.constData();
        } else {
            EXPECT_TRUE(files.isEmpty());
        }
        // The run writes no settings.
        EXPECT_EQ(ReadAll(m_ini), m_settings);
    }
}

// A unit that confirms the address and then sends without end: what the
// run prints keeps the job's first lines, the count of a line that
// repeats, how many lines were left out and the newest lines, within a
// fixed bound, and the run ends as ever.
TEST_F(Program, AFloodingUnitsPrintedLinesStayBounded)
{
    const QString serial = "...serial number received: 123456";
    const QString advice = "...please read message(s) on Corvane for further advice!";
    const QString late = "...no service package arrived in time; the run ends!";
    const struct {
        const char* name;
        QStringList flood;  // unitsim's options
        bool serialReply;   // without it the run's deadline ends it
        double scale;       // 0.1: a service time-out of 2.5 s; 0.01: a deadline of 6 s
    } cases[] = {
        {"whole replies", {"--flood", "[S01EA95\r\n"}, true, 0.1},
        {"whole replies, no serial number", {"--flood", "[S01EA95\r\n"}, false, 0.01},
        {"two lines taking turns", {"--flood", "[S01EA95\r\nZZ\r\n"}, true, 0.1},
        {"random bytes", {"--flood-random"}, true, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList options = c.flood + QStringList{"--flood-after", "address", "--no-call"};
        if (!c.serialReply)
            options << "--no-serial-reply";
        UnitProcess unit(options);
        ASSERT_FALSE(unit.Address().isEmpty());
        const RunResult run = RunNastrel(m_program, {unit.Address(), "127.0.0.1", m_port, m_folder}, c.scale);
        const QString out = QString::fromLocal8Bit(run.out);
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        const std::string printed = out.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_LT(run.out.size(), 64 * 1024);
        EXPECT_LT(run.err.size(), 1024) << run.err.constData();
        const QStringList first = c.serialReply ? QStringList{Connecting + unit.Address(), serial, Configured}
                                                : QStringList{Connecting + unit.Address(), Configured};
        ASSERT_GT(lines.size(), first.size() + 2) << printed;
        EXPECT_EQ(lines.mid(0, first.size()), first) << printed;
        EXPECT_EQ(lines.last(), c.serialReply ? advice : late) << printed;
        EXPECT_LE(lines.size(), 2 * (100 + 100) + 1) << printed;
        if (c.flood.contains("--flood-random")) {
            for (const QString& line : lines.mid(first.size(), lines.size() - first.size() - 1))
                EXPECT_TRUE(line == CommunicationError || line == Unknown || CountLine.match(line).hasMatch()
                            || LeftOutLine.match(line).hasMatch())
                    << line.toStdString();
        } else if (c.flood[1].count("\r\n") == 1) {
            ASSERT_EQ(lines.size(), first.size() + 3) << printed;
            EXPECT_EQ(lines[first.size()], Unknown);
            const auto repeats = CountLine.match(lines[first.size() + 1]);
            ASSERT_TRUE(repeats.hasMatch()) << printed;
            EXPECT_GT(repeats.captured(1).remove(',').toLongLong(), 1000);
        } else {
            // The first 100 lines as they came; at the job's end how many
            // were left out and the newest 100, the last of them the end.
            ASSERT_EQ(lines.size(), 201) << printed;
            const auto dropped = LeftOutLine.match(lines[100]);
            ASSERT_TRUE(dropped.hasMatch()) << printed;
            EXPECT_GT(dropped.captured(1).remove(',').toLongLong(), 1000);
            for (int i = 3; i < 199; ++i)
                if (i != 99 && i != 100) {
                    EXPECT_TRUE(lines[i] != lines[i + 1] && (lines[i] == Unknown || lines[i] == CommunicationError))
                        << i << ": " << lines[i].toStdString();
                }
        }
    }
}

// A line of a /proc file of the process, after its name.
QByteArray ProcLine(qint64 pid, const char* file, const QByteArray& name)
{
    for (const QByteArray& line : ReadAll("/proc/" + QString::number(pid) + "/" + file).split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    return {};
}

// The program's main thread sits in a write to its standard output.
bool WritingToStdout(qint64 pid)
{
    return ProcLine(pid, "syscall", {}).startsWith(QByteArray::number(SYS_write) + " 0x1 ");
}

// The signal sent to the process has been taken by one of its threads.
bool Taken(qint64 pid, int signal)
{
    bool ok = false;
    const qulonglong pending = ProcLine(pid, "status", "ShdPnd:").toULongLong(&ok, 16);
    return ok && (pending & (1ULL << (signal - 1))) == 0;
}

// SIGTERM, SIGHUP or SIGINT during a flood end the run as its other ends
// do: the count of a repeated line, how many lines were left out and the
// newest lines are printed; then the run ends by the signal, as it would
// have without printing them. An output that takes nothing holds that end
// up for the grace at most, a second signal not at all.
TEST_F(Program, ASignalEndsTheRunWithWhatItHeldBack)
{
    const char* const turnsFlood = "[S01EA95\r\nZZ\r\n";
    const char* const oneLineFlood = "[S01EA95\r\n";
    const int graceMs = 3000;  // the run's, at a time scale of 1
    enum class Output {
        Read,
        Unread,             // a pipe of 4 KiB nobody reads
        RoomForFirstLines,  // the same, filled but for the job's first lines
        Full,               // the same, full before the run starts
    };
    const struct {
        const char* name;
        int signal;
        const char* flood;
        int ignored = 0;     // started with this signal ignored, and sent one first
        Output output = Output::Read;
        int second = 0;      // sent once the first signal was taken
        int timeScale = 1;
    } cases[] = {
        {"SIGTERM, two lines taking turns", SIGTERM, turnsFlood},
        {"SIGHUP, two lines taking turns", SIGHUP, turnsFlood},
        {"SIGINT, two lines taking turns", SIGINT, turnsFlood},
        {"SIGTERM, one line again and again", SIGTERM, oneLineFlood},
        {"SIGHUP, one line again and again", SIGHUP, oneLineFlood},
        {"SIGINT, one line again and again", SIGINT, oneLineFlood},
        {"under nohup, SIGHUP goes unheard and SIGTERM ends it", SIGTERM, oneLineFlood, SIGHUP},
        {"SIGALRM ignored at the start goes unheard and SIGTERM ends it", SIGTERM, oneLineFlood, SIGALRM},
        // The job's first 100 lines fit; the run sits in writing the lines
        // it held back.
        {"SIGTERM, output nobody reads", SIGTERM, turnsFlood, 0, Output::Unread},
        // The job's first lines fit; it sits in writing the count it held
        // back.
        {"SIGINT, output with room for the first lines only", SIGINT, oneLineFlood, 0,
         Output::RoomForFirstLines},
        // The run sits in writing its first line when the signal comes: its
        // window's thread never sees it.
        {"SIGHUP, output full from the start", SIGHUP, oneLineFlood, 0, Output::Full},
        // A grace of 30 s: the second signal ends the run long before.
        {"SIGTERM twice, output full from the start", SIGTERM, oneLineFlood, 0, Output::Full, SIGTERM, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No serial number, so no service time-out; the run's deadline is
        // ten minutes: only the signal ends the run.
        UnitProcess unit({"--flood", c.flood, "--flood-after", "address", "--no-call", "--no-serial-reply"});
        ASSERT_FALSE(unit.Address().isEmpty());
        const bool turns = QString(c.flood).count("\r\n") == 2;
        const QByteArray firstLines = (Connecting + unit.Address() + "\n" + Configured + "\n" + Unknown + "\n").toLocal8Bit();
        // The pipe in place of the output: the read end here, the write end
        // the program's standard output.
        int pipe[2] = {-1, -1};
        const auto closePipe = qScopeGuard([&pipe] {
            for (const int fd : pipe)
                if (fd >= 0)
                    ::close(fd);
        });
        QByteArray filled;
        if (c.output != Output::Read) {
            ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
            const int capacity = ::fcntl(pipe[0], F_SETPIPE_SZ, 4096);
            ASSERT_GE(capacity, 4096);
            if (c.output == Output::RoomForFirstLines || c.output == Output::Full) {
                filled = QByteArray(capacity - (c.output == Output::Full ? 0 : firstLines.size()) - 1, '#') + '\n';
                ASSERT_EQ(::write(pipe[1], filled.constData(), filled.size()), filled.size());
            }
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVO_TIME_SCALE", QString::number(c.timeScale));
        env.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([ignored = c.ignored, output = pipe[1]] {
            if (ignored != 0)
                ::signal(ignored, SIG_IGN);
            if (output >= 0)
                ::dup2(output, STDOUT_FILENO);
        });
        p.start(m_program, {unit.Address(), "127.0.0.1", m_port, m_folder});
        ASSERT_TRUE(p.waitForStarted());
        if (pipe[1] >= 0) {
            ::close(pipe[1]);
            pipe[1] = -1;
        }
        const qint64 pid = p.processId();
        // The signal comes once the flood is under way: the job's first 100
        // lines printed, or the line that repeats, and then a further MiB
        // read. The socket holds 64 KiB until it is read, and the replies
        // read wait for their turns: most of that MiB has become lines. An
        // output full from the start stops the run in its first line.
        QByteArray out;
        const bool flooding = WaitFor([&] {
            if (p.state() == QProcess::NotRunning)
                return true;
            if (c.output == Output::Full)
                return WritingToStdout(pid);
            int held = 0;
            if (c.output == Output::Unread)  // nearly all of the first 100 lines
                return ::ioctl(pipe[0], FIONREAD, &held) == 0 && held >= 3900;
            if (c.output == Output::RoomForFirstLines)
                return ::ioctl(pipe[0], FIONREAD, &held) == 0 && held == filled.size() + firstLines.size();
            out += p.readAllStandardOutput();
            return out.count('\n') >= (turns ? 100 : 3);
        }, 180000);
        ASSERT_TRUE(flooding && p.state() == QProcess::Running) << out.constData();
        if (c.output != Output::Full) {
            const qint64 readBefore = BytesRead(pid);
            ASSERT_GT(readBefore, 0);
            ASSERT_TRUE(WaitFor([&] { return BytesRead(pid) > readBefore + (1 << 20); }, 60000));
        }
        if (c.ignored != 0) {
            // Unheard: the run goes on reading the flood.
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), c.ignored), 0);
            const qint64 readBefore = BytesRead(pid);
            ASSERT_TRUE(WaitFor(
                [&] { return p.state() == QProcess::NotRunning || BytesRead(pid) > readBefore + (1 << 20); }, 60000));
            ASSERT_EQ(p.state(), QProcess::Running) << "ended by " << p.exitCode();
        }
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), c.signal), 0);
        if (c.second != 0) {
            ASSERT_TRUE(WaitFor([&] { return Taken(pid, c.signal) || p.state() == QProcess::NotRunning; }));
            ASSERT_EQ(p.state(), QProcess::Running);
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), c.second), 0);
        }
        ASSERT_TRUE(p.waitForFinished(60000));
        if (c.second != 0) {
            EXPECT_LT(sinceSignal.elapsed(), graceMs * c.timeScale) << "ended by the grace, not by the second signal";
        }
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(p.exitCode(), c.signal);
        EXPECT_LT(err.size(), 1024) << err.constData();
        EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());

        if (c.output != Output::Read) {
            // What the pipe took, and nothing more.
            char block[4096];
            ssize_t got;
            while ((got = ::read(pipe[0], block, sizeof block)) > 0)
                out.append(block, got);
            if (c.output == Output::Full) {
                EXPECT_EQ(out, filled);
            } else if (c.output == Output::RoomForFirstLines) {
                EXPECT_EQ(out, filled + firstLines);
            } else {
                // The first 100 lines as they came, then of the lines held
                // back as many as fitted.
                const QStringList lines = QString::fromLocal8Bit(out).split('\n', Qt::SkipEmptyParts);
                const std::string printed = out.toStdString();
                EXPECT_LE(out.size(), 4096);
                ASSERT_GT(lines.size(), 100) << printed;
                ASSERT_LT(lines.size(), 201) << printed;
                EXPECT_EQ(lines[0], Connecting + unit.Address());
                EXPECT_EQ(lines[1], Configured);
                EXPECT_TRUE(LeftOutLine.match(lines[100]).hasMatch()) << printed;
                for (int i = 2; i < lines.size(); ++i)
                    if (i != 100) {
                        EXPECT_TRUE(lines[i] == Unknown || lines[i] == CommunicationError) << i;
                    }
            }
            continue;
        }
        out += p.readAllStandardOutput();
        const QStringList lines = QString::fromLocal8Bit(out).split('\n', Qt::SkipEmptyParts);
        const std::string printed = out.toStdString();
        ASSERT_GE(lines.size(), 4) << printed;
        EXPECT_EQ(lines[0], Connecting + unit.Address());
        EXPECT_EQ(lines[1], Configured);
        if (turns) {
            // The first 100 lines as they came, how many were left out and
            // the newest 100, held back until the signal came.
            ASSERT_EQ(lines.size(), 201) << printed;
            const auto dropped = LeftOutLine.match(lines[100]);
            ASSERT_TRUE(dropped.hasMatch()) << printed;
            EXPECT_GT(dropped.captured(1).remove(',').toLongLong(), 0);
            for (int i = 2; i < 201; ++i) {
                if (i == 100)
                    continue;
                EXPECT_TRUE(lines[i] == Unknown || lines[i] == CommunicationError) << i << ": " << lines[i].toStdString();
                if (i + 1 < 201 && i + 1 != 100) {
                    EXPECT_NE(lines[i], lines[i + 1]) << i;
                }
            }
        } else {
            // The line, and how often it came again.
            ASSERT_EQ(lines.size(), 4) << printed;
            EXPECT_EQ(lines[2], Unknown);
            const auto repeats = CountLine.match(lines[3]);
            ASSERT_TRUE(repeats.hasMatch()) << printed;
            EXPECT_GT(repeats.captured(1).remove(',').toLongLong(), 0);
        }
    }
}

TEST_F(Program, OtherWordCountsOpenTheWindow)
{
    for (const QStringList& words : {QStringList{"a", "b", "c"}, QStringList{"a", "b", "c", "d", "e"}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(m_program, words);
        ASSERT_TRUE(p.waitForStarted());
        EXPECT_FALSE(p.waitForFinished(1500)) << words.size() << " words: the program ended";
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        p.waitForFinished();
    }
    EXPECT_EQ(ReadAll(m_ini), m_settings);
}

// Every connection takes a file descriptor: the program raises its soft
// limit of open files (1024 on Debian) to the hard one.
TEST_F(Program, RaisesItsOpenFileLimit)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t low = std::min<rlim_t>(limit.rlim_max / 2, 256);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([low] {
        rlimit started{};
        ::getrlimit(RLIMIT_NOFILE, &started);
        started.rlim_cur = low;
        ::setrlimit(RLIMIT_NOFILE, &started);
    });
    p.start(m_program, {});
    ASSERT_TRUE(p.waitForStarted());
    // "Max open files" of /proc/PID/limits: the soft limit, then the hard one.
    const QString limits = "/proc/" + QString::number(p.processId()) + "/limits";
    QStringList fields;
    const bool raised = WaitFor([&] {
        for (const QByteArray& line : ReadAll(limits).split('\n'))
            if (line.startsWith("Max open files"))
                fields = QString::fromLatin1(line.mid(14)).split(' ', Qt::SkipEmptyParts);
        return fields.size() >= 2 && fields[0] == fields[1];
    }, 10000);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    p.waitForFinished();
    EXPECT_TRUE(raised) << fields.join(' ').toStdString();
    EXPECT_EQ(fields.value(1), QString::number(limit.rlim_max));
}

// The launcher's "service tools" choice copies source.003 and starts it.
TEST_F(Program, TheLauncherStartsIt)
{
    QTemporaryDir temp;
    QString error;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_TRUE(toolbox::ProgramStart::Start(toolbox::Choice::UploadServicePackage,
                                             qEnvironmentVariable("TAVO_BUILD_DIR") + "/suite/", temp.path(), "V1",
                                             &error))
        << error.toStdString();
    const QString copy = QFileInfo(temp.filePath("source003.exe")).canonicalFilePath();
    // Find the started copy among the processes, then end it.
    qint64 pid = 0;
    WaitFor([&] {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 id = entry.toLongLong(&number);
            if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == copy)
                pid = id;
        }
        return pid != 0;
    }, 10000);
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(WaitFor([&] { return !QFile::exists("/proc/" + QString::number(pid)); }, 1000))
        << "the program ended at once";
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    WaitFor([&] { return !QFileInfo("/proc/" + QString::number(pid) + "/exe").exists(); }, 5000);
}

// A program in a folder its user cannot write keeps its settings in the
// user's private temporary folder. Runs as "nobody" (CI runs as root).
TEST_F(Program, SettingsOfAProgramInAFolderWithoutWriteAccess)
{
    if (const QString why = tavo::testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(dir.path(), readable);
    // The program's folder, root's where the test runs as root; the user's
    // home, where its private temporary folder is made.
    const QString shared = dir.filePath("program"), home = dir.filePath("home");
    ASSERT_TRUE(QDir().mkdir(shared) && QDir().mkdir(home));
    QFile::setPermissions(shared, readable);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(home).constData(), 65534, 65534), 0);
    }
    const QString probe = QDir(shared).filePath("nastrel_ini_probe");
    ASSERT_TRUE(QFile::copy(NASTREL_INI_PROBE, probe));
    const QString temp = home + "/temp";
    const QString program = QDir(shared).filePath("source003.exe");
    const QStringList command = root ? QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                                   "env", "TAVO_TEMP=" + temp, probe, program}
                                     : QStringList{"env", "TAVO_TEMP=" + temp, probe, program};
    const ProgramResult r = RunServing(command.first(), command.mid(1));
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    if (root || !QFileInfo(shared).isWritable()) {
        EXPECT_EQ(r.out.trimmed(), (temp + "/source003.ini").toUtf8());
    }
}

}  // namespace

// Opening a named file for reading only when it is a regular file: a pipe,
// a folder or a device is refused at once with a plain reason, and nothing
// of it stays open. A regular file under another program's lease opens once
// the holder lets go.

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo {
namespace {

bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Whether a pipe has a reader: a writer that does not wait opens only then.
bool PipeHasAReader(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    return !(fd < 0 && errno == ENXIO);
}

TEST(RegularFile, OnlyARegularFileIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    {
        QFile f(at("data.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line one\r\nline two\r\n");
    }
    {
        QFile f(at("empty.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(MakeFifo(at("fifo.csv")));
    ASSERT_TRUE(QDir().mkdir(at("folder.csv")));
    ASSERT_TRUE(QFile::link(at("fifo.csv"), at("fifo-link.csv")));
    ASSERT_TRUE(QFile::link(at("data.csv"), at("data-link.csv")));

    struct Case {
        const char* name;
        QString path;
        bool opens;
        QByteArray bytes;  // read back when it opens
        QString error;     // otherwise
    };
    const QString notRegular = QStringLiteral("not a regular file");
    const Case cases[] = {
        {"regular file", at("data.csv"), true, "line one\r\nline two\r\n", {}},
        {"empty regular file", at("empty.csv"), true, "", {}},
        {"link to a regular file", at("data-link.csv"), true, "line one\r\nline two\r\n", {}},
        {"pipe", at("fifo.csv"), false, {}, notRegular},
        {"link to a pipe", at("fifo-link.csv"), false, {}, notRegular},
        {"folder", at("folder.csv"), false, {}, QStringLiteral("file to open is a directory")},
        {"/dev/null", QStringLiteral("/dev/null"), false, {}, notRegular},
        {"/dev/zero", QStringLiteral("/dev/zero"), false, {}, notRegular},
        {"missing file", at("missing.csv"), false, {}, QStringLiteral("No such file or directory")},
        {"empty name", QString(), false, {}, QStringLiteral("No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file;
        QString error;
        ASSERT_EQ(OpenRegularFile(file, c.path, &error), c.opens) << error.toStdString();
        if (c.opens) {
            EXPECT_TRUE(error.isEmpty());
            EXPECT_EQ(file.readAll(), c.bytes);
            EXPECT_TRUE(file.atEnd());
        } else {
            EXPECT_EQ(error.toStdString(), c.error.toStdString());
            EXPECT_FALSE(file.isOpen());
        }

        QString fdError;
        const int fd = OpenRegularFileDescriptor(c.path, &fdError);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            // It reads as a blocking descriptor does.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
            char buffer[64];
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), c.bytes.size());
            ::close(fd);
        } else {
            EXPECT_EQ(fdError.toStdString(), c.error.toStdString());
        }
    }
    // The refused pipe was let go of: a writer finds no reader.
    EXPECT_FALSE(PipeHasAReader(at("fifo.csv")));
}

// A child process that holds a write lease on a file, as a file server does
// for a client's exclusive use. It reports on a pipe: 'L' once it holds the
// lease, 'B' when an open asked it to let go, 'U' once it let go, which it
// does letGoMs after that (never: -1). It ends with the object.
class LeaseHolder {
public:
    LeaseHolder(const QString& path, int letGoMs)
    {
        if (::pipe2(m_report, O_CLOEXEC) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        // The notice comes as SIGIO, blocked so that the child waits for it.
        sigset_t io, old;
        sigemptyset(&io);
        sigaddset(&io, SIGIO);
        ::pthread_sigmask(SIG_BLOCK, &io, &old);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(name.constData(), O_RDONLY);
            const bool leased = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
            Report(leased ? 'L' : 'E');
            int signal = 0;
            if (leased && ::sigwait(&io, &signal) == 0) {
                Report('B');
                if (letGoMs >= 0) {
                    const timespec pause{letGoMs / 1000, (letGoMs % 1000) * 1000000L};
                    ::nanosleep(&pause, nullptr);
                    ::fcntl(fd, F_SETLEASE, F_UNLCK);
                    Report('U');
                }
            }
            for (;;)
                ::pause();
        }
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::close(m_report[1]);
    }
    ~LeaseHolder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_report[0]);
    }
    // The next report; 0 when none came within a minute.
    char Next()
    {
        pollfd p{m_report[0], POLLIN, 0};
        char c = 0;
        if (m_pid > 0 && ::poll(&p, 1, 60000) == 1 && ::read(m_report[0], &c, 1) == 1)
            return c;
        return 0;
    }

private:
    void Report(char c) { [[maybe_unused]] const ssize_t written = ::write(m_report[1], &c, 1); }

    int m_report[2] = {-1, -1};
    pid_t m_pid = -1;
};

class LeasedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("leased.csv");
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m_data);
    }
    QTemporaryDir m_dir;
    QString m_path;
    const QByteArray m_data = QByteArray("line one\r\nline two\r\n").repeated(1000);
};

// The file opens once the holder lets go, and reads whole: a holder that
// lets go 0.2 s after it was asked, and one that never does, from which the
// system takes the lease back after its lease-break time (45 s unless set
// otherwise).
TEST_F(LeasedFile, OpensOnceTheLeaseIsGone)
{
    const struct {
        const char* name;
        int letGoMs;
    } cases[] = {
        {"the holder lets go", 200},
        {"the system takes the lease back", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaseHolder holder(m_path, c.letGoMs);
        ASSERT_EQ(holder.Next(), 'L');
        QFile file;
        QString error;
        ASSERT_TRUE(OpenRegularFile(file, m_path, &error)) << error.toStdString();
        EXPECT_EQ(holder.Next(), 'B');
        if (c.letGoMs >= 0) {
            EXPECT_EQ(holder.Next(), 'U');
        }
        EXPECT_EQ(file.readAll(), m_data);
    }
}

// No holder makes a reader wait for ever: the wait ends after its bound.
TEST_F(LeasedFile, TheWaitEndsAfterItsBound)
{
    LeaseHolder holder(m_path, -1);
    ASSERT_EQ(holder.Next(), 'L');
    QString error;
    EXPECT_EQ(OpenRegularFileDescriptor(m_path, &error, 1000), -1);
    EXPECT_EQ(error.toStdString(), "Resource temporarily unavailable");
    EXPECT_EQ(holder.Next(), 'B');
}

// A pipe put in the file's place while the open waits is refused: it does
// not wait for a writer.
TEST_F(LeasedFile, APipeInItsPlaceMeanwhileIsRefused)
{
    LeaseHolder holder(m_path, -1);
    ASSERT_EQ(holder.Next(), 'L');
    auto opened = std::async(std::launch::async, [this] {
        QString error;
        const int fd = OpenRegularFileDescriptor(m_path, &error);
        if (fd >= 0)
            ::close(fd);
        return error;
    });
    ASSERT_EQ(holder.Next(), 'B');
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_TRUE(MakeFifo(fifo));
    ASSERT_EQ(::rename(QFile::encodeName(fifo).constData(), QFile::encodeName(m_path).constData()), 0);
    EXPECT_EQ(opened.get().toStdString(), "not a regular file");
    EXPECT_FALSE(PipeHasAReader(m_path));
}

}  // namespace
}  // namespace tavo

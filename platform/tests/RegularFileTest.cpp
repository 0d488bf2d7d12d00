// Opening a named file for reading only when it is a regular file: a pipe,
// a folder or a device is refused at once with a plain reason, and nothing
// of it stays open. A regular file under another program's lease opens
// once the holder lets go, or is refused after about a second. All of it
// holds where /proc is not there too.

#include "platform/RegularFile.h"
#include "platform/tests/LeaseHolder.h"
#include "platform/tests/NoRegularFile.h"
#include "platform/tests/WithoutProc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::MakeNoRegularFile;
using test::NoRegularFile;
using test::PipeHasAReader;
using test::Proc;
using test::Procs;
using RegularFile = Procs;

TEST_P(RegularFile, OnlyARegularFileIsOpened)
{
    Run([] {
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
        ASSERT_TRUE(MakeNoRegularFile(at("fifo.csv"), NoRegularFile::Pipe));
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
    });
}

INSTANTIATE_TEST_SUITE_P(, RegularFile, ::testing::Values(Proc::Mounted, Proc::Hidden), test::ProcName);

// The descriptors this process has open, told without /proc.
int OpenDescriptors()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const int highest = int(std::min<rlim_t>(limit.rlim_cur, 1 << 16));
    int open = 0;
    for (int fd = 0; fd < highest; ++fd)
        open += ::fcntl(fd, F_GETFD) >= 0;
    return open;
}

class LeasedFile : public Procs {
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

using test::LeaseHolder;

// A holder that lets go within the bound, also one that takes the lease
// back at once after each time it let go: the file opens as soon as it
// let go, as a plain open would, and reads whole.
TEST_P(LeasedFile, OpensWhenTheHolderLetsGoWithinTheBound)
{
    Run([this] {
        const struct {
            const char* name;
            int letGoMs;
        } cases[] = {
            {"the holder lets go at once", 0},
            {"the holder lets go 0.2 s after it was asked", 200},
            {"the holder takes the lease back at once", LeaseHolder::TakesBack},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            LeaseHolder holder(m_path, c.letGoMs);
            ASSERT_EQ(holder.Next(), 'L');
            QFile file;
            QString error;
            ASSERT_TRUE(OpenRegularFile(file, m_path, &error)) << error.toStdString();
            EXPECT_EQ(holder.Next(), 'B');
            EXPECT_EQ(holder.Next(), 'U');
            EXPECT_EQ(file.readAll(), m_data);
        }
    });
}

// A holder that does not let go within the bound: the open is refused with
// the reason, and what it left waiting closes what it opened once the
// system lets it in, or is ended.
TEST_P(LeasedFile, IsRefusedWhenTheHolderDoesNotLetGo)
{
    Run([this] {
        const int before = OpenDescriptors();
        {
            LeaseHolder holder(m_path, LeaseHolder::Never);
            ASSERT_EQ(holder.Next(), 'L');
            QFile file;
            QString error;
            EXPECT_FALSE(OpenRegularFile(file, m_path, &error));
            EXPECT_EQ(error.toStdString(), "another program holds the file");
            EXPECT_FALSE(file.isOpen());
            EXPECT_EQ(holder.Next(), 'B');
        }
        // The holder is gone, and so is its lease.
        for (int i = 0; i < 600 && OpenDescriptors() > before; ++i)
            QThread::msleep(50);
        EXPECT_EQ(OpenDescriptors(), before);
        QFile file;
        ASSERT_TRUE(OpenRegularFile(file, m_path));
        EXPECT_EQ(file.readAll(), m_data);
    });
}

// A pipe put in the file's place while the open waits changes nothing: the
// file checked is the file opened, and no reader is left on the pipe.
// Without /proc the file can be opened only by its name: the pipe may come
// before the waiting open has found the file, and the open is then refused.
TEST_P(LeasedFile, APipeInItsPlaceMeanwhileIsNotOpened)
{
    Run([this] {
        LeaseHolder holder(m_path, 300);
        ASSERT_EQ(holder.Next(), 'L');
        auto opened = std::async(std::launch::async, [this] {
            QFile file;
            QString error;
            return OpenRegularFile(file, m_path, &error) ? file.readAll() : error.toUtf8();
        });
        ASSERT_EQ(holder.Next(), 'B');
        const QString fifo = m_dir.filePath("fifo");
        ASSERT_TRUE(MakeNoRegularFile(fifo, NoRegularFile::Pipe));
        ASSERT_EQ(::rename(QFile::encodeName(fifo).constData(), QFile::encodeName(m_path).constData()), 0);
        const QByteArray result = opened.get();
        if (GetParam() == Proc::Hidden && result == "file was replaced while being opened")
            std::cout << "[          ] the pipe came first\n";
        else
            EXPECT_EQ(result, m_data);
        EXPECT_FALSE(PipeHasAReader(m_path));
    });
}

INSTANTIATE_TEST_SUITE_P(, LeasedFile, ::testing::Values(Proc::Mounted, Proc::Hidden), test::ProcName);

}  // namespace
}  // namespace tavo

// A file system that answers an open with EAGAIN (a FUSE file system may)
// gets that answer at once: only a lease is waited for. The file system is
// played by this program's own open(), which fails for one file as such a
// file system would and passes every other open on. It holds where /proc
// is not there too.

#include "platform/RegularFile.h"
#include "platform/tests/OwnOpen.h"
#include "platform/tests/SharedCounter.h"
#include "platform/tests/WithoutProc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<ino_t> g_failingFile{0};

}  // namespace

int tavo::test::OwnOpen(const char* path, int flags, mode_t mode)
{
    const int fd = Next(path, flags, mode);
    struct stat info {};
    if (fd >= 0 && !(flags & O_PATH) && g_failingFile != 0 && ::fstat(fd, &info) == 0
        && info.st_ino == g_failingFile) {
        ::close(fd);
        ++SharedCounter();
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

namespace tavo {
namespace {

using test::Proc;
using FileSystemEagain = test::Procs;

TEST_P(FileSystemEagain, IsTheAnswerAtOnce)
{
    Run([] {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("remote.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("line one\r\n");
        }
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        g_failingFile = info.st_ino;
        test::SharedCounter() = 0;
        QString error;
        EXPECT_EQ(OpenRegularFileDescriptor(path, &error), -1);
        g_failingFile = 0;
        EXPECT_EQ(error.toStdString(), "Resource temporarily unavailable");
        // The open that does not wait, and the one that would wait for a
        // lease, which the file system answers at once: not a try more.
        EXPECT_EQ(test::SharedCounter(), 2);
    });
}

INSTANTIATE_TEST_SUITE_P(, FileSystemEagain, ::testing::Values(Proc::Mounted, Proc::Hidden), test::ProcName);

}  // namespace
}  // namespace tavo

// A file system that answers an open with EAGAIN (a FUSE file system may)
// gets that answer at once: only a lease is waited for. The file system is
// played by this program's own open(), which fails for one file as such a
// file system would and passes every other open on.

#include "platform/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<ino_t> g_failingFile{0};
std::atomic<int> g_refusedOpens{0};

using OpenFunction = int (*)(const char*, int, ...);

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static const auto next = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, "open"));
    const int fd = next(path, flags, mode);
    struct stat info {};
    if (fd >= 0 && !(flags & O_PATH) && g_failingFile != 0 && ::fstat(fd, &info) == 0
        && info.st_ino == g_failingFile) {
        ::close(fd);
        ++g_refusedOpens;
        errno = EAGAIN;
        return -1;
    }
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

namespace tavo {
namespace {

TEST(FileSystemEagain, IsTheAnswerAtOnce)
{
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
    QString error;
    EXPECT_EQ(OpenRegularFileDescriptor(path, &error), -1);
    g_failingFile = 0;
    EXPECT_EQ(error.toStdString(), "Resource temporarily unavailable");
    // The open that does not wait, and the one that would wait for a lease,
    // which the file system answers at once: not a try more.
    EXPECT_EQ(g_refusedOpens, 2);
}

}  // namespace
}  // namespace tavo

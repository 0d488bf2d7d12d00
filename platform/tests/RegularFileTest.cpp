// Opening a named file for reading only when it is a regular file: a pipe,
// a folder or a device is refused at once with a plain reason, and nothing
// of it stays open.

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace
}  // namespace tavo

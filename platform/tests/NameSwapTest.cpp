// Another program puts a pipe or another file in the name's place at the
// worst moment: right after the name was checked, once a lease held the
// open up, or right before the waiting open. The file checked is the file
// opened, or the open is refused; a pipe is never read from nor left with
// a reader. Where /proc is there the file is opened through its descriptor
// and the name no longer matters; without /proc it is opened by its name.
// The other program is played by this program's own open(), which renames
// the new file into the name at the moment the case asks for.

#include "platform/RegularFile.h"
#include "platform/tests/LeaseHolder.h"
#include "platform/tests/NoRegularFile.h"
#include "platform/tests/OwnOpen.h"
#include "platform/tests/SharedCounter.h"
#include "platform/tests/WithoutProc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class When {
    Never,
    AfterTheCheck,         // the name looked up without opening it
    AfterALeaseHeldItUp,   // an open that does not wait refused for a lease
    BeforeTheWaitingOpen,  // an open that waits, of the name or of /proc/self/fd/N
};

std::atomic<When> g_when{When::Never};
std::string g_name;         // set before a case starts
std::string g_replacement;  // renamed into g_name

void Swap()
{
    if (g_when.exchange(When::Never) != When::Never && std::rename(g_replacement.c_str(), g_name.c_str()) == 0)
        ++tavo::test::SharedCounter();
}

}  // namespace

int tavo::test::OwnOpen(const char* path, int flags, mode_t mode)
{
    const When when = g_when.load();
    const bool waiting = (flags & (O_PATH | O_NONBLOCK | O_ACCMODE | O_CREAT)) == O_RDONLY;
    if (when == When::BeforeTheWaitingOpen && waiting
        && (g_name == path || std::strncmp(path, "/proc/self/fd/", 14) == 0))
        Swap();
    const int fd = Next(path, flags, mode);
    const int code = errno;
    if ((when == When::AfterTheCheck && (flags & O_PATH) && g_name == path)
        || (when == When::AfterALeaseHeldItUp && fd < 0 && code == EWOULDBLOCK))
        Swap();
    errno = code;
    return fd;
}

namespace tavo {
namespace {

using test::LeaseHolder;
using test::MakeNoRegularFile;
using test::NoRegularFile;
using test::PipeHasAReader;
using test::Proc;
using test::Procs;

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using NameSwap = Procs;

TEST_P(NameSwap, TheFileCheckedIsTheFileOpenedOrNone)
{
    Run([this] {
        const struct {
            const char* name;
            When when;
            bool pipe;  // otherwise another regular file
        } cases[] = {
            {"a pipe right after the check", When::AfterTheCheck, true},
            {"another file right after the check", When::AfterTheCheck, false},
            {"a pipe once a lease held the open up", When::AfterALeaseHeldItUp, true},
            {"another file once a lease held the open up", When::AfterALeaseHeldItUp, false},
            {"a pipe right before the waiting open", When::BeforeTheWaitingOpen, true},
            {"another file right before the waiting open", When::BeforeTheWaitingOpen, false},
        };
        const QByteArray data = QByteArray("line one\r\nline two\r\n").repeated(100);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath("recording.csv");
            const QString replacement = dir.filePath("replacement");
            ASSERT_TRUE(Write(path, data));
            ASSERT_TRUE(c.pipe ? MakeNoRegularFile(replacement, NoRegularFile::Pipe) : Write(replacement, "other bytes\r\n"));
            g_name = QFile::encodeName(path).toStdString();
            g_replacement = QFile::encodeName(replacement).toStdString();
            test::SharedCounter() = 0;
            // Through /proc the waiting open gets in once the holder lets go.
            std::unique_ptr<LeaseHolder> holder;
            if (c.when != When::AfterTheCheck) {
                holder = std::make_unique<LeaseHolder>(path, 200);
                ASSERT_EQ(holder->Next(), 'L');
            }
            g_when = c.when;
            QFile file;
            QString error;
            const bool opened = OpenRegularFile(file, path, &error);
            g_when = When::Never;
            EXPECT_EQ(test::SharedCounter(), 1);
            if (GetParam() == Proc::Mounted) {
                ASSERT_TRUE(opened) << error.toStdString();
                EXPECT_EQ(file.readAll(), data);
            } else {
                EXPECT_FALSE(opened);
                EXPECT_EQ(error.toStdString(), "file was replaced while being opened");
            }
            if (c.pipe) {
                EXPECT_FALSE(PipeHasAReader(path));
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(, NameSwap, ::testing::Values(Proc::Mounted, Proc::Hidden), test::ProcName);

}  // namespace
}  // namespace tavo

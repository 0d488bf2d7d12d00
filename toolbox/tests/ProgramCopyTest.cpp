/*
 * Exercises ProgramCopy::Copy in a fresh temporary folder: each test starts from a small shell
 * script as the source and a target name beside it, calls Copy, then checks the target's bytes,
 * its lstat mode and the error text Copy filled in. The fixture's read and mode helpers never fail
 * a test themselves; they return a marker text or a zero mode, so a missing or unreadable target
 * shows up as a mismatch. The refusal cases put a link, a dangling link or a folder under the
 * target's name, or take write access off the folder, and check that what was there before is left
 * unchanged.
 */
#include "ProgramCopy.h"
#include "platform/tests/Nobody.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using toolbox::ProgramCopy;

namespace {

class ProgramCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every test starts with this script as the source; tests that need other content
        // overwrite it.
        write(source, "#!/bin/sh\nexit 0\n");
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // A fixed marker rather than an empty array keeps an unreadable file from comparing equal
        // to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static mode_t mode(const QString& file)
    {
        struct stat st {};
        // lstat rather than stat, so a link at the path reports its own type instead of its
        // target's; a failed call yields 0, which matches no file type.
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode : 0;
    }

    QTemporaryDir dir;
    QString source = path("source.002");
    QString target = path("source002.exe");
    QString error;
};

TEST_F(ProgramCopyTest, FreshCopyIsRunnableByTheUserOnly)
{
    // The umask is changed only around the call and restored before the first assertion, since
    // ASSERT_TRUE returns early and would otherwise leave it changed for later tests.
    const mode_t oldMask = ::umask(0077);
    const bool ok = ProgramCopy::Copy(source, target, &error);
    ::umask(oldMask);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(read(target), read(source));
    EXPECT_TRUE(S_ISREG(mode(target)));
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so exactly 0700 is required.
    EXPECT_EQ(mode(target) & 07777, 0700u);
}

TEST_F(ProgramCopyTest, ReplacesAnEarlierCopyEvenWhenReadOnly)
{
    // The old content is longer than the new script, so a copy written over it without truncating
    // would keep a tail and fail the comparison.
    write(target, "an older program that is longer than the new one");
    // Mode 0400 leaves even the owner without write access to the earlier copy.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0400), 0);
    ASSERT_TRUE(ProgramCopy::Copy(source, target, &error)) << error.toStdString();
    EXPECT_EQ(read(target), read(source));
    EXPECT_EQ(mode(target) & 07777, 0700u);
}

TEST_F(ProgramCopyTest, LargeProgramIsCopiedWhole)
{
    // The size, 300 KiB plus 17 bytes, is odd, so no power-of-two buffer divides it and a dropped
    // last partial block fails the check; with i * 7 neighbouring bytes always differ by 7, which
    // catches shifted or repeated blocks.
    QByteArray big(300 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    write(source, big);
    ASSERT_TRUE(ProgramCopy::Copy(source, target, &error)) << error.toStdString();
    EXPECT_EQ(read(target), big);
}

TEST_F(ProgramCopyTest, MissingSourceLeavesNoCopy)
{
    write(target, "an older program");
    EXPECT_FALSE(ProgramCopy::Copy(path("source.003"), target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("source.003"))) << error.toStdString();
    // A failed copy must leave the earlier copy in place, not an empty or partial file.
    EXPECT_EQ(read(target), QByteArray("an older program"));
}

// Something other than an earlier copy under the copy's name is neither
// written through nor removed.
TEST_F(ProgramCopyTest, LinkUnderTheCopysNameIsRefused)
{
    const QString victim = path("victim");
    write(victim, "not to be overwritten");
    ASSERT_TRUE(QFile::link(victim, target));
    EXPECT_FALSE(ProgramCopy::Copy(source, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("link"))) << error.toStdString();
    // The link is still there, so it was neither removed nor replaced, and the victim's content
    // shows nothing was written through it.
    EXPECT_TRUE(S_ISLNK(mode(target)));
    EXPECT_EQ(read(victim), QByteArray("not to be overwritten"));
}

TEST_F(ProgramCopyTest, DanglingLinkUnderTheCopysNameIsRefused)
{
    const QString victim = path("would-be-created");
    ASSERT_TRUE(QFile::link(victim, target));
    EXPECT_FALSE(ProgramCopy::Copy(source, target, &error));
    // Following the dangling link would create the file it names; its absence shows Copy did not
    // open the target through the link.
    EXPECT_FALSE(QFile::exists(victim));
}

TEST_F(ProgramCopyTest, FolderUnderTheCopysNameIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("source002.exe")));
    EXPECT_FALSE(ProgramCopy::Copy(source, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("source002.exe"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(ProgramCopyTest, CopyInAFolderWithoutWriteAccessIsRefused)
{
    // Skips with the helper's reason when the unprivileged account cannot reach the temporary
    // folder.
    if (const QString why = tavo::testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    write(target, "an older program");
    const QByteArray folder = QFile::encodeName(dir.path());
    // With 0555 a user other than root can create, remove or rename no entry in the folder, while
    // the old copy stays readable.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    // The copy runs in a child process, as "nobody" when the test runs as
    // root (root may write everywhere); the child sends its error back.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        // Groups go before the gid and the gid before the uid: once the uid is no longer root the
        // other two calls are refused. Exit 3 marks a failed switch.
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(3);
        }
        QString childError;
        const bool ok = ProgramCopy::Copy(source, target, &childError);
        const QByteArray text = childError.toUtf8();
        // Only the error text travels through the pipe; the exit code carries the result, 4
        // meaning the text could not be written whole.
        if (::write(channel[1], text.constData(), size_t(text.size())) != text.size())
            ::_exit(4);
        ::_exit(ok ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[512];
    // Reads until end of file, which comes once the child exits; the parent closed its own write
    // end above, otherwise read would never return 0.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: copied, 3: could not become nobody";
    EXPECT_TRUE(said.contains("cannot replace")) << said.constData();
    EXPECT_EQ(read(target), QByteArray("an older program"));
}

TEST_F(ProgramCopyTest, SourceThatIsAFolderIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("source.001")));
    EXPECT_FALSE(ProgramCopy::Copy(path("source.001"), target, &error));
    // No target may appear when the source is a folder.
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace

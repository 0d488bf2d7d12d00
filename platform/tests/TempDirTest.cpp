/*
 * Tests PrivateTempDir. With TAVO_TEMP unset, it makes a folder tavo-<uid> under TMPDIR with mode
 * 0700 and hands the same one back on the next call. With TAVO_TEMP set, it takes that path but
 * refuses one that is group or world writable, a symbolic link or a file. It also reports a path
 * that cannot be created.
 */
#include "platform/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves an environment variable when made and, when destroyed, puts back its value or removes it
// if it was unset, so a test's setenv does not reach the next test.
struct EnvGuard {
    explicit EnvGuard(const char* name) : name(name)
    {
        if (const char* v = std::getenv(name))
            old = v, had = true;
    }
    ~EnvGuard()
    {
        if (had)
            setenv(name, old.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::string old;
    bool had = false;
};

// lstat sees a symbolic link's own mode, not its target's; on failure st stays zeroed and the mode
// is 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

}  // namespace

TEST(TempDir, DefaultIsPerUserUnderTmpdir)
{
    EnvGuard t("TAVO_TEMP"), tmp("TMPDIR");
    QTemporaryDir base;
    unsetenv("TAVO_TEMP");
    setenv("TMPDIR", QFile::encodeName(base.path()).constData(), 1);
    QString error;
    const QString dir = tavo::PrivateTempDir(&error);
    ASSERT_EQ(dir, base.path() + "/tavo-" + QString::number(getuid()) + "/") << error.toStdString();
    EXPECT_EQ(modeOf(dir) & 0777, 0700u);
    EXPECT_EQ(tavo::PrivateTempDir(), dir);  // an existing safe folder is reused
}

TEST(TempDir, OverrideAndUnsafeFolders)
{
    EnvGuard t("TAVO_TEMP");
    QTemporaryDir base;
    // Each case builds its path under base with make, then points TAVO_TEMP at it; reason is text
    // the error must contain.
    struct Case { const char* name; std::function<void(const QString&)> make; bool ok; const char* reason; } cases[] = {
        {"fresh", [](const QString&) {}, true, ""},
        {"open", [](const QString& p) { QDir().mkdir(p); chmod(QFile::encodeName(p).constData(), 0777); }, false, "other users can write"},
        {"groupw", [](const QString& p) { QDir().mkdir(p); chmod(QFile::encodeName(p).constData(), 0770); }, false, "other users can write"},
        {"link", [&](const QString& p) { QFile::link(base.path(), p); }, false, "symbolic link"},
        {"file", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); }, false, "not a folder"},
    };
    for (const Case& c : cases) {
        const QString path = base.filePath(c.name);
        c.make(path);
        setenv("TAVO_TEMP", QFile::encodeName(path).constData(), 1);
        QString error;
        const QString dir = tavo::PrivateTempDir(&error);
        EXPECT_EQ(!dir.isEmpty(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(error.contains(c.reason)) << c.name << ": " << error.toStdString();
        }
    }
}

TEST(TempDir, CannotBeCreated)
{
    EnvGuard t("TAVO_TEMP");
    setenv("TAVO_TEMP", "/proc/no-such-place/x", 1);
    QString error;
    EXPECT_TRUE(tavo::PrivateTempDir(&error).isEmpty());
    EXPECT_TRUE(error.contains("cannot be created")) << error.toStdString();
}

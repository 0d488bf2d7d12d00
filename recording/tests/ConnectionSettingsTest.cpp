// The connection settings file by either recorder's rules.

#include "recording/ConnectionSettings.h"
#include "platform/tests/Nobody.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo {
namespace {

// Returns the path it was given, so a call can be passed straight to Read. A failed open only
// records a failed expectation, and the test goes on.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// A file that cannot be opened reads as an empty array, so a comparison against the expected text
// fails without stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every test gets its own temporary folder. path places in it the file name that the given rules
// use.
class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(SettingsRules rules) const { return dir.filePath(ConnectionSettings::FileName(rules)); }
};

TEST_F(SettingsFile, EachProgramHasItsOwnFile)
{
    EXPECT_EQ(ConnectionSettings::FileName(SettingsRules::Service), "002.ini");
    EXPECT_EQ(ConnectionSettings::FileName(SettingsRules::Light), "001.ini");
    EXPECT_EQ(ConnectionSettings::Section(), "Communication Parameters");
}

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    // Nothing is written in this test, so each path names a file that does not exist.
    for (const SettingsRules rules : {SettingsRules::Service, SettingsRules::Light}) {
        const ConnectionSettings s = ConnectionSettings::Read(path(rules), rules);
        EXPECT_EQ(s, ConnectionSettings());
        EXPECT_EQ(s.Update, 0);  // 3 s
        EXPECT_EQ(s.Baudrate, 2);
        EXPECT_EQ(s.TimeAxis, 1);
        EXPECT_EQ(s.IPAddress, "192.168.010.120");
        EXPECT_EQ(s.IPPort, "8101");
        EXPECT_EQ(ConnectionSettings::Read(QString(), rules), ConnectionSettings());
    }
}

TEST_F(SettingsFile, ServiceRulesWriteElevenKeysInFixedOrder)
{
    // Only six fields are set. Databits, Stopbits, Parity, Update and TimeAxis keep their defaults
    // and must still be written.
    ConnectionSettings s;
    s.Interface = 1;
    s.Port = -1;
    s.Baudrate = 0;
    s.SlaveNumber = 29;
    s.IPAddress = QStringLiteral("010.000.000.007");
    s.IPPort = QStringLiteral("9000");
    // An older file with its keys in another order and a stray key.
    const QString file = writeFile(path(SettingsRules::Service),
                                   "[Communication Parameters]\r\nIPPort=1\r\nStray=5\r\nInterface=0\r\n");
    // The file already holds a stray key and another key order. The expected text shows that
    // writing replaces them rather than merging with them.
    ASSERT_TRUE(s.Write(file, SettingsRules::Service));
    // Carriage returns are removed before comparing, so this test checks keys and order but not
    // line endings.
    const QString text = QString::fromLatin1(readFile(file)).remove(u'\r');
    EXPECT_EQ(text,
              "[Communication Parameters]\nInterface=1\nPort=-1\nBaudrate=0\nDatabits=0\nStopbits=0\n"
              "Parity=0\nUpdate=0\nTimeAxis=1\nSlaveNumber=29\nIPAddress=010.000.000.007\nIPPort=9000\n");
    EXPECT_EQ(ConnectionSettings::Read(file, SettingsRules::Service), s);
}

TEST_F(SettingsFile, LightRulesWriteAllElevenKeysAndKeepOtherSections)
{
    // Other sections of the file stay.
    const QString file = writeFile(path(SettingsRules::Light), "[Other]\r\nKeep=1\r\n");
    ConnectionSettings s;
    s.Interface = 1;
    s.Port = 3;
    s.Baudrate = 0;
    s.Databits = 1;
    s.Stopbits = 2;
    s.Parity = 3;
    s.Update = 5;
    s.TimeAxis = 0;
    s.SlaveNumber = 29;
    s.IPAddress = QStringLiteral("010.001.002.003");
    s.IPPort = QStringLiteral("0815");
    ASSERT_TRUE(s.Write(file, SettingsRules::Light));
    EXPECT_EQ(ConnectionSettings::Read(file, SettingsRules::Light), s);
    // Unlike the Service test, the bytes are compared as written: CRLF endings, the old section
    // kept first, and a blank line before the appended section.
    EXPECT_EQ(readFile(file), QByteArray("[Other]\r\nKeep=1\r\n\r\n[Communication Parameters]\r\n"
                                         "Interface=1\r\nPort=3\r\nBaudrate=0\r\nDatabits=1\r\nStopbits=2\r\n"
                                         "Parity=3\r\nUpdate=5\r\nTimeAxis=0\r\nSlaveNumber=29\r\n"
                                         "IPAddress=010.001.002.003\r\nIPPort=0815\r\n"));
}

TEST_F(SettingsFile, ServiceRulesReadMissingKeysAndNonNumbersAsTheirDefaults)
{
    // The section header is in lower case, yet Interface and Update still come from the file.
    const QString file = writeFile(path(SettingsRules::Service),
                                   "[communication parameters]\r\nInterface=1\r\nBaudrate=fast\r\nParity=\r\n"
                                   "Update=2\r\nIPAddress=\r\n");
    const ConnectionSettings s = ConnectionSettings::Read(file, SettingsRules::Service);
    EXPECT_EQ(s.Interface, 1);
    // Baudrate=fast is not a number, so its default of 2 stays.
    EXPECT_EQ(s.Baudrate, 2);
    EXPECT_EQ(s.Parity, 0);
    EXPECT_EQ(s.Update, 2);
    EXPECT_EQ(s.TimeAxis, 1);
    EXPECT_EQ(s.IPAddress, "");  // present but empty stays empty
    EXPECT_EQ(s.IPPort, "8101");
}

TEST_F(SettingsFile, LightRulesReadAMissingUpdateKeyAsFiveSeconds)
{
    // Only the section: every key missing, and Update then means 5 s.
    const ConnectionSettings noKeys = ConnectionSettings::Read(
        writeFile(path(SettingsRules::Light), "[Communication Parameters]\r\n"), SettingsRules::Light);
    ConnectionSettings expected;
    // Under Light rules a missing Update reads as 1, not the default 0, so only this field differs
    // from the defaults.
    expected.Update = 1;
    EXPECT_EQ(noKeys, expected);
    EXPECT_EQ(noKeys.IPAddress, QStringLiteral("192.168.010.120"));
    EXPECT_EQ(noKeys.IPPort, QStringLiteral("8101"));
    EXPECT_EQ(noKeys.Baudrate, 2);
    EXPECT_EQ(noKeys.TimeAxis, 1);

    const ConnectionSettings s = ConnectionSettings::Read(
        writeFile(path(SettingsRules::Light), "[communication parameters]\r\nupdate=fast\r\nBaudrate=9\r\n"
                                              "Port=-1\r\nParity=2x\r\nIPAddress=010.000.000.001\r\n"),
        SettingsRules::Light);
    EXPECT_EQ(s.Update, 1);
    EXPECT_EQ(s.Baudrate, 9);  // beyond the list: the window keeps its own choice
    EXPECT_EQ(s.Port, -1);
    // A number followed by letters, as in 2x, is rejected whole and gives 0.
    EXPECT_EQ(s.Parity, 0);
    EXPECT_EQ(s.IPAddress, QStringLiteral("010.000.000.001"));
}

// Reads the file as the user nobody in a child process, so that a file
// without read permission is unreadable under root too: 0 when the read
// gave the defaults and a reason.
int readAsNobody(const QString& path, SettingsRules rules)
{
    // Every path in the child ends in _exit, so the child never returns into the test runner and
    // skips atexit handlers.
    const pid_t pid = fork();
    if (pid == 0) {
        const passwd* nobody = getpwnam("nobody");
        // Supplementary groups go first, then the group, then the user, because once the user ID
        // is dropped the process may no longer change its groups. Exit code 2 marks a failed
        // switch.
        if (!nobody || setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0
            || setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
            _exit(2);
        QString error;
        const ConnectionSettings s = ConnectionSettings::Read(path, rules, &error);
        // The reason counts only if it names the path. Any other outcome exits with 1.
        _exit(s == ConnectionSettings() && error.contains(path) ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal gives -1, apart from the child's
    // own codes 0, 1 and 2.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(SettingsFile, AFileThatCannotBeReadSaysWhyByEitherRules)
{
    // The root branch below needs nobody to reach the temporary folder, so the test is skipped
    // when the helper reports that it cannot.
    if (const QString why = testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    for (const SettingsRules rules : {SettingsRules::Service, SettingsRules::Light}) {
        const QString file = path(rules);
        // A folder where the file should be.
        ASSERT_TRUE(QDir().mkdir(file));
        QString error;
        EXPECT_EQ(ConnectionSettings::Read(file, rules, &error), ConnectionSettings());
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        ASSERT_TRUE(QDir(file).removeRecursively());

        // A file its reader has no permission for.
        writeFile(file, "[Communication Parameters]\r\nBaudrate=0\r\n");
        // The file loses every permission bit. The folder keeps owner rights and gains read and
        // search for others, so nobody can reach the file but not open it.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                          | QFileDevice::ExeOther));
        // Root is not stopped by permission bits, so as root the read runs as nobody in a child
        // process.
        if (geteuid() == 0) {
            EXPECT_EQ(readAsNobody(file, rules), 0);
        } else {
            error.clear();
            EXPECT_EQ(ConnectionSettings::Read(file, rules, &error), ConnectionSettings());
            EXPECT_TRUE(error.contains(file)) << error.toStdString();
        }
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(SettingsFile, AWriteThatCannotBeSavedSaysWhy)
{
    // A missing folder, and a folder where the file should be: no user,
    // root included, can save there.
    const QString inFolder = dir.filePath(QStringLiteral("001.ini"));
    ASSERT_TRUE(QDir().mkdir(inFolder));
    const struct { SettingsRules rules; QString path; } cases[] = {
        {SettingsRules::Service, dir.filePath(QStringLiteral("missing/002.ini"))},
        {SettingsRules::Light, inFolder},
    };
    for (const auto& c : cases) {
        QString error;
        // Write must return false and fill the error text, both for a missing parent folder and
        // for a folder at the path.
        EXPECT_FALSE(ConnectionSettings().Write(c.path, c.rules, &error)) << c.path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
}  // namespace tavo

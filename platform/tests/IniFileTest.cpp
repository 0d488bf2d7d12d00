/*
 * Checks IniFile against files on disk. Reads match names without regard to case, trim blanks,
 * fall back to the default for missing or non-numeric values and decode bytes as Windows-1252.
 * Writes rewrite the file but keep its other lines, and a failed write leaves a reason in
 * LastError. Deferred writes reach the disk only on Flush, and a large file with repeated names
 * must load in linear time.
 */
#include "platform/IniFile.h"
#include "platform/tests/Nobody.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tavo::IniFile;

namespace {

// Open and write results go unchecked, so a failure here shows only as a later mismatch.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// CRLF lines with blanks around a key and value, a non-numeric value, a $ hex value, an empty
// value, a comment, a lower-case key in a second section and a 0xB0 byte that reads as the degree
// sign.
const QByteArray kSample =
    "[Communication Parameters]\r\n"
    "Port=3\r\n"
    "Baud = 2 \r\n"
    "Name=COM 1\r\n"
    "Bad=12x\r\n"
    "Hex=$1F\r\n"
    "Empty=\r\n"
    "\r\n"
    "; comment\r\n"
    "[Other]\r\n"
    "port=7\r\n"
    "Deg=\xB0" "C\r\n";

}  // namespace

// The "port" under Other is found as "Port", and ReadSection lists only its own section's keys, in
// file order.
TEST(IniFile, ReadsWithProfileRules)
{
    QTemporaryDir dir;
    const IniFile ini(writeFile(dir, kSample));
    const QString comm = QStringLiteral("Communication Parameters");
    struct Case { QString section, key; int def; int expected; } cases[] = {
        {comm, "Port", 0, 3},
        {"communication parameters", "PORT", 0, 3},  // names without regard to case
        {comm, "Baud", 0, 2},                        // blanks around key and value
        {comm, "Bad", -1, -1},                       // not a number: the default
        {comm, "Hex", 0, 31},
        {comm, "Empty", 5, 5},
        {comm, "Missing", 9, 9},
        {"Other", "Port", 0, 7},
        {"Nowhere", "Port", 4, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, c.def), c.expected) << c.section.toStdString() << "/" << c.key.toStdString();
    EXPECT_EQ(ini.ReadString(comm, "Name", ""), "COM 1");
    EXPECT_EQ(ini.ReadString("Other", "Deg", ""), QString::fromUtf8("°C"));  // Windows-1252
    EXPECT_EQ(ini.ReadString(comm, "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Communication Parameters", "Other"}));
    EXPECT_EQ(ini.ReadSection(comm), (QStringList{"Port", "Baud", "Name", "Bad", "Hex", "Empty"}));
}

// A missing file and a folder both read as empty, so each call returns its default.
TEST(IniFile, MissingOrUnreadableFileReadsEmpty)
{
    QTemporaryDir dir;
    const IniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.ReadInteger("A", "B", 42), 42);
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    const IniFile folder(dir.path());  // a folder is not readable as a file
    EXPECT_EQ(folder.ReadString("A", "B", "x"), "x");
}

// An existing key keeps its place and the file's spelling and loses the blanks around it. A new
// key goes to the end of its section, a new section goes after a blank line at the file's end, and
// the degree sign is written as the single byte 0xB0.
TEST(IniFile, WritesKeepTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger("communication PARAMETERS", "baud", 5));  // existing key, other case
    ASSERT_TRUE(ini.WriteString("Other", "New", "Wert"));
    ASSERT_TRUE(ini.WriteString("Fresh Section", "K", QString(QChar(0xB0))));
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes,
              "[Communication Parameters]\r\nPort=3\r\nBaud=5\r\nName=COM 1\r\nBad=12x\r\nHex=$1F\r\nEmpty=\r\n"
              "\r\n[Other]\r\nport=7\r\nDeg=\xB0" "C\r\nNew=Wert\r\n"
              "\r\n[Fresh Section]\r\nK=\xB0\r\n");
    const IniFile again(path);
    EXPECT_EQ(again.ReadInteger("Communication Parameters", "Baud", 0), 5);
    EXPECT_EQ(again.ReadString("Other", "New", ""), "Wert");
}

// The section goes with the blank line and comment after it, up to the next header.
TEST(IniFile, EraseSection)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, kSample);
    IniFile ini(path);
    ASSERT_TRUE(ini.EraseSection("communication parameters"));
    EXPECT_EQ(readFile(path), "[Other]\r\nport=7\r\nDeg=\xB0" "C\r\n");
}

// A write into a folder of mode 0500 must fail, give a reason and create no file.
TEST(IniFile, FailedWriteReportsTheReason)
{
    if (const QString why = tavo::testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    const QString sub = dir.filePath("ro");
    QDir().mkdir(sub);
    ::chmod(QFile::encodeName(sub).constData(), 0500);
    // Root may write anywhere: the write is tried as "nobody" then, in a
    // child process (the folder's mode binds only other users).
    auto tryWrite = [&] {
        IniFile ini(sub + "/x.ini");
        // In the child this value becomes the exit status: 0 only for a failed write with a
        // reason.
        return !ini.WriteInteger("A", "B", 1) && !ini.LastError().isEmpty() ? 0 : 1;
    };
    int rc = 0;
    if (::geteuid() != 0) {
        rc = tryWrite();
    } else {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0711);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Groups are dropped before the user is changed, because after setuid the process can
            // no longer change them; exit 90 marks a failed drop.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(90);
            ::_exit(tryWrite());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // 99 where the child did not exit normally, for instance when it was ended by a signal.
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }
    EXPECT_EQ(rc, 0);
    // Afterwards ro gets write permission back, so the temporary folder and its contents can be
    // removed.
    EXPECT_FALSE(QFile::exists(sub + "/x.ini"));
    ::chmod(QFile::encodeName(sub).constData(), 0700);
}

// A missing parent folder is not created: the write fails with a reason.
TEST(IniFile, WriteIntoMissingFolderFails)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(ini.WriteInteger("A", "B", 1));
    EXPECT_FALSE(ini.LastError().isEmpty());
}

// Writes stay in memory until Flush, which writes both keys in order.
TEST(IniFile, DeferredWritesSaveOnFlush)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.ini");
    IniFile ini(path);
    ini.SetDeferred(true);
    ini.WriteInteger("S", "A", 1);
    ini.WriteInteger("S", "B", 2);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(readFile(path), "[S]\r\nA=1\r\nB=2\r\n");
}

// A service package's INI file comes from outside and may be large: one of
// a few MB with 200,000 keys in one section and 50,000 sections loads as
// fast as it can be read. A loader that compares each name with the names
// before it needs hours for it; a linear one well under a second.
TEST(IniFile, LargeHostileFileLoadsInLinearTime)
{
    QTemporaryDir dir;
    QByteArray text = "[Big]\r\n";
    for (int i = 0; i < 200000; ++i)
        text += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + "\r\n";
    // The header "[big]" continues section Big. Its repeated keys add no keys, and the first
    // values are kept, as the reads below show.
    text += "[big]\r\nkey0=dup\r\nKEY199999=dup\r\n";
    for (int i = 0; i < 50000; ++i)
        text += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    // "[s0]" continues S0: K is ignored as a repeat of k, and j is added after it.
    text += "[s0]\r\nK=dup\r\nj=new\r\n";
    const QString path = writeFile(dir, text);

    // No clock here: a quadratic loader runs into the test's own time-out.
    const auto ini = std::make_unique<IniFile>(path);
    const QStringList sections = ini->ReadSections();
    // Big plus S0 to S49999: repeated headers add no section, and each name keeps the spelling of
    // its first header.
    ASSERT_EQ(sections.size(), 50001);
    EXPECT_EQ(sections.front(), "Big");
    EXPECT_EQ(sections.back(), "S49999");
    EXPECT_EQ(ini->ReadSection("BIG").size(), 200000);
    EXPECT_EQ(ini->ReadSection("big").back(), "Key199999");
    EXPECT_EQ(ini->ReadString("big", "KEY199999", ""), "199999");
    EXPECT_EQ(ini->ReadString("S0", "k", ""), "0");
    EXPECT_EQ(ini->ReadSection("s0"), QStringList({"k", "j"}));
    EXPECT_EQ(ini->ReadString("s49999", "K", ""), "49999");
}

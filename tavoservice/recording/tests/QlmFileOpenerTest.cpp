/*
 * Tests QlmFileOpener::OpenQlmFile, which sorts a qlm file by its type. A SERVICE_ARCHIVE package
 * is unpacked under TAVO_TEMP into the window's folder (spr1 for window 1), and SERVICE_DATA comes
 * back as the file's bytes. Other types and non-qlm input each get their own kind, and failures
 * come back as Error with a reason. SetUp points TAVO_TEMP at a fresh folder and installs the test
 * qlm key before initSPRSupport; TearDown clears the keys and restores TAVO_TEMP. After an open,
 * Spr::getFiles gives the package's file list, which the tests check with PackageTree.
 */
#include "tavoservice/recording/PackageTree.h"
#include "tavoservice/recording/QlmFileOpener.h"

#include "Spr.h"
#include "PackageFiles.h"
#include "recording/tests/TestFiles.h"
#include "TestTools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavoservice {
namespace {

using tavo::test::WriteBytes;

using test::Blocks;
using test::GzipTar;
using test::kKey;
using test::kIV;
using test::ListQlm;

class QlmFileOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept so that TearDown can put it back.
        m_tempBefore = qgetenv("TAVO_TEMP");
        qputenv("TAVO_TEMP", QFile::encodeName(m_temp.path()));
        Spr::SprKeys keys;
        keys.qlmKey = kKey;
        Spr::setKeys(keys);
        Spr::initSPRSupport();
    }
    void TearDown() override
    {
        Spr::clearKeys();
        qputenv("TAVO_TEMP", m_tempBefore);
    }

    // Each call overwrites the same package.qlm and opens it for the given window, window 1 by
    // default, through the fixture's stream.
    QlmOpenResult Open(const QByteArray& file, int window = 1)
    {
        const QString path = m_files.filePath("package.qlm");
        EXPECT_TRUE(WriteBytes(path, file));
        return QlmFileOpener::OpenQlmFile(path, window, m_packageStream);
    }

    QByteArray Package(const std::vector<std::pair<QString, QByteArray>>& entries)
    {
        return test::ServicePackage(entries);
    }

    QTemporaryDir m_temp, m_files;
    QByteArray m_tempBefore;
    QBuffer m_packageStream;
};

TEST_F(QlmFileOpenerTest, PackageOpensIntoItsTree)
{
    // The list names parts from the package root, one per CRLF-ended line; readme.txt is no part
    // and stays out of the tree.
    const QByteArray list = "/devinfo.qlm\r\n/data/servicedata_1.qlm\r\n/db/eeprom_simfile.qlm\r\n";
    const QlmOpenResult r = Open(Package({
        {"spr/list.qlm", ListQlm(list)},
        {"spr/spr.ini", "[SPR]\r\nDevice=Unistat 7\r\nSerialNo=4711\r\nDate=13.12.2026\r\n"},
        {"spr/devinfo.qlm", "x"},
        {"spr/readme.txt", "x"},
        {"spr/data/servicedata_1.qlm", "x"},
        {"spr/db/eeprom_simfile.qlm", "x"},
    }));
    ASSERT_EQ(r.kind, QlmOpenResult::Kind::Package) << r.Error.toStdString();
    EXPECT_EQ(r.Type, QStringLiteral("SERVICE_ARCHIVE"));
    const QString folder = QlmFileOpener::PackageFolder(1);
    // Window 1's package is unpacked somewhere below spr1 in the temp folder.
    EXPECT_TRUE(folder.startsWith(m_temp.path() + "/spr1/"));
    const auto nodes = PackageTree::AddPackageFolder(folder);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].Text, QStringLiteral("data"));
    EXPECT_EQ(nodes[1].Text, QStringLiteral("db"));
    EXPECT_EQ(nodes[2].Text, QStringLiteral("devinfo"));
    EXPECT_EQ(PackageTree::ShowPackageIdentity(folder).Type, QStringLiteral("Gerätetyp: Unistat 7"));
    // The list is taken now because the next open replaces the package.
    const QStringList firstList = Spr::getFiles();

    // A second package in the same window replaces the first one's folder.
    const QlmOpenResult again = Open(Package({{"spr/list.qlm", ListQlm("/gx/gxinfo.qlm\r\n")},
                                              {"spr/gx/gxinfo.qlm", "x"}}));
    ASSERT_EQ(again.kind, QlmOpenResult::Kind::Package) << again.Error.toStdString();
    const auto second = PackageTree::AddPackageFolder(QlmFileOpener::PackageFolder(1));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Text, QStringLiteral("gx"));
    // spr1 holds a single folder after the second open, so the first package's folder is gone.
    EXPECT_EQ(QDir(m_temp.path() + "/spr1").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // The list names the parts from the package's root ("/devinfo.qlm").
    ASSERT_FALSE(firstList.isEmpty()) << "the package's file list came back empty";
    EXPECT_TRUE(PackageTree::CheckPackageFiles(nodes, firstList)) << firstList.join(' ').toStdString();
}

TEST_F(QlmFileOpenerTest, PartFileMissingFromTheListIsRefused)
{
    // devlog.qlm is in the archive but not in the list.
    const QlmOpenResult r = Open(Package({
        {"spr/list.qlm", ListQlm("/devinfo.qlm\r\n")},
        {"spr/devinfo.qlm", "x"},
        {"spr/devlog.qlm", "x"},
    }));
    // Opening still succeeds; only CheckPackageFiles finds the part that is not listed.
    ASSERT_EQ(r.kind, QlmOpenResult::Kind::Package) << r.Error.toStdString();
    EXPECT_FALSE(PackageTree::CheckPackageFiles(PackageTree::AddPackageFolder(QlmFileOpener::PackageFolder(1)),
                                                Spr::getFiles()));
}

TEST_F(QlmFileOpenerTest, OtherFiles)
{
    const QByteArray data = sprtest::MakeQlm("signals", kKey, kIV, "SERVICE_DATA");
    QlmOpenResult r = Open(data);
    EXPECT_EQ(r.kind, QlmOpenResult::Kind::ServiceData);
    // The result carries the whole file as read, byte for byte the same as the input.
    EXPECT_EQ(r.File, data);

    // A valid qlm of another type is UnknownType, while plain text and an empty file are no
    // service file at all.
    EXPECT_EQ(Open(sprtest::MakeQlm("x", kKey, kIV, "CREATE_FILE")).kind, QlmOpenResult::Kind::UnknownType);
    EXPECT_EQ(Open("just some text that is no qlm file at all").kind, QlmOpenResult::Kind::NotServiceFile);
    EXPECT_EQ(Open("").kind, QlmOpenResult::Kind::NotServiceFile);

    // A SERVICE_ARCHIVE body that is not gzip data fails with a reason.
    r = Open(sprtest::MakeQlm("not compressed", kKey, kIV, "SERVICE_ARCHIVE"));
    EXPECT_EQ(r.kind, QlmOpenResult::Kind::Error);
    EXPECT_FALSE(r.Error.isEmpty());

    // A path with no file behind it fails the same way.
    r = QlmFileOpener::OpenQlmFile(m_files.filePath("missing.qlm"), 1, m_packageStream);
    EXPECT_EQ(r.kind, QlmOpenResult::Kind::Error);
    EXPECT_FALSE(r.Error.isEmpty());
}

// A name that is no regular file is refused at once with the reason, as a
// file that cannot be opened: a pipe would wait for a writer.
TEST_F(QlmFileOpenerTest, NamesThatAreNoRegularFileCannotBeOpened)
{
    // Three names that are no regular file, a FIFO, a folder and a link to /dev/zero, must each
    // fail with their exact reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_files.filePath("fifo.qlm")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(m_files.filePath("folder.qlm")));
    ASSERT_TRUE(QFile::link("/dev/zero", m_files.filePath("zero.qlm")));
    const std::pair<const char*, const char*> cases[] = {
        {"fifo.qlm", "not a regular file"},
        {"folder.qlm", "file to open is a directory"},
        {"zero.qlm", "not a regular file"},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        const QlmOpenResult r = QlmFileOpener::OpenQlmFile(m_files.filePath(name), 1, m_packageStream);
        EXPECT_EQ(r.kind, QlmOpenResult::Kind::Error);
        EXPECT_EQ(r.Error, QString::fromLatin1(error));
    }
}

TEST_F(QlmFileOpenerTest, HostileArchiveGivesAnErrorAndWritesNothingOutside)
{
    // The archive holds one entry that climbs out with "../" and one with an absolute name.
    const QlmOpenResult r = Open(Package({
        {"spr/list.qlm", ListQlm("/devinfo.qlm\r\n")},
        {"../../escaped.qlm", "evil"},
        {"/tmp/absolute-escape.qlm", "evil"},
    }));
    // The open fails with a reason instead of unpacking.
    EXPECT_EQ(r.kind, QlmOpenResult::Kind::Error);
    EXPECT_FALSE(r.Error.isEmpty());
    // No escaped.qlm appears in the temp folder or in the folder above it.
    EXPECT_FALSE(QFile::exists(m_temp.path() + "/escaped.qlm"));
    EXPECT_FALSE(QFile::exists(QFileInfo(m_temp.path()).path() + "/escaped.qlm"));
}

}  // namespace
}  // namespace tavoservice

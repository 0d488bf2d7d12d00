// Reading a part of an unpacked package: the view by folder, decryption
// with and without zero bytes, and the parts that must never be opened.

#include "tavoservice/servicedata/PartFile.h"

#include "TestTools.h"
#include "spr/Spr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tavoservice {
namespace {

const QByteArray kKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
// MakeQlm writes an [IV] header into each file; one test spoils that marker.
const QByteArray kIV = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

TEST(PartViewTest, TheFolderChoosesTheView)
{
    // Names outside the known folders, including the empty one, give PartView::None.
    const std::pair<const char*, PartView> cases[] = {
        {"data", PartView::Data},   {"Data", PartView::Data},     {"GX", PartView::Gx},
        {"devinfo", PartView::Text}, {"DevLog", PartView::Text},  {"devparam", PartView::Text},
        {"db", PartView::Db},       {"commlog", PartView::None},  {"", PartView::None},
        {"spr", PartView::None},
    };
    for (const auto& [folder, view] : cases)
        EXPECT_EQ(PartFiles::ViewOf(QString::fromLatin1(folder)), view) << folder;
    // Gx and Db keep their zero bytes; Data and Text drop them.
    EXPECT_TRUE(PartFiles::KeepsZeroBytes(PartView::Gx));
    EXPECT_TRUE(PartFiles::KeepsZeroBytes(PartView::Db));
    EXPECT_FALSE(PartFiles::KeepsZeroBytes(PartView::Data));
    EXPECT_FALSE(PartFiles::KeepsZeroBytes(PartView::Text));
}

class PartFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the qlm key is set; keys are global state, so TearDown clears them for the next
        // test.
        Spr::SprKeys keys;
        keys.qlmKey = kKey;
        Spr::setKeys(keys);
        m_root = m_dir.filePath("root");
        // Read is given m_root, so parts must lie under it; data is made up front for the tests'
        // parts.
        QDir().mkpath(m_root + "/data");
    }
    void TearDown() override { Spr::clearKeys(); }

    QString Write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = m_root + u'/' + relative;
        sprtest::WriteFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(PartFileTest, APartIsDecryptedWithOrWithoutItsZeroBytes)
{
    // 16 bytes: 15 written in the literal plus its own terminating zero, so four zeros in all.
    const QByteArray plain("a\0b\0\0c.........", 16);
    const QString path = Write("data/servicedata_1.qlm", sprtest::MakeQlm(plain, kKey, kIV, "SERVICE_DATA"));
    const PartFile kept = PartFiles::Read(m_root, path, 1, true);
    ASSERT_EQ(kept.status, PartFile::Status::Read) << kept.Error.toStdString();
    EXPECT_EQ(kept.Plain, plain);
    const PartFile dropped = PartFiles::Read(m_root, path, 2, false);
    // With the four zeros dropped, 12 of the 16 bytes remain.
    EXPECT_EQ(dropped.Plain, QByteArray("abc........."));
}

TEST_F(PartFileTest, AHeaderThatIsNotAcceptedGivesNothing)
{
    QByteArray file = sprtest::MakeQlm(QByteArray(32, 'x'), kKey, kIV);
    // Renaming the [IV] marker makes the header unacceptable, which gives NotAccepted and not
    // Failed.
    file.replace("[IV]", "[XX]");
    const PartFile part = PartFiles::Read(m_root, Write("data/servicedata_2.qlm", file), 1, false);
    EXPECT_EQ(part.status, PartFile::Status::NotAccepted);
    EXPECT_TRUE(part.Plain.isEmpty());
    // Bytes with no header at all are NotAccepted too.
    EXPECT_EQ(PartFiles::Decrypt(QByteArray("garbage"), 1, false).status, PartFile::Status::NotAccepted);
}

TEST_F(PartFileTest, PartsThatAreNoFilesOfThePackageAreRefused)
{
    // A good part outside the root, reached through a file link inside it.
    const QString outside = m_dir.filePath("secret.qlm");
    sprtest::WriteFile(outside, sprtest::MakeQlm(QByteArray(16, 's'), kKey, kIV));
    ASSERT_TRUE(QFile::link(outside, m_root + "/data/link.qlm"));
    // gx is a folder link to the temporary folder, where secret.qlm lies.
    ASSERT_TRUE(QFile::link(m_dir.path(), m_root + "/gx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(m_root + "/data/pipe.qlm").constData(), 0600), 0);
    QDir().mkpath(m_root + "/data/folder.qlm");
    struct Case {
        const char* name;
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {"link out", m_root + "/data/link.qlm", "is a link"},
        {"through a linked folder", m_root + "/gx/secret.qlm", "outside"},
        {"dot-dot", m_root + "/data/../../secret.qlm", "outside"},
        {"pipe", m_root + "/data/pipe.qlm", "no file"},
        {"folder", m_root + "/data/folder.qlm", "no file"},
        {"missing", m_root + "/data/gone.qlm", "does not exist"},
    };
    // Each case must fail with no bytes, and its error must contain the listed phrase; the dot-dot
    // path and the path through the linked folder are both expected to be reported as outside.
    for (const Case& c : cases) {
        const PartFile part = PartFiles::Read(m_root, c.path, 1, true);
        EXPECT_EQ(part.status, PartFile::Status::Failed) << c.name;
        EXPECT_TRUE(part.Error.contains(QLatin1String(c.says))) << c.name << ": " << part.Error.toStdString();
        EXPECT_TRUE(part.Plain.isEmpty()) << c.name;
    }
}

TEST_F(PartFileTest, AMissingKeyIsSaid)
{
    const QString path = Write("data/servicedata_3.qlm", sprtest::MakeQlm(QByteArray(16, 'x'), kKey, kIV));
    // Keys are cleared, TAVO_QLM_KEY is empty and XDG_CONFIG_HOME points at a folder holding no
    // configuration, so none of these gives a key.
    Spr::clearKeys();
    qputenv("TAVO_QLM_KEY", "");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    const PartFile part = PartFiles::Read(m_root, path, 1, false);
    // Both variables are reset right after Read, before any expectation, so a failing check cannot
    // leave them changed.
    qputenv("XDG_CONFIG_HOME", configBefore);
    qunsetenv("TAVO_QLM_KEY");
    EXPECT_EQ(part.status, PartFile::Status::Failed);
    EXPECT_FALSE(part.Error.isEmpty());
}

}  // namespace
}  // namespace tavoservice

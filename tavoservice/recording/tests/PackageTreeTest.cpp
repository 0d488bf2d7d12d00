/*
 * Tests PackageTree, which reads an unpacked service package folder into a tree of part folders
 * and part files, lists the places of those files, checks a package's file list against them, and
 * reads the device identity from spr.ini. The fixture builds one package folder where parts sit
 * among names that must be dropped, plus a link that leads out of it. Describe turns a tree into
 * one line so that a whole result is compared at once. FilePlaces and CheckPackageFiles work on
 * the nodes that AddPackageFolder returns.
 */
#include "tavoservice/recording/PackageTree.h"

#include "recording/tests/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavoservice {
namespace {

using tavo::test::WriteBytes;

// Text and image of each node, children in brackets: "db(1)[eeprom_simfile(0)]".
QString Describe(const std::vector<PackageNode>& nodes)
{
    // Children are described recursively, and nodes on one level are joined by single spaces.
    QStringList parts;
    for (const PackageNode& n : nodes) {
        QString s = QStringLiteral("%1(%2)").arg(n.Text).arg(n.ImageIndex);
        if (!n.Children.empty())
            s += u'[' + Describe(n.Children) + u']';
        parts << s;
    }
    return parts.join(u' ');
}

class PackageTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // root ends in a slash and holds the package as .../spr/.
        root = m_dir.path() + QStringLiteral("/spr/");
        for (const char* folder : {"db", "gx", "other", "Data"})
            QDir().mkpath(root + folder);
        // The parts sit among near misses: all-caps or .QLM spellings, a leading dot, a list file,
        // text files and a folder named other.
        for (const char* file : {"devinfo.qlm", "list.qlm", "readme.txt", "DEVINFO.QLM", "ServiceData2.qlm",
                                 ".servicedata.qlm", "db/eeprom_simfile.qlm", "db/notes.qlm", "gx/gxinfo.qlm",
                                 "gx/x.txt", "other/devlog.qlm", "Data/servicedata_1.qlm", "devlog.QLM"})
            ASSERT_TRUE(WriteBytes(root + file, "x"));
        // A link named like a part folder, pointing outside the package.
        QDir().mkpath(m_dir.path() + "/outside");
        ASSERT_TRUE(WriteBytes(m_dir.path() + "/outside/devinfo.qlm", "x"));
        ASSERT_TRUE(QFile::link(m_dir.path() + "/outside", root + "devparam"));
    }

    QTemporaryDir m_dir;
    QString root;
};

TEST_F(PackageTreeTest, KeepsOnlyThePartFoldersAndPartFiles)
{
    // Only Data, db, devinfo, gx and ServiceData2 are kept, sorted without regard to case and
    // shown without ".qlm"; folders get image 1 and files image 0. The other folder, the devparam
    // link and db/notes.qlm are all dropped.
    EXPECT_EQ(Describe(PackageTree::AddPackageFolder(root)),
              QStringLiteral("Data(1)[servicedata_1(0)] db(1)[eeprom_simfile(0)] devinfo(0) gx(1)[gxinfo(0)] "
                             "ServiceData2(0)"));
    // A folder that does not exist gives an empty tree.
    EXPECT_TRUE(PackageTree::AddPackageFolder(m_dir.path() + "/missing").empty());
}

TEST_F(PackageTreeTest, FileListMustNameEveryPart)
{
    const auto nodes = PackageTree::AddPackageFolder(root);
    // Each file's place is its path from the package root, with a leading slash and ".qlm", in
    // tree order and in its original case.
    EXPECT_EQ(PackageTree::FilePlaces(nodes),
              (QStringList{"/Data/servicedata_1.qlm", "/db/eeprom_simfile.qlm", "/devinfo.qlm", "/gx/gxinfo.qlm",
                           "/ServiceData2.qlm"}));
    // The list may differ in case, may use backslashes and may hold extra entries such as
    // /spr.ini.
    const QStringList all = {"/data/servicedata_1.qlm", "\\db\\eeprom_simfile.qlm", "/devinfo.qlm",
                             "/GX/GXINFO.QLM", "/ServiceData2.qlm", "/spr.ini"};
    struct Case {
        const char* what;
        QStringList list;
        bool accepted;
    } cases[] = {
        {"all named", all, true},
        {"one missing", all.mid(1), false},
        {"without the leading slash",
         {"/data/servicedata_1.qlm", "/db/eeprom_simfile.qlm", "devinfo.qlm", "/gx/gxinfo.qlm", "/ServiceData2.qlm"},
         false},
        {"empty list", {}, false},
    };
    // Every part in the tree must be named: a list that lacks the Data file, one with a name
    // missing its leading slash, or an empty list is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackageTree::CheckPackageFiles(nodes, c.list), c.accepted);
    }
    // An empty tree is accepted by an empty list.
    EXPECT_TRUE(PackageTree::CheckPackageFiles({}, {}));
}

TEST(PackageTreeNames, PartFilesAndFolders)
{
    // Names are judged alone: DevInfo.qlm passes but DEVINFO.QLM does not, a suffix after .qlm or
    // a bare ".qlm" is refused, and GX and devparam count as part folders while spr does not.
    struct Case {
        const char* name;
        bool file, folder;
    } cases[] = {
        {"devinfo.qlm", true, false},   {"DevInfo.qlm", true, false},    {"DEVINFO.QLM", false, false},
        {"list.qlm", false, false},     {"ServiceData2.qlm", true, false}, {"x_servicedata.qlm", true, false},
        {"gxinfo.qlm", true, false},    {"commlog.qlm", true, false},    {"devinfo.qlm.bak", false, false},
        {".qlm", false, false},         {"GX", false, true},             {"devparam", false, true},
        {"spr", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackageTree::IsPackageFile(c.name), c.file);
        EXPECT_EQ(PackageTree::IsPackageFolder(c.name), c.folder);
    }
}

TEST(PackageIdentity, FromSprIniWithDefaults)
{
    // Section and key names in spr.ini match without regard to case; each missing value, or a
    // missing file, gives its "no ..." default after the German label.
    struct Case {
        QByteArray ini;
        const char* type;
        const char* serial;
        const char* date;
    } cases[] = {
        {"[SPR]\r\nDevice=Unistat 7\r\nSerialNo=4711\r\nDate=13.12.2026\r\n", "Gerätetyp: Unistat 7",
         "Serienummer: 4711", "Datum: 13.12.2026"},
        {"[spr]\r\ndevice=X\r\n", "Gerätetyp: X", "Serienummer: no serial number", "Datum: no date"},
        {"", "Gerätetyp: no type", "Serienummer: no serial number", "Datum: no date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QTemporaryDir dir;
        // The last case writes no spr.ini at all.
        if (!c.ini.isEmpty()) {
            ASSERT_TRUE(WriteBytes(dir.filePath("spr.ini"), c.ini));
        }
        const PackageIdentity id = PackageTree::ShowPackageIdentity(dir.path());
        EXPECT_EQ(id.Type, QString::fromUtf8(c.type));
        EXPECT_EQ(id.Serial, QString::fromUtf8(c.serial));
        EXPECT_EQ(id.Date, QString::fromUtf8(c.date));
    }
}

}  // namespace
}  // namespace tavoservice

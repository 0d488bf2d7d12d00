/*
 * Tests the installation check against version.ini files written into temporary folders. A
 * parameterised suite writes each case's bytes, or no file, and checks both the result and the
 * version text handed back. Two more tests cover the shipped file and a folder that takes the
 * file's name.
 */
#include "Installation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using toolbox::Installation;

namespace {

struct CheckCase {
    const char* name;
    // The file is written as raw bytes, so 8-bit characters reach it unchanged.
    const char* file;  // bytes of version.ini; nullptr: no file
    bool passes;
    QString versionText;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class InstallationCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InstallationCheck, ComparesKeyWithByteSumOfVersionText)
{
    const CheckCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (c.file) {
        QFile f(dir.filePath(QStringLiteral("version.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    // Starts with other text, so each case shows that Check overwrites it even when no file
    // exists.
    QString text = QStringLiteral("left over");
    EXPECT_EQ(Installation::Check(dir.path(), &text), c.passes);
    EXPECT_EQ(text, c.versionText);
}

// "TavoService no version" sums to 142 in 8 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallationCheck,
    ::testing::Values(
        CheckCase{"MatchingKey", "[General]\r\nversion=abc\r\nkey=38\r\n", true, "abc"},
        CheckCase{"KeyOffByOne", "[General]\nversion=abc\nkey=39\n", false, "abc"},
        CheckCase{"SumDoesNotLeaveOneByte", "[General]\nversion=abc\nkey=294\n", false, "abc"},
        CheckCase{"EmptyVersionTextWithKeyZero", "[General]\nversion=\nkey=0\n", true, ""},
        CheckCase{"BlanksAreBytesToo", "[General]\nversion=V 1.2\nkey=7\n", true, "V 1.2"},
        CheckCase{"DefaultTextWithItsSum", "[General]\nkey=142\n", true, "TavoService no version"},
        CheckCase{"NoKey", "[General]\nversion=abc\n", false, "abc"},
        CheckCase{"KeyNotANumber", "[General]\nversion=abc\nkey=thirty\n", false, "abc"},
        CheckCase{"KeyMinusOne", "[General]\nversion=abc\nkey=-1\n", false, "abc"},
        CheckCase{"OtherSection", "[Other]\nversion=abc\nkey=38\n", false, "TavoService no version"},
        CheckCase{"SectionAndKeysWithoutCase", "[general]\nVERSION=abc\nKey=38\n", true, "abc"},
        // The sum runs over the 8-bit bytes the file stores: "\xb0" is one
        // byte (176), not the two of its UTF-8 form.
        CheckCase{"EightBitText", "[General]\nversion=20\xb0" "C\nkey=85\n", true,
                  QString::fromUtf8("20\u00b0C")},
        CheckCase{"MissingFile", nullptr, false, "TavoService no version"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallationCheckFolder, ShippedVersionFilePasses)
{
    QString text;
    // The version.ini kept in the folder named by TOOLBOX_SOURCE_FOLDER must pass and hold a
    // version text.
    EXPECT_TRUE(Installation::Check(QStringLiteral(TOOLBOX_SOURCE_FOLDER), &text));
    EXPECT_FALSE(text.isEmpty());
}

TEST(InstallationCheckFolder, VersionFileThatIsAFolderFails)
{
    QTemporaryDir dir;
    // A folder under the file's name must not pass.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("version.ini")));
    QString text;
    EXPECT_FALSE(Installation::Check(dir.path(), &text));
}

}  // namespace

/*
 * Checks how InstallationData loads a folder: with no series.xml the series counts as missing,
 * while a present file, even empty, is loaded only when it is well-formed XML, and its error text
 * is empty exactly then.
 */
#include "tavoservice/InstallationData.h"

#include "platform/DateTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavoservice;

namespace {

// ASSERT_TRUE in a void helper returns from the helper only, so a failed open still lets the
// calling test go on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class InstallationFolder : public ::testing::Test {
protected:
    // Each test gets a fresh empty folder, removed when the fixture ends.
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
};

TEST_F(InstallationFolder, EmptyFolder)
{
    InstallationData data;
    data.Load(folder());
    EXPECT_FALSE(data.SeriesLoaded());
    EXPECT_TRUE(data.SeriesMissing());
}

TEST_F(InstallationFolder, SeriesDocumentWellFormedOrNot)
{
    const struct { const char* xml; bool loaded; } cases[] = {
        {"<?xml version=\"1.0\"?><Series><Signal ID=\"0017\"/></Series>", true},
        {"<Series><Signal ID=\"0017\"></Series>", false},
        {"", false},
        {"not xml at all", false},
    };
    // Each case truncates the same series.xml and uses a new InstallationData, so nothing carries
    // over between cases.
    for (const auto& c : cases) {
        writeFile(dir.filePath(QStringLiteral("series.xml")), c.xml);
        InstallationData data;
        data.Load(folder());
        EXPECT_EQ(data.SeriesLoaded(), c.loaded) << c.xml;
        EXPECT_FALSE(data.SeriesMissing());
        EXPECT_EQ(data.SeriesError().isEmpty(), c.loaded) << c.xml;
        if (c.loaded) {
            EXPECT_EQ(data.SeriesDocument().documentElement().tagName(), "Series");
        }
    }
}

}  // namespace

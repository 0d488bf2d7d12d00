#include "tavoservice/AxisRanges.h"
#include "tavoservice/ConnectionSettings.h"
#include "tavoservice/InstallationData.h"

#include "platform/DateTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavoservice;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConnectionSettingsFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("002.ini")); }
};

TEST_F(ConnectionSettingsFile, MissingFileGivesDefaults)
{
    const ConnectionSettings s = ConnectionSettings::Read(path());
    EXPECT_EQ(s, ConnectionSettings());
    EXPECT_EQ(s.Baudrate, 2);
    EXPECT_EQ(s.TimeAxis, 1);
    EXPECT_EQ(s.IPAddress, "192.168.010.120");
    EXPECT_EQ(s.IPPort, "8101");
}

TEST_F(ConnectionSettingsFile, WritesElevenKeysInFixedOrder)
{
    ConnectionSettings s;
    s.Interface = 1;
    s.Port = -1;
    s.Baudrate = 0;
    s.SlaveNumber = 29;
    s.IPAddress = QStringLiteral("010.000.000.007");
    s.IPPort = QStringLiteral("9000");
    // An older file with its keys in another order and a stray key.
    writeFile(path(), "[Communication Parameters]\r\nIPPort=1\r\nStray=5\r\nInterface=0\r\n");
    ASSERT_TRUE(s.Write(path()));
    const QString text = QString::fromLatin1(readFile(path())).remove(u'\r');
    EXPECT_EQ(text,
              "[Communication Parameters]\nInterface=1\nPort=-1\nBaudrate=0\nDatabits=0\nStopbits=0\n"
              "Parity=0\nUpdate=0\nTimeAxis=1\nSlaveNumber=29\nIPAddress=010.000.000.007\nIPPort=9000\n");
    EXPECT_EQ(ConnectionSettings::Read(path()), s);
}

TEST_F(ConnectionSettingsFile, MissingKeysAndNonNumbersGiveTheirDefaults)
{
    writeFile(path(),
              "[communication parameters]\r\nInterface=1\r\nBaudrate=fast\r\nParity=\r\nUpdate=2\r\n"
              "IPAddress=\r\n");
    const ConnectionSettings s = ConnectionSettings::Read(path());
    EXPECT_EQ(s.Interface, 1);
    EXPECT_EQ(s.Baudrate, 2);
    EXPECT_EQ(s.Parity, 0);
    EXPECT_EQ(s.Update, 2);
    EXPECT_EQ(s.TimeAxis, 1);
    EXPECT_EQ(s.IPAddress, "");  // present but empty stays empty
    EXPECT_EQ(s.IPPort, "8101");
}

TEST_F(ConnectionSettingsFile, UnwritableFileReportsWhy)
{
    ConnectionSettings s;
    QString error;
    EXPECT_FALSE(s.Write(dir.filePath(QStringLiteral("missing/002.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AxisRanges, StartRangesSpanOneMinuteOfToday)
{
    const double now = 45000.75;  // 18:00 on some day
    const AxisRanges r = AxisRanges::Start(now);
    EXPECT_DOUBLE_EQ(r.Bottom.Minimum, 45000.0);
    EXPECT_NEAR((r.Bottom.Maximum - r.Bottom.Minimum) * tavo::kSecondsPerDay, 60.0, 1e-6);
    EXPECT_EQ(r.Left, (AxisRange{-61, 41}));
    EXPECT_EQ(r.Right, (AxisRange{-110, 1000}));
    EXPECT_DOUBLE_EQ(AxisRanges::Start(45000.0).Bottom.Minimum, 45000.0);
}

class InstallationFolder : public ::testing::Test {
protected:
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

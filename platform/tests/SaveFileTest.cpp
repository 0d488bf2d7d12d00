// Saves on a full disk keep the file saved before and say why they failed.

#include "platform/IniFile.h"
#include "platform/SaveFile.h"
#include "platform/tests/FullDisk.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tavo {
namespace {

using testing_disk::FullDisk;

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SaveWholeFile, FullDiskKeepsTheOldFileAndTellsWhy)
{
    // Below 16 KiB the bytes sit in a buffer until the commit; above, the
    // write itself meets the full disk; with a little room left the write
    // is taken in part.
    struct Case {
        const char* name;
        qint64 size;
        qint64 room;
    };
    const Case cases[] = {
        {"small", 81 * 40, 0},
        {"larger than the buffer", 100 * 1024, 0},
        {"taken in part", 64 * 1024, 8 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDisk disk;
        const QString path = disk.FilePath(QStringLiteral("rec_11.csv"));
        const QByteArray old(3000, 'o');
        ASSERT_TRUE(SaveWholeFile(path, old, nullptr));
        disk.Fill(c.room);
        QString reason;
        bool opened = false;
        EXPECT_FALSE(SaveWholeFile(path, QByteArray(c.size, 'n'), &reason, &opened));
        EXPECT_TRUE(opened);
        EXPECT_EQ(reason.toStdString(), disk.Reason().toStdString());
        disk.Free();
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
        // With room again the next save goes through.
        EXPECT_TRUE(SaveWholeFile(path, "new", &reason));
        EXPECT_EQ(ReadBytes(path), QByteArray("new"));
    }
}

TEST(SaveWholeFile, FolderThatIsGone)
{
    QString reason;
    bool opened = true;
    EXPECT_FALSE(SaveWholeFile(QStringLiteral("/nonexistent-tavo/x.csv"), "x", &reason, &opened));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(reason.isEmpty());
}

TEST(IniFile, SaveOnAFullDiskKeepsTheFile)
{
    FullDisk disk;
    const QString path = disk.FilePath(QStringLiteral("001.ini"));
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Communication Parameters"), QStringLiteral("Port"), QStringLiteral("3")));
    const QByteArray saved = ReadBytes(path);
    ASSERT_FALSE(saved.isEmpty());
    disk.Fill();
    EXPECT_FALSE(ini.WriteString(QStringLiteral("Communication Parameters"), QStringLiteral("Baud"), QStringLiteral("2")));
    EXPECT_EQ(ini.LastError().toStdString(), disk.Reason().toStdString());
    disk.Free();
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(IniFile(path).ReadInteger(QStringLiteral("Communication Parameters"), QStringLiteral("Port"), 0), 3);
}

}  // namespace
}  // namespace tavo

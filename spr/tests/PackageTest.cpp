// Service packages from the file to the extracted tree and its file list;
// slots and temporary folders; the temporary package and graph archives.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "Spr.h"
#include "SprState.h"
#include "TestTools.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/tests/Nobody.h"

using namespace sprtest;

namespace {

const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff0123456789abcdeffedcba9876543210");
const QByteArray kIv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
const QByteArray kListIv = QByteArray::fromHex("1111111111111111111111111111ffff");

// Where a link leads on disk, following every link on the way; for a
// target that does not exist, where its folder leads.
QString PhysicalLinkTarget(const QString& link)
{
    char raw[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), raw, sizeof raw - 1);
    if (n < 0)
        return QString();
    const QByteArray target(raw, n);
    const QByteArray full = target.startsWith('/') ? target : QFile::encodeName(QFileInfo(link).path()) + '/' + target;
    char resolved[PATH_MAX];
    if (::realpath(full.constData(), resolved))
        return QFile::decodeName(resolved);
    const qsizetype slash = full.lastIndexOf('/');
    if (::realpath(full.left(slash).constData(), resolved))
        return QFile::decodeName(resolved) + QFile::decodeName(full.mid(slash));
    return QString();
}

// Where the header of the entry name begins in a tar archive; -1: nowhere.
qsizetype HeaderOf(const QByteArray& tar, const QByteArray& name)
{
    for (qsizetype at = 0; at + 512 <= tar.size(); at += 512)
        if (tar.mid(at, name.size() + 1) == name + '\0')
            return at;
    return -1;
}

QByteArray PadZeros(QByteArray b)
{
    b.append((16 - b.size() % 16) % 16, '\0');
    return b;
}

// How a package is opened: in one pass, as TavoService opens it, or step
// by step through the unit's single operations (blob.tar on disk).
enum class Road { Streamed, Steps };
const Road kRoads[] = {Road::Streamed, Road::Steps};
const char* RoadName(Road road)
{
    return road == Road::Streamed ? "streamed" : "step by step";
}

// The body's steps after the header, into slot n.
void UnpackBody(QBuffer& in, int n, Road road)
{
    if (road == Road::Streamed) {
        Spr::unpackPackage(in, n);
        return;
    }
    QBuffer plain, tar;
    plain.open(QIODevice::ReadWrite);
    Spr::decryptStream(in, plain, true);
    Spr::unpackStream(plain, tar);
    Spr::saveBlobToTemp(tar, "blob.tar");
    Spr::deleteDirectories(n);
    Spr::createDirectory(n);
    Spr::unpackTar(n);
}

// One package in slot n, from the header to the file list; throws when it
// fails.
void OpenPackageRoad(const QByteArray& file, int n, Road road = Road::Streamed)
{
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    if (!Spr::readQlmHeader(in, n) || Spr::getType(n) != "SERVICE_ARCHIVE")
        throw std::runtime_error("not a service package");
    Spr::setDateTimeTag(n);
    UnpackBody(in, n, road);
    Spr::decryptFileList(n);
}

// Runs f in a child process once prepare has set the child up (false: it
// could not); the child's exit code, f's result. What f raises is printed.
int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& f)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!prepare())
            ::_exit(90);
        int rc = 91;
        try {
            rc = f();
        } catch (const Spr::SprError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        std::fflush(stderr);
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Runs f as the unprivileged user "nobody" in a child process when the
// test runs as root (as CI does): folder modes only bind other users. The
// child's exit code, f's result.
int RunUnprivileged(const std::function<int()>& f)
{
    if (::geteuid() != 0)
        return f();
    return RunInChild([] { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0; },
                      f);
}

class SprPackage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        temp_ = dir_.path() + "/temp/";
        launcher_ = dir_.path() + "/launcher";
        QDir().mkpath(launcher_);
        qputenv("TAVO_TEMP", temp_.toLocal8Bit());
        Spr::setKeys({kKey, std::nullopt, std::nullopt});
        tavo::SetNowForTests([] { return tavo::ToDays(QDateTime(QDate(2024, 1, 31), QTime(12, 5, 5))); });
        Spr::initSPRSupport(launcher_);
        ASSERT_EQ(Spr::getTempDir(), temp_);
    }
    void TearDown() override
    {
        tavo::SetNowForTests(nullptr);
        Spr::clearKeys();
    }

    // The tree a unit exports: the file list, spr.ini and two parts.
    void BuildTree(const QString& root)
    {
        list_ = "spr.ini\r\ndata/Servicedata_1.qlm\r\n  devinfo/devinfo.qlm \r\n\r\nlast.qlm";
        WriteFile(root + "/spr/list.qlm", MakeQlm(PadZeros(list_), kKey, kListIv, "FILE_LIST"));
        WriteFile(root + "/spr/spr.ini", "[General]\r\nSerial=4711\r\n");
        WriteFile(root + "/spr/data/Servicedata_1.qlm", MakeQlm(PadZeros(Pattern(5000)), kKey, kIv, "SERVICE_DATA"));
        WriteFile(root + "/spr/devinfo/devinfo.qlm", MakeQlm(PadZeros("Device info"), kKey, kIv, "SERVICE_DATA"));
    }

    // TavoService's road for one package in slot n. Nothing of the
    // inflated archive stays in the temporary folder.
    void OpenPackage(const QByteArray& file, int n, Road road = Road::Streamed)
    {
        ASSERT_NO_THROW(OpenPackageRoad(file, n, road));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "blob.tar"));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr" + QString::number(n) + ".unpacking"));
    }

    QByteArray ListEntryData() const
    {
        return MakeQlm(PadZeros("spr.ini\r\n"), kKey, kListIv, "FILE_LIST");
    }

    void ExpectTreeExtracted(const QString& source, int n)
    {
        const QString extract = temp_ + "spr" + QString::number(n) + "/" + Spr::getExtractDir(n);
        EXPECT_EQ(Spr::getExtractDir(n), "20240131120505");
        for (const TarEntry& e : TreeEntries(source)) {
            SCOPED_TRACE(e.name.toStdString());
            const QFileInfo got(extract + "/" + QString::fromUtf8(e.name));
            EXPECT_TRUE(got.exists());
            if (!e.folder) {
                EXPECT_EQ(ReadFile(got.filePath()), e.data);
            }
        }
        EXPECT_EQ(Spr::getFiles(),
                  QStringList({"spr.ini", "data/Servicedata_1.qlm", "devinfo/devinfo.qlm", "last.qlm"}));
        EXPECT_EQ(Spr::getType(n), "FILE_LIST");
    }

    QTemporaryDir dir_;
    QString temp_, launcher_;
    QByteArray list_;
};

TEST_F(SprPackage, GoodPackageEndToEnd)
{
    const QString source = dir_.path() + "/tree";
    BuildTree(source);
    // Larger than the pieces the body is read, inflated and unpacked in.
    WriteFile(source + "/spr/data/big.bin", Pattern(3000000, 5));
    const QByteArray tar = MakeTar(TreeEntries(source));
    for (Road road : kRoads) {
        SCOPED_TRACE(RoadName(road));
        int slot = 2;
        for (Wrap wrap : {Wrap::Zlib, Wrap::Gzip}) {
            SCOPED_TRACE(wrap == Wrap::Zlib ? "zlib" : "gzip");
            ASSERT_NO_FATAL_FAILURE(OpenPackage(MakePackage(tar, wrap, kKey, kIv), slot, road));
            ExpectTreeExtracted(source, slot);
            ++slot;
        }
        // A second package in the same slot replaces the first one's folders.
        WriteFile(temp_ + "spr2/19990101000000/old.txt", "old");
        ASSERT_NO_FATAL_FAILURE(OpenPackage(MakePackage(tar, Wrap::Zlib, kKey, kIv), 2, road));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr2/19990101000000"));
        ExpectTreeExtracted(source, 2);
    }
}

TEST_F(SprPackage, PackageBuiltByOutsideTools)
{
    for (const char* tool : {"bsdtar", "gzip", "openssl"})
        if (!HaveProgram(tool))
            GTEST_SKIP() << tool << " not installed";
    const QString source = dir_.path() + "/tree";
    BuildTree(source);
    const auto tar = sprtest::Run("bsdtar", {"-cf", "-", "-C", source, "spr"});
    ASSERT_TRUE(tar.has_value());
    const auto gz = sprtest::Run("gzip", {"-n", "-c"}, *tar);
    ASSERT_TRUE(gz.has_value());
    const auto body = OpensslEnc("aes-256-ctr", kKey, kIv, PadZeros(*gz));
    ASSERT_TRUE(body.has_value());
    const QByteArray file = Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("service_archive") +
                            Record("[IV]") + kIv + Record("[CT]") + *body;
    ASSERT_NO_FATAL_FAILURE(OpenPackage(file, 5));
    ExpectTreeExtracted(source, 5);
}

TEST_F(SprPackage, BodiesThatCannotBeUnpacked)
{
    const QByteArray tar = MakeTar({TarFile("spr/a.txt", Pattern(3000))});
    const QByteArray zlib = Deflate(tar, Wrap::Zlib);
    struct Case {
        const char* name;
        QByteArray body;
        const char* message;
    };
    const Case cases[] = {
        {"raw deflate without a header", Deflate(tar, Wrap::Raw), "cannot be unpacked"},
        {"cut short", zlib.left(zlib.size() / 2), "cut short"},
        {"empty", QByteArray(), "cut short"},
        {"not compressed at all", tar, "cannot be unpacked"},
        // The archive is whole; the compressed stream behind it is not.
        {"cut behind the archive", zlib.left(zlib.size() - 2), "cut short"},
    };
    Spr::setDateTimeTag(1);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QBuffer in, out;
        in.setData(tc.body);
        in.open(QIODevice::ReadOnly);
        try {
            Spr::unpackStream(in, out);
            ADD_FAILURE() << "accepted";
        } catch (const Spr::SprError& e) {
            EXPECT_TRUE(e.message().contains(tc.message)) << e.what();
        }
        // In a package (zero-padded to whole blocks): the same error on
        // both roads, and nothing of the package stays. The road step by
        // step stops before it removes the slot's earlier folders; the
        // streamed road has given their room back before it reads the body.
        QString messages[2];
        for (Road road : kRoads) {
            SCOPED_TRACE(RoadName(road));
            WriteFile(temp_ + "spr1/19990101000000/old.txt", "old");
            QBuffer package;
            package.setData(MakeQlm(PadZeros(tc.body), kKey, kIv, "SERVICE_ARCHIVE"));
            package.open(QIODevice::ReadOnly);
            ASSERT_TRUE(Spr::readQlmHeader(package, 1));
            try {
                UnpackBody(package, 1, road);
                ADD_FAILURE() << RoadName(road) << ": accepted";
            } catch (const Spr::SprError& e) {
                messages[road == Road::Streamed ? 0 : 1] = e.message();
            }
            if (road == Road::Streamed)
                EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1"));
            else
                EXPECT_EQ(ReadFile(temp_ + "spr1/19990101000000/old.txt"), "old");
            EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1/" + Spr::getExtractDir(1)));
            EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1.unpacking"));
        }
        EXPECT_EQ(messages[0], messages[1]);
        EXPECT_TRUE(messages[0].startsWith("The service package")) << qPrintable(messages[0]);
    }
}

// An archive that ends early keeps the entries it gave whole; a file whose
// data its end cut goes (the disk writer would fill it up with zeros to the
// size its header gives), and the message names it. Both roads alike.
TEST_F(SprPackage, AnArchiveCutShortKeepsItsWholeEntries)
{
    const qint64 kMiB = qint64(1) << 20;
    const QByteArray first = Pattern(3000, 1), second = Pattern(5 * kMiB, 2);
    const QByteArray tar =
        MakeTar({TarFile("spr/a.bin", first), TarFile("spr/b.bin", second), TarFile("spr/c.bin", "c")});
    const qsizetype a = HeaderOf(tar, "spr/a.bin"), b = HeaderOf(tar, "spr/b.bin");
    ASSERT_GE(a, 0);
    ASSERT_GT(b, a);
    struct Case {
        const char* where;
        qsizetype cut;         // the archive's length
        QStringList kept;      // the files left, whole
        const char* cutEntry;  // named in the message as cut; nullptr: none
        bool fails;
    };
    const Case cases[] = {
        {"inside the first entry's data", a + 512 + 1000, {}, "spr/a.bin", true},
        {"inside a later entry's data", b + 512 + kMiB, {"spr/a.bin"}, "spr/b.bin", true},
        {"a byte short of a later entry's end", b + 512 + 5 * kMiB - 1, {"spr/a.bin"}, "spr/b.bin", true},
        {"inside a header", b + 100, {"spr/a.bin"}, nullptr, true},
        {"at the end of an entry's data, before its padding", a + 512 + 3000, {"spr/a.bin"}, nullptr, true},
        {"at an entry's end, without the archive's end", b, {"spr/a.bin"}, nullptr, false},
    };
    for (const Case& c : cases) {
        QString messages[2];
        for (Road road : kRoads) {
            SCOPED_TRACE(std::string(c.where) + ", " + RoadName(road));
            QDir(temp_ + "spr1").removeRecursively();
            QBuffer package;
            package.setData(MakePackage(tar.left(c.cut), Wrap::Gzip, kKey, kIv));
            package.open(QIODevice::ReadOnly);
            ASSERT_TRUE(Spr::readQlmHeader(package, 1));
            Spr::setDateTimeTag(1);
            QString& message = messages[road == Road::Streamed ? 0 : 1];
            try {
                UnpackBody(package, 1, road);
            } catch (const Spr::SprError& e) {
                message = e.message();
            }
            if (c.fails) {
                EXPECT_TRUE(message.startsWith("The package archive cannot be read: ")) << qPrintable(message);
            } else {
                EXPECT_EQ(message.toStdString(), "");
            }
            if (c.cutEntry) {
                EXPECT_TRUE(message.endsWith(QString("; \"%1\" was cut short and was removed.").arg(c.cutEntry)))
                    << qPrintable(message);
            } else {
                EXPECT_FALSE(message.contains("cut short")) << qPrintable(message);
            }
            const QString root = temp_ + "spr1/" + Spr::getExtractDir(1) + "/";
            QStringList files;
            QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next().mid(root.size());
            EXPECT_EQ(files, c.kept);
            if (c.kept.contains("spr/a.bin")) {
                EXPECT_EQ(ReadFile(root + "spr/a.bin"), first);
            }
        }
        EXPECT_EQ(messages[0], messages[1]) << c.where;
    }
}

// A file the disk stops taking (here at the process's bound on a file's
// size) goes as well, and the message names it.
TEST_F(SprPackage, AFileThatCannotBeWrittenWholeIsRemoved)
{
    const qint64 kMiB = qint64(1) << 20;
    const QByteArray file = MakePackage(
        MakeTar({TarFile("spr/a.bin", Pattern(3000, 1)), TarFile("spr/b.bin", Pattern(5 * kMiB, 2))}), Wrap::Gzip,
        kKey, kIv);
    const int rc = RunInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit bound{rlim_t(kMiB), rlim_t(kMiB)};
            return ::setrlimit(RLIMIT_FSIZE, &bound) == 0;
        },
        [&] {
            try {
                OpenPackageRoad(file, 1);
                return 10;
            } catch (const Spr::SprError& e) {
                const QString message = e.message();
                std::fprintf(stderr, "%s\n", qPrintable(message));
                return message.startsWith("Cannot unpack \"spr/b.bin\": ") && message.endsWith("; it was removed.")
                           ? 0
                           : 11;
            }
        });
    EXPECT_EQ(rc, 0);
    const QString root = temp_ + "spr1/20240131120505/spr/";
    EXPECT_EQ(ReadFile(root + "a.bin"), Pattern(3000, 1));
    EXPECT_FALSE(QFileInfo::exists(root + "b.bin"));
}

// TavoService's road streams the archive onto the disk: its size is bound
// by the room on the temporary folder's file system, which keeps a margin
// free. A probe stands in for statvfs: it gives a budget of room less what
// the unpacked tree already takes (each file in whole blocks, as a file
// system keeps it), after a number of answers with room to spare (so that
// a check while an entry streams can be reached).
struct DiskRoomBudget {
    QString root;
    QString measured;  // when set, what lies below it takes the room, as on a file system
    qint64 bytes = -1;
    qint64 entries = -1;
    qint64 totalBytes = -1;
    qint64 totalEntries = -1;
    qint64 block = 1;
    int generousAnswers = 0;
    int answers = 0;

    Spr::detail::DiskRoom operator()(const QString& folder)
    {
        root = folder;
        Spr::detail::DiskRoom room;
        if (answers++ < generousAnswers) {
            room.bytes = qint64(1) << 40;
            return room;
        }
        qint64 used = 0, files = 0;
        QDirIterator it(measured.isEmpty() ? folder : measured, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            used += entry.isFile() ? (entry.size() + block - 1) / block * block : 0;
            ++files;
        }
        room.bytes = bytes < 0 ? -1 : bytes - used;
        room.entries = entries < 0 ? -1 : entries - files;
        room.totalBytes = totalBytes;
        room.totalEntries = totalEntries;
        return room;
    }
};

class SprPackageDisk : public SprPackage {
protected:
    void TearDown() override
    {
        Spr::detail::SetDiskRoomProbe({});
        SprPackage::TearDown();
    }

    // The probe answers through budget, which the test keeps.
    void Probe(DiskRoomBudget& budget)
    {
        Spr::detail::SetDiskRoomProbe([&budget](const QString& folder) { return budget(folder); });
    }

    // Unpacks the package into slot 6 on the road; the error's message,
    // empty when it unpacked.
    QString Unpack(const QByteArray& file, Road road = Road::Streamed)
    {
        QBuffer package;
        package.setData(file);
        package.open(QIODevice::ReadOnly);
        EXPECT_TRUE(Spr::readQlmHeader(package, 6));
        Spr::setDateTimeTag(6);
        try {
            UnpackBody(package, 6, road);
            return QString();
        } catch (const Spr::SprError& e) {
            return e.message();
        }
    }

    // How a refusal begins: the package with its size, and the folder.
    QString Refusal(const QString& subject) const
    {
        return subject + " does not fit on the disk of the temporary folder " + QDir::cleanPath(temp_) + ": ";
    }
};

TEST_F(SprPackageDisk, APackageIsBoundByTheRoomOnTheDisk)
{
    const qint64 kMiB = qint64(1) << 20;
    const qint64 kLarge = qint64(1) << 40;  // a file system whose tenth is more than 256 MiB
    const qint64 kept = Spr::detail::kKeptFreeBytes;
    const QByteArray zeros(8 * kMiB, '\0');
    QList<TarEntry> many;
    for (int i = 0; i < 40; ++i)
        many << TarFile("spr/data/part" + QByteArray::number(i) + ".bin", zeros.left(kMiB));
    const QList<TarEntry> two = {TarFile("spr/small.bin", "xy"), TarFile("spr/a.bin", zeros)};
    struct Case {
        const char* what;
        QList<TarEntry> entries;
        qint64 bytes;         // free before unpacking
        qint64 totalBytes;    // the file system's size
        qint64 files;         // entries free before unpacking
        qint64 totalFiles;
        int generous;
        const char* message;  // what follows the refusal's beginning; empty: unpacks
        qsizetype cutTo = 0;  // the archive cut to this many bytes
    };
    const Case cases[] = {
        {"a tiny package on a small file system",
         {TarFolder("spr"), TarFile("spr/list.qlm", Pattern(60000)), TarFile("spr/a.bin", Pattern(100))},
         qint64(192.8 * kMiB), 200'000'000, 8000, 8192, 0, ""},
        {"room for it and the margin", {TarFile("spr/a.bin", zeros)}, kept + 9 * kMiB, kLarge, -1, -1, 0, ""},
        {"a package that would leave less than a tenth of a small file system free", two, 20 * kMiB,
         160 * kMiB, -1, -1, 0, "unpacking it needs 8.0 MiB, 20 MiB are free and 16 MiB must stay free."},
        {"at most 256 MiB must stay free", two, kept + 4 * kMiB, kLarge, -1, -1, 0,
         "unpacking it needs 8.0 MiB, 260 MiB are free and 256 MiB must stay free."},
        {"a bomb of many entries is stopped before the disk fills and counted", many, kept + 3 * kMiB, kLarge, -1,
         -1, 0, "unpacking it needs 40 MiB, 259 MiB are free and 256 MiB must stay free."},
        {"room that goes while an entry streams", {TarFile("spr/a.bin", QByteArray(40 * kMiB, '\0'))},
         kept + kMiB, -1, -1, -1, 1, "unpacking it needs 40 MiB, 257 MiB are free and 256 MiB must stay free."},
        {"an archive that breaks off behind the entry that does not fit",
         two + QList<TarEntry>{TarFile("spr/b.bin", zeros)}, 20 * kMiB, 160 * kMiB, -1, -1, 0,
         "unpacking it needs at least 16.0 MiB, 20 MiB are free and 16 MiB must stay free.", 12 * kMiB},
        {"no room for more files", many, -1, -1, Spr::detail::kKeptFreeEntries + 5, 1'000'000, 0,
         "its file system has room for 10000 more files, and room for 10000 must stay."},
        {"a tenth of a small file system's files stays free", many, -1, -1, 830, 8192, 0,
         "its file system has room for 819 more files, and room for 819 must stay."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(temp_ + "spr6").removeRecursively();
        WriteFile(temp_ + "spr6/19990101000000/old.txt", "old");
        DiskRoomBudget budget;
        budget.bytes = c.bytes;
        budget.totalBytes = c.totalBytes;
        budget.entries = c.files;
        budget.totalEntries = c.totalFiles;
        budget.generousAnswers = c.generous;
        Probe(budget);
        QByteArray tar = MakeTar(c.entries);
        if (c.cutTo)
            tar.truncate(c.cutTo);
        const QByteArray package = MakePackage(tar, Wrap::Gzip, kKey, kIv);
        const QString message = Unpack(package);
        if (*c.message == 0) {
            EXPECT_TRUE(message.isEmpty()) << qPrintable(message);
            EXPECT_TRUE(QFileInfo::exists(temp_ + "spr6/" + Spr::getExtractDir(6) + "/spr/a.bin"));
            continue;
        }
        const QString subject = "The service package (" + Spr::detail::SizeText(package.size()) + ")";
        EXPECT_EQ(message.toStdString(), (Refusal(subject) + QString::fromUtf8(c.message)).toStdString());
        // What was unpacked goes, as do the slot's earlier folders, which
        // gave their room back first.
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr6.unpacking"));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr6"));
    }
}

// A package that fits beside the room kept free is taken with nothing or
// a little to spare; one that does not is refused naming what it needs, the
// same at every room, and leaves nothing of itself behind. An entry takes
// the size its header gives, also when its data runs on past it.
TEST_F(SprPackageDisk, APackageThatFitsIsTakenAndARefusalNamesOneNeed)
{
    const qint64 kMiB = qint64(1) << 20;
    const qint64 kept = Spr::detail::kKeptFreeBytes;  // the file system's size is not known
    const QByteArray list = Pattern(60000);
    struct Package {
        const char* what;
        QByteArray tar;
        QList<QPair<QString, qint64>> files;  // what it unpacks, with the sizes
    };
    const Package packages[] = {
        {"one 24 MiB file", MakeTar({TarFile("spr/a.bin", Pattern(24 * kMiB, 1))}), {{"spr/a.bin", 24 * kMiB}}},
        {"several files, one across two looks at the room",
         MakeTar({TarFolder("spr"), TarFile("spr/list.qlm", list), TarFile("spr/a.bin", Pattern(7 * kMiB, 2)),
                  TarFile("spr/b.bin", Pattern(7 * kMiB, 3)), TarFile("spr/c.bin", Pattern(33 * kMiB + 5, 4))}),
         {{"spr/list.qlm", list.size()}, {"spr/a.bin", 7 * kMiB}, {"spr/b.bin", 7 * kMiB},
          {"spr/c.bin", 33 * kMiB + 5}}},
        {"an entry whose data runs on past its header's size",
         TarEntryPastItsSize("spr/a.bin", Pattern(40 * kMiB, 5), 3 * kMiB) + MakeTar({TarFile("spr/list.qlm", list)}),
         {{"spr/a.bin", 3 * kMiB}, {"spr/list.qlm", list.size()}}},
    };
    const qint64 spares[] = {0, 1, kMiB, 2 * kMiB, 9 * kMiB, 16 * kMiB};
    // The files below the temporary folder.
    auto files = [&] {
        QStringList found;
        QDirIterator it(temp_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    };
    for (const Package& p : packages) {
        SCOPED_TRACE(p.what);
        qint64 need = 0;
        for (const auto& f : p.files)
            need += f.second;
        const QByteArray file = MakePackage(p.tar, Wrap::Gzip, kKey, kIv);
        for (Road road : kRoads) {
            SCOPED_TRACE(RoadName(road));
            const QString subject = road == Road::Streamed
                                        ? "The service package (" + Spr::detail::SizeText(file.size()) + ")"
                                        : "The package archive (" + Spr::detail::SizeText(p.tar.size()) + ")";
            // The slot holds an earlier package's folder.
            auto prepare = [&] {
                QDir(temp_ + "spr6").removeRecursively();
                WriteFile(temp_ + "spr6/19990101000000/old.txt", "old");
            };
            DiskRoomBudget budget;
            Probe(budget);
            auto unpackAt = [&](qint64 room, qint64 block = 1) {
                budget = DiskRoomBudget();
                budget.bytes = room;
                budget.block = block;
                return Unpack(file, road);
            };
            // Counted in bytes, and in blocks as a file system counts: the
            // looks at the room while a file streams see no block in part.
            for (qint64 block : {qint64(1), qint64(4096)}) {
                qint64 taken = 0;
                for (const auto& f : p.files)
                    taken += (f.second + block - 1) / block * block;
                for (qint64 spare : spares) {
                    SCOPED_TRACE(QString("%1 bytes to spare in blocks of %2").arg(spare).arg(block).toStdString());
                    prepare();
                    const QString message = unpackAt(kept + taken + spare, block);
                    EXPECT_TRUE(message.isEmpty()) << qPrintable(message);
                    for (const auto& f : p.files)
                        EXPECT_EQ(QFileInfo(temp_ + "spr6/" + Spr::getExtractDir(6) + "/" + f.first).size(),
                                  f.second)
                            << qPrintable(f.first);
                }
            }
            // Short of it by a byte and more, down to no room beyond the margin.
            for (qint64 lack : {qint64(1), kMiB, 8 * kMiB, need}) {
                SCOPED_TRACE(-lack);
                prepare();
                const QStringList before = files();
                const qint64 room = kept + need - lack;
                EXPECT_EQ(unpackAt(room).toStdString(),
                          (Refusal(subject) + "unpacking it needs " + Spr::detail::SizeText(need) + ", " +
                           Spr::detail::SizeText(room) + " are free and 256 MiB must stay free.")
                              .toStdString());
                // The road's own steps may have removed the slot's old folder.
                const QStringList after = files();
                for (const QString& f : after)
                    EXPECT_TRUE(before.contains(f)) << qPrintable(f);
            }
        }
    }
}

// The step-by-step road unpacks blob.tar with the same guard and names the
// archive, the one size it knows.
TEST_F(SprPackageDisk, TheArchiveOnDiskIsBoundAlike)
{
    const qint64 kMiB = qint64(1) << 20;
    const QByteArray tar = MakeTar({TarFile("spr/small.bin", "xy"), TarFile("spr/a.bin", QByteArray(8 * kMiB, '\0'))});
    const QByteArray tiny = MakeTar({TarFile("spr/a.bin", Pattern(60000))});
    DiskRoomBudget budget;
    budget.bytes = 20 * kMiB;
    budget.totalBytes = 160 * kMiB;
    Probe(budget);
    Spr::setDateTimeTag(6);
    auto unpack = [&](const QByteArray& archive) {
        WriteFile(temp_ + "blob.tar", archive);
        Spr::deleteDirectories(6);
        Spr::createDirectory(6);
        try {
            Spr::unpackTar(6);
            return QString();
        } catch (const Spr::SprError& e) {
            return e.message();
        }
    };
    EXPECT_EQ(unpack(tiny).toStdString(), "");
    EXPECT_EQ(ReadFile(temp_ + "spr6/" + Spr::getExtractDir(6) + "/spr/a.bin"), Pattern(60000));
    EXPECT_EQ(unpack(tar).toStdString(),
              (Refusal("The package archive (" + Spr::detail::SizeText(tar.size()) + ")") +
               "unpacking it needs 8.0 MiB, 20 MiB are free and 16 MiB must stay free.")
                  .toStdString());
}

// The slot's earlier package gives its room back before the next one
// unpacks: a package that fits the temporary folder's file system beside
// the room kept free opens however often it is opened in one slot.
TEST_F(SprPackageDisk, APackageThatFitsOpensAgainAndAgainInItsSlot)
{
    const qint64 kMiB = qint64(1) << 20;
    const QByteArray file = MakePackage(
        MakeTar({TarFile("spr/list.qlm", ListEntryData()), TarFile("spr/a.bin", Pattern(24 * kMiB, 1))}), Wrap::Gzip,
        kKey, kIv);
    // A file system of 35 MiB, of which 3.5 MiB stay free, holding the
    // temporary folder.
    DiskRoomBudget budget;
    budget.measured = temp_;
    budget.bytes = 35 * kMiB;
    budget.totalBytes = 35 * kMiB;
    Probe(budget);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tavo::SetNowForTests([round] { return tavo::ToDays(QDateTime(QDate(2024, 1, 31), QTime(12, 5, 5 + round))); });
        EXPECT_EQ(Unpack(file).toStdString(), "");
        EXPECT_EQ(QFileInfo(temp_ + "spr6/" + Spr::getExtractDir(6) + "/spr/a.bin").size(), 24 * kMiB);
        EXPECT_EQ(QDir(temp_ + "spr6").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{Spr::getExtractDir(6)});
    }
}

// A package refused for want of room is read on to name what it needs, but
// a bomb is not inflated to its end for that: past 1 GiB the count stops.
TEST_F(SprPackageDisk, WhatARefusedPackageNeedsIsCountedNoFurtherThanABound)
{
    // One entry of zeros beyond the bound, deflated as libarchive writes it.
    const qint64 entrySize = (qint64(1) << 30) + (qint64(64) << 20);
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    struct Sink {
        z_stream* z;
        QByteArray body;
        void Put(const void* data, size_t size, int flush)
        {
            QByteArray out(1 << 16, Qt::Uninitialized);
            z->next_in = static_cast<Bytef*>(const_cast<void*>(data));
            z->avail_in = static_cast<uInt>(size);
            do {
                z->next_out = reinterpret_cast<Bytef*>(out.data());
                z->avail_out = out.size();
                deflate(z, flush);
                body.append(out.constData(), out.size() - z->avail_out);
            } while (z->avail_out == 0);
        }
    } sink{&z, {}};
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_open(
        a, &sink, nullptr,
        [](archive*, void* context, const void* data, size_t size) -> la_ssize_t {
            static_cast<Sink*>(context)->Put(data, size, Z_NO_FLUSH);
            return la_ssize_t(size);
        },
        nullptr);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "spr/huge.bin");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, entrySize);
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK);
    archive_entry_free(entry);
    const QByteArray zeros(1 << 20, '\0');
    for (qint64 left = entrySize; left > 0; left -= zeros.size())
        ASSERT_EQ(archive_write_data(a, zeros.constData(), zeros.size()), zeros.size());
    archive_write_close(a);
    archive_write_free(a);
    sink.Put(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    const QByteArray package = MakeQlm(PadZeros(sink.body), kKey, kIv, "SERVICE_ARCHIVE");

    DiskRoomBudget budget;
    budget.bytes = 20 << 20;
    budget.totalBytes = 160 << 20;
    Probe(budget);
    EXPECT_EQ(Unpack(package).toStdString(),
              (Refusal("The service package (" + Spr::detail::SizeText(package.size()) + ")") +
               "unpacking it needs at least 1.1 GiB, 20 MiB are free and 16 MiB must stay free.")
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(temp_ + "spr6.unpacking"));
}

TEST_F(SprPackageDisk, RoomIsTheFileSystemsAndSizesAreNamed)
{
    const Spr::detail::DiskRoom room = Spr::detail::FreeRoom(temp_);
    EXPECT_GT(room.bytes, 0);
    EXPECT_GE(room.totalBytes, room.bytes);
    EXPECT_EQ(Spr::detail::FreeRoom(temp_ + "no/such/folder").bytes, -1);
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 bytes"}, {512, "512 bytes"}, {1536, "1.5 KiB"}, {qint64(1) << 30, "1 GiB"},
                 {1'470'000'000, "1.4 GiB"}, {qint64(256) << 20, "256 MiB"}};
    for (const auto& s : sizes)
        EXPECT_EQ(Spr::detail::SizeText(s.bytes), QLatin1String(s.text)) << s.bytes;
}

// Whatever follows the end of the archive is inflated only to find the
// errors behind it; more than a package's padding is refused.
TEST_F(SprPackage, MuchBehindTheArchiveIsRefusedInOnePass)
{
    // Zeros deflate about a thousandfold: an empty archive (its end is zero
    // blocks) and 65 MiB more, piece by piece.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 1), Z_OK);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray body;
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (int piece = 0; piece <= 65; ++piece) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = piece < 65 ? zeros.size() : 1;
        const int flush = piece < 65 ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = out.size();
            deflate(&z, flush);
            body.append(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QBuffer package;
    package.setData(MakeQlm(PadZeros(body), kKey, kIv, "SERVICE_ARCHIVE"));
    package.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Spr::readQlmHeader(package, 6));
    Spr::setDateTimeTag(6);
    try {
        Spr::unpackPackage(package, 6);
        ADD_FAILURE() << "accepted";
    } catch (const Spr::SprError& e) {
        EXPECT_TRUE(e.message().contains("more than 64 MiB follow the end of its archive")) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(temp_ + "spr6"));
    EXPECT_FALSE(QFileInfo::exists(temp_ + "spr6.unpacking"));
}

TEST_F(SprPackage, InflationStopsAtTheEndAndIsBounded)
{
    const QByteArray data = Pattern(60, 2);
    QBuffer in, out;
    in.setData(Deflate(data, Wrap::Gzip) + QByteArray(13, '\0'));  // zero padding behind the stream
    in.open(QIODevice::ReadOnly);
    out.setData(QByteArray(100, 'x'));
    out.open(QIODevice::ReadWrite);
    Spr::unpackStream(in, out);
    EXPECT_EQ(out.data(), data) << "the output is truncated to the new data";

    QBuffer big, sink;
    big.setData(Deflate(QByteArray(5000, '\0'), Wrap::Zlib));
    big.open(QIODevice::ReadOnly);
    EXPECT_THROW(Spr::detail::UnpackStreamLimited(big, sink, 4096), Spr::SprError);
    big.seek(0);
    EXPECT_NO_THROW(Spr::detail::UnpackStreamLimited(big, sink, 5000));
}

TEST_F(SprPackage, HostileArchivesLeaveNothingOutside)
{
    struct Case {
        const char* name;
        QList<TarEntry> entries;
    };
    const Case cases[] = {
        {"dot-dot", {TarFile("spr/ok.txt", "ok"), TarFile("../x", "evil")}},
        {"dot-dot inside", {TarFile("spr/../../x", "evil")}},
        {"absolute", {TarFile("/x", "evil")}},
        {"link out", {TarSymlink("spr/link", "../../x")}},
        {"absolute link", {TarSymlink("spr/link", "/etc")}},
        {"hard link out", {TarHardlink("spr/hard", "../x")}},
        {"file through a link", {TarSymlink("up", ".."), TarFile("up/x", "evil")}},
        // Each link alone stays inside by its text; followed on disk, the
        // second climbs out through the first.
        {"link out through an inner link",
         {TarFile("a/b/keep", "k"), TarSymlink("a/b/up", "../.."), TarSymlink("out", "a/b/up/../..")}},
        {"hard link through a link that leads out",
         {TarFile("a/b/keep", "k"), TarSymlink("a/b/up", "../.."), TarSymlink("out", "a/b/up/../.."),
          TarHardlink("h", "out/blob.tar")}},
        // A pipe in the list's place would block the reader of the list.
        {"named pipe", {TarFile("spr/ok.txt", "ok"), TarFifo("spr/list.qlm")}},
        {"link out through an inner link made later",
         {TarFile("a/b/keep", "k"), TarSymlink("out", "a/b/up/../../x"), TarSymlink("a/b/up", "../..")}},
    };
    Spr::setDateTimeTag(1);
    for (const Case& tc : cases) {
      for (Road road : kRoads) {
        SCOPED_TRACE(std::string(tc.name) + ", " + RoadName(road));
        WriteFile(temp_ + "spr1/19990101000000/old.txt", "old");
        QBuffer package;
        package.setData(MakePackage(MakeTar(tc.entries), Wrap::Gzip, kKey, kIv));
        package.open(QIODevice::ReadOnly);
        ASSERT_TRUE(Spr::readQlmHeader(package, 1));
        EXPECT_THROW(UnpackBody(package, 1, road), Spr::SprError);
        EXPECT_FALSE(QFileInfo::exists(temp_ + "blob.tar"));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1/19990101000000"));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1.unpacking"));
        // No link left behind leads out of the extraction folder.
        const QString extract = temp_ + "spr1/" + Spr::getExtractDir(1);
        const QString root = QFileInfo(extract).canonicalFilePath();
        QDirIterator it(extract, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo link(it.next());
            if (!link.isSymLink())
                continue;
            const QString physical = PhysicalLinkTarget(link.filePath());
            EXPECT_TRUE(physical == root || physical.startsWith(root + "/"))
                << link.filePath().toStdString() << " leads to " << physical.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(extract + "/spr/list.qlm"));
        EXPECT_FALSE(QFileInfo(extract + "/h").isFile());
        EXPECT_FALSE(QFileInfo::exists(temp_ + "spr1/x"));
        EXPECT_FALSE(QFileInfo::exists(temp_ + "x"));
        EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/x"));
      }
    }
    // A link that stays inside is kept.
    QBuffer tar;
    tar.setData(MakeTar({TarFile("spr/list.txt", "a"), TarSymlink("spr/alias", "list.txt")}));
    tar.open(QIODevice::ReadOnly);
    Spr::saveBlobToTemp(tar, "blob.tar");
    Spr::deleteDirectories(1);
    Spr::createDirectory(1);
    EXPECT_NO_THROW(Spr::unpackTar(1));
    EXPECT_EQ(ReadFile(temp_ + "spr1/20240131120505/spr/alias"), "a");

    // Something that is not a tar archive is reported.
    tar.close();
    tar.setData(Pattern(3000));
    tar.open(QIODevice::ReadOnly);
    Spr::saveBlobToTemp(tar, "blob.tar");
    EXPECT_THROW(Spr::unpackTar(1), Spr::SprError);
}

TEST_F(SprPackage, FileListLines)
{
    struct Case {
        const char* name;
        QByteArray text;
        QStringList names;
    };
    const Case cases[] = {
        {"CR LF", "a.qlm\r\nb.qlm\r\n", {"a.qlm", "b.qlm"}},
        {"CR, LF, blanks and empty lines", "  a.qlm \r\r\n\t\nb.qlm\n", {"a.qlm", "b.qlm"}},
        {"last name without a line end is kept", "a.qlm\r\nb.qlm", {"a.qlm", "b.qlm"}},
        {"a NUL ends a name", QByteArray("a.qlm\0junk\nb.qlm\n", 17), {"a.qlm", "b.qlm"}},
        {"Windows-1252", "K\xe4lte.qlm\n", {QString::fromUtf8("Kälte.qlm")}},
        {"names leaving the package are left out",
         "../x\n/../etc/passwd\n//etc/passwd\ndata\\..\\..\\y\nC:\\z\ndata/ok.qlm\n", {"data/ok.qlm"}},
        {"names from the package's root are kept as written",
         "/devinfo.qlm\r\n\\data\\servicedata_1.qlm\r\n", {"/devinfo.qlm", "\\data\\servicedata_1.qlm"}},
        {"empty", "", {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QBuffer b;
        b.setData(tc.text);
        b.open(QIODevice::ReadOnly);
        Spr::readFileList(b);
        EXPECT_EQ(Spr::getFiles(), tc.names);
    }
}

TEST_F(SprPackage, NastrelFileList)
{
    const QString folder = dir_.path() + "/list/";
    QDir().mkpath(folder);
    QBuffer b;
    b.setData("keep.qlm\n");
    b.open(QIODevice::ReadOnly);
    Spr::readFileList(b);

    EXPECT_EQ(Spr::decryptFileList(folder), -1);
    EXPECT_EQ(Spr::getFiles(), QStringList{"keep.qlm"});

    // "[IV]" at offset 144 is too late: nothing is read.
    QByteArray late;
    for (int i = 0; i < 9; ++i)
        late += Record("[PAD]");
    late += Record("[IV]") + kIv + Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("L") +
            Record("[CT]") + PadZeros("x.qlm\n");
    WriteFile(folder + "list.qlm", late);
    EXPECT_EQ(Spr::decryptFileList(folder), 0);
    EXPECT_EQ(Spr::getFiles(), QStringList{"keep.qlm"});

    WriteFile(folder + "list.qlm", MakeQlm(PadZeros("one.qlm\r\ntwo.qlm\r\n"), kKey, kListIv, "FILE_LIST"));
    EXPECT_EQ(Spr::decryptFileList(folder), 0);
    EXPECT_EQ(Spr::getFiles(), QStringList({"one.qlm", "two.qlm"}));
}

// Every reader of a named file refuses a pipe in the file's place at once,
// saying why, where opening it would wait for a writer.
TEST_F(SprPackage, APipeInAFilesPlaceIsRefusedAtOnce)
{
    Spr::setDateTimeTag(2);
    Spr::createDirectory(2);
    const QString listFolder = dir_.path() + "/list/";
    const QString loaded = dir_.path() + "/loaded.csv";
    QBuffer stream;
    stream.setData("previous");
    struct Case {
        const char* name;
        QString path;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"the file list of a slot", temp_ + "spr2/" + Spr::getExtractDir(2) + "/spr/list.qlm",
         [] { Spr::decryptFileList(2); }},
        {"Nastrel's file list", listFolder + "list.qlm", [&] { Spr::decryptFileList(listFolder); }},
        {"the package archive on disk", temp_ + "blob.tar", [] { Spr::unpackTar(2); }},
        {"a file loaded into a stream", loaded, [&] { Spr::loadFile(stream, loaded); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.path).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.path).constData(), 0600), 0);
        QString message;
        try {
            c.read();
        } catch (const Spr::SprError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.endsWith("not a regular file")) << qPrintable(message);
    }
    EXPECT_EQ(stream.data(), "previous");

    // A graph archive: nothing is extracted, and it goes as any archive does.
    Spr::createDirectory7Zip(3);
    const QString archive = temp_ + "graph3/graph3.7z";
    ASSERT_EQ(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
    EXPECT_EQ(Spr::decompressFile(archive, 3), QString());
    EXPECT_FALSE(QFileInfo(archive).exists());
}

TEST_F(SprPackage, SlotsAndFolders)
{
    EXPECT_EQ(Spr::getExtractDir(7), QString());
    Spr::setDateTimeTag(7);
    EXPECT_EQ(Spr::getExtractDir(7), "20240131120505");
    EXPECT_THROW(Spr::setDateTimeTag(11), Spr::SprError);

    // Deleting a slot that never had a folder does nothing.
    EXPECT_NO_THROW(Spr::deleteDirectories(6));

    // createDirectory keeps what is there.
    Spr::createDirectory(7);
    WriteFile(temp_ + "spr7/20240131120505/keep.txt", "k");
    Spr::createDirectory(7);
    EXPECT_EQ(ReadFile(temp_ + "spr7/20240131120505/keep.txt"), "k");

    // deleteDirectories removes links, never what they point to.
    const QString outside = dir_.path() + "/outside";
    WriteFile(outside + "/precious.txt", "p");
    QFile::link(outside, temp_ + "spr7/20240131120505/link");
    Spr::deleteDirectories(7);
    EXPECT_FALSE(QFileInfo::exists(temp_ + "spr7"));
    EXPECT_EQ(ReadFile(outside + "/precious.txt"), "p");

    // A slot folder that is itself a link: only the link goes.
    QFile::link(outside, temp_ + "spr8");
    Spr::deleteDirectories(8);
    EXPECT_FALSE(QFileInfo(temp_ + "spr8").isSymLink());
    EXPECT_EQ(ReadFile(outside + "/precious.txt"), "p");
}

TEST_F(SprPackage, SetUpCopiesTheMachineDataLibrary)
{
    // A launcher folder without the library: set-up still succeeds.
    EXPECT_FALSE(QFileInfo::exists(temp_ + "libVeltrano.so"));
    WriteFile(launcher_ + "/libVeltrano.so", "first");
    Spr::initSPRSupport(launcher_);
    EXPECT_EQ(ReadFile(temp_ + "libVeltrano.so"), "first");
    WriteFile(launcher_ + "/libVeltrano.so", "second");
    Spr::initSPRSupport(launcher_);
    EXPECT_EQ(ReadFile(temp_ + "libVeltrano.so"), "second");
    // Started from the temporary folder itself: nothing is lost.
    Spr::initSPRSupport(temp_);
    EXPECT_EQ(ReadFile(temp_ + "libVeltrano.so"), "second");

    // A temporary folder others can write to is refused.
    const QString open = dir_.path() + "/open";
    QDir().mkpath(open);
    QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
    qputenv("TAVO_TEMP", open.toLocal8Bit());
    try {
        Spr::initSPRSupport(launcher_);
        ADD_FAILURE() << "accepted";
    } catch (const Spr::SprError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Fehler beim Lesen des temporären Verzeichnisses!"));
    }
    qputenv("TAVO_TEMP", temp_.toLocal8Bit());
}

TEST_F(SprPackage, TemporaryPackage)
{
    WriteFile(temp_ + "servicepackage/data/old.qlm", "old");
    EXPECT_TRUE(Spr::createTempPackage());
    const QStringList folders = QDir(temp_ + "servicepackage").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders, QStringList({"certself", "data", "db", "devinfo", "devlog", "gx", "syslog"}));
    EXPECT_FALSE(QFileInfo::exists(temp_ + "servicepackage/data/old.qlm"));

    QBuffer part;
    part.setData("part");
    part.open(QIODevice::ReadOnly);
    Spr::writeToTempPackage(part, "servicepackage/data", "Servicedata_1.qlm");
    EXPECT_EQ(ReadFile(temp_ + "servicepackage/data/Servicedata_1.qlm"), "part");
    EXPECT_THROW(Spr::writeToTempPackage(part, "../elsewhere", "x"), Spr::SprError);
    EXPECT_THROW(Spr::writeToTempPackage(part, "servicepackage", "../x"), Spr::SprError);

    // The slot's folder holds an unpacked package: the move is refused.
    Spr::setDateTimeTag(3);
    Spr::createDirectory(3);
    WriteFile(temp_ + "spr3/20240131120505/spr/list.qlm", "list");
    EXPECT_THROW(Spr::setupTempPackage(3), Spr::SprError);
    EXPECT_TRUE(QFileInfo(temp_ + "servicepackage").isDir());

    Spr::deleteDirectories(3);
    Spr::createDirectory(3);
    EXPECT_TRUE(Spr::setupTempPackage(3));
    EXPECT_EQ(ReadFile(temp_ + "spr3/20240131120505/spr/data/Servicedata_1.qlm"), "part");
    EXPECT_FALSE(QFileInfo::exists(temp_ + "servicepackage"));
    EXPECT_TRUE(Spr::setupTempPackage(3)) << "nothing to move";
}

TEST_F(SprPackage, GraphArchives)
{
    if (!HaveProgram("bsdtar"))
        GTEST_SKIP() << "bsdtar not installed";
    const QString work = dir_.path() + "/7z";
    WriteFile(work + "/3.csv", "csv data");
    WriteFile(work + "/3.tee", "tee data");
    WriteFile(work + "/other.csv", "other");
    const auto both = sprtest::Run("bsdtar", {"--format", "7zip", "-cf", "-", "3.tee", "3.csv"}, {}, work);
    const auto other = sprtest::Run("bsdtar", {"--format", "7zip", "-cf", "-", "other.csv"}, {}, work);
    ASSERT_TRUE(both.has_value() && other.has_value());

    struct Case {
        const char* name;
        QByteArray archive;
        QString expected;  // relative to the graph folder
    };
    const Case cases[] = {
        {".csv before .tee", *both, "3.csv"},
        {"no chart file of the number", *other, ""},
        {"not an archive", "garbage", ""},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QDir(temp_ + "graph3").removeRecursively();
        Spr::createDirectory7Zip(3);
        Spr::createDirectory7Zip(3);  // already there: nothing happens
        QBuffer in;
        in.setData(tc.archive);
        in.open(QIODevice::ReadOnly);
        const QString path = Spr::write7Zip2File(in, 3);
        EXPECT_EQ(path, temp_ + "graph3/graph3.7z");
        const QString result = Spr::decompressFile(path, 3);
        EXPECT_EQ(result, tc.expected.isEmpty() ? QString() : temp_ + "graph3/" + tc.expected);
        EXPECT_FALSE(QFileInfo::exists(path));
        if (!result.isEmpty()) {
            QBuffer loaded;
            loaded.open(QIODevice::ReadWrite);
            loaded.write("previous");
            Spr::loadFile(loaded, result);
            EXPECT_EQ(loaded.data(), "csv data");
            EXPECT_EQ(loaded.pos(), 0);
            EXPECT_FALSE(QFileInfo::exists(result));
            EXPECT_THROW(Spr::loadFile(loaded, result), Spr::SprError);
            EXPECT_EQ(loaded.data(), "csv data") << "a missing file leaves the stream";
        }
    }
}

// Modes from the archive: every folder and file is writable by its owner,
// and no set-uid, set-gid, sticky or others-writable bit is kept.
TEST_F(SprPackage, ExtractedModesAreOwnerWritableAndPlain)
{
    TarEntry run = TarFile("spr/ro/run", "x");
    run.mode = 07777;
    TarEntry readOnly = TarFile("spr/ro/plain", "y");
    readOnly.mode = 0444;
    const QByteArray tar = MakeTar({TarFolder("spr"), TarFile("spr/list.qlm", ListEntryData()),
                                    TarFolder("spr/ro", 0555), run, readOnly, TarFolder("spr/tmp", 01777),
                                    TarFolder("spr/closed", 0)});
    ASSERT_NO_FATAL_FAILURE(OpenPackage(MakePackage(tar, Wrap::Zlib, kKey, kIv), 4));
    const QString root = temp_ + "spr4/20240131120505/spr/";
    struct Case {
        const char* name;
        mode_t mode;
    };
    const Case cases[] = {{"ro", 0755}, {"ro/run", 0755}, {"ro/plain", 0644}, {"tmp", 0755}, {"closed", 0700}};
    for (const Case& c : cases) {
        struct stat st{};
        ASSERT_EQ(::lstat(QFile::encodeName(root + c.name).constData(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    }
}

// As a user without root's rights: a package with a read-only folder, or a
// folder the user cannot remove at all, does not break its window number;
// the next package of the slot still unpacks.
TEST_F(SprPackage, FoldersThatResistRemovalDoNotBlockTheNextPackage)
{
    if (const QString why = tavo::testing::WhyNobodyCannotEnterTheTemporaryFolder(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QByteArray package = MakePackage(
        MakeTar({TarFolder("spr"), TarFile("spr/list.qlm", ListEntryData()), TarFolder("spr/ro", 0555),
                 TarFile("spr/ro/f", "x"), TarFolder("spr/ro/deeper", 0500)}),
        Wrap::Gzip, kKey, kIv);
    // The user's own temporary folder, below a folder it may only pass.
    const QString home = dir_.path() + "/nobody";
    const QString temp = home + "/temp/";
    QDir().mkpath(temp + "spr5/old");
    WriteFile(temp + "spr5/old/held.txt", "held");
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0711);
        for (const QString& p : {home, temp, temp + "spr5"})
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
        ::chmod(QFile::encodeName(temp).constData(), 0700);
    }
    const int rc = RunUnprivileged([&] {
        qputenv("TAVO_TEMP", temp.toLocal8Bit());
        Spr::initSPRSupport();
        for (int round = 0; round < 2; ++round) {
            OpenPackageRoad(package, 3);
            if (!QFileInfo(temp + "spr3/" + Spr::getExtractDir(3) + "/spr/ro/f").isFile())
                return 10 + round;
        }
        // A folder held by root (as root runs this test) or left read-only
        // by an earlier run stays; the package goes to a fresh folder.
        if (::geteuid() != 0)
            ::chmod(QFile::encodeName(temp + "spr5/old").constData(), 0500);
        tavo::SetNowForTests([] { return tavo::ToDays(QDateTime(QDate(2024, 2, 1), QTime(8, 0, 0))); });
        OpenPackageRoad(package, 5);
        if (!QFileInfo(temp + "spr5/20240201080000/spr/ro/f").isFile())
            return 20;
        return Spr::getFiles() == QStringList{"spr.ini"} ? 0 : 21;
    });
    EXPECT_EQ(rc, 0);
    if (::geteuid() != 0)
        ::chmod(QFile::encodeName(temp + "spr5/old").constData(), 0700);
}

}  // namespace

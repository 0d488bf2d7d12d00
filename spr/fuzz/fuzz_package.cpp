// libFuzzer harness: a service package opened as TavoService opens one.
// The input is the package's tar archive (first byte even) or its
// compressed body (first byte odd); with the first byte's second bit set,
// the temporary folder's disk is a small one with a few KiB free, so that
// the refusal for want of room, which reads on to count what the package
// needs, is reached too. The harness compresses the input where needed,
// encrypts it and puts the header records in front, so that every mutation
// reaches the inflating and unpacking, with their checks against archives
// that would leave their folder. Whatever unpacking ends with, every file
// it leaves holds the data of an entry of its name that the archive gave
// whole: no file cut short is left, filled up or not.

#include "Spr.h"
#include "SprState.h"
#include "TDCP_rijndael.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtGlobal>
#include <archive.h>
#include <archive_entry.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const QByteArray kKey(32, '\x11');
const QByteArray kIv(16, '\x22');

QByteArray Record(const QByteArray& text)
{
    return text.leftJustified(16, '\0', true);
}

QByteArray Deflate(const QByteArray& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), 1);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

// The archive inside a compressed body, as far as it inflates; empty when
// it inflates past bound (the whole input is then left unchecked).
QByteArray Inflate(const QByteArray& body, qint64 bound, bool* tooLarge)
{
    z_stream z{};
    QByteArray out;
    *tooLarge = false;
    if (inflateInit2(&z, 15 + 32) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    z.avail_in = static_cast<uInt>(body.size());
    char buffer[65536];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (out.size() > bound) {
            *tooLarge = true;
            break;
        }
        if (rc != Z_OK)
            break;
    }
    inflateEnd(&z);
    return out;
}

// What the archive gives whole, read on its own: for each name (as it
// lands on disk, below the extraction folder), the contents of the entries
// of that name whose data could all be read, a sparse entry's holes as
// zeros and nothing past the size its header gives. A link shares its
// target's contents. Names of entries too large to keep are in unchecked.
struct WholeEntries {
    QHash<QString, QList<QByteArray>> contents;
    QSet<QString> unchecked;
};

QString DiskName(const QByteArray& raw, bool utf8)
{
    return QDir::cleanPath(utf8 ? QString::fromUtf8(raw) : QString::fromLocal8Bit(raw));
}

WholeEntries ReadWhole(const QByteArray& tar)
{
    constexpr qint64 kKeptSize = qint64(16) << 20;
    WholeEntries whole;
    archive* a = archive_read_new();
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    if (archive_read_open_memory(a, tar.constData(), size_t(tar.size())) != ARCHIVE_OK) {
        archive_read_free(a);
        return whole;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) >= ARCHIVE_WARN) {
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const QString name = utf8 ? DiskName(utf8, true) : DiskName(archive_entry_pathname(entry), false);
        const qint64 size = archive_entry_size(entry);
        if (size > kKeptSize) {
            whole.unchecked.insert(name);
            continue;
        }
        QByteArray data(qMax<qint64>(size, 0), '\0');
        qint64 reached = 0;
        bool read = true;
        for (;;) {
            const void* block = nullptr;
            size_t length = 0;
            la_int64_t offset = 0;
            const int r = size > 0 ? archive_read_data_block(a, &block, &length, &offset) : ARCHIVE_EOF;
            if (r == ARCHIVE_EOF)
                break;
            if (r < ARCHIVE_WARN) {
                // The archive may end in the padding behind the data.
                read = reached >= size;
                break;
            }
            if (offset < 0 || offset >= size)
                continue;
            const qint64 n = qMin<qint64>(qint64(length), size - offset);
            memcpy(data.data() + offset, block, size_t(n));
            reached = qMax(reached, offset + n);
        }
        if (const char* hard = archive_entry_hardlink(entry)) {
            const QString target = DiskName(hard, false);
            whole.contents[name] += whole.contents.value(target);
            if (whole.unchecked.contains(target))
                whole.unchecked.insert(name);
            if (read && size > 0)
                whole.contents[target] += data;
        }
        if (read)
            whole.contents[name] += data;
        else
            break;  // nothing behind a cut entry is read
    }
    archive_read_free(a);
    return whole;
}

// Every regular file below root holds one of the whole contents of its name.
void CheckFilesAreWhole(const QString& root, const WholeEntries& whole)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString name = path.mid(root.size() + 1);
        if (whole.unchecked.contains(name))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (!whole.contents.value(name).contains(file.readAll())) {
            std::fprintf(stderr, "\"%s\" (%lld bytes) holds no whole entry of its name\n", qPrintable(name),
                         static_cast<long long>(st.st_size));
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The unit's warnings about bad input would only slow the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString temp = QDir::temp().filePath(QStringLiteral("fuzz-spr-%1/").arg(::getpid()));
    QDir().mkpath(temp);
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TAVO_TEMP", temp.toLocal8Bit());
    Spr::setKeys({kKey, std::nullopt, std::nullopt});
    Spr::initSPRSupport();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 2) {
        const qint64 free = qint64(data[0] >> 2) * 1024 + 16 * 1024 * 1024;
        Spr::detail::SetDiskRoomProbe([free](const QString&) {
            Spr::detail::DiskRoom room;
            room.bytes = free;
            room.totalBytes = 160 * 1024 * 1024;
            return room;
        });
    } else {
        Spr::detail::SetDiskRoomProbe({});
    }
    QByteArray body = data[0] % 2 == 0 ? Deflate(input) : input;
    body.append((16 - body.size() % 16) % 16, '\0');
    TDCP_rijndael cipher;
    cipher.Init(kKey.constData(), 256, kIv.constData());
    cipher.EncryptCTR(body.constData(), body.data(), static_cast<uint32_t>(body.size()));
    cipher.Burn();
    const QByteArray file = Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("SERVICE_ARCHIVE") +
                            Record("[IV]") + kIv + Record("[CT]") + body;
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    try {
        if (Spr::readQlmHeader(in, 1)) {
            Spr::setDateTimeTag(1);
            Spr::unpackPackage(in, 1);
            Spr::decryptFileList(1);
        }
    } catch (const Spr::SprError&) {
    }
    bool tooLarge = false;
    const QByteArray tar = data[0] % 2 == 0 ? input : Inflate(input, qint64(64) << 20, &tooLarge);
    if (!tooLarge)
        CheckFilesAreWhole(Spr::getTempDir() + QStringLiteral("spr1/") + Spr::getExtractDir(1), ReadWhole(tar));
    return 0;
}

/*
 * Builds test fixtures and runs outside tools as references. Record and MakeQlm lay out the
 * 16-byte header records and the AES-256 CTR body of a qlm file, and MakePackage chains Deflate,
 * zero padding and MakeQlm. MakeTar writes ordinary archives through libarchive, while
 * UstarHeader, PaxRecord and PadToBlock hand-build the sparse entry of TarEntryPastItsSize. Run
 * starts a program such as openssl, with OpensslEnc built on it; Pattern gives deterministic
 * bytes, and WriteFile, ReadFile and TreeEntries move trees between disk and TarEntry lists.
 */
#include "TestTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace sprtest {

// Waits up to 30 s for the start and 120 s for the exit; stdin is closed after the input so
// programs that read to the end of input can finish. Only standard output is returned, and a crash
// or a non-zero exit gives nullopt.
std::optional<QByteArray> Run(const QString& program, const QStringList& args, const QByteArray& input,
                              const QString& workDir)
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

bool HaveProgram(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::optional<QByteArray> OpensslEnc(const QString& cipher, const QByteArray& key, const QByteArray& iv,
                                     const QByteArray& data, bool decrypt)
{
    // -nopad makes openssl neither add nor strip padding, so for block modes data must be a whole
    // number of blocks; an empty iv leaves out -iv.
    QStringList args{"enc", "-" + cipher, "-K", QString::fromLatin1(key.toHex()), "-nopad"};
    if (!iv.isEmpty())
        args << "-iv" << QString::fromLatin1(iv.toHex());
    if (decrypt)
        args << "-d";
    return Run("openssl", args, data);
}

// 251 is prime and 7 is not a multiple of it, so the bytes repeat only every 251 positions: seed 0
// gives 0, 7, 14, …, 245, then i = 36 gives 252 % 251 = 1.
QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 7 + seed) % 251);
    return b;
}

QString DataDir()
{
    // SPR_TEST_DATA_DIR is a macro supplied at compile time.
    return QStringLiteral(SPR_TEST_DATA_DIR);
}

}  // namespace sprtest

#include "TDCP_rijndael.h"

namespace sprtest {

// Longer text is cut to 16 bytes and shorter text is NUL-filled: "[CT]" becomes 4 bytes and 12
// NULs, while a 16-byte text gets no NUL at all.
QByteArray Record(const QByteArray& text)
{
    QByteArray r = text.left(16);
    r.append(16 - r.size(), '\0');
    return r;
}

QByteArray MakeQlm(const QByteArray& plain, const QByteArray& key, const QByteArray& iv, const QByteArray& type)
{
    QByteArray body = plain;
    TDCP_rijndael c;
    // key and iv are passed as raw pointers, so they must hold at least 32 and 16 bytes; CTR needs
    // no padding, so the body is as long as plain.
    c.Init(key.constData(), 256, iv.constData());
    c.EncryptCTR(body.constData(), body.data(), static_cast<uint32_t>(body.size()));
    // Eight records plus the 16 IV bytes put the body at offset 144.
    return Record("[ID]") + Record("4711") + Record("[ENC_VERSION]") + Record("1.0") + Record("[TYPE]") +
           Record(type) + Record("[IV]") + iv + Record("[CT]") + body;
}

}  // namespace sprtest

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>
#include <zlib.h>

namespace sprtest {

TarEntry TarFile(const QByteArray& name, const QByteArray& data)
{
    TarEntry e;
    e.name = name;
    e.data = data;
    return e;
}

TarEntry TarSymlink(const QByteArray& name, const QByteArray& target)
{
    TarEntry e;
    e.name = name;
    e.symlink = target;
    return e;
}

TarEntry TarHardlink(const QByteArray& name, const QByteArray& target)
{
    TarEntry e;
    e.name = name;
    e.hardlink = target;
    return e;
}

TarEntry TarFifo(const QByteArray& name)
{
    TarEntry e;
    e.name = name;
    e.fifo = true;
    return e;
}

TarEntry TarFolder(const QByteArray& name, int mode)
{
    TarEntry e;
    e.name = name;
    e.folder = true;
    e.mode = mode;
    return e;
}

QByteArray MakeTar(const QList<TarEntry>& entries)
{
    // libarchive writes into a fixed buffer sized 64 KiB plus each entry's data and 2048 bytes for
    // its headers and padding; used receives the bytes written and trims the result at the end.
    size_t capacity = 64 * 1024;
    for (const TarEntry& e : entries)
        capacity += static_cast<size_t>(e.data.size()) + 2048;
    QByteArray out(static_cast<qsizetype>(capacity), '\0');
    size_t used = 0;
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_open_memory(a, out.data(), capacity, &used);
    for (const TarEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        // An explicit mode wins; otherwise folders get 0755 and everything else 0644.
        archive_entry_set_perm(entry, e.mode >= 0 ? e.mode : e.folder ? 0755 : 0644);
        // The flags are tested in the order folder, fifo, symlink, hardlink, so an entry with
        // several set takes the first; a hard link is a regular entry with no size of its own.
        if (e.folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
        } else if (e.fifo) {
            archive_entry_set_filetype(entry, AE_IFIFO);
        } else if (!e.symlink.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.symlink.constData());
        } else if (!e.hardlink.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.hardlink.constData());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
        }
        if (archive_write_header(a, entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(a));
        // Only plain file entries carry data; data set on a link entry is not written.
        if (!e.data.isEmpty() && e.symlink.isEmpty() && e.hardlink.isEmpty())
            archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.truncate(static_cast<qsizetype>(used));
    return out;
}

namespace {

QByteArray PadToBlock(QByteArray b)
{
    // Pads to the 512-byte tar block: 600 bytes get 424 more to reach 1024, while 512 or 0 bytes
    // get none.
    b.append((512 - b.size() % 512) % 512, '\0');
    return b;
}

// A ustar header block of a file (typeflag '0') or a pax header ('x').
QByteArray UstarHeader(const QByteArray& name, qint64 size, char type)
{
    // Offsets follow ustar: name 0, mode 100, uid 108, gid 116, size 124 in 11 octal digits, mtime
    // 136, checksum 148, type 156, magic 257.
    QByteArray h(512, '\0');
    auto put = [&h](int at, const QByteArray& field) { h.replace(at, field.size(), field); };
    put(0, name.left(99));
    put(100, QByteArray::number(0644, 8).rightJustified(7, '0'));
    put(108, "0000000");
    put(116, "0000000");
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    h[156] = type;
    put(257, QByteArray("ustar\0" "00", 8));
    // The checksum is the byte sum of the header with its own 8-byte field taken as spaces, then
    // stored as six octal digits, a NUL and a space.
    put(148, "        ");
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0' + ' ');
    return h;
}

// A pax record: "<length> <key>=<value>\n", the length counting itself.
QByteArray PaxRecord(const QByteArray& key, const QByteArray& value)
{
    // The length starts at the body size plus one and grows while its own digits push the total
    // over: for GNU.sparse.major=1 the body is 20 bytes, 21 gives 2 + 20 = 22, and 22 fits, so the
    // record is "22 GNU.sparse.major=1\n".
    const QByteArray body = ' ' + key + '=' + value + '\n';
    qsizetype length = body.size() + 1;
    while (QByteArray::number(length).size() + body.size() != length)
        ++length;
    return QByteArray::number(length) + body;
}

}  // namespace

QByteArray TarEntryPastItsSize(const QByteArray& name, const QByteArray& data, qint64 headerSize)
{
    // realsize carries the size the entry claims, headerSize, while the map's single region and
    // the stored data cover all of data; the 'x' header with these keys applies to the entry right
    // after it.
    const QByteArray pax = PaxRecord("GNU.sparse.major", "1") + PaxRecord("GNU.sparse.minor", "0") +
                           PaxRecord("GNU.sparse.name", name) +
                           PaxRecord("GNU.sparse.realsize", QByteArray::number(headerSize));
    // The sparse map (one region: offset 0, all of data) leads the data.
    const QByteArray map = PadToBlock("1\n0\n" + QByteArray::number(data.size()) + "\n");
    // The file entry's ustar size counts the padded map plus the data, so a reader skips exactly
    // past both; no end-of-archive blocks are added.
    return UstarHeader("PaxHeaders/" + name, pax.size(), 'x') + PadToBlock(pax) +
           UstarHeader("GNUSparseFile/" + name, map.size() + data.size(), '0') + map + PadToBlock(data);
}

QList<TarEntry> TreeEntries(const QString& root)
{
    QList<TarEntry> entries;
    // Hidden entries are included, and NoDotAndDotDot keeps . and .. out.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // A folder's path is a prefix of its contents' paths and so sorts before them.
    paths.sort();  // folders before their contents
    const QDir base(root);
    for (const QString& p : paths) {
        TarEntry e;
        e.name = base.relativeFilePath(p).toUtf8();
        e.folder = QFileInfo(p).isDir();
        if (!e.folder)
            e.data = ReadFile(p);
        entries << e;
    }
    return entries;
}

QByteArray Deflate(const QByteArray& data, Wrap wrap)
{
    z_stream z{};
    // zlib's windowBits choose the wrapper: 15 for a zlib header, 15 + 16 = 31 for gzip, and −15
    // for raw deflate.
    const int bits = wrap == Wrap::Zlib ? 15 : wrap == Wrap::Gzip ? 15 + 16 : -15;
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 64 bytes leaves room for the whole compressed output, so one deflate call
    // with Z_FINISH ends the stream and total_out gives its length.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray MakePackage(const QByteArray& tar, Wrap wrap, const QByteArray& key, const QByteArray& iv)
{
    QByteArray body = Deflate(tar, wrap);
    // Zero bytes fill the deflated data to a multiple of 16, so 37 bytes get 11 to make 48,
    // because the body decryption drops a final partial block.
    body.append((16 - body.size() % 16) % 16, '\0');
    return MakeQlm(body, key, iv, "SERVICE_ARCHIVE");
}

void WriteFile(const QString& path, const QByteArray& data)
{
    // mkpath creates the parent folders first; a failed open or a short write throws.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

}  // namespace sprtest

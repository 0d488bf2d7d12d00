// Service packages: inflating the body, unpacking the tar archive into the
// slot's extraction folder, and the package's file list.

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include "SprState.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"

namespace Spr {

using detail::state;

namespace {

// What unpackStream inflates into memory at most.
constexpr qint64 kMaxInflated = qint64(1) << 30;  // 1 GiB
// What may follow the end of a package's archive (its padding is some
// kilobytes): inflating it costs time, and nothing of it is kept.
constexpr qint64 kMaxBehindArchive = qint64(64) << 20;
constexpr qint64 kNoBound = std::numeric_limits<qint64>::max();
constexpr int kCopyBuffer = 1 << 20;
// An entry's data is written in blocks; the room is looked at again after
// this much of it.
constexpr qint64 kRoomCheckBytes = qint64(16) << 20;

detail::DiskRoomProbe& DiskRoomProbeSet()
{
    static detail::DiskRoomProbe probe;
    return probe;
}

// A folder as a message names it.
QString Shown(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// The disk has no room for the rest of the archive: what was unpacked goes.
class NoRoomError : public SprError {
public:
    using SprError::SprError;
};

// What the entries of an archive take, as their headers give it; not
// complete when the count stopped before the archive's end.
struct ArchiveSize {
    qint64 bytes = 0;
    bool complete = true;
};

// Adds what the rest of the archive takes (the current entry's data is
// skipped) to size. A package refused for want of room is read on only to
// name what it needs, and no further than kMaxInflated: a bomb is not
// inflated to the end for a message.
void CountRest(archive* reader, ArchiveSize& size)
{
    const la_int64_t start = archive_filter_bytes(reader, 0);
    auto beyondBound = [&] { return archive_filter_bytes(reader, 0) - start > kMaxInflated; };
    for (;;) {
        const void* block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        for (;;) {
            if (beyondBound()) {
                size.complete = false;
                return;
            }
            const int r = archive_read_data_block(reader, &block, &length, &offset);
            if (r == ARCHIVE_EOF)
                break;
            if (r < ARCHIVE_WARN) {
                size.complete = false;
                return;
            }
        }
        archive_entry* entry = nullptr;
        const int rc = archive_read_next_header(reader, &entry);
        if (rc == ARCHIVE_EOF)
            return;
        if (rc < ARCHIVE_WARN) {
            size.complete = false;
            return;
        }
        if (archive_entry_size_is_set(entry))
            size.bytes += qMax<qint64>(archive_entry_size(entry), 0);
    }
}

// Stops an archive before it leaves the file system of the folder it is
// unpacked into with less than the room kept free. An entry takes no more
// than the size its header gives (ExtractArchive writes nothing past it),
// and the room is looked at for that: before each entry, and again every
// kRoomCheckBytes of its data for what it still holds, since others may take
// room meanwhile. A package that fits beside the room kept free with nothing
// to spare passes every look; a bomb is stopped while it streams.
class DiskGuard {
public:
    // subject: what the message calls the package, with its size.
    DiskGuard(const QString& folder, archive* reader, const QString& subject)
        : m_folder(folder), m_reader(reader), m_subject(subject)
    {
    }

    void Entry(qint64 size)
    {
        m_entryLeft = qMax<qint64>(size, 0);
        m_sinceCheck = 0;
        m_sizes.bytes += m_entryLeft;
        Check(m_entryLeft, 1);
    }

    // Before bytes of the current entry's data (within its size) are
    // written: how many of them to write before the next look, which falls
    // on a whole kRoomCheckBytes of the entry, where no block of the file
    // is filled in part.
    qint64 Writing(qint64 bytes)
    {
        if (m_sinceCheck == kRoomCheckBytes) {
            m_sinceCheck = 0;
            Check(m_entryLeft, 0);
        }
        const qint64 piece = qMin(bytes, kRoomCheckBytes - m_sinceCheck);
        m_sinceCheck += piece;
        m_entryLeft = qMax<qint64>(m_entryLeft - piece, 0);
        m_written += piece;
        return piece;
    }

private:
    // coming: bytes (and entries) still to be written of the current entry.
    void Check(qint64 coming, qint64 entries)
    {
        const detail::DiskRoom room = detail::FreeRoom(m_folder);
        const qint64 keptBytes = detail::KeptFree(room.totalBytes, detail::kKeptFreeBytes);
        if (room.bytes >= 0 && room.bytes - coming < keptBytes) {
            // What unpacking needs in all, from the entries' sizes alone,
            // against the room there was before this package took any of it.
            ArchiveSize needed = m_sizes;
            CountRest(m_reader, needed);
            const QString need = needed.complete
                                     ? detail::SizeText(needed.bytes)
                                     : QStringLiteral("at least %1").arg(detail::SizeText(needed.bytes));
            throw NoRoomError(QStringLiteral("%1 does not fit on the disk of the temporary folder %2: "
                                             "unpacking it needs %3, %4 are free and %5 must stay free.")
                                  .arg(m_subject, Shown(detail::TempDir()), need,
                                       detail::SizeText(room.bytes + m_written), detail::SizeText(keptBytes)));
        }
        const qint64 keptEntries = detail::KeptFree(room.totalEntries, detail::kKeptFreeEntries);
        if (room.entries >= 0 && room.entries - entries < keptEntries)
            throw NoRoomError(QStringLiteral("%1 does not fit on the disk of the temporary folder %2: "
                                             "its file system has room for %3 more files, and room for %4 must stay.")
                                  .arg(m_subject, Shown(detail::TempDir()))
                                  .arg(room.entries)
                                  .arg(keptEntries));
    }

    QString m_folder;
    archive* m_reader;
    QString m_subject;
    ArchiveSize m_sizes;     // the entries' sizes up to the current one
    qint64 m_entryLeft = 0;  // what the current entry's size still holds
    qint64 m_written = 0;
    qint64 m_sinceCheck = 0;
};

struct ArchiveReader {
    archive* a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
};

struct DiskWriter {
    archive* a = archive_write_disk_new();
    ~DiskWriter() { Free(); }
    // Lets go of the files: the entry being written is finished (its file
    // gets the size its header gives) and folders get their times.
    void Free()
    {
        if (a)
            archive_write_free(a);
        a = nullptr;
    }
};

QString ArchiveError(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

QString EntryName(archive_entry* e)
{
    if (const char* utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(archive_entry_pathname(e));
}

// Whether a link target, relative to the folder of `entry`, stays inside.
bool LinkStaysInside(const QString& entry, const QString& target)
{
    if (target.isEmpty() || target.startsWith(u'/'))
        return false;
    const QString dir = QFileInfo(entry).path();
    const QString resolved = QDir::cleanPath((dir == QLatin1String(".") ? QString() : dir + u'/') + target);
    return resolved != QLatin1String("..") && !resolved.startsWith(QLatin1String("../")) &&
           !resolved.startsWith(u'/');
}

// Whether the link at `link` (below `root`, which has no links in it) leads
// to a place inside root when it is followed on disk, link by link. Its
// text alone does not tell: "a/b/up/.." climbs two folders by its text, but
// only one when "a/b/up" is itself a link to "..". A part that does not
// exist is taken by its text: nothing can be reached through it.
bool LinkLeadsInside(const QString& root, const QString& link)
{
    auto inside = [&](const QString& p) { return p == root || p.startsWith(root + u'/'); };
    // Start in the link's folder with the link's own name still to follow.
    QString current = QFileInfo(link).absolutePath();
    QStringList parts(QFileInfo(link).fileName());
    int hops = 0;
    auto take = [&](const QString& target) {
        if (target.startsWith(u'/'))
            current = QStringLiteral("/");
        parts = target.split(u'/', Qt::SkipEmptyParts) + parts;
    };
    while (!parts.isEmpty()) {
        const QString part = parts.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = QFileInfo(current).path();
        } else {
            const QString next = current == QLatin1String("/") ? u'/' + part : current + u'/' + part;
            const QFileInfo info(next);
            if (info.isSymLink()) {
                if (++hops > 40)
                    return false;
                const QByteArray encoded = QFile::encodeName(next);
                QByteArray target(4096, Qt::Uninitialized);
                const ssize_t n = ::readlink(encoded.constData(), target.data(), target.size());
                if (n < 0 || n >= target.size())
                    return false;
                take(QFile::decodeName(target.left(n)));
                continue;
            }
            if (!info.exists()) {
                // Nothing below a missing part exists: the rest by its text.
                const QString rest = QDir::cleanPath(next + u'/' + parts.join(u'/'));
                return inside(rest);
            }
            current = next;
        }
        if (!inside(current))
            return false;
    }
    return inside(current);
}

// Removes every link below root that leads out of it when followed on
// disk; returns their names relative to root.
QStringList RemoveLinksLeadingOut(const QString& root)
{
    QStringList outside;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink() && !LinkLeadsInside(root, path))
            outside << path;
    }
    for (QString& path : outside) {
        QFile::remove(path);
        path = path.mid(root.size() + 1);
    }
    return outside;
}

// Runs RemoveLinksLeadingOut when its scope is left by an exception.
struct SweepLinksOnFailure {
    const QString& root;
    const int exceptions = std::uncaught_exceptions();
    ~SweepLinksOnFailure()
    {
        if (std::uncaught_exceptions() > exceptions)
            RemoveLinksLeadingOut(root);
    }
};

// List names give a part's place inside the package, written from the
// package's root ("/data/servicedata_1.qlm"); they are kept as written.
// A name that would lead out of the package is left out.
bool IsSafeListName(const QString& name)
{
    QString inside = name;
    if (inside.startsWith(u'/') || inside.startsWith(u'\\'))
        inside.remove(0, 1);
    return detail::IsContainedRelativePath(inside);
}

}  // namespace

void unpackStream(QIODevice& in, QBuffer& out)
{
    detail::UnpackStreamLimited(in, out, kMaxInflated);
}

detail::DiskRoom detail::FreeRoom(const QString& folder)
{
    if (const DiskRoomProbe& probe = DiskRoomProbeSet())
        return probe(folder);
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return {};
    DiskRoom room;
    room.bytes = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    room.totalBytes = qint64(fs.f_blocks) * qint64(fs.f_frsize);
    // A file system that counts no entries (f_files 0) has no such bound.
    if (fs.f_files > 0) {
        room.entries = qint64(fs.f_favail);
        room.totalEntries = qint64(fs.f_files);
    }
    return room;
}

qint64 detail::KeptFree(qint64 total, qint64 cap)
{
    return total < 0 ? cap : qMin(cap, total / kKeptFreeShare);
}

void detail::SetDiskRoomProbe(DiskRoomProbe probe)
{
    DiskRoomProbeSet() = std::move(probe);
}

QString detail::SizeText(qint64 bytes)
{
    const struct {
        qint64 unit;
        const char* name;
    } units[] = {{qint64(1) << 30, "GiB"}, {qint64(1) << 20, "MiB"}, {qint64(1) << 10, "KiB"}};
    for (const auto& u : units) {
        if (bytes < u.unit)
            continue;
        if (bytes % u.unit == 0)
            return QStringLiteral("%1 %2").arg(bytes / u.unit).arg(QLatin1String(u.name));
        return QStringLiteral("%1 %2").arg(double(bytes) / double(u.unit), 0, 'f', 1).arg(QLatin1String(u.name));
    }
    return QStringLiteral("%1 bytes").arg(bytes);
}

struct detail::Inflater::Stream {
    z_stream z{};
    bool ready = false;
    ~Stream()
    {
        if (ready)
            inflateEnd(&z);
    }
};

detail::Inflater::Inflater(Source source, qint64 limit)
    : m_z(std::make_unique<Stream>()), m_source(std::move(source)), m_limit(limit)
{
    // 15 + 32: a 32 KiB window and a zlib or gzip header, told apart by zlib.
    if (inflateInit2(&m_z->z, 15 + 32) != Z_OK)
        throw SprError(QStringLiteral("Cannot inflate the service package: out of memory."));
    m_z->ready = true;
}

detail::Inflater::~Inflater() = default;

qint64 detail::Inflater::Read(char* out, qint64 capacity)
{
    z_stream& z = m_z->z;
    qint64 produced = 0;
    while (!m_end && produced < capacity) {
        if (z.avail_in == 0) {
            const QByteArrayView input = m_source();
            if (input.isEmpty())
                throw SprError(QStringLiteral("The service package is cut short: its compressed data ends early."));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
            z.avail_in = static_cast<uInt>(input.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(out + produced);
        z.avail_out = static_cast<uInt>(qMin<qint64>(capacity - produced, 1 << 30));
        const uInt before = z.avail_out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            const QString why = z.msg ? QString::fromLatin1(z.msg) : QString::number(rc);
            throw SprError(QStringLiteral("The service package cannot be unpacked: %1.").arg(why));
        }
        const qint64 now = before - z.avail_out;
        produced += now;
        m_total += now;
        if (m_total > m_limit)
            throw SprError(QStringLiteral("The service package is too large: it unpacks to more than %1.")
                               .arg(SizeText(m_limit)));
        // Bytes behind the end of the compressed stream (the zero padding
        // of the last cipher block) are left unread.
        if (rc == Z_STREAM_END)
            m_end = true;
    }
    return produced;
}

void detail::Inflater::Drain(qint64 most)
{
    QByteArray sink(kCopyBuffer, Qt::Uninitialized);
    qint64 drained = 0;
    while (const qint64 n = Read(sink.data(), sink.size())) {
        drained += n;
        if (drained > most)
            throw SprError(QStringLiteral("The service package cannot be unpacked: more than %1 follow the end of "
                                          "its archive.")
                               .arg(SizeText(most)));
    }
}

void detail::UnpackStreamLimited(QIODevice& in, QBuffer& out, qint64 limit)
{
    if (!in.seek(0))
        throw SprError(QStringLiteral("Cannot read the service package."));
    if (!out.isOpen() && !out.open(QIODevice::ReadWrite))
        throw SprError(QStringLiteral("Cannot write the unpacked service package."));
    out.buffer().clear();
    out.seek(0);

    QByteArray input(kCopyBuffer, Qt::Uninitialized);
    Inflater inflater(
        [&]() -> QByteArrayView {
            const qint64 got = in.read(input.data(), input.size());
            if (got < 0)
                throw SprError(QStringLiteral("Cannot read the service package: %1").arg(in.errorString()));
            return QByteArrayView(input.constData(), got);
        },
        limit);
    QByteArray output(kCopyBuffer, Qt::Uninitialized);
    for (;;) {
        const qint64 produced = inflater.Read(output.data(), output.size());
        if (produced == 0)
            break;
        if (out.write(output.constData(), produced) != produced)
            throw SprError(QStringLiteral("Cannot write the unpacked service package."));
    }
}

void saveBlobToTemp(QIODevice& stream, const QString& fileName)
{
    if (!detail::IsPlainFileName(fileName))
        throw SprError(QStringLiteral("\"%1\" is not a file name.").arg(fileName));
    detail::SaveStreamToFile(stream, detail::TempDir() + fileName);
}

namespace {

// Unpacks the archive that reader reads into root (a folder without links
// in its path). Before an error of the reader is reported, failed() may
// raise the error of the stage that feeds the reader instead. subject names
// the package in a message that it does not fit.
void ExtractArchive(archive* reader, const QString& root, const std::function<void()>& failed,
                    const QString& subject)
{
    DiskGuard disk(root, reader, subject);
    auto readError = [&] {
        failed();
        return SprError(QStringLiteral("The package archive cannot be read: %1").arg(ArchiveError(reader)));
    };
    // Links unpacked before a failure are checked as well.
    const SweepLinksOnFailure sweep{root};
    DiskWriter writer;
    // The archive's names are checked here (relative, no ".."); libarchive
    // refuses ".." and writing through links on its own as well.
    archive_write_disk_set_options(writer.a, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                 ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    const QByteArray rootBytes = QFile::encodeName(root) + '/';

    archive_entry* entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(reader, &entry);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc < ARCHIVE_WARN)
            throw readError();
        const QString name = EntryName(entry);
        if (name == QLatin1String(".") || name == QLatin1String("./"))
            continue;
        if (!detail::IsContainedRelativePath(name))
            throw SprError(QStringLiteral("The package archive holds \"%1\", which would leave its folder.").arg(name));
        // A package holds folders, files and links; a pipe or a device in
        // its place would block or redirect whoever opens it later.
        const auto type = archive_entry_filetype(entry);
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK && !archive_entry_hardlink(entry))
            throw SprError(QStringLiteral("The package archive holds \"%1\", which is neither a file nor a folder.")
                               .arg(name));
        if (const char* link = archive_entry_symlink(entry)) {
            if (!LinkStaysInside(name, QFile::decodeName(link)))
                throw SprError(QStringLiteral("The package archive holds the link \"%1\", which points out of its folder.")
                                   .arg(name));
        }
        if (const char* hard = archive_entry_hardlink(entry)) {
            const QString hardName = QFile::decodeName(hard);
            if (!detail::IsContainedRelativePath(hardName))
                throw SprError(QStringLiteral("The package archive holds the link \"%1\", which points out of its folder.")
                                   .arg(name));
            archive_entry_copy_hardlink(entry, (rootBytes + QFile::encodeName(hardName)).constData());
        }
        archive_entry_copy_pathname(entry, (rootBytes + QFile::encodeName(name)).constData());
        detail::MakeModeSafe(entry);
        disk.Entry(archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0);

        if (archive_write_header(writer.a, entry) < ARCHIVE_WARN)
            throw SprError(QStringLiteral("Cannot unpack \"%1\": %2").arg(name, ArchiveError(writer.a)));
        // A file whose data stops short holds only part of it, and the disk
        // writer, letting go of it, fills it up with zeros to the size its
        // header gives: it would look whole. Such a file goes, once the
        // writer has let go of it.
        const QByteArray onDisk = rootBytes + QFile::encodeName(name);
        auto removeFile = [&] {
            writer.Free();
            struct stat st {};
            return ::lstat(onDisk.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(onDisk.constData()) == 0;
        };
        auto writeFailed = [&] {
            const QString message = QStringLiteral("Cannot unpack \"%1\": %2").arg(name, ArchiveError(writer.a));
            return SprError(removeFile() ? message + QStringLiteral("; it was removed.") : message);
        };
        if (const la_int64_t entrySize = archive_entry_size(entry); entrySize > 0) {
            la_int64_t written = 0;  // how far the data written reaches
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int r = archive_read_data_block(reader, &block, &size, &offset);
                if (r == ARCHIVE_EOF)
                    break;
                if (r < ARCHIVE_WARN) {
                    // The body's own error, when there is one, comes first:
                    // nothing of the package is kept then.
                    const SprError error = readError();
                    // The archive may end in the padding behind the data.
                    if (written >= entrySize || !removeFile())
                        throw error;
                    throw SprError(
                        QStringLiteral("%1; \"%2\" was cut short and was removed.").arg(error.message(), name));
                }
                // Data past the size the header gives (a sparse entry's map
                // may run on) is not written: the disk writer would drop it.
                if (offset < 0 || offset >= entrySize)
                    continue;
                qint64 left = qMin<la_int64_t>(la_int64_t(size), entrySize - offset);
                const char* data = static_cast<const char*>(block);
                while (left > 0) {
                    const qint64 piece = disk.Writing(left);
                    // A write the disk refuses is only a warning to libarchive.
                    if (archive_write_data_block(writer.a, data, size_t(piece), offset) < ARCHIVE_OK)
                        throw writeFailed();
                    data += piece;
                    offset += piece;
                    left -= piece;
                }
                written = qMax(written, offset);
            }
        }
        if (archive_write_finish_entry(writer.a) < ARCHIVE_WARN)
            throw writeFailed();
    }
    if (archive_write_close(writer.a) < ARCHIVE_WARN)
        throw SprError(QStringLiteral("Cannot unpack the package archive: %1").arg(ArchiveError(writer.a)));

    // The links are checked again on disk, now that all of them stand: one
    // link can lead another out of the folder although each text stays in.
    const QStringList outside = RemoveLinksLeadingOut(root);
    if (!outside.isEmpty())
        throw SprError(QStringLiteral("The package archive holds the link \"%1\", which points out of its folder.")
                           .arg(outside.front()));
}

void SupportTar(archive* a)
{
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
}

// What feeds libarchive in unpackPackage: the inflated body, piece by piece.
struct InflatedSource {
    explicit InflatedSource(detail::Inflater& i) : inflater(i) {}
    detail::Inflater& inflater;
    QByteArray buffer = QByteArray(kCopyBuffer, Qt::Uninitialized);
    std::exception_ptr error;  // the stage's own error, reported in place of libarchive's
};

la_ssize_t ReadInflated(archive* a, void* context, const void** block)
{
    auto* source = static_cast<InflatedSource*>(context);
    try {
        *block = source->buffer.constData();
        return static_cast<la_ssize_t>(source->inflater.Read(source->buffer.data(), source->buffer.size()));
    } catch (...) {
        source->error = std::current_exception();
        archive_set_error(a, EIO, "the package's compressed data cannot be read");
        return ARCHIVE_FATAL;
    }
}

}  // namespace

void unpackTar(int slot)
{
    const QString target = detail::ExtractDir(slot);
    // The root without links, so that the link checks of libarchive see
    // only what the archive itself puts there.
    const QString root = QFileInfo(target).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw SprError(QStringLiteral("The extraction folder %1 does not exist.").arg(target));
    const QString tarFile = detail::TempDir() + QStringLiteral("blob.tar");
    // The archive is read once: it goes when unpacking ends, also when it
    // fails (it may be near 1 GiB).
    struct RemoveWhenDone {
        const QString& path;
        ~RemoveWhenDone() { QFile::remove(path); }
    } removeTar{tarFile};

    // libarchive's own open would wait on a pipe in the archive's place.
    QString openError;
    const int fd = tavo::OpenRegularFileDescriptor(tarFile, &openError);
    if (fd < 0)
        throw SprError(QStringLiteral("The package archive cannot be read: %1").arg(openError));
    const detail::CloseOnExit closeTar{fd};
    ArchiveReader reader;
    SupportTar(reader.a);
    if (archive_read_open_fd(reader.a, fd, 64 * 1024) != ARCHIVE_OK)
        throw SprError(QStringLiteral("The package archive cannot be read: %1").arg(ArchiveError(reader.a)));
    try {
        ExtractArchive(reader.a, root, [] {},
                       QStringLiteral("The package archive (%1)").arg(detail::SizeText(QFileInfo(tarFile).size())));
    } catch (const NoRoomError&) {
        // The disk is given back: the folder stays, empty.
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            try {
                detail::RemoveTree(it.filePath());
            } catch (const SprError& e) {
                qCWarning(lcSpr).noquote() << e.message();
            }
        }
        throw;
    }
}

void unpackPackage(QIODevice& in, int slot)
{
    const QString slotDir = detail::TempDir() + QStringLiteral("spr") + QString::number(slot);
    // No archive file is written; one left by an earlier version goes, as
    // does a tree it left half staged beside the slot's folder.
    QFile::remove(detail::TempDir() + QStringLiteral("blob.tar"));
    try {
        detail::RemoveTree(slotDir + QStringLiteral(".unpacking"));
    } catch (const SprError& e) {
        qCWarning(lcSpr).noquote() << e.message();
    }

    // The slot's earlier packages give their room back before this one
    // unpacks, as on the road step by step, so that a package that fits the
    // disk opens however often it is opened in the slot.
    deleteDirectories(slot);
    createDirectory(slot);
    const QString target = detail::ExtractDir(slot);
    // The root without links, as in unpackTar.
    const QString root = QFileInfo(target).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw SprError(QStringLiteral("The extraction folder %1 does not exist.").arg(target));
    // A package whose body cannot be inflated, or which does not fit the
    // disk, leaves nothing of itself.
    auto discard = [&] { deleteDirectories(slot); };

    // The archive streams onto the disk: its size is bounded by the disk's
    // room (ExtractArchive), not by memory.
    detail::BodyDecryptor body(in, detail::QlmKey(), state().qlmIV, kCopyBuffer);
    detail::Inflater inflater([&] { return body.Next(); }, kNoBound);
    InflatedSource source(inflater);
    try {
        ArchiveReader reader;
        SupportTar(reader.a);
        if (archive_read_open(reader.a, &source, nullptr, ReadInflated, nullptr) != ARCHIVE_OK) {
            if (source.error)
                std::rethrow_exception(source.error);
            throw SprError(QStringLiteral("The package archive cannot be read: %1").arg(ArchiveError(reader.a)));
        }
        const QString subject = in.isSequential()
                                    ? QStringLiteral("The service package")
                                    : QStringLiteral("The service package (%1)").arg(detail::SizeText(in.size()));
        ExtractArchive(
            reader.a, root,
            [&] {
                if (source.error)
                    std::rethrow_exception(source.error);
            },
            subject);
    } catch (const NoRoomError&) {
        // The disk is given back; the body's errors behind what was
        // counted for the message are not looked for.
        discard();
        throw;
    } catch (const SprError&) {
        if (source.error) {
            discard();
            throw;
        }
        // The body's own errors come first, wherever they stand in it.
        try {
            inflater.Drain(kMaxBehindArchive);
        } catch (const SprError&) {
            discard();
            throw;
        }
        // What was unpacked before the archive failed stays.
        throw;
    }
    try {
        inflater.Drain(kMaxBehindArchive);
    } catch (const SprError&) {
        discard();
        throw;
    }
}

namespace {

QByteArray ReadWholeFile(const QString& path)
{
    QFile file;
    QString error;
    if (!tavo::OpenRegularFile(file, path, &error))
        throw SprError(QStringLiteral("Cannot open %1: %2").arg(path, error));
    return file.readAll();
}

}  // namespace

int decryptFileList(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("list.qlm"));
    if (!QFileInfo::exists(path))
        return -1;
    QBuffer copy;
    copy.setData(ReadWholeFile(path));
    copy.open(QIODevice::ReadOnly);

    // "[IV]" must stand among the first nine records.
    uint8_t record[16] = {};
    for (;;) {
        if (copy.read(reinterpret_cast<char*>(record), 16) <= 0)
            break;
        int n = 0;
        while (n < 16 && record[n] != 0)
            ++n;
        const QString tag = tavo::FromCp1252(QByteArray(reinterpret_cast<const char*>(record), n)).toUpper();
        if (tag == QLatin1String("[IV]")) {
            uint8_t iv[16];
            if (copy.read(reinterpret_cast<char*>(iv), 16) == 16) {
                std::copy(iv, iv + 16, state().qlmIV);
                QBuffer plain;
                plain.open(QIODevice::ReadWrite);
                decryptBlob(copy, plain, false);
                readFileList(plain);
            }
            break;
        }
        if (copy.pos() > 128)
            break;
    }
    return 0;
}

void decryptFileList(int slot)
{
    const QString path = detail::ExtractDir(slot) + QStringLiteral("/spr/list.qlm");
    QBuffer copy;
    copy.setData(ReadWholeFile(path));
    copy.open(QIODevice::ReadOnly);
    if (!readQlmHeader(copy, slot)) {
        qCWarning(lcSpr).noquote() << "The file list" << path << "has no valid header; it was not read.";
        return;
    }
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    decryptStream(copy, plain, false);
    readFileList(plain);
}

void readFileList(QIODevice& stream)
{
    QStringList& list = state().fileList;
    list.clear();
    stream.seek(0);
    const QByteArray text = stream.readAll();
    auto addLine = [&](QByteArray line) {
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        // Blanks and control characters go at both ends.
        qsizetype b = 0, e = line.size();
        while (b < e && static_cast<uint8_t>(line[b]) <= 0x20) ++b;
        while (e > b && static_cast<uint8_t>(line[e - 1]) <= 0x20) --e;
        const QString name = tavo::FromCp1252(line.mid(b, e - b));
        if (name.isEmpty())
            return;
        if (!IsSafeListName(name)) {
            qCWarning(lcSpr).noquote() << "The package's file list names" << name
                                       << "outside the package; the name was left out.";
            return;
        }
        list.append(name);
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            addLine(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last name keeps its place even without a line end.
    addLine(text.mid(start));
}

QStringList getFiles()
{
    return state().fileList;
}

}  // namespace Spr

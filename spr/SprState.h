#pragma once
// The process-wide state of the service-package unit and the helpers its
// source files share. Not part of the unit's interface.

#include <QByteArray>
#include <QByteArrayView>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unistd.h>

#include "Spr.h"
#include "TDCP_rijndael.h"

class QIODevice;
class QBuffer;
struct archive_entry;

Q_DECLARE_LOGGING_CATEGORY(lcSpr)

namespace Spr::detail {

struct State {
    QString tempDir;                          // ends with '/', empty until set up
    std::array<QString, SlotCount> type;      // qlm type per slot
    std::array<QString, SlotCount> tag;       // extraction-folder name per slot
    uint8_t qlmIV[16] = {};                   // IV of the last header or recording read
    TDCP_rijndael sprCipher;                  // the unit's one cipher object
    QStringList fileList;                     // names of the last package file list
    SprKeys keys;                             // keys given explicitly
};

State& state();

void CheckSlot(int slot);
// tempDir, found now when the program has not set the unit up.
QString TempDir();
// tempDir + "spr" + slot + "/" + tag (no trailing '/' when the tag is empty).
QString ExtractDir(int slot);

QByteArray QlmKey();
QByteArray StringKey();
QByteArray LegacyKeyPrefix();

// A plain file name: not empty, no '/', '\', NUL, and not "." or "..".
bool IsPlainFileName(const QString& name);
// A relative path that stays below its folder (no "..", not absolute).
bool IsContainedRelativePath(const QString& path);

// Writes the whole stream (from position 0) to path, replacing the file.
void SaveStreamToFile(QIODevice& stream, const QString& path);
// unpackStream with a bound on the inflated size.
void UnpackStreamLimited(QIODevice& in, QBuffer& out, qint64 limit);

// The body of a qlm file from in's current position, decrypted as it is
// read: AES-256 CTR over whole 16-byte blocks, the counter starting at the
// IV, in the unit's cipher object (burnt when done). Zero bytes are kept.
class BodyDecryptor {
public:
    BodyDecryptor(QIODevice& in, const QByteArray& key, const uint8_t* iv, qint64 chunk);
    ~BodyDecryptor();
    BodyDecryptor(const BodyDecryptor&) = delete;
    BodyDecryptor& operator=(const BodyDecryptor&) = delete;
    // The next decrypted bytes, valid until the next call; empty at the
    // end. Raises SprError when in cannot be read.
    QByteArrayView Next();
    // At the end: the bytes of a trailing partial block (not decrypted).
    qint64 LeftOver() const { return m_have; }

private:
    QIODevice& m_in;
    QByteArray m_buffer;
    qint64 m_have = 0;  // bytes not yet decrypted at the buffer's start
    qint64 m_done = 0;  // bytes handed out by the last call
    bool m_end = false;
};

// The room left on the file system that holds a folder: bytes and file
// entries an unprivileged writer may still use, and the file system's size
// in both (-1: not known).
struct DiskRoom {
    qint64 bytes = -1;
    qint64 entries = -1;
    qint64 totalBytes = -1;
    qint64 totalEntries = -1;
};
using DiskRoomProbe = std::function<DiskRoom(const QString& folder)>;
// What unpacking leaves free on the temporary folder's file system at the
// least: an archive that would take more is stopped while it streams. A
// tenth of the file system, and no more than these: a small file system (a
// container's, a small partition) must still take a small package.
constexpr qint64 kKeptFreeBytes = qint64(256) << 20;
constexpr qint64 kKeptFreeEntries = 10000;
constexpr int kKeptFreeShare = 10;
// What stays free of a file system of total (bytes or entries; -1: not
// known): its share, at most cap.
qint64 KeptFree(qint64 total, qint64 cap);
// The room of folder (statvfs), or what a probe set for tests answers;
// an empty probe puts statvfs back.
DiskRoom FreeRoom(const QString& folder);
void SetDiskRoomProbe(DiskRoomProbe probe);
// "1.4 GiB", "300.0 MiB", "12.0 KiB", "512 bytes".
QString SizeText(qint64 bytes);

// A zlib or gzip stream inflated in pieces as they are asked for, with the
// errors and the bound of unpackStream. Source gives the next compressed
// bytes, empty at the end of the input.
class Inflater {
public:
    using Source = std::function<QByteArrayView()>;
    Inflater(Source source, qint64 limit);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // Up to capacity inflated bytes; 0 once the compressed stream has
    // ended (bytes behind it are not read). Raises SprError for a corrupt
    // or cut stream and one that inflates past the bound.
    qint64 Read(char* out, qint64 capacity);
    // Inflates what is left, dropping it, so that an error behind the
    // part read so far is found; more than most bytes left is an error.
    void Drain(qint64 most);

private:
    struct Stream;
    std::unique_ptr<Stream> m_z;
    Source m_source;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_end = false;
};

// The entry's permissions as they are written to disk: the archive's
// read and execute bits, always readable and writable by the owner (and
// a folder enterable), never set-uid, set-gid, sticky or writable by
// others, so that whatever a package holds can be removed again.
void MakeModeSafe(archive_entry* entry);

// Removes path and everything below it without following links; folders
// are made writable for their owner first. Raises SprError when something
// stays.
void RemoveTree(const QString& path);

// Closes a descriptor (none when negative) as it goes.
struct CloseOnExit {
    int fd;
    ~CloseOnExit()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace Spr::detail

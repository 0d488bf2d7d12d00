#pragma once
// The process-wide state of the service-package unit and the helpers its
// source files share. Not part of the unit's interface.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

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

// The entry's permissions as they are written to disk: the archive's
// read and execute bits, always readable and writable by the owner (and
// a folder enterable), never set-uid, set-gid, sticky or writable by
// others, so that whatever a package holds can be removed again.
void MakeModeSafe(archive_entry* entry);

// Removes path and everything below it without following links; folders
// are made writable for their owner first. Raises SprError when something
// stays.
void RemoveTree(const QString& path);

}  // namespace Spr::detail

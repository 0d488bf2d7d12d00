/*
 * Holds the unit's one process-wide State and the helpers its other source files share: slot
 * checks, folder paths below the temporary folder, key lookup, name checks, whole-stream saving,
 * clamping of archive permissions and recursive removal. The State is a function-local static made
 * on first use. TempDir fills tempDir lazily, so the folder helpers also work when set-up never
 * ran. Keys set through setKeys win over keys read from the settings, and every fetch checks the
 * key's length. Failures are raised as SprError, whose text is kept UTF-8 encoded inside
 * std::runtime_error.
 */
#include "SprState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <archive_entry.h>
#include <sys/stat.h>

#include "platform/Keys.h"
#include "platform/SaveFile.h"
#include "platform/TempDir.h"

Q_LOGGING_CATEGORY(lcSpr, "tavo.spr")

namespace Spr {

// toStdString encodes as UTF-8 and message() decodes with fromStdString, so non-ASCII text such as
// umlauts comes back unchanged.
SprError::SprError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString SprError::message() const
{
    return QString::fromStdString(what());
}

void setKeys(const SprKeys& keys)
{
    detail::state().keys = keys;
}

void clearKeys()
{
    detail::state().keys = SprKeys{};
}

namespace detail {

// Built on the first call and shared by every file of the unit; no lock is taken here.
State& state()
{
    static State s;
    return s;
}

void CheckSlot(int slot)
{
    // Valid slots run from 0 to SlotCount - 1; -1 or SlotCount throw, and the message names the
    // range.
    if (slot < 0 || slot >= SlotCount)
        throw SprError(QStringLiteral("Slot %1 is outside 0 to %2.").arg(slot).arg(SlotCount - 1));
}

QString TempDir()
{
    State& s = state();
    // An empty tempDir means set-up did not store one; the folder is looked up once here and
    // cached for later calls.
    if (s.tempDir.isEmpty()) {
        QString error;
        const QString dir = tavo::PrivateTempDir(&error);
        if (dir.isEmpty())
            throw SprError(error);
        s.tempDir = dir;
    }
    return s.tempDir;
}

QString ExtractDir(int slot)
{
    CheckSlot(slot);
    const QString tag = state().tag[slot];
    const QString base = TempDir() + QStringLiteral("spr") + QString::number(slot);
    // With tempDir "<temp>/", slot 2 and tag "T" this gives "<temp>/spr2/T"; with an empty tag it
    // gives "<temp>/spr2".
    return tag.isEmpty() ? base : base + u'/' + tag;
}

namespace {

QByteArray CheckedKey(const std::optional<QByteArray>& given, std::optional<QByteArray> (*fromSettings)(QString*),
                      qsizetype size, const QString& what)
{
    // An explicitly given key wins; only when none was set is the settings reader asked, and its
    // error text becomes the SprError.
    std::optional<QByteArray> key = given;
    if (!key) {
        QString error;
        key = fromSettings(&error);
        if (!key)
            throw SprError(error);
    }
    // The length is checked whichever source gave the key: a 31-byte key throws and is never
    // padded.
    if (key->size() != size)
        throw SprError(QStringLiteral("The key for %1 must be %2 bytes long.").arg(what).arg(size));
    return *key;
}

}  // namespace

QByteArray QlmKey()
{
    return CheckedKey(state().keys.qlmKey, &tavo::QlmKey, 32, QStringLiteral("service packages"));
}

QByteArray StringKey()
{
    return CheckedKey(state().keys.stringKey, &tavo::StringKey, 32, QStringLiteral("texts"));
}

QByteArray LegacyKeyPrefix()
{
    // The prefix is 24 bytes, unlike the two 32-byte keys above.
    return CheckedKey(state().keys.legacyKeyPrefix, &tavo::RecordingKeyPrefix, 24,
                      QStringLiteral("recordings (prefix)"));
}

bool IsPlainFileName(const QString& name)
{
    // Both separators are refused on every platform, so a name such as "a\b" cannot turn into a
    // path. "." and ".." are refused because they name the folder itself or its parent.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

bool IsContainedRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\') || path.contains(QChar(0)))
        return false;
    // Also refuses relative drive forms such as "C:foo".
    if (path.size() >= 2 && path[1] == u':')  // a drive letter
        return false;
    // SkipEmptyParts folds "a//b" into "a" and "b"; "a/../b" then fails on its ".." part.
    const QStringList parts = QString(path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return !parts.isEmpty();
}

void SaveStreamToFile(QIODevice& stream, const QString& path)
{
    // QSaveFile renames its finished copy over the target, so a cut write
    // never leaves half a file behind.
    QSaveFile file(path);
    QString reason;
    if (!tavo::OpenForSave(file, &reason))
        throw SprError(QStringLiteral("Cannot create %1: %2").arg(path, reason));
    // Rewinds the source, so the whole stream is saved wherever the caller left its position.
    if (!stream.seek(0))
        throw SprError(QStringLiteral("Cannot read the data for %1.").arg(path));
    // One 1 MiB buffer, reused for every read.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = stream.read(buffer.data(), buffer.size());
        if (got < 0)
            throw SprError(QStringLiteral("Cannot read the data for %1: %2").arg(path, stream.errorString()));
        if (got == 0)
            break;
        if (!tavo::WriteAll(file, buffer.constData(), got, &reason))
            throw SprError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    // Nothing reaches path before this commit; when any step above throws, the QSaveFile is
    // destroyed uncommitted and its temporary copy is dropped.
    if (!tavo::CommitSave(file, &reason))
        throw SprError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

void MakeModeSafe(archive_entry* entry)
{
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    // A folder with mode 04777 becomes 0755, since the 0755 mask drops the set-uid and
    // write-for-others bits; a file with 0444 becomes 0644.
    archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | (folder ? 0700 : 0600));
}

void RemoveTree(const QString& path)
{
    const QFileInfo info(path);
    // A link is removed itself and never followed, so a link to a folder elsewhere loses only the
    // link.
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        if (!QFile::remove(path))
            throw SprError(QStringLiteral("Cannot remove %1.").arg(path));
        return;
    }
    // A path that does not exist is not an error.
    if (!info.exists())
        return;
    // A folder without write or search permission for its owner (kept
    // from an archive by an earlier version) is opened up first.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st{};
    // lstat keeps a link from being taken for a folder. The special bits are kept and owner rwx is
    // added. A failed chmod is not checked here; it shows up later as a failed rmdir.
    if (::lstat(encoded.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(encoded.constData(), (st.st_mode & 07777) | S_IRWXU);
    // Hidden and System list dot files and special files too; without them the folder would not be
    // empty when rmdir runs.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        RemoveTree(it.filePath());
    }
    // rmdir removes only an empty folder, so anything left below makes this throw.
    if (!QDir().rmdir(path))
        throw SprError(QStringLiteral("Cannot remove the folder %1.").arg(path));
}

}  // namespace detail
}  // namespace Spr

#pragma once
// The service-package unit: reading qlm files (header records and the
// encrypted body), unpacking service packages into per-slot extraction
// folders below the private temporary folder, the package file list, and the
// temporary-package and graph-archive helpers.
//
// The unit keeps process-wide state (the slot tables, one IV buffer, one
// cipher object, one file list) without a lock: one job at a time, on the
// thread that calls it (TavoService's GUI thread, Nastrel's job thread).
//
// Failures are raised as Spr::SprError carrying the message text; bad input
// (a cut file, a hostile archive, a corrupt body) never reads or writes out
// of bounds and never leaves a file outside the temporary folder.
//
// Paths: getTempDir() ends with '/'. The extraction folder of slot n is
// getTempDir() + "spr" + n + "/" + getExtractDir(n); an unpacked package
// keeps its file list and parts in its subfolder "spr".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class QIODevice;
class QBuffer;

namespace Spr {

// A failure of the unit, with a message for the user.
class SprError : public std::runtime_error {
public:
    explicit SprError(const QString& message);
    QString message() const;
};

constexpr int SlotCount = 11;  // slots 0 to 10

// ---- keys -----------------------------------------------------------------
// The programs take their keys from the settings (keys.ini or the
// environment, platform/Keys.h), read when first needed. Tools and tests may
// pass keys explicitly; a field left unset falls back to the settings.
struct SprKeys {
    std::optional<QByteArray> qlmKey;           // 32 bytes
    std::optional<QByteArray> stringKey;        // 32 bytes
    std::optional<QByteArray> legacyKeyPrefix;  // 24 bytes, the recording key's prefix
};
void setKeys(const SprKeys& keys);
void clearKeys();  // back to the settings

// ---- set-up, slots and temporary folders --------------------------------
// TavoService: finds the private temporary folder and copies libVeltrano.so
// from the launcher's folder beside the running copy (replacing an earlier
// copy). A copy that fails (a missing source, a target that cannot be
// replaced) is logged, not reported. Raises SprError with
// "Fehler beim Lesen des temporären Verzeichnisses!" or
// "Temporäres Verzeichnis existiert nicht!" when the folder cannot be had,
// and with "Fehler beim Kopieren in das temporäre Verzeichnis!" when the
// copying stops with an error (out of memory, say).
void initSPRSupport(const QString& launcherFolder);
// Nastrel: finds the temporary folder only (nothing needs copying).
void initSPRSupport();

void setDateTimeTag(int slot);      // tag := local time "yyyymmddhhnnss"
QString getTempDir();               // ends with '/'; empty before initSPRSupport
QString getExtractDir(int slot);    // the slot's tag, a folder name only
void createDirectory(int slot);     // makes tempDir/spr<slot>/<tag>
void deleteDirectories(int slot);   // removes tempDir/spr<slot> and all below; no links followed

// ---- qlm header ------------------------------------------------------------
// Reads the header records from position 0. True when [IV], [ENC_VERSION]
// and [TYPE] stood before the first [CT]; the stream then stands on the
// first body byte and the unit's IV holds the file's IV.
bool readQlmHeader(QIODevice& stream, int slot);
QString getType(int slot);  // upper case; empty until a header was read

// ---- qlm body --------------------------------------------------------------
// All three decrypt the body (AES-256 CTR, the qlm key, the IV of the last
// header read) in whole 16-byte blocks and write the plain bytes at out's
// current position; zero bytes are dropped unless keepZeros. A trailing
// partial block is not decrypted: its length (1 to 15) is returned and
// logged, 0 when the body was whole blocks.
//
// Nastrel's form: reads the header again itself (slot 0), from position 0.
int decryptBlob(QIODevice& in, QIODevice& out, bool keepZeros);
// TavoService's form: continues from in's current position, where the
// caller's readQlmHeader left it.
int decryptStream(QIODevice& in, QIODevice& out, bool keepZeros);

// A .qlm recording (AES-256 CBC, trailer: IV and 3 bytes). keyText (at most
// 8 characters) completes the recording key; empty does nothing. The plain
// text keeps the writer's padding. Raises SprError for a file shorter than
// its 19-byte trailer or a key text longer than 8 characters.
void decryptOldBlob(QIODevice& in, QIODevice& out, const QByteArray& keyText);

// A text encrypted in CTR with the string key and a zero counter block.
QString decryptString(const QString& text);

// ---- service packages ------------------------------------------------------
// Inflates a zlib or gzip stream (from in's position 0) into out, which is
// cleared first. Stops at the end of the compressed stream (bytes behind it
// are ignored); raises SprError for a corrupt or cut stream and for one
// that inflates past 1 GiB.
void unpackStream(QIODevice& in, QBuffer& out);
// Writes the whole stream to tempDir + fileName (a plain file name).
void saveBlobToTemp(QIODevice& stream, const QString& fileName);
// Extracts tempDir/blob.tar into the slot's extraction folder. Entries with
// "..", absolute paths and links out of the folder are refused (SprError);
// an archive the disk has no room for leaves the folder empty; an archive
// that fails otherwise leaves the entries it unpacked whole (links leading
// out removed): a file whose data the archive's end or an error cut is
// removed, and the message names it. blob.tar is removed when it ends.
void unpackTar(int slot);
// TavoService's road in one pass: the slot's earlier folders are removed
// first (deleteDirectories), so that their room counts, then the body from
// in's position (where readQlmHeader left it) is decrypted, inflated and
// unpacked in chunks into the slot's new extraction folder
// (createDirectory). Nothing of the archive is written to disk and memory
// stays bounded whatever the package's size; the tree is bounded by the
// disk: unpacking stops with SprError, naming the sizes, before it would
// leave the temporary folder's file system with less than 256 MiB or 10000
// files free (unpackTar likewise). The tree, the checks and the errors are
// those of decryptStream, unpackStream, saveBlobToTemp, deleteDirectories,
// createDirectory and unpackTar, except that a body that cannot be
// inflated, and an archive the disk has no room for, leave the slot without
// folders; an archive that fails otherwise leaves what unpackTar leaves.
// The caller must show nothing of the slot's earlier package any more.
// setDateTimeTag must have been called.
void unpackPackage(QIODevice& in, int slot);
// Nastrel: folder holds list.qlm; -1 when it has none, otherwise 0.
int decryptFileList(const QString& folder);
// TavoService: reads spr/list.qlm of the slot's extraction folder; raises
// SprError when it cannot be opened.
void decryptFileList(int slot);
// Fills the file list from a decrypted list text, one name a line. Names
// that could leave the package's folder (absolute, "..") are left out.
void readFileList(QIODevice& stream);
QStringList getFiles();

// ---- temporary package and graph archives --------------------------------
bool createTempPackage();
void writeToTempPackage(QIODevice& stream, const QString& folder, const QString& fileName);
bool setupTempPackage(int slot);
void createDirectory7Zip(int n);
QString write7Zip2File(QIODevice& stream, int n);
// Extracts the 7z archive at path into its folder (no stored paths),
// deletes the archive and returns folder/n.csv, else folder/n.tee, else "".
QString decompressFile(const QString& path, int n);
// Replaces the stream's data with the file's bytes and deletes the file.
void loadFile(QBuffer& stream, const QString& path);

}  // namespace Spr

#pragma once
// Helpers shared by the unit's tests: outside tools as oracles.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace sprtest {

// Runs program with args, feeding input on stdin; the standard output, or
// nothing when the program is missing or fails.
std::optional<QByteArray> Run(const QString& program, const QStringList& args,
                              const QByteArray& input = QByteArray(), const QString& workDir = QString());

bool HaveProgram(const QString& program);

// openssl enc -<cipher> -K <key> -iv <iv> -nopad [-d], over data.
std::optional<QByteArray> OpensslEnc(const QString& cipher, const QByteArray& key, const QByteArray& iv,
                                     const QByteArray& data, bool decrypt = false);

// Bytes 0, 1, 2, ... (mod 251) as fixture data.
QByteArray Pattern(int size, int seed = 0);

QString DataDir();  // spr/tests/data

}  // namespace sprtest

namespace sprtest {

// One 16-byte header record: the text, NUL-filled (cut at 16 bytes).
QByteArray Record(const QByteArray& text);

// A qlm file as a unit writes it: [ID], [ENC_VERSION], [TYPE], [IV], [CT]
// records, then the plain text in AES-256 CTR under key from iv.
QByteArray MakeQlm(const QByteArray& plain, const QByteArray& key, const QByteArray& iv,
                   const QByteArray& type = "SERVICE_ARCHIVE");

}  // namespace sprtest

namespace sprtest {

// One entry of a tar archive built for a test.
struct TarEntry {
    QByteArray name;
    QByteArray data;
    QByteArray symlink;   // a symbolic link to this target
    QByteArray hardlink;  // a hard link to this entry name
    bool folder = false;
    bool fifo = false;    // a named pipe
    int mode = -1;        // permission bits; -1: 0755 for folders, 0644 else
};

TarEntry TarFile(const QByteArray& name, const QByteArray& data);
TarEntry TarSymlink(const QByteArray& name, const QByteArray& target);
TarEntry TarHardlink(const QByteArray& name, const QByteArray& target);
TarEntry TarFifo(const QByteArray& name);
TarEntry TarFolder(const QByteArray& name, int mode = -1);

// A ustar/pax archive of the entries, written with libarchive.
QByteArray MakeTar(const QList<TarEntry>& entries);
// One file entry, without the archive's end (put it in front of MakeTar's
// archive), whose header gives headerSize while its data runs on to all of
// data: a GNU sparse entry (pax, format 1.0) with one region over the data.
QByteArray TarEntryPastItsSize(const QByteArray& name, const QByteArray& data, qint64 headerSize);
// The files and folders below root, names relative to root.
QList<TarEntry> TreeEntries(const QString& root);

enum class Wrap { Zlib, Gzip, Raw };
QByteArray Deflate(const QByteArray& data, Wrap wrap);

// A service package as a unit exports it: the tar, deflated, padded with
// zeros to whole blocks and encrypted behind the header records.
QByteArray MakePackage(const QByteArray& tar, Wrap wrap, const QByteArray& key, const QByteArray& iv);

// Writes a file (and its folders).
void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

}  // namespace sprtest

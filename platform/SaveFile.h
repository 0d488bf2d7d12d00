#pragma once
// Saving files through QSaveFile so that a failed write never replaces the
// file saved before. QSaveFile keeps up to 16 KiB in its buffer, and
// Qt 6.4's commit() does not notice when the flush of that buffer fails: on
// a full disk a small save left an empty file and reported success. A
// short write also carries no reason. These write unbuffered until every
// byte is taken or the system says why not, check that the data reached
// the disk, and only then put the new file in place.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tavo {

// Opens file for a save (unbuffered); false with the system's reason.
bool OpenForSave(QSaveFile& file, QString* reason);
// Writes every byte; false with the system's reason ("No space left on
// device"), the save then cancelled.
bool WriteAll(QSaveFile& file, const char* data, qint64 size, QString* reason);
inline bool WriteAll(QSaveFile& file, const QByteArray& bytes, QString* reason)
{
    return WriteAll(file, bytes.constData(), bytes.size(), reason);
}
// Puts the written file in place once its data is on the disk; false with
// the reason, the old file kept.
bool CommitSave(QSaveFile& file, QString* reason);

// The three in one: the whole file is bytes. *opened tells whether the
// file could be opened for writing at all.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* reason,
                   bool* opened = nullptr);

}  // namespace tavo

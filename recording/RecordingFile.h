#pragma once
// Saving a recording's bytes.

#include <QByteArray>
#include <QString>

namespace tavo {

// Writes bytes to a file through QSaveFile, so an interrupted write never
// destroys the file saved before. Returns false with the system's reason;
// *created tells whether the file could be opened for writing at all.
bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error,
                       bool* created = nullptr);

}  // namespace tavo

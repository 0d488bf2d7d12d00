#pragma once
// Saving a recording's bytes, and the texts of saves that failed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavo {

// Writes bytes to a file: a new file in the name's folder, synced, then
// renamed onto the name, so an interrupted or failed write (a full disk
// too) never destroys the file saved before, and nothing is left beside
// it. The new file has the permissions of the file it replaces. Returns
// false with the system's reason; *created tells whether the new file
// could be made at all. Where the file is the first file of a recording
// whose name this program holds, the name stays held by the file written.
// A name that is a symbolic link when the save starts is refused ("Too
// many levels of symbolic links", as a file that could not be made);
// nothing is written through it. A link put at the name while the save
// runs is replaced by the file written, the link itself: the file it
// points to is never written nor replaced.
bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error,
                       bool* created = nullptr);

// A name or path as a message shows it: a long one by its start and its
// end, so that the box shows it whole.
QString ShortenedForMessage(const QString& text);

// "<file>: <reason>", the line a failure message names its file with.
QString FileAndReason(const QString& fileName, const QString& reason);

// The failures of several saves in one text, as the program's end tells
// them: each message's first line once, the lines below it (files and
// reasons) gathered under it, nothing twice.
QString JoinSaveFailures(const QStringList& messages);

}  // namespace tavo

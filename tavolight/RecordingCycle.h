#pragma once
// The rules of a recording window's update tick: when the unit counts as
// silent, when the recording is saved, when a new file part begins, and
// the names of the recording's files.

#include <QString>

namespace tavolight {

// Ticks without a valid reply after which the unit counts as silent:
// 120 seconds' worth (3 s: 40 ... 60 s: 2).
int TimeoutTicks(int timeStep);
// A save after 30 minutes' worth of ticks (3 s: 600 ... 60 s: 30).
bool SaveDue(int samplesSinceSave, int timeStep);
// A new file part once the current one is 12 hours old or older.
bool NewPartDue(double partAgeSeconds);

constexpr int kNewPartSeconds = 43200;

// The name the save dialog gave, without a ".csv" typed into the file's
// name (a folder's name stays as it is).
QString StripCsvExtension(const QString& chosenPath);
// The file of part `part` of window windowNumber's recording under
// filePath (the save dialog's name, StripCsvExtension applied): the file
// the saves write (to filePath + ".csv"), and so the name the start asks
// about and the window shows.
QString RecordingPartFileName(const QString& filePath, int windowNumber, int part);
// The part behind the last folder separator.
QString FileBaseNameOf(const QString& path);
// Control characters and ";" taken out of a unit's name, so it can stand
// in titles, file headers and names.
QString CleanDeviceName(const QString& name);

}  // namespace tavolight

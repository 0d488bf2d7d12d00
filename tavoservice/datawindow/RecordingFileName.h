#pragma once
// Names of a recording's files: the path chosen in the save dialog becomes
// the save path (without a .qlm or .dat extension), from which every file of
// the recording is named: <path>_<window><file number>.qlm and .csv.

#include <QString>

namespace tavoservice {

// Removes ".qlm" and then ".dat" (each with up to six characters behind it)
// from the file's name; folder names are left as they are.
QString StripRecordingExtension(const QString& chosenPath);

// <savePath>_<window number>1.qlm, the name of the first recording file.
QString FirstQlmFileName(const QString& savePath, int windowNumber);

// The part of the path behind its last folder separator.
QString FileStemOf(const QString& path);

}  // namespace tavoservice

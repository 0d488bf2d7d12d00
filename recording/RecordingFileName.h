#pragma once
// The names of recording files and the open command's choice of reader.

#include <QString>

namespace tavo {

// The file a writer saves: "_", the window number and the file number are
// inserted before the extension (".csv" or ".qlm") in the file name, which
// gets the extension appended when it has none. Only the last path
// component is looked at, so a folder called "x.csv" stays as it is; the
// case of the name is kept.
//   /rec/test, ".csv", window 1, file 2      -> /rec/test_12.csv
//   /rec/Test.QLM, ".qlm", window 2, file 1  -> /rec/Test_21.QLM
QString RecordingFileName(const QString& name, const QString& extension, int windowNumber,
                          int fileNumber);

// The open command's test: the file name (not a folder) contains the
// extension, in any case.
bool HasRecordingExtension(const QString& path, const QString& extension);

// A recording's name in folder for a recording whose name the user did not
// choose: "default", or "default2", "default3" ... when files of that name
// exist, so that no earlier recording is overwritten.
QString UniqueDefaultRecordingPath(const QString& folder);

}  // namespace tavo

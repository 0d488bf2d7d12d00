#pragma once
// The names of recording files and the open command's choice of reader.

#include <QString>
#include <QStringList>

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

// Whether a recording under name in window windowNumber would write over
// a file that exists: any of its parts (file numbers 1, 2, ... 10 ...), with
// any of the extensions, named as RecordingFileName names them. Files of
// other windows and other names do not count.
bool RecordingPartExists(const QString& name, const QStringList& extensions, int windowNumber);

// A recording's name in folder for a recording whose name the user did not
// choose: "default", or "default2", "default3" ... when files of that name
// exist, so that no earlier recording is overwritten. The name is taken at
// once: the first .csv file of window windowNumber's recording is created
// empty, so that no other recorder (another window, another program) takes
// it before the first save. *reserved is that file; empty when it could not
// be created (then nothing is taken, and the saves tell why they fail).
QString ReserveDefaultRecordingPath(const QString& folder, int windowNumber, QString* reserved);

// Gives a name taken by ReserveDefaultRecordingPath back once its recording
// has ended: its file is removed while no save has written it (still empty).
void ReleaseDefaultRecordingPath(const QString& reserved);

}  // namespace tavo

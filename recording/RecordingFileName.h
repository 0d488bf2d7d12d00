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

// A recording's name taken for it from its start: the recording's first
// file, created by this recorder while no file of that name was there, so
// that another recorder (another window, another program) choosing the name
// before the first save finds it there. The recorder holds a lock on that
// file while it lives, which tells its name from one left behind by a
// recorder that ended without giving it back (killed, crashed).
class RecordingNameReservation {
public:
    RecordingNameReservation() = default;
    // Lets go of the lock; the file stays (Release gives the name back).
    ~RecordingNameReservation();
    RecordingNameReservation(RecordingNameReservation&& other) noexcept;
    RecordingNameReservation& operator=(RecordingNameReservation&& other) noexcept;
    RecordingNameReservation(const RecordingNameReservation&) = delete;
    RecordingNameReservation& operator=(const RecordingNameReservation&) = delete;

    // Creates file, empty, only when nothing of that name is there, and
    // takes it (a name held before is given back first). 0 when taken,
    // else the system's error: EEXIST when a file of that name is there or
    // another recorder took it at the same moment, ENAMETOOLONG, EACCES ...
    int Take(const QString& file);
    bool Taken() const { return m_fd >= 0; }
    // The file taken; empty when nothing is taken.
    const QString& File() const { return m_file; }
    // Gives the name back: the file is removed while it is still the very
    // file Take created (not one put there since, by a save or anyone
    // else) and still empty (no save has written it).
    void Release();

private:
    void Drop();

    QString m_file;
    int m_fd = -1;
    unsigned long long m_device = 0, m_inode = 0;
};

// A recording's name in folder for a recording whose name the user did not
// choose: "default", or "default2", "default3" ... when files of that name
// exist, so that no earlier recording is overwritten. The name is taken at
// once in *reservation (its first .csv file of window windowNumber). A name
// whose only files are first files left empty by recorders that are gone
// (no lock held on them) is free again: those files are removed and the
// name taken. Where nothing can be created, the name is given untaken (the
// saves then tell why they fail).
QString ReserveDefaultRecordingPath(const QString& folder, int windowNumber, RecordingNameReservation* reservation);

}  // namespace tavo

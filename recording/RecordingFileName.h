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

// The files there of a recording's parts under name in window windowNumber
// (its first part too), as RecordingPartExists finds them: the files of
// the first extension in the order of their file numbers, then the next
// extension's. Anything of such a name counts, a folder or a link too.
QStringList RecordingParts(const QString& name, const QStringList& extensions, int windowNumber);

// What a recording name's check answers where another recorder, live,
// holds the name (no system error has this number).
constexpr int kNameHeldByRecording = -1;

// A recording's name taken for it from its start: the recording's first
// file, created by this recorder while no file of that name was there (or,
// where the user agreed to write over the files there, opened as it is), so
// that another recorder (another window, another program) choosing the
// name finds it taken. The recorder holds a lock on that file while it
// lives, which tells its name from one left behind by a recorder that ended
// without giving it back (killed, crashed). A save of this program that
// replaces the file hands the lock on to the file that takes its place, so
// the name stays held however often the recording is saved. Where the file
// system has no locks, the name is held by the file's creation alone.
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
    // Takes the name of a recording whose files are there and may be
    // written over (the user agreed): file, the recording's first file, is
    // opened as it is (created where it is missing) and held. 0 when held;
    // kNameHeldByRecording where another recorder holds it; else the
    // system's reason why the recording cannot be written there: EISDIR
    // for a folder, ELOOP for a symbolic link, EACCES, EPERM where the
    // saves could not replace it (as RecordingFileState tells) ...
    int Hold(const QString& file);
    // The recording's next part: its file held as Hold holds it, in place of
    // the part held so far (which stays as its saves left it), unless it is
    // the file held already. A part whose file was removed or replaced
    // since it was held is held again in the same way (nothing at its name
    // is removed). 0 when held; else the reason, as Hold gives it.
    int HoldPart(const QString& file);
    bool Taken() const;
    // The file taken; empty when nothing is taken.
    QString File() const;
    // Whether a lock holds the name (not where the file system has none).
    bool Locked() const;
    // Gives the name back: the file is removed while it is still the very
    // file this reservation created (not one put there since, by a save or
    // anyone else) and still empty (no save has written it). Anything else
    // at the name is not touched, and where the file system cannot take a
    // file out of its name without replacing another (no rename flags),
    // the empty file stays.
    void Release();

private:
    friend class HeldNameHandOver;
    friend int ReserveDefaultRecordingPath(const QString& folder, int windowNumber,
                                           RecordingNameReservation* reservation, QString* path);
    int Keep(const QString& file, int fd, bool created);
    // Lets go of the name and leaves its file as it is.
    void Forget();
    void DropLocked();

    QString m_file;
    int m_fd = -1;
    bool m_locked = false;
    bool m_created = false;
    unsigned long long m_device = 0, m_inode = 0;
};

// What stands at a file that a recording's saves would write (its first
// file, or any part of an earlier recording under its name) before the user
// is asked whether the files there may be written over: 0 where nothing is
// there and this user may make the file in its folder, or a regular file
// that no recorder holds and that the recording's saves can replace (each
// writes a new file beside it and puts it in its place);
// kNameHeldByRecording where another recorder holds it; else the system's
// reason why the saves cannot write there: EISDIR for a folder, ELOOP for a
// symbolic link, EACCES for a file this user may not write or a folder this
// user may not write into, EPERM for another user's file in a folder with
// the sticky bit ... The same rule decides whether a default name's file
// left behind may be kept.
int RecordingFileState(const QString& file);

// A recording's name in folder for a recording whose name the user did not
// choose: "default", or "default2", "default3" ... when files of that name
// exist, so that no earlier recording is overwritten. The name is taken at
// once in *reservation (its first .csv file of window windowNumber). A name
// whose only files are first files left empty by recorders that are gone
// (no lock held on them) is free again: this window's first file among
// them is kept as it is and held where the recording's saves could
// replace it (empty, this user's own and writable, in a folder this user
// may write into), else it is handled as the others: they are removed
// where the folder lets this user (else they stay and the next name is
// tried), and the name taken. A kept file that is no longer so once held
// stays as it is, and the next name is tried. Where this user may not
// write into the folder, that is told at once. Where no lock can be had,
// such files are never taken for left behind. 0 with
// the name in *path; else the system's reason why nothing could be
// created, and *path the name whose first file could not be made (the
// search ends after a bounded number of names).
int ReserveDefaultRecordingPath(const QString& folder, int windowNumber, RecordingNameReservation* reservation,
                                QString* path);

// A save that replaces file by another one (written beside it, then put in
// its place): where file is the first file of a name a reservation of this
// program holds, the replacement is locked before it takes the name, and
// the reservation holds it from then on. replacement: the new file, open.
class HeldNameHandOver {
public:
    HeldNameHandOver(const QString& file, int replacement);
    ~HeldNameHandOver();
    HeldNameHandOver(const HeldNameHandOver&) = delete;
    HeldNameHandOver& operator=(const HeldNameHandOver&) = delete;
    // The replacement has taken the name.
    void Replaced();

private:
    int m_fd = -1;
    unsigned long long m_device = 0, m_inode = 0;
};

}  // namespace tavo

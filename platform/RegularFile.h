#pragma once
// Opening a file that a user or a peer names, for reading, only when it is a
// regular file (a link to one counts). A pipe, a socket, a device or a folder
// is refused at once: opening a pipe waits until someone writes to it, and a
// device gives endless data or none.
//
// The name is looked up without opening what it names, the check is made on
// what was found, and that very file is then opened, so a name swapped for a
// pipe between the check and the open cannot slip through; the descriptor
// handed out blocks as usual. Where /proc is not there (a chroot, a minimal
// container, a sandbox) the name is opened again, and what it opens is
// taken only when it is the file that was checked.

#include <QString>

class QFile;

namespace tavo {

// How long an open waits at most for another program to let go of the
// file (a lease a file server holds for its client): about a second, so
// the window and the recordings it drives go on meanwhile.
constexpr int kLeaseWaitMs = 1000;

// A descriptor open for reading (close-on-exec), or -1 with *error (when
// given) set to a plain text: the system's for a name that cannot be opened
// ("No such file or directory", "Permission denied"), "file to open is a
// directory" for a folder (as QFile says it), "not a regular file" for a
// pipe, a socket or a device, "another program holds the file" when the
// program holding a lease on it has not let go within leaseWaitMs, "file was
// replaced while being opened" when, without /proc, the name came to name
// another file between the check and the open. The caller closes the
// descriptor.
int OpenRegularFileDescriptor(const QString& path, QString* error = nullptr, int leaseWaitMs = kLeaseWaitMs);

// Opens file read-only on path (file must be closed). False with *error set
// as above, file left closed. An opened file is read as any other; its
// fileName() is empty, so callers keep path for their messages.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

}  // namespace tavo

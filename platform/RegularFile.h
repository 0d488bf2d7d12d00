#pragma once
// Opening a file that a user or a peer names, for reading, only when it is a
// regular file (a link to one counts). A pipe, a socket, a device or a folder
// is refused at once: opening a pipe waits until someone writes to it, and a
// device gives endless data or none.
//
// The name is opened without waiting and the check is made on the opened
// descriptor, so a name swapped for a pipe between a check and the open
// cannot slip through; the descriptor handed out blocks again as usual.

#include <QString>

class QFile;

namespace tavo {

// A descriptor open for reading (close-on-exec), or -1 with *error (when
// given) set to a plain text: the system's for a name that cannot be opened
// ("No such file or directory", "Permission denied"), "file to open is a
// directory" for a folder (as QFile says it), "not a regular file" for a
// pipe, a socket or a device. The caller closes the descriptor.
//
// A regular file on which another program holds a lease opens once the
// holder lets go, as any program's open would; the wait ends after
// leaseWaitMs (-1: LeaseWaitMs()), and the open then fails as the system
// says ("Resource temporarily unavailable").
int OpenRegularFileDescriptor(const QString& path, QString* error = nullptr, int leaseWaitMs = -1);

// How long an open waits at most for a lease on the file to be let go:
// the time after which the system takes a lease back from a holder that
// does not let go, and a few seconds more.
int LeaseWaitMs();

// Opens file read-only on path (file must be closed). False with *error set
// as above, file left closed. An opened file is read as any other; its
// fileName() is empty, so callers keep path for their messages.
bool OpenRegularFile(QFile& file, const QString& path, QString* error = nullptr);

}  // namespace tavo

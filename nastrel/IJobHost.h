#pragma once
// What the SOAP operations use of the program around them: the job's
// folders and serial number, its progress lines, its time-out and its end.
// The main window implements it; every call comes on the GUI thread.

#include <QString>

namespace nastrel {

class IJobHost {
public:
    virtual ~IJobHost() = default;

    virtual QString UploadFolder() const = 0;    // where service packages go
    virtual QString DownloadFolder() const = 0;  // where create files are
    virtual QString SerialNumber() const = 0;    // the unit's, as the job read it

    // One line at the end of the job's messages ("..." first).
    virtual void ProgressLine(const QString& line) = 0;
    virtual void StopServiceTimeout() = 0;
    // Starts the job's time-out afresh with this interval.
    virtual void RestartServiceTimeout(int ms) = 0;
    // The unit's call came in: its head was read, its body follows. A body
    // (a large service package over a slow line) may take longer than the
    // job's time-out, so the time-out (and the unattended run's deadline)
    // waits while it comes; the server's own bounds on a body end one that
    // stalls.
    virtual void CallBegun() = 0;
    // The call's body was read whole (its operation runs next), or it broke
    // off before (stalled, cut, refused by the server's bounds).
    virtual void CallEnded(bool whole) = 0;
    // Ends the job; the service takes no further call for it.
    virtual void StopConnection() = 0;

    // A package was stored (the unattended run then ends with success).
    virtual void PackageStored(const QString& path) = 0;
    // The job failed with this message (the unattended run reports it and
    // ends); the progress line is written separately.
    virtual void JobFailed(const QString& message) = 0;
    // A call was refused for coming from another address than the job's
    // unit: the line goes into the job's messages and, in the unattended
    // run, to the standard error.
    virtual void CallRefused(const QString& line) = 0;
    // A message for the user that must not hold up the call's reply.
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
};

}  // namespace nastrel

#pragma once
// The data window saves its recording through this seam: the writers of the
// .qlm and .csv recordings live elsewhere and register themselves here.
// A save writes both files silently, under the window's stored save path
// and its current file number, and reports its own failures.

#include <QString>

#include <functional>

namespace tavoservice {

class IRecordingWriter {
public:
    // One save of a window's two files.
    struct Save {
        // Added to the message of a failure: what stays unsaved in the
        // window (nothing added when empty).
        QString unsaved;
        // Called on the GUI thread once both files were tried: true when
        // every file that can be written was written (a file whose key is
        // not set cannot be, until the user sets it, and does not count).
        // Never called after the writer has gone.
        std::function<void(bool written)> done;
    };

    virtual ~IRecordingWriter() = default;
    // The encrypted .qlm recording of data window windowNumber, then its
    // .csv recording.
    virtual void SaveRecording(int windowNumber, Save save) = 0;
    // Waits at most ms for the saves handed over so far to be written and
    // their outcomes told (their done called); false where some were not.
    virtual bool WaitForSaves(int ms)
    {
        (void)ms;
        return true;
    }
    // Window windowNumber closes and saves a last time: from now on its
    // failed saves are kept, to be told by the close before its question
    // (a missing key is told as before); TakeCloseFailures gives them in one
    // text, empty where none, and ends the keeping.
    virtual void KeepCloseFailures(int windowNumber) { (void)windowNumber; }
    virtual QString TakeCloseFailures(int windowNumber)
    {
        (void)windowNumber;
        return QString();
    }
    // Whether the saves write the .qlm recording now (its key is set): a
    // name typed for a recording must then find its .qlm file replaceable
    // too.
    virtual bool WritesQlm() const { return false; }
    // A recording begins in window windowNumber with this many series of
    // at most this many points per file: the writer may make its room ready.
    virtual void ReserveRecording(int windowNumber, int seriesCount, int pointsPerSeries)
    {
        (void)windowNumber, (void)seriesCount, (void)pointsPerSeries;
    }
};

// The writer in use; nullptr when none is registered (nothing is saved).
IRecordingWriter* RecordingWriter();
// Not owned; nullptr unregisters.
void SetRecordingWriter(IRecordingWriter* writer);

}  // namespace tavoservice

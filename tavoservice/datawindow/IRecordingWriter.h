#pragma once
// The data window saves its recording through this seam: the writers of the
// .qlm and .csv recordings live elsewhere and register themselves here.
// Both calls save silently, under the window's stored save path and its
// current file number, and report their own failures.

namespace tavoservice {

class IRecordingWriter {
public:
    virtual ~IRecordingWriter() = default;
    // The encrypted .qlm recording of data window windowNumber.
    virtual void SaveQlmRecording(int windowNumber) = 0;
    // The .csv recording of data window windowNumber.
    virtual void SaveCsvRecording(int windowNumber) = 0;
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

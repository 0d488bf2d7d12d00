#pragma once
// The counters of a recording window's update tick: the time-out of a
// silent unit, the autosave every 30 minutes of points and the change to a
// new pair of recording files every 12 hours. Times are days (one second is
// 1/86400); the caller passes "now", so tests use any clock.

namespace tavoservice {

class CRecordingCadence {
public:
    static constexpr int kSplitSeconds = 43200;     // 12 hours
    static constexpr double kSaveSeconds = 1800.0;  // 30 minutes of points
    static constexpr int kTimeoutSeconds = 60;

    enum class TimeoutCheck {
        Counting,   // nothing to report
        FirstTick,  // the first tick of a recording: note the start
        TimedOut,   // the unit has been silent for 60 seconds
    };

    struct TickActions {
        bool save = false;     // write both recording files
        bool newFile = false;  // then begin the next pair of files
    };

    // 3, 5 or 10; anything else counts as 3 (a zero must never divide).
    void SetUpdateSeconds(int seconds);
    int UpdateSeconds() const { return m_updateSeconds; }

    // A new recording: file 1 from now, no ticks, nothing unsaved.
    void StartRecording(double now);

    // Before the points of a tick. No second time-out while the message of
    // the first is pending (TimeoutTicks() is -1 until it is confirmed).
    TimeoutCheck CheckTimeout();
    // A reply with a valid byte sum, or the time-out message confirmed.
    void ResetTimeout() { m_timeoutTicks = 0; }
    int TimeoutTicks() const { return m_timeoutTicks; }
    int TimeoutLimit() const { return kTimeoutSeconds / m_updateSeconds; }

    // After the points of a tick: counts the point and says what to save.
    // The split comes whenever 12 hours have passed since the file began,
    // unless the save of the split is still under way, or failed: then it
    // is tried again with the next timed save (not at every tick).
    TickActions CountPoint(double now);
    // The tick's work is done (also counts the tick).
    void FinishTick() { ++m_tickCount; }
    // After the files were handed over to be saved.
    void Saved() { m_pointsSinceSave = 0; }
    // The file changes only once the save of its split was written.
    enum class Split { None, Saving, Failed };
    void SplitSaving() { m_split = Split::Saving; }
    void SplitFailed() { m_split = Split::Failed; }
    Split SplitState() const { return m_split; }
    void StartNewFile(double now);

    // Whole seconds since the current file began.
    long long ElapsedSeconds(double now) const;

    double RecordingStart() const { return m_recordingStart; }
    int FileNumber() const { return m_fileNumber; }
    int TickCount() const { return m_tickCount; }
    int PointsSinceSave() const { return m_pointsSinceSave; }
    void ResetPointsSinceSave() { m_pointsSinceSave = 0; }

private:
    int m_updateSeconds = 3;
    double m_recordingStart = 0;
    int m_fileNumber = 1;
    int m_tickCount = 0;
    int m_pointsSinceSave = 0;
    int m_timeoutTicks = 0;
    Split m_split = Split::None;
};

}  // namespace tavoservice

/*
 * Bookkeeping for one window's ticks: each tick calls CheckTimeout before its points, CountPoint
 * after them, then FinishTick. StartNewFile follows a split save that was written.
 */
#include "tavoservice/datawindow/RecordingCadence.h"

#include <cmath>

namespace tavoservice {

void CRecordingCadence::SetUpdateSeconds(int seconds)
{
    m_updateSeconds = (seconds == 3 || seconds == 5 || seconds == 10) ? seconds : 3;
}

void CRecordingCadence::StartRecording(double now)
{
    m_recordingStart = now;
    m_fileNumber = 1;
    m_tickCount = 0;
    m_split = Split::None;
}

CRecordingCadence::TimeoutCheck CRecordingCadence::CheckTimeout()
{
    // A value of -1 means a time-out awaits confirmation, and it stops the count.
    if (m_timeoutTicks != -1)
        ++m_timeoutTicks;
    // With 3-second updates the limit is 20 ticks, and the 20th tick returns TimedOut only once.
    if (m_timeoutTicks >= TimeoutLimit()) {
        m_timeoutTicks = -1;
        return TimeoutCheck::TimedOut;
    }
    return m_tickCount == 0 ? TimeoutCheck::FirstTick : TimeoutCheck::Counting;
}

long long CRecordingCadence::ElapsedSeconds(double now) const
{
    // Through whole milliseconds, so that 0.5 days are 43200 seconds and not
    // 43199.999...
    const long long ms = std::llround((now - m_recordingStart) * 86400000.0);
    // Integer division drops partial seconds.
    return ms / 1000;
}

CRecordingCadence::TickActions CRecordingCadence::CountPoint(double now)
{
    ++m_pointsSinceSave;
    TickActions actions;
    // 1800 / 3 gives 600 points between timed saves, and 1800 / 10 gives 180.
    const bool timed = m_pointsSinceSave >= kSaveSeconds / m_updateSeconds;
    actions.newFile = ElapsedSeconds(now) >= kSplitSeconds
                      && (m_split == Split::None || (m_split == Split::Failed && timed));
    actions.save = actions.newFile || timed;
    return actions;
}

void CRecordingCadence::StartNewFile(double now)
{
    m_recordingStart = now;
    ++m_fileNumber;
    m_split = Split::None;
}

}  // namespace tavoservice

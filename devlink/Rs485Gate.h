#pragma once
// The process-wide gate through which the RS485 polling threads pace
// their cycles: a manual-reset event that a thread signals while it is
// inside its cycle, plus the flag set by the first cycle of any RS485
// thread. A thread that finds the event signalled skips its cycle once
// that flag is set; until then the first cycle runs whatever the event's
// state. The gate only spaces the cycles out: two threads may pass it at
// the same moment, and what keeps their frames apart on a shared line is
// the port's own lock (SharedSerialPort).

#include <condition_variable>
#include <mutex>

namespace tavo {

class Rs485Gate {
public:
    // The one gate of the program.
    static Rs485Gate& Process();

    // Waits up to waitMs for the event. False when it is signalled and a
    // first cycle has run: skip this cycle. Otherwise the cycle may run:
    // the flag is set, the event signalled, and Leave must follow.
    bool Enter(int waitMs);
    // Resets the event.
    void Leave();

    void Signal();
    bool Signalled() const;
    bool Started() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Signalled = false;
    bool m_Started = false;
};

}  // namespace tavo

#pragma once
// A manual-reset event: RS485 channels that share one serial port take
// turns through it. The frame makes the one event of the process; the
// channels that wait on it live in this process only, so a lock and a
// condition variable stand in for a named system event.

#include <condition_variable>
#include <mutex>

namespace tavolight {

class ThreadEvent {
public:
    void Set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_changed.notify_all();
    }
    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }
    bool IsSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_signalled;
    }
    // True when the event is (or becomes) signalled within ms.
    bool Wait(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

}  // namespace tavolight

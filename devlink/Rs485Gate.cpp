/*
 * One mutex guards two flags, with a condition variable for waiting. Enter waits up to waitMs for
 * the signalled flag, then either refuses or claims the cycle and signals. Leave clears the flag
 * without waking anyone, and Signal sets it and wakes the waiters.
 */
#include "devlink/Rs485Gate.h"

#include <chrono>

namespace tavo {

Rs485Gate& Rs485Gate::Process()
{
    static Rs485Gate gate;
    return gate;
}

bool Rs485Gate::Enter(int waitMs)
{
    std::unique_lock lock(m_Mutex);
    const bool signalled = m_Changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                                              [this] { return m_Signalled; });
    if (signalled && m_Started)
        return false;
    m_Started = true;
    m_Signalled = true;
    m_Changed.notify_all();
    return true;
}

void Rs485Gate::Leave()
{
    std::lock_guard lock(m_Mutex);
    m_Signalled = false;
}

void Rs485Gate::Signal()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Signalled = true;
    }
    m_Changed.notify_all();
}

bool Rs485Gate::Signalled() const
{
    std::lock_guard lock(m_Mutex);
    return m_Signalled;
}

bool Rs485Gate::Started() const
{
    std::lock_guard lock(m_Mutex);
    return m_Started;
}

}  // namespace tavo

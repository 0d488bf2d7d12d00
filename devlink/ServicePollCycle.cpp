/*
 * PrepareCycle restarts the counter at row 1 when it equals the parser state. NextPollRow wraps it
 * to row 1 at an empty or out-of-range row.
 */
#include "devlink/ServicePollCycle.h"

namespace tavo {

bool ServicePollCycle::PrepareCycle()
{
    if (m_RowCounter != m_State)
        return false;
    m_RowCounter = 1;
    return true;
}

int ServicePollCycle::NextPollRow(const CQuelmarProtocol& protocol)
{
    if (m_RowCounter < 1 || m_RowCounter >= CQuelmarProtocol::RowCount ||
        protocol.GetCommandEntry(m_RowCounter, 0).isEmpty())
        m_RowCounter = 1;
    return m_RowCounter++;
}

}  // namespace tavo

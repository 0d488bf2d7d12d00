/*
 * Each queue cycle loads the pending frames into the protocol's command list and steps the hold
 * and one-shot flags, which keep a control command in row 0 for two cycles.
 */
#include "devlink/LightPollCycle.h"

namespace tavo {

bool LightPollCycle::SetPendingCommand(const QByteArray& frame1, int length1,
                                       const QByteArray& frame2, int length2, int replyLength1)
{
    // While a held command waits, new frames are refused so that the held frame keeps row 0 for
    // its second cycle.
    if (m_Hold)
        return false;
    m_Pending1 = frame1;
    m_Length1 = length1;
    m_ReplyLength1 = replyLength1;
    m_Pending2 = frame2;
    m_Length2 = length2;
    return true;
}

void LightPollCycle::ReadQueueState(const CQuelmarProtocol& protocol)
{
    m_CommandCount = protocol.GetCommandCount();
}

bool LightPollCycle::PrepareCycle(CQuelmarProtocol& protocol)
{
    // A cycle restarts only once the counter has reached the count read by ReadQueueState; with a
    // count of 5, rows 0 to 4 have gone out.
    if (m_RowCounter != m_CommandCount)
        return false;
    m_RowCounter = 0;
    protocol.SetCommand(0, m_Pending1, m_Length1, m_ReplyLength1);
    if (m_SecondPendingRow != NoSecondRow)
        protocol.SetCommand(m_SecondPendingRow, m_Pending2, m_Length2, 28);
    // With hold set, this cycle sends the held frame and switches to one-shot. The one-shot cycle
    // sends it again, then reloads frame, length and reply length from the G poll entry for later
    // cycles.
    if (m_Hold) {
        m_Hold = false;
        m_OneShot = true;
    } else if (m_OneShot) {
        m_OneShot = false;
        m_Pending1 = protocol.GetPollEntry(CQuelmarProtocol::RowG, 0);
        m_Length1 = protocol.GetPollEntry(CQuelmarProtocol::RowG, 1).toInt();
        m_ReplyLength1 = protocol.GetPollEntry(CQuelmarProtocol::RowG, 2).toInt();
    }
    return true;
}

}  // namespace tavo

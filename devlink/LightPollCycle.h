#pragma once
// TavoLight's queue cycle: after each tick every command-list row goes out
// in turn (rows 0 .. count-1), then the thread waits for the next tick.
// At each restart row 0 takes pending frame 1 (the G read request, or a
// control frame of the control panel) and, when a C command was queued,
// row 4 takes pending frame 2. A held control command goes out in two
// consecutive cycles; then pending frame 1 is the G read request again.

#include "devlink/CQuelmarProtocol.h"

#include <QByteArray>

namespace tavo {

class LightPollCycle {
public:
    static constexpr int NoSecondRow = 255;

    int RowCounter() const { return m_RowCounter; }
    int CommandCount() const { return m_CommandCount; }
    bool Hold() const { return m_Hold; }
    bool OneShot() const { return m_OneShot; }
    int SecondPendingRow() const { return m_SecondPendingRow; }
    void SetSecondPendingRow(int row) { m_SecondPendingRow = row; }

    // Stores the two frames unless a held command waits; false when held.
    bool SetPendingCommand(const QByteArray& frame1, int length1, const QByteArray& frame2,
                           int length2, int replyLength1);
    // Sets the hold flag when clear.
    void HoldTransceiver() { m_Hold = true; }

    void ReadQueueState(const CQuelmarProtocol& protocol);
    // True when a new cycle starts (the caller clears the poll request).
    bool PrepareCycle(CQuelmarProtocol& protocol);
    // The row to send now; the counter moves on.
    int NextPollRow() { return m_RowCounter++; }

    QByteArray PendingFrame1() const { return m_Pending1; }

private:
    int m_RowCounter = 0;
    int m_CommandCount = 0;
    int m_SecondPendingRow = NoSecondRow;
    bool m_Hold = false;
    bool m_OneShot = false;
    QByteArray m_Pending1;
    QByteArray m_Pending2;
    int m_Length1 = 0;
    int m_Length2 = 0;
    int m_ReplyLength1 = 0;
};

}  // namespace tavo

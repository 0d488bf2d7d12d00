#pragma once
// TavoService's poll cycle: which command-list row goes out after which
// parser state. Row 1 holds the Y request, row 2 the X frame. The parser
// state is 1 (serial start), 0 (TCP start), 2 (values decoded) or 3 (the
// unit answered "EY": it lost the signal list).
//
// A cycle restarts at row 1 when the row counter equals the parser state,
// so a decoded Y reply (state 2) leads to Y again after row 1 was sent,
// and an EY reply (state 3) leads to X (row 2) and then Y. A row counter
// that runs past the filled rows starts again at row 1: a missed reply
// never ends polling.

#include "devlink/CQuelmarProtocol.h"

namespace tavo {

class ServicePollCycle {
public:
    explicit ServicePollCycle(int startState) : m_State(startState) {}

    int RowCounter() const { return m_RowCounter; }
    int ParserState() const { return m_State; }
    void SetState(int state) { m_State = state; }

    // True when a new cycle starts (the caller clears the poll request).
    bool PrepareCycle();

    // The row to send now; the counter moves on.
    int NextPollRow(const CQuelmarProtocol& protocol);

private:
    int m_RowCounter = 1;
    int m_State;
};

}  // namespace tavo

/*
 * Checks the two polling cycles: which command row goes out on each tick and when a cycle
 * restarts. ServicePollCycle picks between row 1 (the Y frame) and row 2 (the X frame); the state
 * the parser sets after a reply controls the choice, and PrepareCycle restarts the row counter
 * once it meets that state. LightPollCycle walks every command row after each tick, stopping once
 * PrepareCycle reports a restart, and can carry one held control command in row 0. RunAfterTick
 * drives the light loop the way the worker's loop calls it: ReadQueueState, PrepareCycle, then
 * NextPollRow.
 */
#include "devlink/LightPollCycle.h"
#include "devlink/ServicePollCycle.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// One tick of TavoService's cycle: prepare, send, then the parser's state
// after the reply (or none).
struct Tick {
    // Ticks with -1 leave the state as it was, as when no valid reply arrives.
    int stateAfterReply;  // -1: no valid reply
    // 1 is the Y row, 2 the X row, as set up below.
    int expectedRow;
};

struct ServiceCase {
    const char* name;
    int startState;
    std::vector<Tick> ticks;
};

TEST(ServicePollCycle, RowSentAfterEachParserState)
{
    const ServiceCase cases[] = {
        {"serial: Y every tick", 1, {{2, 1}, {2, 1}, {2, 1}}},
        {"tcp: Y every tick", 0, {{2, 1}, {2, 1}}},
        {"EY: X once, then Y", 1, {{3, 1}, {3, 2}, {2, 1}, {2, 1}}},
        {"EY kept: X and Y alternate", 0, {{3, 1}, {3, 2}, {3, 1}, {3, 2}}},
        {"missed replies never end polling", 1, {{-1, 1}, {-1, 2}, {-1, 1}, {-1, 2}, {2, 1}, {2, 1}}},
        {"tcp missed reply", 0, {{-1, 1}, {-1, 2}, {-1, 1}, {2, 2}, {2, 1}}},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQuelmarProtocol p(1);
        // Both rows need contents for NextPollRow to choose between them; the 14 is the expected
        // reply length.
        p.SetCommand(1, "[M01Y07C9\r", 14);
        p.SetCommand(2, "[M01X0B000194\r", 14);
        ServicePollCycle cycle(c.startState);
        int tick = 0;
        for (const Tick& t : c.ticks) {
            cycle.PrepareCycle();
            // PrepareCycle comes first on each tick, so a counter that met the state restarts
            // before the row is picked.
            EXPECT_EQ(cycle.NextPollRow(p), t.expectedRow) << "tick " << tick;
            // The state set here takes effect from the next tick's PrepareCycle, so the row
            // expected on the tick itself still follows the previous state.
            if (t.stateAfterReply >= 0)
                cycle.SetState(t.stateAfterReply);
            ++tick;
        }
    }
}

TEST(ServicePollCycle, PrepareRestartsOnlyWhenCounterMeetsState)
{
    ServicePollCycle cycle(2);
    // Counter 1 does not yet equal state 2, so there is no restart.
    EXPECT_FALSE(cycle.PrepareCycle());  // counter 1, state 2
    CQuelmarProtocol p(1);
    p.SetCommand(1, "Y", 1);
    cycle.NextPollRow(p);
    // NextPollRow advanced the counter to 2, which meets state 2: PrepareCycle restarts and the
    // counter goes back to 1, so with state 2 every cycle sends row 1 only.
    EXPECT_TRUE(cycle.PrepareCycle());
    EXPECT_EQ(cycle.RowCounter(), 1);
}

// Runs TavoLight's loop until the poll request is cleared; returns the
// frames sent.
std::vector<QByteArray> RunAfterTick(LightPollCycle& cycle, CQuelmarProtocol& p, bool& pollRequest)
{
    std::vector<QByteArray> sent;
    // The cap of 40 loops keeps a cycle that never reports a restart from hanging the test.
    for (int loop = 0; loop < 40; ++loop) {
        cycle.ReadQueueState(p);
        // A restart means the whole list went out, so the tick's poll request is finished.
        if (cycle.PrepareCycle(p))
            pollRequest = false;
        if (!pollRequest)
            break;
        // Records the frame of the row the cycle picks.
        sent.push_back(p.GetCommandEntry(cycle.NextPollRow(), 0));
    }
    return sent;
}

TEST(LightPollCycle, SendsEveryRowAfterEachTickAndAHeldCommandTwice)
{
    CQuelmarProtocol p(1);
    p.BuildPollTable();
    // Copies the G, S1, S2, S3 and C poll rows into command rows 0 to 4, each with its reply
    // length from the poll table's third field.
    for (int row : {0, 2, 3, 4, 5})
        ASSERT_TRUE(p.AppendCommand(p.GetPollEntry(row, 0), p.GetPollEntry(row, 2).toInt()));
    const QByteArray g = p.GetPollEntry(0, 0);
    const QByteArray c = p.GetPollEntry(5, 0);
    LightPollCycle cycle;
    // Command row 4 holds the C frame, the second row a pending command rewrites.
    cycle.SetSecondPendingRow(4);  // a C command was queued
    ASSERT_TRUE(cycle.SetPendingCommand(g, g.size(), c, c.size(), 24));

    bool poll = true;
    std::vector<QByteArray> sent = RunAfterTick(cycle, p, poll);
    // Five command rows, five frames per tick.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], g);
    EXPECT_EQ(sent[4], c);
    // The C row keeps the reply length copied from the poll table, 28, after the pending C frame
    // is written into it.
    EXPECT_EQ(p.GetCommandEntry(4, 2), QByteArray("28"));

    // A control command: two cycles carry it in row 0, then G again.
    ASSERT_TRUE(cycle.SetPendingCommand("ON1", 3, "ON2", 3, 24));
    // Held, the cycle takes no further command until the one in hand has gone out.
    cycle.HoldTransceiver();
    // Refused while the first control command is still pending.
    EXPECT_FALSE(cycle.SetPendingCommand("LOST", 4, "LOST", 4, 24));
    std::vector<QByteArray> rowZero;
    for (int tick = 0; tick < 4; ++tick) {
        poll = true;
        sent = RunAfterTick(cycle, p, poll);
        ASSERT_EQ(sent.size(), 5u);
        rowZero.push_back(sent[0]);
    }
    // The restart after the tick that sent G writes ON1 for the next two.
    EXPECT_EQ(rowZero, (std::vector<QByteArray>{g, "ON1", "ON1", g}));
}

TEST(LightPollCycle, WaitsForTheTickOnceTheListWasSent)
{
    CQuelmarProtocol p(1);
    p.BuildPollTable();
    p.AppendCommand(p.GetPollEntry(0, 0), 24);
    LightPollCycle cycle;
    bool poll = true;
    // One row: one frame goes out and the restart clears the request.
    EXPECT_EQ(RunAfterTick(cycle, p, poll).size(), 1u);
    EXPECT_FALSE(poll);
    // With the request already cleared the loop stops before sending.
    EXPECT_TRUE(RunAfterTick(cycle, p, poll).empty());
}

}  // namespace
}  // namespace tavo

#pragma once
// The signal-list rule: from the X frame as sent, the unit's X reply and
// its answer to the Y request that follows, which ids stay in the list.
//
// Ids whose value field in the Y reply is C504 (the unit has no value for
// them) are dropped and the list counts as accepted; ids the X reply marks
// "ES" or "NC" (refused) are dropped and the shortened list must be sent
// again. Positions in the three texts line up: id k of the frame, its echo
// in the X reply and its value in the Y reply all start at character
// 8 + 4 k.

#include <QByteArray>
#include <QVector>

namespace tavo {

struct NegotiationOutcome {
    // 1: the list as it now stands is accepted; 0: send it again (ids were
    // refused, or no usable reply came); -1: the replies did not fit.
    int Result = 0;
    // The bare id list left (four hex digits per id), valid for 0 and 1
    // after both replies were read; the window stores it as its list.
    QByteArray KeptList;
    bool ListValid = false;
    // Ids dropped, in the order found; each clears the first entry of the
    // window's id table holding it.
    QVector<int> DroppedIds;
};

NegotiationOutcome NegotiateReplies(const QByteArray& sentFrame, const QByteArray& xReply,
                                    const QByteArray& yReply);

}  // namespace tavo

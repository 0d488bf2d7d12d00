#include "devlink/SignalListNegotiation.h"

#include "devlink/ReplyCheck.h"
#include "devlink/ServiceReplies.h"

namespace tavo {
namespace {

struct Texts {
    QByteArray frame;
    QByteArray x;
    QByteArray y;
    QVector<int>* dropped;

    // True when the four characters at 0-based index i are an id of the
    // frame: after "[M", address, letter and length field, before the sum
    // and CR. A mark or C504 anywhere else stands on no id.
    bool OnId(int i) const { return i >= 7 && i + 4 <= frame.size() - 3; }

    // Drops the id at 0-based index i from all three texts.
    void DropAt(int i)
    {
        dropped->append(static_cast<int>(ReadHexField(frame, i + 1, 4)));
        y.remove(i, 4);
        x.remove(i, 4);
        frame.remove(i, 4);
    }
};

}  // namespace

NegotiationOutcome NegotiateReplies(const QByteArray& sentFrame, const QByteArray& xReply,
                                    const QByteArray& yReply)
{
    NegotiationOutcome out;
    if (xReply.size() < 5 || yReply.size() < 5)
        return out;
    if (!xReply.startsWith("[S") || xReply[4] != 'X' || !yReply.startsWith("[S") ||
        yReply[4] != 'Y') {
        out.Result = -1;
        return out;
    }
    Texts t{sentFrame, xReply, yReply, &out.DroppedIds};

    // Values the unit cannot deliver. Positions are counted from 1 in the
    // rule; a value field starts at a multiple of 4 (8, 12, 16, ...).
    int from = 2;
    while (t.x.size() >= 10 && t.y.size() >= 10) {
        const int index = t.y.indexOf(kNoValue, from - 1);
        if (index < 0)
            break;
        const int p = index + 1;
        if (p % 4 == 0) {
            if (!t.OnId(index)) {
                out.Result = -1;
                out.DroppedIds.clear();
                return out;
            }
            t.DropAt(index);
            from = p - 3 < 1 ? 1 : p - 3;
        } else {
            from = p + 1;
        }
    }

    // Signals the unit refuses.
    int result = 0;
    bool removed = false;
    while (t.x.size() >= 10 && t.y.size() >= 10) {
        const int es = t.x.indexOf(kMarkES);
        const int nc = t.x.indexOf(kMarkNC);
        if (es < 0 && nc < 0) {
            if (!removed)
                result = 1;
            break;
        }
        const int at = es >= 0 ? es : nc;
        if (!t.OnId(at)) {
            out.Result = -1;
            out.DroppedIds.clear();
            return out;
        }
        t.DropAt(at);
        removed = true;
    }

    if (t.frame.size() < 10) {
        out.Result = -1;
        return out;
    }
    out.KeptList = t.frame.mid(7, t.frame.size() - 10);
    out.ListValid = true;
    out.Result = t.frame.size() == 10 ? 1 : result;
    return out;
}

}  // namespace tavo

/*
 * Checks NegotiateReplies, which compares the X frame as sent with the unit's X and Y replies and
 * decides which signal ids stay in the list. Each case builds the sent frame with XFrame and
 * finished replies with Reply, then compares the result code, the kept id text, the dropped ids in
 * order and the list-valid flag. Ids are four hex characters each, so a mark in a reply counts
 * only where it fills one id's four-character slot. A final case runs 59 ids, the length a full X
 * frame holds.
 */
#include "devlink/SignalListNegotiation.h"
#include "devlink/UnitFrames.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// Appends the byte sum as HexByte writes it and a CR, the ending the reply check looks for.
QByteArray Finished(const QByteArray& body)
{
    return body + HexByte(ByteSum(body)) + "\r";
}

// The X frame for the ids, as sent.
QByteArray XFrame(const QByteArray& ids)
{
    // The length field counts the body up to the sum: seven header characters plus the ids, so
    // four ids' worth of text "0001" gives 11, written "0B".
    return Finished("[M01X" + HexByte(ids.size() + 7) + ids);
}

QByteArray Reply(char letter, const QByteArray& data)
{
    // Same length rule as XFrame, with the slave prefix "[S01" and the reply letter in place of
    // the fixed X.
    return Finished("[S01" + QByteArray(1, letter) + HexByte(data.size() + 7) + data);
}

struct Case {
    const char* name;
    QByteArray ids;
    QByteArray xReply;
    QByteArray yReply;
    // Expected code: 1 when the list stands or only loses ids, 0 when the unit refused ids or a
    // reply is too short, -1 when a reply does not fit the sent frame.
    int result;
    QByteArray kept;
    // Order matters: the cases expect ids dropped for C504 before those refused with ES, and ES
    // refusals before NC ones.
    QVector<int> dropped;
};

TEST(SignalListNegotiation, Cases)
{
    const Case cases[] = {
        {"all accepted", "00010002", Reply('X', "00010002"), Reply('Y', "12345678"), 1,
         "00010002", {}},
        {"aligned C504 drops its id", "000100020003", Reply('X', "000100020003"),
         Reply('Y', "1234C5045678"), 1, "00010003", {2}},
        {"unaligned C504 drops nothing", "00010002", Reply('X', "00010002"),
         Reply('Y', "12C50478"), 1, "00010002", {}},
        {"two C504 in a row", "000100020003", Reply('X', "000100020003"),
         Reply('Y', "C504C5041234"), 1, "0003", {1, 2}},
        {"ES refuses an id", "00010002", Reply('X', "0001\"ES\""), Reply('Y', "12345678"), 0,
         "0001", {2}},
        {"NC refuses an id", "00010002", Reply('X', "\"NC\"0002"), Reply('Y', "12345678"), 0,
         "0002", {1}},
        {"ES and NC", "000100020003", Reply('X', "\"NC\"0002\"ES\""),
         Reply('Y', "123456789ABC"), 0, "0002", {3, 1}},
        {"C504 then ES", "000100020003", Reply('X', "00010002\"ES\""),
         Reply('Y', "C50456789ABC"), 0, "0002", {1, 3}},
        {"every id without value", "0001", Reply('X', "0001"), Reply('Y', "C504"), 1, "", {1}},
        {"every id refused", "0001", Reply('X', "\"ES\""), Reply('Y', "1234"), 1, "", {1}},
        {"short X reply", "0001", "[S0", Reply('Y', "1234"), 0, "", {}},
        {"short Y reply", "0001", Reply('X', "0001"), "", 0, "", {}},
        {"wrong letter in X reply", "0001", Reply('Z', "0001"), Reply('Y', "1234"), -1, "", {}},
        {"Y reply to X", "0001", Reply('X', "0001"), Reply('X', "1234"), -1, "", {}},
        {"not a reply", "0001", "[M01X0B0001", Reply('Y', "1234"), -1, "", {}},
        // Marks that stand on no id of the sent frame: the replies do not fit.
        {"ES past the sent ids", "0001", Reply('X', "0001\"ES\""), Reply('Y', "1234"), -1, "",
         {}},
        {"C504 past the sent ids", "0001", Reply('X', "0001"), Reply('Y', "1234C504"), -1, "",
         {}},
        {"NC in the length field", "0001", "[S01X\"NC\"0001\r", Reply('Y', "1234"), -1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NegotiationOutcome o = NegotiateReplies(XFrame(c.ids), c.xReply, c.yReply);
        EXPECT_EQ(o.Result, c.result);
        EXPECT_EQ(o.KeptList, c.kept);
        EXPECT_EQ(o.DroppedIds, c.dropped);
        // The list counts as valid on success, or on a refusal when both replies reached at least
        // five characters; the short-reply cases also give 0 but no valid list.
        EXPECT_EQ(o.ListValid, c.result == 1 || (c.result == 0 && c.xReply.size() >= 5 &&
                                                  c.yReply.size() >= 5));
    }
}

TEST(SignalListNegotiation, FiftyNineIdsRoundTrip)
{
    QByteArray ids;
    QByteArray values;
    // Ids 1 to 59 as four upper-case hex digits, "0001" to "003B"; only id 30 gets the C504 value.
    for (int i = 1; i <= 59; ++i) {
        ids += QByteArray::number(i, 16).toUpper().rightJustified(4, '0');
        values += i == 30 ? QByteArray("C504") : QByteArray("0000");
    }
    // The X frame is 59 x 4 + 7 = 243 characters before the sum, length field "F3".
    const NegotiationOutcome o = NegotiateReplies(XFrame(ids), Reply('X', ids), Reply('Y', values));
    EXPECT_EQ(o.Result, 1);
    // One of the 59 ids dropped leaves 58 ids of four characters each.
    EXPECT_EQ(o.KeptList.size(), 58 * 4);
    EXPECT_EQ(o.DroppedIds, QVector<int>{30});
}

}  // namespace
}  // namespace tavo

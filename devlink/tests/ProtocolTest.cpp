/*
 * Checks the frames CQuelmarProtocol builds for a unit address: the fixed poll rows, the X and Y
 * rows built from a signal list, and the command list rows. A poll row holds three entries: the
 * frame with its byte sum and CR, the frame's length, and the expected reply length. The service
 * build, called with a list, adds the X and Y rows; the no-argument light build leaves them empty.
 * The command list is a separate table of at most 20 rows, filled either by row number with
 * SetCommand or in order with AppendCommand.
 */
#include "devlink/CQuelmarProtocol.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

struct PollRowCase {
    int address;
    int row;
    // The star characters are part of the request and are counted in its sum.
    const char* request;  // before byte sum
    const char* sum;
    // Request plus two sum characters and a CR: "[M01V07" is 7 characters, so 10.
    int frameLength;
    int replyLength;
};

// Sums for address 1 as the frame description lists them; address 12
// worked out by hand from the same rule.
const PollRowCase kPollRows[] = {
    {1, 0, "[M01G0D******", "C0", 16, 24},         {1, 1, "[M01V07", "C6", 10, 50},
    {1, 2, "[M01S081", "F5", 11, 31},              {1, 3, "[M01S082", "F6", 11, 31},
    {1, 4, "[M01S083", "F7", 11, 31},              {1, 5, "[M01C14*************", "D3", 23, 28},
    {1, 6, "[M01L0F********", "1B", 18, 26},       {1, 7, "[M01P10*********", "34", 19, 19},
    {1, 8, "[M01F07", "B6", 10, 38},               {12, 0, "[M12G0D******", "C2", 16, 24},
    {12, 1, "[M12V07", "C8", 10, 50},              {12, 2, "[M12S081", "F7", 11, 31},
    {12, 3, "[M12S082", "F8", 11, 31},             {12, 4, "[M12S083", "F9", 11, 31},
    {12, 5, "[M12C14*************", "D5", 23, 28}, {12, 6, "[M12L0F********", "1D", 18, 26},
    {12, 7, "[M12P10*********", "36", 19, 19},     {12, 8, "[M12F07", "B8", 10, 38},
};

TEST(QuelmarProtocol, FixedPollRowsInBothBuilds)
{
    for (const PollRowCase& c : kPollRows) {
        for (bool service : {true, false}) {
            // A fresh protocol per build, so neither build sees rows of the other.
            CQuelmarProtocol p(c.address);
            if (service)
                p.BuildPollTable(QByteArray());
            else
                p.BuildPollTable();
            SCOPED_TRACE(testing::Message() << c.request << (service ? " service" : " light"));
            EXPECT_EQ(p.GetPollEntry(c.row, 0), QByteArray(c.request) + c.sum + "\r");
            EXPECT_EQ(p.GetPollEntry(c.row, 1).toInt(), c.frameLength);
            EXPECT_EQ(p.GetPollEntry(c.row, 2).toInt(), c.replyLength);
        }
    }
}

TEST(QuelmarProtocol, LightBuildHasNoXAndYRows)
{
    CQuelmarProtocol p(1);
    p.BuildPollTable();
    // Rows 9 and 10 are the X and Y rows; the no-argument build leaves them empty.
    EXPECT_TRUE(p.GetPollEntry(9, 0).isEmpty());
    EXPECT_TRUE(p.GetPollEntry(10, 0).isEmpty());
}

struct XCase {
    int ids;
    const char* lengthField;
    int frameLength;
};

TEST(QuelmarProtocol, XAndYRowsFollowTheSignalList)
{
    // Zero ids give length field 07 and a 10-character frame; one id 11 (0B) and 14; 59 ids 243
    // (F3) and 246.
    const XCase cases[] = {{0, "07", 10}, {1, "0B", 14}, {59, "F3", 246}};
    for (const XCase& c : cases) {
        SCOPED_TRACE(c.ids);
        const QByteArray list = QByteArray("0001").repeated(c.ids);
        CQuelmarProtocol p(1);
        p.BuildPollTable(list);
        const QByteArray x = p.GetPollEntry(CQuelmarProtocol::RowX, 0);
        EXPECT_TRUE(x.startsWith("[M01X" + QByteArray(c.lengthField) + list));
        EXPECT_EQ(x.size(), c.frameLength);
        EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowX, 1).toInt(), c.frameLength);
        // The X reply is expected to be as long as the frame sent, since the unit returns the
        // list.
        EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowX, 2).toInt(), c.frameLength);
        EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowY, 0), QByteArray("[M01Y07C9\r"));
        // The Y frame never changes, but its expected reply length follows the X frame's length.
        EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowY, 2).toInt(), c.frameLength);
    }
    CQuelmarProtocol p(1);
    // An empty list still gives an X row, with no ids.
    p.BuildPollTable("");
    EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowX, 0), QByteArray("[M01X07C8\r"));
    p.BuildPollTable("0001");
    EXPECT_EQ(p.GetPollEntry(CQuelmarProtocol::RowX, 0), QByteArray("[M01X0B000194\r"));
}

TEST(QuelmarProtocol, CommandListRows)
{
    CQuelmarProtocol p(1);
    p.SetCommand(1, "[M01Y07C9\r", 14);
    EXPECT_EQ(p.GetCommandEntry(1, 0), QByteArray("[M01Y07C9\r"));
    // Without an explicit length the second entry is the frame's own size, 10 characters.
    EXPECT_EQ(p.GetCommandEntry(1, 1), QByteArray("10"));
    EXPECT_EQ(p.GetCommandEntry(1, 2), QByteArray("14"));
    // Given both lengths, the frame's own size is not used.
    p.SetCommand(2, "abc", 7, 9);
    EXPECT_EQ(p.GetCommandEntry(2, 1), QByteArray("7"));
    EXPECT_EQ(p.GetCommandEntry(2, 2), QByteArray("9"));
    // SetCommand writes rows by number without adding to the appended count.
    EXPECT_EQ(p.GetCommandCount(), 0);
    // A row past the table reads as empty.
    EXPECT_TRUE(p.GetCommandEntry(20, 0).isEmpty());
}

TEST(QuelmarProtocol, AppendCommandRefusesTheTwentyFirstRow)
{
    CQuelmarProtocol p(1);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(p.AppendCommand("F" + QByteArray::number(i), i));
    EXPECT_EQ(p.GetCommandCount(), 20);
    // The table is full at 20 rows: the 21st is refused and the count stays put.
    EXPECT_FALSE(p.AppendCommand("X", 1));
    EXPECT_EQ(p.GetCommandCount(), 20);
    EXPECT_EQ(p.GetCommandEntry(19, 0), QByteArray("F19"));
    // The stored frame length is the size of "F19".
    EXPECT_EQ(p.GetCommandEntry(19, 1), QByteArray("3"));
    EXPECT_EQ(p.GetCommandEntry(19, 2), QByteArray("19"));
}

}  // namespace
}  // namespace tavo

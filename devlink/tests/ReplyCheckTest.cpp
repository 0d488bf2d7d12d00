/*
 * Checks the low-level reply handling: ReplyAccepted decides whether a received text is a whole
 * reply with a correct sum, the hex readers turn fixed-width fields into numbers, and
 * ReplyAssembler cuts a stream of received pieces into replies. Acceptance needs the "[S" start, a
 * hex sum in either case matching the byte sum, and a CR or blank after it; bytes after the ending
 * do not matter. The assembler keeps an unfinished reply between calls, starts over at each "[",
 * and caps what it keeps.
 */
#include "devlink/ReplyAssembler.h"
#include "devlink/ReplyCheck.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

struct AcceptCase {
    const char* name;
    QByteArray reply;
    bool accepted;
};

TEST(ReplyCheck, Acceptance)
{
    const AcceptCase cases[] = {
        {"good", "[S01Y0B1234A4\r", true},
        {"bad sum", "[S01Y0B1234A0\r", false},
        {"blank ending", "[S01Y0B1234A4 ", true},
        {"lower-case sum", "[S01Y0B1234a4\r", true},
        {"short", "[S0A\r", false},
        {"seven characters", "[S010F\r", true},
        {"wrong start", "[M01Y0B1234A4\r", false},
        {"no bracket", "xS01Y0B1234A4\r", false},
        {"trailing bytes after CR", "[S01Y0B1234A4\r[S01", true},
        {"sum not hex", "[S01Y0B1234ZZ\r", false},
        {"empty", "", false},
    };
    for (const AcceptCase& c : cases)
        EXPECT_EQ(ReplyAccepted(c.reply), c.accepted) << c.name;
}

struct HexCase {
    QByteArray reply;
    int first;
    int count;
    // Four-digit values above C4F8 (50424) are read as negative, 65536 lower: C4F9 gives -15111
    // and FFFF gives -1.
    double value;   // ReadHexValue
    // Eight digits fill a 32-bit int, so FFFFFFFF is -1 and 80000000 the lowest int.
    int number;     // ReadHexNumber
};

TEST(ReplyCheck, HexFields)
{
    const HexCase cases[] = {
        {"[S01Y0BC4F8", 8, 4, 50424, 50424},
        {"[S01Y0BC4F9", 8, 4, -15111, 50425},
        {"[S01Y0BFFFF", 8, 4, -1, 65535},
        {"[S01Y0Bffff", 8, 4, -1, 65535},
        {"[S01Y0B00FA", 8, 4, 250, 250},
        {"[S01Y0B12", 8, 4, 0x12, 0x12},       // cut short by the end
        {"[S01Y0B", 8, 4, 0, 0},               // empty field
        {"[S01Y0B12 4", 8, 4, 0, 0},           // blank inside
        {"[S01Y0B12G4", 8, 4, 0, 0},           // not hex
        {"[S01F0F0001E240", 8, 8, 123456, 123456},
        {"[S01F0FFFFFFFFF", 8, 8, 4294967295.0 - 65536, -1},
        {"[S01F0F80000000", 8, 8, 2147483648.0 - 65536, INT32_MIN},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        // The value column is only checked for four-digit fields.
        if (c.count == 4) {
            EXPECT_EQ(ReadHexValue(c.reply, c.first, c.count), c.value);
        }
        EXPECT_EQ(ReadHexNumber(c.reply, c.first, c.count), c.number);
    }
    // Scaled readers divide by 100: 0A28 is 2600 and so 26.0, FFFF is -1 and so -0.01.
    EXPECT_DOUBLE_EQ(ReadHexValueScaled("[S01G0D00000A28", 12, 4), 26.0);
    EXPECT_DOUBLE_EQ(ReadHexValueScaled("[S01G0D0000FFFF", 12, 4), -0.01);
}

TEST(ReplyAssembler, CutsPiecesIntoReplies)
{
    ReplyAssembler a;
    EXPECT_TRUE(a.Feed("[S01Y").isEmpty());
    EXPECT_TRUE(a.Feed("0B1234").isEmpty());
    // A reply comes out only when its CR arrives, and nothing is kept after it.
    EXPECT_EQ(a.Feed("A4\r"), QList<QByteArray>{"[S01Y0B1234A4\r"});
    EXPECT_TRUE(a.Collected().isEmpty());

    // A piece starting with "[" drops an unfinished earlier one.
    a.Feed("[S01Y0B12");
    // The "[" starts a new reply; the unfinished "[S01Y0B12" is discarded.
    EXPECT_EQ(a.Feed("[S01Y0B1234A4\r"), QList<QByteArray>{"[S01Y0B1234A4\r"});

    // A reply and the start of the next in one piece: the start is kept.
    EXPECT_EQ(a.Feed("[S01Y0B1234A4\r[S01Y"), QList<QByteArray>{"[S01Y0B1234A4\r"});
    // The kept "[S01Y" completes with this piece.
    EXPECT_EQ(a.Feed("0B1234A4\r"), QList<QByteArray>{"[S01Y0B1234A4\r"});

    // Two whole replies in one piece.
    EXPECT_EQ(a.Feed("[S01F07B8\r[S01V07C8\r").size(), 2);
}

TEST(ReplyAssembler, CapsTheCollectedText)
{
    ReplyAssembler a;
    // An opened reply that never ends, fed 10,000 characters.
    a.Feed("[");
    for (int i = 0; i < 100; ++i)
        a.Feed(QByteArray(100, 'x'));
    EXPECT_LE(a.Collected().size(), ReplyAssembler::MaxCollected);
}

}  // namespace
}  // namespace tavo

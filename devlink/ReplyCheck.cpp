/*
 * Reads the fixed-width hex fields of replies and checks a reply's byte sum. Every reader goes
 * through ReadHexField, which turns any bad digit into 0; the others only add the sign rule,
 * scaling or a cast.
 */
#include "devlink/ReplyCheck.h"

#include "devlink/UnitFrames.h"

namespace tavo {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

QByteArray CutAtFirstCr(const QByteArray& text, QByteArray* rest)
{
    // Only the first CR counts: "[S..12\r[S.." gives the first reply with its CR, and the second
    // frame goes to rest.
    const int cr = text.indexOf('\r');
    if (cr < 0) {
        if (rest) rest->clear();
        return text;
    }
    if (rest) *rest = text.mid(cr + 1);
    return text.left(cr + 1);
}

QByteArray CleanSerialReply(const QByteArray& read)
{
    QByteArray reply = CutAtFirstCr(read);
    for (char& c : reply) {
        if (c == '\r' || c == '\n' || c == '\f')
            c = ' ';
    }
    return reply;
}

bool ReplyAccepted(const QByteArray& text)
{
    const QByteArray reply = CutAtFirstCr(text);
    const int length = reply.size();
    if (length < 7 || reply[0] != '[' || reply[1] != 'S')
        return false;
    // The sum digits sit just before the last character. For length 20, characters 1 to 17 are
    // summed and characters 18 and 19 are read as the sum.
    const unsigned expected = ReadHexField(reply, length - 2, 2);
    return ByteSum(reply.left(length - 3)) == expected;
}

std::uint32_t ReadHexField(const QByteArray& reply, int first, int count)
{
    // first is 1-based. A value below 1 or past the end gives 0, and mid shortens a field that
    // runs past the end.
    if (first < 1 || count <= 0 || first > reply.size())
        return 0;
    const QByteArray field = reply.mid(first - 1, count);
    std::uint32_t value = 0;
    for (char c : field) {
        const int d = HexDigit(c);
        if (d < 0)
            return 0;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

int ReadHexRaw(const QByteArray& reply, int first, int count)
{
    const std::uint32_t r = ReadHexField(reply, first, count);
    // The rule is made for four-digit fields; count stays at 4 or less.
    const std::int64_t value = r >= 50425 ? std::int64_t(r) - 65536 : std::int64_t(r);
    return static_cast<int>(value);
}

double ReadHexValue(const QByteArray& reply, int first, int count)
{
    return ReadHexRaw(reply, first, count);
}

double ReadHexValueScaled(const QByteArray& reply, int first, int count)
{
    return ReadHexRaw(reply, first, count) / 100.0;
}

std::int32_t ReadHexNumber(const QByteArray& reply, int first, int count)
{
    return static_cast<std::int32_t>(ReadHexField(reply, first, count));
}

}  // namespace tavo

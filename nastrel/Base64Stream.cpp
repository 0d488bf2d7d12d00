/*
 * Decodes base64 text in pieces: Feed carries the unfinished group (its bits, its character count
 * and the "=" seen) in members from one call to the next, so a group split across pieces is
 * finished by a later piece. Finish then checks that the text ended on a group boundary. Whole
 * groups of four alphabet characters go through precomputed shifted tables; anything else goes one
 * character at a time, skipping blanks and checking where padding stands. Once fail has recorded
 * an error, every later Feed and Finish returns false.
 */
#include "Base64Stream.h"

#include <array>

namespace nastrel {

namespace {

// Codes outside the alphabet values 0 to 63: Skip for blanks, Bad for any other byte, Pad for "=".
// Pad is 64, so MakeShifted treats "=" like a non-alphabet byte.
constexpr signed char Skip = -2;
constexpr signed char Bad = -1;
constexpr signed char Pad = 64;

// Fills the table at compile time: 'A' to 'Z' give 0 to 25, 'a' to 'z' give 26 to 51, '0' to '9'
// give 52 to 61, '+' gives 62 and '/' gives 63.
constexpr std::array<signed char, 256> MakeTable()
{
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = Bad;
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = static_cast<signed char>(i);
        t['a' + i] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t['0' + i] = static_cast<signed char>(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    t['='] = Pad;
    t[' '] = t['\t'] = t['\r'] = t['\n'] = Skip;
    return t;
}

constexpr std::array<signed char, 256> Table = MakeTable();

// The six bits of a character already moved to their place in a group of
// four; anything but an alphabet character sets the top bit.
constexpr quint32 NotInGroup = 0x80000000u;
// With shift 18, 'B' (value 1) gives 1 << 18, while "=", blanks and bad bytes give NotInGroup.
constexpr std::array<quint32, 256> MakeShifted(int shift)
{
    std::array<quint32, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (Table[c] >= 0 && Table[c] < 64) ? quint32(Table[c]) << shift : NotInGroup;
    return t;
}
constexpr std::array<quint32, 256> Shift18 = MakeShifted(18), Shift12 = MakeShifted(12), Shift6 = MakeShifted(6),
                                   Shift0 = MakeShifted(0);

}  // namespace

bool Base64StreamDecoder::fail(const QString& error)
{
    m_failed = true;
    m_error = error;
    return false;
}

bool Base64StreamDecoder::Feed(QByteArrayView text, QByteArray& out)
{
    if (m_failed)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Room for every byte the text can give; cut to what was written.
    const qsizetype start = out.size();
    // Each four characters give at most three bytes, and the extra 3 is for a group begun in an
    // earlier piece that this text completes; 10 characters reserve 10 / 4 * 3 + 3 = 9 bytes.
    out.resize(start + text.size() / 4 * 3 + 3);
    char* o = out.data() + start;
    while (p < end) {
        // Whole groups without blanks or padding: the common case, fast.
        if (m_count == 0 && m_padding == 0) {
            while (end - p >= 4) {
                // ORing the four shifted values builds the 24-bit group: "TWFu" is 19, 22, 5, 46,
                // giving 0x4D616E, which is "Man". A single test of the top bit catches any byte
                // outside the alphabet.
                const quint32 v = Shift18[p[0]] | Shift12[p[1]] | Shift6[p[2]] | Shift0[p[3]];
                // A blank, "=" or bad byte leaves the rest to the per-character path, starting at
                // that group.
                if (v & NotInGroup)
                    break;
                o[0] = char(v >> 16);
                o[1] = char(v >> 8);
                o[2] = char(v);
                o += 3;
                p += 4;
            }
            if (p == end)
                break;
        }
        const int v = Table[*p++];
        if (v == Skip)
            continue;
        // The refused cases are a bad byte, anything after a group closed by padding, "=" as a
        // group's first or second character, and an alphabet character after "=" in the same
        // group.
        if (v == Bad || (m_padding > 0 && m_count == 0) || (v == Pad && m_count < 2) || (v != Pad && m_padding > 0)) {
            // Bytes decoded earlier in this call stay in out.
            out.truncate(o - out.data());
            if (v == Bad)
                return fail(QStringLiteral("the base64 text holds a character outside its alphabet"));
            if (m_padding > 0 && m_count == 0)
                return fail(QStringLiteral("the base64 text goes on after its padding"));
            return fail(QStringLiteral("misplaced '=' in the base64 text"));
        }
        if (v == Pad) {
            ++m_padding;
            // "=" still shifts in six zero bits, so the group fills 24 bits.
            m_group <<= 6;
        } else {
            m_group = (m_group << 6) | quint32(v);
        }
        if (++m_count == 4) {
            const char bytes[3] = {char(m_group >> 16), char(m_group >> 8), char(m_group)};
            // One "=" drops the group's last byte and two drop its last two, so "TQ==" yields only
            // 'M'.
            for (int i = 0; i < 3 - m_padding; ++i)
                *o++ = bytes[i];
            // m_padding is kept, so any further non-blank character fails.
            m_count = 0;
            m_group = 0;
        }
    }
    out.truncate(o - out.data());
    return true;
}

bool Base64StreamDecoder::Finish()
{
    if (m_failed)
        return false;
    if (m_count != 0)
        return fail(QStringLiteral("the base64 text ends inside a group"));
    return true;
}

}  // namespace nastrel

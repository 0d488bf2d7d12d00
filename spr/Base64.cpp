/*
 * Converts bytes to Base64 text and back. Encoding packs each group of three bytes into a 24-bit
 * value and cuts it into four six-bit indices into kAlphabet; decoding reverses this, with Sextet
 * mapping each character to its index or to -1.
 */
#include "Base64.h"

#include "EDCP_cipher.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

QByteArray Base64Encode(const QByteArray& data)
{
    QByteArray out;
    // The output rounds up to whole groups: 4 input bytes reserve (4+2)/3*4 = 8 characters.
    out.reserve((data.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const uint32_t b0 = p[i];
        const uint32_t b1 = i + 1 < n ? p[i + 1] : 0;
        const uint32_t b2 = i + 2 < n ? p[i + 2] : 0;
        const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out.append(kAlphabet[(v >> 18) & 63]);
        out.append(kAlphabet[(v >> 12) & 63]);
        // Missing input bytes count as zero, and the places they would fill become '='. One byte
        // 0x4D gives v = 0x4D0000, sextets 19 and 16, and so "TQ==".
        out.append(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
        out.append(i + 2 < n ? kAlphabet[v & 63] : '=');
    }
    return out;
}

QByteArray Base64Decode(const QByteArray& text)
{
    QByteArray out;
    const qsizetype groups = text.size() / 4;
    out.reserve(groups * 3);
    for (qsizetype g = 0; g < groups; ++g) {
        const char* c = text.constData() + g * 4;
        int pad = 0;
        if (c[3] == '=') pad = (c[2] == '=') ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int s = 0;
            if (k < 4 - pad) {
                s = Sextet(c[k]);
                if (s < 0)
                    throw EDCP_cipher("Invalid Base64 text");
            }
            // Padded places still shift in zero sextets, so the kept bytes stay at bits 16 to 23
            // and 8 to 15 of v.
            v = (v << 6) | static_cast<uint32_t>(s);
        }
        out.append(static_cast<char>(v >> 16));
        if (pad < 2) out.append(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1) out.append(static_cast<char>(v & 0xFF));
    }
    return out;
}

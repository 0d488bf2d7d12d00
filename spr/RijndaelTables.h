#pragma once
// The constant tables of the AES block function (FIPS-197), computed at
// compile time from the field arithmetic so that no table is typed in by
// hand. Words hold one state column, byte 0 of the column in the lowest
// eight bits (the byte order of the block in memory on little-endian).

#include <array>
#include <cstdint>

namespace rijndael_tables {

constexpr uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t ginv(uint8_t a)
{
    if (a == 0) return 0;
    // a^254 is the inverse in GF(2^8).
    uint8_t r = 1, p = a;
    for (int e = 254; e; e >>= 1) {
        if (e & 1) r = gmul(r, p);
        p = gmul(p, p);
    }
    return r;
}

constexpr uint8_t rotl8(uint8_t x, int n) { return static_cast<uint8_t>((x << n) | (x >> (8 - n))); }

constexpr std::array<uint8_t, 256> MakeSbox()
{
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = ginv(static_cast<uint8_t>(i));
        s[i] = static_cast<uint8_t>(b ^ rotl8(b, 1) ^ rotl8(b, 2) ^ rotl8(b, 3) ^ rotl8(b, 4) ^ 0x63);
    }
    return s;
}

constexpr std::array<uint8_t, 256> Sbox = MakeSbox();

constexpr std::array<uint8_t, 256> MakeInvSbox()
{
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[Sbox[i]] = static_cast<uint8_t>(i);
    return s;
}

constexpr std::array<uint8_t, 256> InvSbox = MakeInvSbox();

constexpr uint32_t rotl32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr uint32_t Column(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

using Table = std::array<uint32_t, 256>;

// SubBytes and MixColumns of a byte in row r: Te[r][x].
constexpr std::array<Table, 4> MakeTe()
{
    std::array<Table, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = Sbox[x];
        const uint32_t w = Column(gmul(s, 2), s, s, gmul(s, 3));
        for (int r = 0; r < 4; ++r)
            t[r][x] = r ? rotl32(w, 8 * r) : w;
    }
    return t;
}

// InvSubBytes and InvMixColumns of a byte in row r: Td[r][x].
constexpr std::array<Table, 4> MakeTd()
{
    std::array<Table, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = InvSbox[x];
        const uint32_t w = Column(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11));
        for (int r = 0; r < 4; ++r)
            t[r][x] = r ? rotl32(w, 8 * r) : w;
    }
    return t;
}

// InvMixColumns alone, for the decryption key schedule: Tk[r][x].
constexpr std::array<Table, 4> MakeTk()
{
    std::array<Table, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = static_cast<uint8_t>(x);
        const uint32_t w = Column(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11));
        for (int r = 0; r < 4; ++r)
            t[r][x] = r ? rotl32(w, 8 * r) : w;
    }
    return t;
}

inline constexpr std::array<Table, 4> Te = MakeTe();
inline constexpr std::array<Table, 4> Td = MakeTd();
inline constexpr std::array<Table, 4> Tk = MakeTk();

inline constexpr std::array<uint8_t, 10> Rcon = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};

}  // namespace rijndael_tables

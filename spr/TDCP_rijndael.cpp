/*
 * AES encryption and decryption of single 16-byte blocks and of runs of blocks. InitKey expands
 * the key into rk and derives drk from it. EncryptECB and DecryptECB check that a key is set, then
 * send each block either to the processor's AES instructions or to the table code, chosen by one
 * process-wide flag. The bulk-mode hooks make the same choice, passing CV so that the instruction
 * routines carry the chaining value on, and otherwise fall back to the base class's block-by-block
 * versions. Key material is wiped on construction, on Burn and on destruction.
 */
#include "TDCP_rijndael.h"

#include <atomic>
#include <cstring>
#include <string.h>  // explicit_bzero

#include "RijndaelAesNi.h"
#include "RijndaelTables.h"

using namespace rijndael_tables;

namespace {

// Fixed at build time: without TAVO_HAVE_AESNI the instructions are never reported.
bool DetectAesInstructions()
{
#ifdef TAVO_HAVE_AESNI
    return aesni::AesNiAvailable();
#else
    return false;
#endif
}

// A function-local static is initialized once, on first use, so detection runs once. The atomic
// lets SetUseAesInstructions change it while other threads read it.
std::atomic<bool>& UseAes()
{
    static std::atomic<bool> use{DetectAesInstructions()};
    return use;
}

// Little-endian: the first byte becomes the low byte, so bytes 01 02 03 04 load as 0x04030201.
inline uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void Store32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Byte n of a word, counted from the low end; with the little-endian loads this is byte n of the
// column as it sits in memory.
inline uint8_t B(uint32_t w, int n) { return static_cast<uint8_t>(w >> (8 * n)); }

inline uint32_t SubWord(uint32_t w)
{
    return Column(Sbox[B(w, 0)], Sbox[B(w, 1)], Sbox[B(w, 2)], Sbox[B(w, 3)]);
}

inline uint32_t InvMixColumn(uint32_t w)
{
    return Tk[0][B(w, 0)] ^ Tk[1][B(w, 1)] ^ Tk[2][B(w, 2)] ^ Tk[3][B(w, 3)];
}

}  // namespace

TDCP_rijndael::TDCP_rijndael()
{
    Wipe();
}

TDCP_rijndael::~TDCP_rijndael()
{
    Wipe();
}

bool TDCP_rijndael::AesInstructionsAvailable() { return DetectAesInstructions(); }
bool TDCP_rijndael::UsesAesInstructions() { return UseAes().load(); }
// A request to turn the instructions on is ignored where they are absent, so the flag never
// selects code the processor lacks.
void TDCP_rijndael::SetUseAesInstructions(bool use) { UseAes().store(use && DetectAesInstructions()); }

// explicit_bzero is not removed by the optimizer, unlike a plain memset on memory that is not read
// again.
void TDCP_rijndael::Wipe()
{
    numrounds = 0;
    explicit_bzero(rk, sizeof rk);
    explicit_bzero(drk, sizeof drk);
}

void TDCP_rijndael::Burn()
{
    Wipe();
    TDCP_blockcipher128::Burn();
}

void TDCP_rijndael::InitKey(const void* Key, uint32_t Size)
{
    // Only whole bytes count; the key is padded with zeros up to the AES
    // variant that holds it.
    const uint32_t n = Size / 8;
    uint8_t key[32] = {};
    std::memcpy(key, Key, n > 32 ? 32 : n);
    // A 160-bit key gives n = 20, so nk = 6 and 12 rounds, with the last 4 key bytes zero. 128,
    // 192 and 256 bits give 10, 12 and 14 rounds.
    const unsigned nk = n <= 16 ? 4 : n <= 24 ? 6 : 8;
    numrounds = nk + 6;

    uint32_t w[4 * 15];
    // 44, 52 or 60 schedule words; w has room for 60, the 14-round case.
    const unsigned total = 4 * (numrounds + 1);
    for (unsigned i = 0; i < nk; ++i)
        w[i] = Load32(key + 4 * i);
    for (unsigned i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0)
            t = SubWord(rotl32(t, 24)) ^ Rcon[i / nk - 1];  // RotWord: byte 0 moves to byte 3
        else if (nk == 8 && i % nk == 4)
            t = SubWord(t);
        // Each word is the word nk places back XORed with the previous word. That previous word is
        // transformed at the start of every nk-word group and, for 8-word keys only, by SubWord
        // alone halfway through the group.
        w[i] = w[i - nk] ^ t;
    }
    // Only the first four columns of each rk row are filled; rows past numrounds stay as Wipe left
    // them.
    for (unsigned r = 0; r <= numrounds; ++r)
        for (int c = 0; c < 4; ++c)
            rk[r][c] = w[4 * r + c];
    // Equivalent inverse cipher: the first and last round keys are used as they are. The middle
    // ones pass through InvMixColumn so that decryption can add them after its table lookups.
    std::memcpy(drk, rk, sizeof drk);
    for (unsigned r = 1; r < numrounds; ++r)
        for (int c = 0; c < 4; ++c)
            drk[r][c] = InvMixColumn(rk[r][c]);
    // Clears the temporaries that held the key and its full expansion.
    explicit_bzero(key, sizeof key);
    explicit_bzero(w, sizeof w);
}

void TDCP_rijndael::EncryptTables(const uint8_t* in, uint8_t* out) const
{
    // The state is four little-endian columns; the first round key is added before the loop.
    uint32_t s0 = Load32(in) ^ rk[0][0], s1 = Load32(in + 4) ^ rk[0][1];
    uint32_t s2 = Load32(in + 8) ^ rk[0][2], s3 = Load32(in + 12) ^ rk[0][3];
    // Rounds 1 to numrounds-1: output column c takes byte n from column c+n (mod 4), which is the
    // row shift. Four Te lookups, XORed with the round key, give the new column.
    for (uint32_t r = 1; r < numrounds; ++r) {
        const uint32_t t0 = Te[0][B(s0, 0)] ^ Te[1][B(s1, 1)] ^ Te[2][B(s2, 2)] ^ Te[3][B(s3, 3)] ^ rk[r][0];
        const uint32_t t1 = Te[0][B(s1, 0)] ^ Te[1][B(s2, 1)] ^ Te[2][B(s3, 2)] ^ Te[3][B(s0, 3)] ^ rk[r][1];
        const uint32_t t2 = Te[0][B(s2, 0)] ^ Te[1][B(s3, 1)] ^ Te[2][B(s0, 2)] ^ Te[3][B(s1, 3)] ^ rk[r][2];
        const uint32_t t3 = Te[0][B(s3, 0)] ^ Te[1][B(s0, 1)] ^ Te[2][B(s1, 2)] ^ Te[3][B(s2, 3)] ^ rk[r][3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    // The last round uses Sbox alone, with no Te mixing, then adds the final round key.
    const uint32_t* k = rk[numrounds];
    Store32(out, Column(Sbox[B(s0, 0)], Sbox[B(s1, 1)], Sbox[B(s2, 2)], Sbox[B(s3, 3)]) ^ k[0]);
    Store32(out + 4, Column(Sbox[B(s1, 0)], Sbox[B(s2, 1)], Sbox[B(s3, 2)], Sbox[B(s0, 3)]) ^ k[1]);
    Store32(out + 8, Column(Sbox[B(s2, 0)], Sbox[B(s3, 1)], Sbox[B(s0, 2)], Sbox[B(s1, 3)]) ^ k[2]);
    Store32(out + 12, Column(Sbox[B(s3, 0)], Sbox[B(s0, 1)], Sbox[B(s1, 2)], Sbox[B(s2, 3)]) ^ k[3]);
}

void TDCP_rijndael::DecryptTables(const uint8_t* in, uint8_t* out) const
{
    // Decryption takes the round keys backwards, starting from drk[numrounds]. Byte n now comes
    // from column c-n (mod 4), the inverse shift.
    const uint32_t* k = drk[numrounds];
    uint32_t s0 = Load32(in) ^ k[0], s1 = Load32(in + 4) ^ k[1];
    uint32_t s2 = Load32(in + 8) ^ k[2], s3 = Load32(in + 12) ^ k[3];
    // numrounds is at least 10 after InitKey, so the unsigned count down ends when r reaches 0.
    for (uint32_t r = numrounds - 1; r >= 1; --r) {
        const uint32_t t0 = Td[0][B(s0, 0)] ^ Td[1][B(s3, 1)] ^ Td[2][B(s2, 2)] ^ Td[3][B(s1, 3)] ^ drk[r][0];
        const uint32_t t1 = Td[0][B(s1, 0)] ^ Td[1][B(s0, 1)] ^ Td[2][B(s3, 2)] ^ Td[3][B(s2, 3)] ^ drk[r][1];
        const uint32_t t2 = Td[0][B(s2, 0)] ^ Td[1][B(s1, 1)] ^ Td[2][B(s0, 2)] ^ Td[3][B(s3, 3)] ^ drk[r][2];
        const uint32_t t3 = Td[0][B(s3, 0)] ^ Td[1][B(s2, 1)] ^ Td[2][B(s1, 2)] ^ Td[3][B(s0, 3)] ^ drk[r][3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    k = drk[0];
    Store32(out, Column(InvSbox[B(s0, 0)], InvSbox[B(s3, 1)], InvSbox[B(s2, 2)], InvSbox[B(s1, 3)]) ^ k[0]);
    Store32(out + 4, Column(InvSbox[B(s1, 0)], InvSbox[B(s0, 1)], InvSbox[B(s3, 2)], InvSbox[B(s2, 3)]) ^ k[1]);
    Store32(out + 8, Column(InvSbox[B(s2, 0)], InvSbox[B(s1, 1)], InvSbox[B(s0, 2)], InvSbox[B(s3, 3)]) ^ k[2]);
    Store32(out + 12, Column(InvSbox[B(s3, 0)], InvSbox[B(s2, 1)], InvSbox[B(s1, 2)], InvSbox[B(s0, 3)]) ^ k[3]);
}

void TDCP_rijndael::EncryptECB(const void* Indata, void* Outdata)
{
    // Runs before any round key is read.
    CheckInitialized();
    const auto* in = static_cast<const uint8_t*>(Indata);
    auto* out = static_cast<uint8_t*>(Outdata);
#ifdef TAVO_HAVE_AESNI
    // Only the flag itself is read, and no other data depends on the order of that read.
    if (UseAes().load(std::memory_order_relaxed))
        return aesni::EncryptBlock(rk, numrounds, in, out);
#endif
    EncryptTables(in, out);
}

void TDCP_rijndael::DecryptECB(const void* Indata, void* Outdata)
{
    CheckInitialized();
    const auto* in = static_cast<const uint8_t*>(Indata);
    auto* out = static_cast<uint8_t*>(Outdata);
#ifdef TAVO_HAVE_AESNI
    if (UseAes().load(std::memory_order_relaxed))
        return aesni::DecryptBlock(drk, numrounds, in, out);
#endif
    DecryptTables(in, out);
}

void TDCP_rijndael::CTRBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
#ifdef TAVO_HAVE_AESNI
    // CV is handed over, so the instruction routine advances the counter as the base version
    // would.
    if (UseAes().load(std::memory_order_relaxed))
        return aesni::CtrBlocks(rk, numrounds, CV, in, out, blocks);
#endif
    TDCP_blockcipher128::CTRBlocks(in, out, blocks);
}

void TDCP_rijndael::CBCEncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
#ifdef TAVO_HAVE_AESNI
    if (UseAes().load(std::memory_order_relaxed))
        return aesni::CbcEncryptBlocks(rk, numrounds, CV, in, out, blocks);
#endif
    TDCP_blockcipher128::CBCEncryptBlocks(in, out, blocks);
}

void TDCP_rijndael::CBCDecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
#ifdef TAVO_HAVE_AESNI
    // Decryption uses drk; the encrypting hooks use rk.
    if (UseAes().load(std::memory_order_relaxed))
        return aesni::CbcDecryptBlocks(drk, numrounds, CV, in, out, blocks);
#endif
    TDCP_blockcipher128::CBCDecryptBlocks(in, out, blocks);
}

bool TDCP_rijndael::SelfTest() const
{
    struct Vector {
        uint32_t bits;
        uint8_t key[32];
        uint8_t plain[16];
        uint8_t cipher[16];
    };
    static const Vector vectors[] = {
        {128,
         {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12},
         {0x50, 0x68, 0x12, 0xA4, 0x5F, 0x08, 0xC8, 0x89, 0xB9, 0x7F, 0x59, 0x80, 0x03, 0x8B, 0x83, 0x59},
         {0xD8, 0xF5, 0x32, 0x53, 0x82, 0x89, 0xEF, 0x7D, 0x06, 0xB5, 0x06, 0xA4, 0xFD, 0x5B, 0xE9, 0xC9}},
        {192,
         {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12,
          0x14, 0x15, 0x16, 0x17, 0x19, 0x1A, 0x1B, 0x1C},
         {0x2D, 0x33, 0xEE, 0xF2, 0xC0, 0x43, 0x0A, 0x8A, 0x9E, 0xBF, 0x45, 0xE8, 0x09, 0xC4, 0x0B, 0xB6},
         {0xDF, 0xF4, 0x94, 0x5E, 0x03, 0x36, 0xDF, 0x4C, 0x1C, 0x56, 0xBC, 0x70, 0x0E, 0xFF, 0x83, 0x7F}},
        {256,
         {0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12,
          0x14, 0x15, 0x16, 0x17, 0x19, 0x1A, 0x1B, 0x1C, 0x1E, 0x1F, 0x20, 0x21, 0x23, 0x24, 0x25, 0x26},
         {0x83, 0x4E, 0xAD, 0xFC, 0xCA, 0xC7, 0xE1, 0xB3, 0x06, 0x64, 0xB1, 0xAB, 0xA4, 0x48, 0x15, 0xAB},
         {0x19, 0x46, 0xDA, 0xBF, 0x6A, 0x03, 0xA2, 0xA2, 0xC3, 0xD0, 0xB0, 0x50, 0x80, 0xAE, 0xD6, 0xFC}},
    };
    // A separate object, so this cipher's key and CV are untouched and the method can stay const.
    TDCP_rijndael cipher;
    bool ok = true;
    for (const Vector& v : vectors) {
        uint8_t block[16];
        cipher.Init(v.key, v.bits, nullptr);
        cipher.EncryptECB(v.plain, block);
        // Once ok is false, && skips the later comparisons, but every vector still runs.
        ok = ok && std::memcmp(block, v.cipher, 16) == 0;
        // Decrypts the produced ciphertext in place, so the round trip back to the plaintext is
        // checked as well.
        cipher.DecryptECB(block, block);
        // Clears the round keys before the next vector's Init.
        cipher.Burn();
        ok = ok && std::memcmp(block, v.plain, 16) == 0;
    }
    return ok;
}

// Compiled with -maes -msse4.1; called only after AesNiAvailable().
#include "RijndaelAesNi.h"

#include <cstring>
#include <emmintrin.h>
#include <smmintrin.h>
#include <tmmintrin.h>
#include <wmmintrin.h>

namespace aesni {

bool AesNiAvailable()
{
    // __builtin_cpu_init fills the feature data that __builtin_cpu_supports reads; both features
    // must be present before any function below runs.
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}

namespace {

// Number of blocks handled together in the wide loops; a remainder of fewer than eight goes
// through the one-block path.
constexpr int kLanes = 8;

// Copies the rounds+1 round keys into registers, 16 bytes from each 32-byte row; k has room for 15
// keys, so rounds must be at most 14.
struct Keys {
    __m128i k[15];
    unsigned n;
    Keys(RoundKeys rk, unsigned rounds) : n(rounds)
    {
        for (unsigned r = 0; r <= rounds; ++r)
            k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk[r]));
    }
};

inline __m128i Encrypt1(const Keys& ks, __m128i b)
{
    // Round 0 is a plain XOR with k[0]. aesenc does rounds 1 to n-1, and aesenclast does the final
    // round without MixColumns, using k[n].
    b = _mm_xor_si128(b, ks.k[0]);
    for (unsigned r = 1; r < ks.n; ++r)
        b = _mm_aesenc_si128(b, ks.k[r]);
    return _mm_aesenclast_si128(b, ks.k[ks.n]);
}

inline __m128i Decrypt1(const Keys& ds, __m128i b)
{
    // Decryption walks the keys backwards, from k[n] down to k[0]; aesdec expects the middle keys
    // of a decryption schedule, in InvMixColumns form.
    b = _mm_xor_si128(b, ds.k[ds.n]);
    for (unsigned r = ds.n - 1; r >= 1; --r)
        b = _mm_aesdec_si128(b, ds.k[r]);
    return _mm_aesdeclast_si128(b, ds.k[0]);
}

// Eight blocks side by side keep the AES unit busy; the round count is a
// template argument so that the rounds unroll and the blocks stay in
// registers.
template <unsigned N>
inline void Encrypt8(const Keys& ks, __m128i* b)
{
    __m128i x0 = _mm_xor_si128(b[0], ks.k[0]), x1 = _mm_xor_si128(b[1], ks.k[0]);
    __m128i x2 = _mm_xor_si128(b[2], ks.k[0]), x3 = _mm_xor_si128(b[3], ks.k[0]);
    __m128i x4 = _mm_xor_si128(b[4], ks.k[0]), x5 = _mm_xor_si128(b[5], ks.k[0]);
    __m128i x6 = _mm_xor_si128(b[6], ks.k[0]), x7 = _mm_xor_si128(b[7], ks.k[0]);
#pragma GCC unroll 16
    for (unsigned r = 1; r < N; ++r) {
        const __m128i k = ks.k[r];
        x0 = _mm_aesenc_si128(x0, k); x1 = _mm_aesenc_si128(x1, k);
        x2 = _mm_aesenc_si128(x2, k); x3 = _mm_aesenc_si128(x3, k);
        x4 = _mm_aesenc_si128(x4, k); x5 = _mm_aesenc_si128(x5, k);
        x6 = _mm_aesenc_si128(x6, k); x7 = _mm_aesenc_si128(x7, k);
    }
    const __m128i k = ks.k[N];
    b[0] = _mm_aesenclast_si128(x0, k); b[1] = _mm_aesenclast_si128(x1, k);
    b[2] = _mm_aesenclast_si128(x2, k); b[3] = _mm_aesenclast_si128(x3, k);
    b[4] = _mm_aesenclast_si128(x4, k); b[5] = _mm_aesenclast_si128(x5, k);
    b[6] = _mm_aesenclast_si128(x6, k); b[7] = _mm_aesenclast_si128(x7, k);
}

template <unsigned N>
inline void Decrypt8(const Keys& ds, __m128i* b)
{
    // Same order as Decrypt1: whitening with k[N], rounds N-1 down to 1, and the last round with
    // k[0].
    __m128i x0 = _mm_xor_si128(b[0], ds.k[N]), x1 = _mm_xor_si128(b[1], ds.k[N]);
    __m128i x2 = _mm_xor_si128(b[2], ds.k[N]), x3 = _mm_xor_si128(b[3], ds.k[N]);
    __m128i x4 = _mm_xor_si128(b[4], ds.k[N]), x5 = _mm_xor_si128(b[5], ds.k[N]);
    __m128i x6 = _mm_xor_si128(b[6], ds.k[N]), x7 = _mm_xor_si128(b[7], ds.k[N]);
#pragma GCC unroll 16
    for (unsigned r = N - 1; r >= 1; --r) {
        const __m128i k = ds.k[r];
        x0 = _mm_aesdec_si128(x0, k); x1 = _mm_aesdec_si128(x1, k);
        x2 = _mm_aesdec_si128(x2, k); x3 = _mm_aesdec_si128(x3, k);
        x4 = _mm_aesdec_si128(x4, k); x5 = _mm_aesdec_si128(x5, k);
        x6 = _mm_aesdec_si128(x6, k); x7 = _mm_aesdec_si128(x7, k);
    }
    const __m128i k = ds.k[0];
    b[0] = _mm_aesdeclast_si128(x0, k); b[1] = _mm_aesdeclast_si128(x1, k);
    b[2] = _mm_aesdeclast_si128(x2, k); b[3] = _mm_aesdeclast_si128(x3, k);
    b[4] = _mm_aesdeclast_si128(x4, k); b[5] = _mm_aesdeclast_si128(x5, k);
    b[6] = _mm_aesdeclast_si128(x6, k); b[7] = _mm_aesdeclast_si128(x7, k);
}

// Reverses the 16 bytes: the big-endian counter becomes a little-endian
// 128-bit number (low lane = low 64 bits).
inline __m128i Reverse(__m128i v)
{
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

// Unaligned loads and stores, so byte buffers need no 16-byte alignment.
inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The counter plus one, carried over all 128 bits (little-endian form).
inline __m128i Increment(__m128i le)
{
    const __m128i one = _mm_set_epi64x(0, 1);
    // Only the low 64-bit lane gets the 1, and _mm_add_epi64 does not carry between lanes, so a
    // low lane of all ones becomes 0 and the high lane is bumped by hand.
    __m128i r = _mm_add_epi64(le, one);
    // Low lane wrapped to zero: carry into the high lane.
    if (_mm_cvtsi128_si64(r) == 0)
        r = _mm_add_epi64(r, _mm_set_epi64x(1, 0));
    return r;
}

}  // namespace

void EncryptBlock(RoundKeys rk, unsigned rounds, const uint8_t* in, uint8_t* out)
{
    const Keys ks(rk, rounds);
    Store(out, Encrypt1(ks, Load(in)));
}

void DecryptBlock(RoundKeys drk, unsigned rounds, const uint8_t* in, uint8_t* out)
{
    const Keys ds(drk, rounds);
    Store(out, Decrypt1(ds, Load(in)));
}

template <unsigned N>
void CtrLoop(const Keys& ks, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks)
{
    // The counter is kept little-endian so that plain 64-bit adds advance it; it is turned back to
    // big-endian for each block and for cv.
    __m128i ctr = Reverse(Load(cv));
    while (blocks >= kLanes) {
        __m128i b[kLanes];
        const auto low = static_cast<uint64_t>(_mm_cvtsi128_si64(ctr));
        // The fast path runs when the low half plus eight cannot wrap: the lanes get ctr+0 to
        // ctr+7 and ctr moves on by 8. With low = 2^64-9, the lanes end at 2^64-2 and ctr reaches
        // 2^64-1.
        if (low <= UINT64_MAX - kLanes) {
            // No carry into the high half within these lanes.
            for (int i = 0; i < kLanes; ++i)
                b[i] = Reverse(_mm_add_epi64(ctr, _mm_set_epi64x(0, i)));
            ctr = _mm_add_epi64(ctr, _mm_set_epi64x(0, kLanes));
        } else {
            // Near a wrap, each lane takes the counter, and Increment carries into the high half
            // one step at a time.
            for (int i = 0; i < kLanes; ++i) {
                b[i] = Reverse(ctr);
                ctr = Increment(ctr);
            }
        }
        Encrypt8<N>(ks, b);
        for (int i = 0; i < kLanes; ++i)
            Store(out + 16 * i, _mm_xor_si128(b[i], Load(in + 16 * i)));
        in += 16 * kLanes;
        out += 16 * kLanes;
        blocks -= kLanes;
    }
    // Fewer than eight blocks are left here. For example, 20 blocks run two eight-lane groups,
    // then four single blocks.
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        const __m128i k = Encrypt1(ks, Reverse(ctr));
        ctr = Increment(ctr);
        Store(out, _mm_xor_si128(k, Load(in)));
    }
    // cv holds the next unused counter, so a following call continues the key stream.
    Store(cv, Reverse(ctr));
}

// Each block is XORed with the previous ciphertext before it is encrypted, so CBC encryption has
// no eight-lane loop; cv ends as the last ciphertext block and stays unchanged when blocks is 0.
void CbcEncryptBlocks(RoundKeys rk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks)
{
    const Keys ks(rk, rounds);
    __m128i c = Load(cv);
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        c = Encrypt1(ks, _mm_xor_si128(Load(in), c));
        Store(out, c);
    }
    Store(cv, c);
}

template <unsigned N>
void CbcDecryptLoop(const Keys& ds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks)
{
    // Each plaintext block is D(c[i]) XOR c[i-1], with cv in place of c[-1]; the decryptions do
    // not depend on each other, so eight run side by side.
    __m128i prev = Load(cv);
    while (blocks >= kLanes) {
        __m128i c[kLanes], b[kLanes];
        // Every cipher block is loaded before any output is stored, so the
        // data may be decrypted in place.
        for (int i = 0; i < kLanes; ++i)
            b[i] = c[i] = Load(in + 16 * i);
        Decrypt8<N>(ds, b);
        Store(out, _mm_xor_si128(b[0], prev));
        for (int i = 1; i < kLanes; ++i)
            Store(out + 16 * i, _mm_xor_si128(b[i], c[i - 1]));
        // The last cipher block of the group chains into the next group's first block.
        prev = c[kLanes - 1];
        in += 16 * kLanes;
        out += 16 * kLanes;
        blocks -= kLanes;
    }
    for (; blocks > 0; --blocks, in += 16, out += 16) {
        const __m128i c = Load(in);
        Store(out, _mm_xor_si128(Decrypt1(ds, c), prev));
        prev = c;
    }
    // cv becomes the last cipher block read, so a stream decrypted over several calls chains
    // across them.
    Store(cv, prev);
}

void CtrBlocks(RoundKeys rk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks)
{
    const Keys ks(rk, rounds);
    // The round count becomes a template argument: 10, 12 and 14 rounds are AES with 128-, 192-
    // and 256-bit keys, and the default case takes the 14-round loop.
    switch (rounds) {
    case 10: return CtrLoop<10>(ks, cv, in, out, blocks);
    case 12: return CtrLoop<12>(ks, cv, in, out, blocks);
    default: return CtrLoop<14>(ks, cv, in, out, blocks);
    }
}

void CbcDecryptBlocks(RoundKeys drk, unsigned rounds, uint8_t* cv, const uint8_t* in, uint8_t* out, size_t blocks)
{
    const Keys ds(drk, rounds);
    // Same dispatch as CtrBlocks, over the decryption round keys.
    switch (rounds) {
    case 10: return CbcDecryptLoop<10>(ds, cv, in, out, blocks);
    case 12: return CbcDecryptLoop<12>(ds, cv, in, out, blocks);
    default: return CbcDecryptLoop<14>(ds, cv, in, out, blocks);
    }
}

}  // namespace aesni

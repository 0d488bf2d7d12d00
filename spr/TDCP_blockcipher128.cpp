/*
 * Carries out the chaining modes for a 16-byte block, while the concrete cipher supplies
 * EncryptECB and DecryptECB. IV holds the starting value set by Init or SetIV; CV is the running
 * chaining value or counter that each mode call moves on, and Reset copies IV back into it. Every
 * mode call needs Init first, or CheckInitialized throws. A size that is not a multiple of 16 ends
 * in a partial block, which each mode treats in its own way.
 */
#include "TDCP_blockcipher128.h"

#include <cstring>

namespace {

constexpr uint32_t kBlock = 16;

const uint8_t* In(const void* p) { return static_cast<const uint8_t*>(p); }
uint8_t* Out(void* p) { return static_cast<uint8_t*>(p); }

}  // namespace

TDCP_blockcipher128::TDCP_blockcipher128()
{
    // The 0xFF fill stands for the state before Init; the destructor and Burn write the same fill,
    // so values derived from the key do not linger.
    std::memset(IV, 0xFF, sizeof IV);
    std::memset(CV, 0xFF, sizeof CV);
}

TDCP_blockcipher128::~TDCP_blockcipher128()
{
    std::memset(IV, 0xFF, sizeof IV);
    std::memset(CV, 0xFF, sizeof CV);
}

void TDCP_blockcipher128::CheckInitialized() const
{
    if (!fInitialized)
        throw EDCP_blockcipher("Cipher not initialized");
}

void TDCP_blockcipher128::Init(const void* Key, uint32_t Size, const void* InitVector)
{
    TDCP_cipher::Init(Key, Size, InitVector);
    // InitKey has to run before the zero block is encrypted below.
    InitKey(Key, Size);
    if (InitVector) {
        std::memcpy(IV, InitVector, kBlock);
    } else {
        // No IV: the encryption of the zero block under the new key.
        std::memset(IV, 0, kBlock);
        EncryptECB(IV, IV);
    }
    // CV starts equal to IV.
    Reset();
}

void TDCP_blockcipher128::Burn()
{
    std::memset(IV, 0xFF, sizeof IV);
    std::memset(CV, 0xFF, sizeof CV);
    TDCP_cipher::Burn();
}

void TDCP_blockcipher128::Reset()
{
    CheckInitialized();
    std::memcpy(CV, IV, kBlock);
}

void TDCP_blockcipher128::SetIV(const void* Value)
{
    CheckInitialized();
    std::memcpy(IV, Value, kBlock);
    Reset();
}

void TDCP_blockcipher128::GetIV(void* Value)
{
    CheckInitialized();
    // Gives CV, the current chaining value, not the stored IV, so after any call it shows how far
    // the stream has moved.
    std::memcpy(Value, CV, kBlock);
}

void TDCP_blockcipher128::IncCounter()
{
    // A big-endian 128-bit increment: "...00 FF" becomes "...01 00", and all 0xFF wraps round to
    // zero.
    for (int i = 15; i >= 0; --i) {
        if (++CV[i] != 0)
            break;
    }
}

void TDCP_blockcipher128::CTRBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
    uint8_t k[kBlock];
    for (size_t b = 0; b < blocks; ++b, in += kBlock, out += kBlock) {
        // CV is the counter; its encryption is the key block for this data block.
        EncryptECB(CV, k);
        IncCounter();
        for (uint32_t i = 0; i < kBlock; ++i)
            out[i] = in[i] ^ k[i];
    }
}

void TDCP_blockcipher128::CBCEncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
    for (size_t b = 0; b < blocks; ++b, in += kBlock, out += kBlock) {
        uint8_t t[kBlock];
        for (uint32_t i = 0; i < kBlock; ++i)
            t[i] = in[i] ^ CV[i];
        EncryptECB(t, out);
        std::memcpy(CV, out, kBlock);
    }
}

void TDCP_blockcipher128::CBCDecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks)
{
    for (size_t b = 0; b < blocks; ++b, in += kBlock, out += kBlock) {
        uint8_t c[kBlock];
        // The copy is needed because writing out would otherwise overwrite the ciphertext that CV
        // needs next.
        std::memcpy(c, in, kBlock);  // in and out may be the same
        DecryptECB(c, out);
        XorBlock(out, CV, kBlock);
        std::memcpy(CV, c, kBlock);
    }
}

// The final partial block of CBC, CFB-block and OFB: CV := E(CV), which
// stays in CV, and the data is XORed with its first n bytes.
void TDCP_blockcipher128::PartialBlockFromCV(const void* Indata, void* Outdata, uint32_t Size)
{
    const uint32_t n = Size % kBlock;
    if (n == 0)
        return;
    const uint32_t done = Size - n;
    // For Size 20: done is 16 and n is 4, so bytes 16 to 19 are XORed with the first 4 bytes of
    // E(CV).
    EncryptECB(CV, CV);
    for (uint32_t i = 0; i < n; ++i)
        Out(Outdata)[done + i] = In(Indata)[done + i] ^ CV[i];
}

void TDCP_blockcipher128::EncryptCBC(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    CBCEncryptBlocks(In(Indata), Out(Outdata), Size / kBlock);
    PartialBlockFromCV(Indata, Outdata, Size);
}

void TDCP_blockcipher128::DecryptCBC(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    CBCDecryptBlocks(In(Indata), Out(Outdata), Size / kBlock);
    // The partial tail uses E, never D: it was made that way.
    PartialBlockFromCV(Indata, Outdata, Size);
}

void TDCP_blockcipher128::EncryptCFBblock(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    const uint8_t* in = In(Indata);
    uint8_t* out = Out(Outdata);
    for (uint32_t b = 0; b < Size / kBlock; ++b, in += kBlock, out += kBlock) {
        EncryptECB(CV, CV);
        for (uint32_t i = 0; i < kBlock; ++i)
            CV[i] = out[i] = in[i] ^ CV[i];
    }
    PartialBlockFromCV(Indata, Outdata, Size);
}

void TDCP_blockcipher128::DecryptCFBblock(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    const uint8_t* in = In(Indata);
    uint8_t* out = Out(Outdata);
    for (uint32_t b = 0; b < Size / kBlock; ++b, in += kBlock, out += kBlock) {
        uint8_t c[kBlock];
        std::memcpy(c, in, kBlock);
        EncryptECB(CV, CV);
        for (uint32_t i = 0; i < kBlock; ++i)
            out[i] = c[i] ^ CV[i];
        // The feedback is the ciphertext c, copied before out could overwrite it in place.
        std::memcpy(CV, c, kBlock);
    }
    PartialBlockFromCV(Indata, Outdata, Size);
}

void TDCP_blockcipher128::EncryptOFB(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    const uint8_t* in = In(Indata);
    uint8_t* out = Out(Outdata);
    for (uint32_t b = 0; b < Size / kBlock; ++b, in += kBlock, out += kBlock) {
        EncryptECB(CV, CV);
        for (uint32_t i = 0; i < kBlock; ++i)
            out[i] = in[i] ^ CV[i];
    }
    PartialBlockFromCV(Indata, Outdata, Size);
}

void TDCP_blockcipher128::DecryptOFB(const void* Indata, void* Outdata, uint32_t Size)
{
    // OFB only XORs with the key stream, so decrypting is the same operation.
    EncryptOFB(Indata, Outdata, Size);
}

void TDCP_blockcipher128::EncryptCTR(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    CTRBlocks(In(Indata), Out(Outdata), Size / kBlock);
    // For Size 20: one whole block, then 4 bytes from the next counter block; the counter moves on
    // by 2, so the next call starts on a fresh block, not part-way through one.
    const uint32_t n = Size % kBlock;
    if (n > 0) {
        // One whole counter value; the rest of its key block is dropped.
        const uint32_t done = Size - n;
        uint8_t k[kBlock];
        EncryptECB(CV, k);
        IncCounter();
        for (uint32_t i = 0; i < n; ++i)
            Out(Outdata)[done + i] = In(Indata)[done + i] ^ k[i];
    }
}

void TDCP_blockcipher128::DecryptCTR(const void* Indata, void* Outdata, uint32_t Size)
{
    // CTR is its own inverse.
    EncryptCTR(Indata, Outdata, Size);
}

void TDCP_blockcipher128::EncryptCFB8bit(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    const uint8_t* in = In(Indata);
    uint8_t* out = Out(Outdata);
    uint8_t k[kBlock];
    for (uint32_t i = 0; i < Size; ++i) {
        // One whole block encryption for every byte; CV then shifts left by one byte and takes the
        // new ciphertext byte at its end.
        EncryptECB(CV, k);
        out[i] = in[i] ^ k[0];
        std::memmove(CV, CV + 1, kBlock - 1);
        CV[15] = out[i];
    }
}

void TDCP_blockcipher128::DecryptCFB8bit(const void* Indata, void* Outdata, uint32_t Size)
{
    CheckInitialized();
    const uint8_t* in = In(Indata);
    uint8_t* out = Out(Outdata);
    uint8_t k[kBlock];
    for (uint32_t i = 0; i < Size; ++i) {
        const uint8_t c = in[i];
        EncryptECB(CV, k);
        out[i] = c ^ k[0];
        std::memmove(CV, CV + 1, kBlock - 1);
        // The byte fed back is c, read before out is written, so in-place decryption works.
        CV[15] = c;
    }
}

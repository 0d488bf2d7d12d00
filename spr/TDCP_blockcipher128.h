#pragma once
// Block ciphers with a 16-byte block: IV, chaining value and the five
// chaining modes. The chaining value runs on from call to call; a final
// partial block uses up a whole step (one counter value, or one encryption
// of CV that stays in CV), and nothing is padded.

#include <cstddef>

#include "TDCP_blockcipher.h"

class TDCP_blockcipher128 : public TDCP_blockcipher {
public:
    TDCP_blockcipher128();
    ~TDCP_blockcipher128() override;

    void Init(const void* Key, uint32_t Size, const void* InitVector) override;
    void Burn() override;
    void Reset() override;
    int GetBlockSize() const override { return 128; }
    void SetIV(const void* Value) override;
    void GetIV(void* Value) override;  // the current chaining value

    void EncryptCBC(const void* Indata, void* Outdata, uint32_t Size) override;
    void DecryptCBC(const void* Indata, void* Outdata, uint32_t Size) override;
    void EncryptCFB8bit(const void* Indata, void* Outdata, uint32_t Size) override;
    void DecryptCFB8bit(const void* Indata, void* Outdata, uint32_t Size) override;
    void EncryptCFBblock(const void* Indata, void* Outdata, uint32_t Size) override;
    void DecryptCFBblock(const void* Indata, void* Outdata, uint32_t Size) override;
    void EncryptOFB(const void* Indata, void* Outdata, uint32_t Size) override;
    void DecryptOFB(const void* Indata, void* Outdata, uint32_t Size) override;
    void EncryptCTR(const void* Indata, void* Outdata, uint32_t Size) override;
    void DecryptCTR(const void* Indata, void* Outdata, uint32_t Size) override;

    // CV as one 128-bit big-endian number, plus one; all 0xFF wraps to 0.
    void IncCounter();

    const uint8_t* IVBytes() const { return IV; }
    const uint8_t* CVBytes() const { return CV; }

protected:
    // Whole-block cores of the bulk modes; a cipher with a faster way to do
    // many blocks at once overrides them. Each runs `blocks` blocks and
    // leaves CV as the block-by-block definition does.
    virtual void CTRBlocks(const uint8_t* in, uint8_t* out, size_t blocks);
    virtual void CBCEncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks);
    virtual void CBCDecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks);

    void CheckInitialized() const;
    void PartialBlockFromCV(const void* Indata, void* Outdata, uint32_t Size);

    uint8_t IV[16];
    uint8_t CV[16];
};

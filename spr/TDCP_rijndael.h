#pragma once
// The AES block function of FIPS-197 (16-byte block; 128-, 192- and 256-bit
// keys) behind the 128-bit block-cipher base. Key sizes between the AES
// variants run the next larger variant with the key padded by zero bytes.
//
// Blocks go through the processor's AES instructions when it has them and
// through the lookup tables otherwise; both give the same results.

#include "TDCP_blockcipher128.h"

class TDCP_rijndael : public TDCP_blockcipher128 {
public:
    TDCP_rijndael();
    ~TDCP_rijndael() override;

    static constexpr int ClassId = 9;
    static constexpr int ClassMaxKeySize = 256;

    int GetId() const override { return ClassId; }
    QString GetAlgorithm() const override { return QStringLiteral("Rijndael"); }
    int GetMaxKeySize() const override { return ClassMaxKeySize; }
    // The known-answer tests of the Rijndael submission (ecb_tbl, I=1) for
    // 128-, 192- and 256-bit keys.
    bool SelfTest() const override;

    void Burn() override;
    void InitKey(const void* Key, uint32_t Size) override;
    void EncryptECB(const void* Indata, void* Outdata) override;
    void DecryptECB(const void* Indata, void* Outdata) override;

    unsigned Rounds() const { return numrounds; }

    // Whether the processor's AES instructions are used: on by default
    // where available; tests switch them off to run the table path.
    static bool AesInstructionsAvailable();
    static bool UsesAesInstructions();
    static void SetUseAesInstructions(bool use);

protected:
    void CTRBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override;
    void CBCEncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override;
    void CBCDecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override;

private:
    void Wipe();
    void EncryptTables(const uint8_t* in, uint8_t* out) const;
    void DecryptTables(const uint8_t* in, uint8_t* out) const;

    uint32_t numrounds = 0;
    uint32_t rk[15][8];   // encryption round keys, row r for round r
    uint32_t drk[15][8];  // decryption round keys (equivalent inverse cipher)
};

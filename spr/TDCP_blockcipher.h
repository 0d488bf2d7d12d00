#pragma once
// Block ciphers: the chaining-mode choice and the block and mode operations
// that a concrete block size fills in.

#include "TDCP_cipher.h"

enum TDCP_ciphermode { cmCBC = 0, cmCFB8bit = 1, cmCFBblock = 2, cmOFB = 3, cmCTR = 4 };

class TDCP_blockcipher : public TDCP_cipher {
public:
    TDCP_blockcipher() = default;

    TDCP_ciphermode CipherMode() const { return fCipherMode; }
    void SetCipherMode(TDCP_ciphermode mode) { fCipherMode = mode; }
    int BlockSize() const { return GetBlockSize(); }

    // The mode that CipherMode selects.
    void Encrypt(const void* Indata, void* Outdata, uint32_t Size) override;
    void Decrypt(const void* Indata, void* Outdata, uint32_t Size) override;

    // Texts always go through 8-bit CFB, whatever CipherMode says.
    QByteArray EncryptString(const QByteArray& Str) override;
    QByteArray DecryptString(const QByteArray& Str) override;
    QString EncryptString(const QString& Str) override;
    QString DecryptString(const QString& Str) override;

    virtual void InitKey(const void* /*Key*/, uint32_t /*Size*/) {}
    virtual int GetBlockSize() const { return -1; }  // bits
    virtual void SetIV(const void* /*Value*/) {}
    virtual void GetIV(void* /*Value*/) {}
    virtual void EncryptECB(const void* /*Indata*/, void* /*Outdata*/) {}
    virtual void DecryptECB(const void* /*Indata*/, void* /*Outdata*/) {}
    virtual void EncryptCBC(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void DecryptCBC(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void EncryptCFB8bit(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void DecryptCFB8bit(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void EncryptCFBblock(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void DecryptCFBblock(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void EncryptOFB(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void DecryptOFB(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void EncryptCTR(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void DecryptCTR(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}

protected:
    TDCP_ciphermode fCipherMode = cmCBC;
};

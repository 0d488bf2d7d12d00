#pragma once
// Any cipher: key set-up with the key-size check, and the text operations
// (cipher bytes carried as Base64).

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "EDCP_cipher.h"

class QIODevice;

class TDCP_cipher {
public:
    TDCP_cipher() = default;
    virtual ~TDCP_cipher() = default;
    TDCP_cipher(const TDCP_cipher&) = delete;
    TDCP_cipher& operator=(const TDCP_cipher&) = delete;

    virtual int GetId() const { return -1; }
    virtual QString GetAlgorithm() const { return QString(); }
    virtual int GetMaxKeySize() const { return -1; }  // bits
    virtual bool SelfTest() const { return false; }

    // Size is the key size in bits; InitVector points to the cipher's block
    // size of bytes or is null. Raises EDCP_cipher "Invalid key size".
    virtual void Init(const void* Key, uint32_t Size, const void* InitVector);
    virtual void Burn() { fInitialized = false; }
    virtual void Reset() {}
    virtual void Encrypt(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}
    virtual void Decrypt(const void* /*Indata*/, void* /*Outdata*/, uint32_t /*Size*/) {}

    // Encrypt the bytes, then Base64; DecryptString reverses it.
    virtual QByteArray EncryptString(const QByteArray& Str);
    virtual QByteArray DecryptString(const QByteArray& Str);
    // The same over the UTF-16 code units (low byte first).
    virtual QString EncryptString(const QString& Str);
    virtual QString DecryptString(const QString& Str);

    // Size bytes from InStream through Encrypt (Decrypt) in chunks of 8192
    // into OutStream; returns the number of bytes read.
    uint32_t EncryptStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size);
    uint32_t DecryptStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size);

    bool Initialized() const { return fInitialized; }
    int Id() const { return GetId(); }
    QString Algorithm() const { return GetAlgorithm(); }
    int MaxKeySize() const { return GetMaxKeySize(); }

protected:
    bool fInitialized = false;

private:
    uint32_t RunStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size, bool encrypt);
};

// buffer[i] ^= data[i] for i < n.
void XorBlock(void* buffer, const void* data, uint32_t n);

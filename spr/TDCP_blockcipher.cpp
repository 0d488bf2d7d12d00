/*
 * Sends the generic Encrypt and Decrypt calls to the mode method that fCipherMode selects, and
 * builds the text forms from 8-bit CFB with Base64 around the cipher bytes. The mode methods are
 * virtual and do nothing in the base class, so a cipher with a real block has to override them.
 */
#include "TDCP_blockcipher.h"

#include "Base64.h"

void TDCP_blockcipher::Encrypt(const void* Indata, void* Outdata, uint32_t Size)
{
    switch (fCipherMode) {
    case cmCBC: EncryptCBC(Indata, Outdata, Size); break;
    case cmCFB8bit: EncryptCFB8bit(Indata, Outdata, Size); break;
    case cmCFBblock: EncryptCFBblock(Indata, Outdata, Size); break;
    case cmOFB: EncryptOFB(Indata, Outdata, Size); break;
    case cmCTR: EncryptCTR(Indata, Outdata, Size); break;
    }
}

void TDCP_blockcipher::Decrypt(const void* Indata, void* Outdata, uint32_t Size)
{
    switch (fCipherMode) {
    case cmCBC: DecryptCBC(Indata, Outdata, Size); break;
    case cmCFB8bit: DecryptCFB8bit(Indata, Outdata, Size); break;
    case cmCFBblock: DecryptCFBblock(Indata, Outdata, Size); break;
    case cmOFB: DecryptOFB(Indata, Outdata, Size); break;
    case cmCTR: DecryptCTR(Indata, Outdata, Size); break;
    }
}

QByteArray TDCP_blockcipher::EncryptString(const QByteArray& Str)
{
    // 8-bit CFB keeps the length, and Base64 then grows it: 5 bytes become 8 characters.
    QByteArray data(Str.size(), '\0');
    EncryptCFB8bit(Str.constData(), data.data(), static_cast<uint32_t>(Str.size()));
    return Base64Encode(data);
}

QByteArray TDCP_blockcipher::DecryptString(const QByteArray& Str)
{
    QByteArray data = Base64Decode(Str);
    // Decrypts in place, starting from the current chaining value without a Reset, so the result
    // depends on what the object processed before.
    DecryptCFB8bit(data.constData(), data.data(), static_cast<uint32_t>(data.size()));
    return data;
}

// The UTF-16 forms go through the byte forms above (virtual), so they use
// 8-bit CFB as well.
QString TDCP_blockcipher::EncryptString(const QString& Str)
{
    return TDCP_cipher::EncryptString(Str);
}

QString TDCP_blockcipher::DecryptString(const QString& Str)
{
    return TDCP_cipher::DecryptString(Str);
}

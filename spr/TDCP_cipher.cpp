/*
 * Shared behaviour for every cipher. Init only checks the key size and marks the object
 * initialized. The text and stream helpers pass bytes through the virtual Encrypt and Decrypt that
 * subclasses supply. Text is cipher bytes carried as Base64, and a QString is first turned into
 * its UTF-16 code units, low byte first. The stream helpers read the input in chunks of at most
 * 8192 bytes, transform each chunk in place and write it out straight away.
 */
#include "TDCP_cipher.h"

#include <QIODevice>
#include <array>
#include <stdexcept>

#include "Base64.h"

void XorBlock(void* buffer, const void* data, uint32_t n)
{
    auto* b = static_cast<uint8_t*>(buffer);
    const auto* d = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i)
        b[i] ^= d[i];
}

void TDCP_cipher::Init(const void* /*Key*/, uint32_t Size, const void* /*InitVector*/)
{
    // A second Init burns the old key first, so a size failure below comes after the previous key
    // was already cleared.
    if (fInitialized)
        Burn();
    // Compared unsigned: the base's maximum of -1 sets no limit.
    if (Size == 0 || Size % 4 != 0 || Size > static_cast<uint32_t>(GetMaxKeySize()))
        throw EDCP_cipher("Invalid key size");
    fInitialized = true;
}

QByteArray TDCP_cipher::EncryptString(const QByteArray& Str)
{
    // The buffer has the input's length, because Encrypt is given exactly Str.size() bytes in and
    // out and nothing is padded.
    QByteArray data(Str.size(), '\0');
    Encrypt(Str.constData(), data.data(), static_cast<uint32_t>(Str.size()));
    return Base64Encode(data);
}

QByteArray TDCP_cipher::DecryptString(const QByteArray& Str)
{
    QByteArray data = Base64Decode(Str);
    // Decrypts in place inside the decoded buffer.
    Decrypt(data.constData(), data.data(), static_cast<uint32_t>(data.size()));
    return data;
}

static QByteArray Utf16Bytes(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size() * 2);
    for (QChar c : s) {
        // Low byte first: 'A' (U+0041) becomes 0x41, 0x00.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

static QString FromUtf16Bytes(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size() / 2);
    // Only whole pairs are read, so an odd trailing byte is dropped: 5 bytes give 2 characters.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             (static_cast<uint8_t>(bytes[i + 1]) << 8))));
    return s;
}

QString TDCP_cipher::EncryptString(const QString& Str)
{
    // Base64 output is plain ASCII, so the Latin-1 conversion here and toLatin1 in DecryptString
    // keep every byte.
    return QString::fromLatin1(EncryptString(Utf16Bytes(Str)));
}

QString TDCP_cipher::DecryptString(const QString& Str)
{
    return FromUtf16Bytes(DecryptString(Str.toLatin1()));
}

uint32_t TDCP_cipher::EncryptStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size)
{
    return RunStream(InStream, OutStream, Size, true);
}

uint32_t TDCP_cipher::DecryptStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size)
{
    return RunStream(InStream, OutStream, Size, false);
}

uint32_t TDCP_cipher::RunStream(QIODevice& InStream, QIODevice& OutStream, uint32_t Size, bool encrypt)
{
    constexpr uint32_t kChunk = 8192;
    std::array<char, kChunk> buffer{};
    uint32_t result = 0;
    auto chunk = [&](uint32_t want) {
        // A short read does not end the loop: the remaining chunks are
        // still attempted, as a caller of a growing stream expects.
        const qint64 got = InStream.read(buffer.data(), want);
        if (got <= 0)
            return;
        const auto n = static_cast<uint32_t>(got);
        // result counts the bytes actually read, so it is less than Size when the input runs
        // short.
        result += n;
        if (encrypt)
            Encrypt(buffer.data(), buffer.data(), n);
        else
            Decrypt(buffer.data(), buffer.data(), n);
        // A short write throws, and that chunk has already been counted in result.
        if (OutStream.write(buffer.data(), n) != n)
            throw std::runtime_error("Stream write error: " + OutStream.errorString().toStdString());
    };
    // Full chunks come first, then the remainder: Size 20000 gives two reads of 8192 and one of
    // 3616.
    for (uint32_t i = 0; i < Size / kChunk; ++i)
        chunk(kChunk);
    if (Size % kChunk != 0)
        chunk(Size % kChunk);
    return result;
}

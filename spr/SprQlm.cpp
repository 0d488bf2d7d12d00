// Qlm files: the header records and the encrypted body; the recordings and
// texts that share the cipher.

#include <QBuffer>
#include <QIODevice>
#include <cstring>
#include <string.h>  // explicit_bzero

#include "SprState.h"
#include "platform/Cp1252.h"

namespace Spr {

using detail::state;

namespace {

constexpr int kRecord = 16;
constexpr qint64 kChunk = 64 * 1024;  // a multiple of 16

// The text of a header record: its bytes up to the first NUL (all 16 when
// there is none), in Windows-1252, upper-cased.
QString RecordText(const uint8_t* record)
{
    int n = 0;
    while (n < kRecord && record[n] != 0)
        ++n;
    return tavo::FromCp1252(QByteArray(reinterpret_cast<const char*>(record), n)).toUpper();
}

// Wipes the unit's cipher when a job ends, also by an exception.
struct BurnOnExit {
    TDCP_rijndael& cipher;
    ~BurnOnExit() { cipher.Burn(); }
};

void WriteOut(QIODevice& out, const char* data, qint64 size)
{
    if (size > 0 && out.write(data, size) != size)
        throw SprError(QStringLiteral("Cannot write the decrypted data: %1").arg(out.errorString()));
}

// The body from in's current position: CTR over whole 16-byte blocks with
// the counter starting at the IV; a trailing partial block is not decrypted.
int DecryptBody(QIODevice& in, QIODevice& out, bool keepZeros, const QByteArray& key, const uint8_t* iv)
{
    detail::BodyDecryptor body(in, key, iv, kChunk);
    for (;;) {
        const QByteArrayView chunk = body.Next();
        if (chunk.isEmpty())
            break;
        if (keepZeros) {
            WriteOut(out, chunk.data(), chunk.size());
        } else {
            char* p = const_cast<char*>(chunk.data());
            qint64 kept = 0;
            for (qint64 i = 0; i < chunk.size(); ++i)
                if (p[i] != 0)
                    p[kept++] = p[i];
            WriteOut(out, p, kept);
        }
    }
    return static_cast<int>(body.LeftOver());
}

}  // namespace

bool readQlmHeader(QIODevice& stream, int slot)
{
    detail::CheckSlot(slot);
    detail::State& s = state();
    // A short read replaces only the start of the record buffer; the rest
    // keeps the previous record's bytes, so "[CT]" and a NUL at the very
    // end of a file still end the header.
    uint8_t record[kRecord] = {};
    if (!stream.seek(0))
        return false;
    bool haveIV = false, haveVersion = false, haveType = false;
    for (;;) {
        if (stream.read(reinterpret_cast<char*>(record), kRecord) <= 0)
            return false;
        const QString tag = RecordText(record);
        if (tag == QLatin1String("[ID]") || tag == QLatin1String("[ENC_VERSION]") ||
            tag == QLatin1String("[TYPE]")) {
            uint8_t value[kRecord];
            // A file that ends inside a value record has no valid header.
            if (stream.read(reinterpret_cast<char*>(value), kRecord) != kRecord)
                return false;
            std::memcpy(record, value, kRecord);
            if (tag == QLatin1String("[ENC_VERSION]"))
                haveVersion = true;
            else if (tag == QLatin1String("[TYPE]")) {
                s.type[slot] = RecordText(record);
                haveType = true;
            }
        } else if (tag == QLatin1String("[IV]")) {
            uint8_t iv[kRecord];
            if (stream.read(reinterpret_cast<char*>(iv), kRecord) != kRecord)
                return false;
            std::memcpy(s.qlmIV, iv, kRecord);
            haveIV = true;
        } else if (tag == QLatin1String("[CT]")) {
            if (haveIV && haveVersion && haveType)
                return true;
            s.type[slot].clear();
            return false;
        }
        // Any other record is skipped.
    }
}

QString getType(int slot)
{
    detail::CheckSlot(slot);
    return state().type[slot];
}

int decryptBlob(QIODevice& in, QIODevice& out, bool keepZeros)
{
    // The header is read again; its result does not matter here: without
    // "[CT]" the stream stands at its end and the body is empty.
    readQlmHeader(in, 0);
    return DecryptBody(in, out, keepZeros, detail::QlmKey(), state().qlmIV);
}

int decryptStream(QIODevice& in, QIODevice& out, bool keepZeros)
{
    try {
        return DecryptBody(in, out, keepZeros, detail::QlmKey(), state().qlmIV);
    } catch (const SprError&) {
        throw;
    } catch (const std::exception& e) {
        throw SprError(QString::fromStdString(e.what()));
    }
}

void decryptOldBlob(QIODevice& in, QIODevice& out, const QByteArray& keyText)
{
    if (keyText.isEmpty())
        return;
    if (keyText.size() > 8)
        throw SprError(QStringLiteral("The key text of a recording has more than 8 characters."));
    const qint64 size = in.size();
    if (size < 19)
        throw SprError(QStringLiteral("The recording is too short (%1 bytes): it has no trailer.").arg(size));

    if (size - 19 > static_cast<qint64>(UINT32_MAX))
        throw SprError(QStringLiteral("The recording is too large (%1 bytes).").arg(size));

    QByteArray key = detail::LegacyKeyPrefix() + keyText;
    key.append(32 - key.size(), '\0');

    detail::State& s = state();
    const qint64 n = size - 19;  // the cipher text; then IV and three bytes
    uint8_t iv[kRecord];
    if (!in.seek(n) || in.read(reinterpret_cast<char*>(iv), kRecord) != kRecord)
        throw SprError(QStringLiteral("Cannot read the recording's trailer."));
    std::memcpy(s.qlmIV, iv, kRecord);
    if (!in.seek(0))
        throw SprError(QStringLiteral("Cannot read the recording."));

    // The stream operation reads no more than n bytes, so the trailer
    // stays out without a copy of the cipher text.
    s.sprCipher.SetCipherMode(cmCBC);
    s.sprCipher.Init(key.constData(), 256, s.qlmIV);
    explicit_bzero(key.data(), key.size());
    const BurnOnExit burn{s.sprCipher};
    s.sprCipher.DecryptStream(in, out, static_cast<uint32_t>(n));
}

QString decryptString(const QString& text)
{
    QBuffer in;
    in.setData(tavo::ToCp1252(text));
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const uint8_t zero[kRecord] = {};
    DecryptBody(in, out, false, detail::StringKey(), zero);
    return tavo::FromCp1252(out.data());
}

detail::BodyDecryptor::BodyDecryptor(QIODevice& in, const QByteArray& key, const uint8_t* iv, qint64 chunk)
    : m_in(in), m_buffer(chunk - chunk % kRecord, Qt::Uninitialized)
{
    state().sprCipher.Init(key.constData(), 256, iv);
}

detail::BodyDecryptor::~BodyDecryptor()
{
    state().sprCipher.Burn();
    explicit_bzero(m_buffer.data(), static_cast<size_t>(m_buffer.size()));
}

QByteArrayView detail::BodyDecryptor::Next()
{
    char* p = m_buffer.data();
    // What the last call handed out gives way to the partial block after it.
    std::memmove(p, p + m_done, static_cast<size_t>(m_have));
    m_done = 0;
    while (!m_end && m_have < m_buffer.size()) {
        const qint64 got = m_in.read(p + m_have, m_buffer.size() - m_have);
        if (got < 0)
            throw SprError(QStringLiteral("Cannot read the encrypted data: %1").arg(m_in.errorString()));
        if (got == 0)
            m_end = true;
        m_have += got;
    }
    const qint64 whole = m_have - m_have % kRecord;
    if (whole > 0)
        state().sprCipher.DecryptCTR(p, p, static_cast<uint32_t>(whole));
    m_done = whole;
    m_have -= whole;
    if (whole == 0 && m_have > 0)
        qCWarning(lcSpr) << "The encrypted body ends with" << m_have
                         << "bytes that do not fill a block; they were left out.";
    return QByteArrayView(p, whole);
}

}  // namespace Spr

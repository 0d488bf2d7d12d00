/*
 * Produces the bytes of a .qlm recording. Pad and Build turn a chart stream into cipher text plus
 * trailer, RecordingKey and ConfiguredRecordingKey form the 32-byte key that Build requires, and
 * NewIV gives a fresh IV. ReadInstallationNumber supplies the number stored in the trailer.
 */
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "TDCP_rijndael.h"
#include "platform/IniFile.h"
#include "platform/Keys.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <stdexcept>

namespace tavoservice {

QByteArray QlmRecordingWriter::Pad(const QByteArray& chartStream)
{
    // k is never 0: a size of 20 gives 16 - 4 = 12 bytes of value 12, and a size of 32 gives a
    // whole extra block of 16s.
    const int k = kBlockSize - static_cast<int>(chartStream.size() % kBlockSize);
    return chartStream + QByteArray(k, static_cast<char>(k));
}

QByteArray QlmRecordingWriter::RecordingKey(const QByteArray& prefix, const QByteArray& keyText, QString* error)
{
    if (prefix.size() != kPrefixSize) {
        if (error)
            *error = QStringLiteral("The recording key prefix must have %1 characters.").arg(kPrefixSize);
        return {};
    }
    // A text of any other length fails here, an empty one included, whatever its characters.
    bool digits = keyText.size() == kKeyTextSize;
    for (char c : keyText)
        digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        if (error)
            *error = QStringLiteral("The recording key text must be %1 decimal digits.").arg(kKeyTextSize);
        return {};
    }
    // 24 + 5 + 3 = 32 bytes, the size Build checks.
    return prefix + keyText + QByteArray(3, '\0');
}

QByteArray QlmRecordingWriter::ConfiguredRecordingKey(QString* error)
{
    const auto prefix = tavo::RecordingKeyPrefix(error);
    if (!prefix)
        return {};
    const auto text = tavo::RecordingKeyText(error);
    if (!text)
        return {};
    return RecordingKey(*prefix, *text, error);
}

QByteArray QlmRecordingWriter::NewIV()
{
    QByteArray iv(kBlockSize, '\0');
    // Four 32-bit words fill the 16 bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(iv.data()), kBlockSize / 4);
    return iv;
}

QByteArray QlmRecordingWriter::Build(const QByteArray& chartStream, const QByteArray& key, const QByteArray& iv,
                                     std::uint32_t installationNumber)
{
    if (key.size() != 32 || iv.size() != kBlockSize)
        throw std::invalid_argument("recording key or IV of the wrong size");
    QByteArray plain = Pad(chartStream);
    QBuffer plainStream(&plain);
    plainStream.open(QIODevice::ReadOnly);
    QByteArray file;
    file.reserve(plain.size() + kTrailerSize);
    QBuffer fileStream(&file);
    fileStream.open(QIODevice::WriteOnly);

    TDCP_rijndael cipher;  // a new cipher chains in CBC
    cipher.Init(key.constData(), 256, iv.constData());
    cipher.EncryptStream(plainStream, fileStream, static_cast<uint32_t>(plain.size()));
    cipher.Burn();
    // The padded plain copy is zeroed once it is encrypted.
    plain.fill('\0');
    fileStream.close();

    file += iv;
    // Low byte first: 0x123456 is stored as 0x56, 0x34, 0x12.
    file += static_cast<char>(installationNumber & 0xFF);
    file += static_cast<char>((installationNumber >> 8) & 0xFF);
    file += static_cast<char>((installationNumber >> 16) & 0xFF);
    return file;
}

std::uint32_t ReadInstallationNumber(const QString& launcherFolder)
{
    const tavo::IniFile ini(QDir(launcherFolder).filePath(QStringLiteral("version.ini")));
    const QString text = ini.ReadString(QStringLiteral("General"), QStringLiteral("installation"), QString()).trimmed();
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // The text is trimmed before parsing; an empty or missing entry fails toLongLong and gives 0,
    // as does 16777216 or more.
    if (!ok || value < 0 || value >= (1 << 24))
        return 0;
    return static_cast<std::uint32_t>(value);
}

}  // namespace tavoservice

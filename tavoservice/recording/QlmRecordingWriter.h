#pragma once
// The .qlm recording: the data window's chart stream, padded to whole
// blocks (k bytes of value k, k = 1..16), encrypted as one AES-256 CBC chain
// with the recording key, followed by the IV and the three low bytes of the
// installation number (low byte first). Nothing precedes the cipher text.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace tavoservice {

class QlmRecordingWriter {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kPrefixSize = 24;
    static constexpr int kKeyTextSize = 5;
    static constexpr int kTrailerSize = kBlockSize + 3;

    // The padded plain text of a chart stream.
    static QByteArray Pad(const QByteArray& chartStream);

    // The 32-byte recording key: the 24-character prefix, the 5-digit text
    // and three zero bytes. Empty with a reason for a prefix or text of the
    // wrong form.
    static QByteArray RecordingKey(const QByteArray& prefix, const QByteArray& keyText,
                                   QString* error = nullptr);
    // The recording key from the settings (keys.ini or the environment).
    static QByteArray ConfiguredRecordingKey(QString* error = nullptr);

    // 16 bytes from the system's random generator.
    static QByteArray NewIV();

    // The whole file. key: 32 bytes; iv: 16 bytes; the installation number's
    // bits above 23 are not stored.
    static QByteArray Build(const QByteArray& chartStream, const QByteArray& key, const QByteArray& iv,
                            std::uint32_t installationNumber);
};

// The installation number: key "installation" of section "General" in the
// launcher's version.ini; 0 when it is missing, not a number or outside
// 0 .. 2^24 - 1.
std::uint32_t ReadInstallationNumber(const QString& launcherFolder);

}  // namespace tavoservice

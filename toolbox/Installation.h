#pragma once
// The installation check over version.ini in the launcher's folder: the
// key is the 8-bit byte sum of the version text, a consistency check of
// that text and nothing more.

#include <QByteArray>
#include <QString>

namespace toolbox {

class Installation {
public:
    static inline const QString FileName = QStringLiteral("version.ini");
    static inline const QString Section = QStringLiteral("General");
    static inline const QString VersionKey = QStringLiteral("version");
    static inline const QString KeyKey = QStringLiteral("key");
    static inline const QString DefaultVersion = QStringLiteral("TavoService no version");

    // Sum of the bytes, each 0 to 255, wrapping at 256.
    static quint8 ByteSum(const QByteArray& bytes);

    // Reads version.ini in folder. versionText gets the version text (its
    // default when the key is absent), whatever the outcome; true when the
    // key is present and equals the byte sum of the text as the file
    // stores it (Windows-1252).
    static bool Check(const QString& folder, QString* versionText);
};

}  // namespace toolbox

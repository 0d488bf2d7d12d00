/*
 * Each key setting names its INI key, its environment variable and its purpose for messages.
 * lookup takes a non-empty environment variable first, then a non-empty value in [Keys] of the
 * keys file, read afresh at every call. Text keys come back as Latin-1 bytes, and the qlm key as
 * the bytes its hex digits spell. A missing or bad setting gives nullopt and, when the caller
 * passes a pointer, a message that names only the setting.
 */
#include "platform/Keys.h"

#include "platform/IniFile.h"

#include <QDir>
#include <cstdlib>

namespace tavo {
namespace {

struct KeySetting {
    const char* iniKey;
    const char* envName;
    const char* purpose;
};

constexpr KeySetting kQlm{"qlm", "TAVO_QLM_KEY", "service packages"};
constexpr KeySetting kRecPrefix{"recording_prefix", "TAVO_RECORDING_KEY_PREFIX", "recordings (prefix)"};
constexpr KeySetting kRecText{"recording_text", "TAVO_RECORDING_KEY_TEXT", "recordings (text)"};
constexpr KeySetting kString{"string", "TAVO_STRING_KEY", "texts"};

QString missing(const KeySetting& s)
{
    return QStringLiteral("No key configured for %1: set %2 in section [Keys] of %3, or the environment variable %4.")
        .arg(QString::fromLatin1(s.purpose), QString::fromLatin1(s.iniKey), KeysFileName(),
             QString::fromLatin1(s.envName));
}

std::optional<QString> lookup(const KeySetting& s)
{
    if (const char* env = std::getenv(s.envName); env && *env)
        return QString::fromLocal8Bit(env);
    // A fresh IniFile per call sees edits to the file without a restart; a missing file reads as
    // empty and gives nullopt.
    const IniFile ini(KeysFileName());
    const QString value = ini.ReadString(QStringLiteral("Keys"), QString::fromLatin1(s.iniKey), QString());
    if (!value.isEmpty())
        return value;
    return std::nullopt;
}

std::optional<QByteArray> textKey(const KeySetting& s, QString* error)
{
    const auto v = lookup(s);
    if (!v) {
        if (error) *error = missing(s);
        return std::nullopt;
    }
    // toLatin1 turns characters outside Latin-1 into '?'.
    return v->toLatin1();
}

}  // namespace

QString KeysFileName()
{
    QString base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        base = QString::fromLocal8Bit(xdg);
    else
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tavo/keys.ini");
}

std::optional<QByteArray> QlmKey(QString* error)
{
    const auto v = lookup(kQlm);
    if (!v) {
        if (error) *error = missing(kQlm);
        return std::nullopt;
    }
    // Surrounding white space is dropped, and an even count of 0-9, a-f or A-F is required, so
    // '0a1B' gives the two bytes 0x0A and 0x1B.
    const QString hex = v->trimmed();
    bool valid = !hex.isEmpty() && hex.size() % 2 == 0;
    for (QChar c : hex)
        valid = valid && (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'));
    if (!valid) {
        if (error)
            *error = QStringLiteral("The key for service packages (qlm in %1 or TAVO_QLM_KEY) must be written in hex digits.")
                         .arg(KeysFileName());
        return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<QByteArray> RecordingKeyPrefix(QString* error) { return textKey(kRecPrefix, error); }
std::optional<QByteArray> RecordingKeyText(QString* error) { return textKey(kRecText, error); }
std::optional<QByteArray> StringKey(QString* error) { return textKey(kString, error); }

}  // namespace tavo

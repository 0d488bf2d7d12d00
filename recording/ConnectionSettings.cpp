/*
 * Reads and writes the connection settings in one ini section through IniFile. A single table of
 * key names and member pointers drives both, so the integer keys are read and written the same
 * way. Read starts from the defaults and replaces each key found. Write saves each key at once
 * under Light rules, or defers, erases the section and flushes once under Service rules.
 */
#include "recording/ConnectionSettings.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace tavo {
namespace {

// Binds a key name to the int member it is read into and written from.
struct IntegerKey {
    const char* key;
    int ConnectionSettings::*field;
};

// Write puts the nine integer keys in this order, before IPAddress and IPPort.
constexpr IntegerKey kIntegerKeys[] = {
    {"Interface", &ConnectionSettings::Interface}, {"Port", &ConnectionSettings::Port},
    {"Baudrate", &ConnectionSettings::Baudrate},   {"Databits", &ConnectionSettings::Databits},
    {"Stopbits", &ConnectionSettings::Stopbits},   {"Parity", &ConnectionSettings::Parity},
    {"Update", &ConnectionSettings::Update},       {"TimeAxis", &ConnectionSettings::TimeAxis},
    {"SlaveNumber", &ConnectionSettings::SlaveNumber},
};

// TavoLight reads a missing Update key as its list's second entry (5 s).
constexpr int kLightUpdateDefault = 1;

}  // namespace

QString ConnectionSettings::FileName(SettingsRules rules)
{
    return rules == SettingsRules::Service ? QStringLiteral("002.ini") : QStringLiteral("001.ini");
}

QString ConnectionSettings::Section() { return QStringLiteral("Communication Parameters"); }

ConnectionSettings ConnectionSettings::Read(const QString& path, SettingsRules rules, QString* error)
{
    ConnectionSettings s;
    // No path or no file is not an error: the defaults come back and *error is left as it was.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return s;
    {
        // Opened only to learn whether the file can be read and why not; it closes at the block's
        // end, before IniFile is made on the path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return s;
        }
    }
    const IniFile ini(path);
    const QString section = Section();
    for (const IntegerKey& k : kIntegerKeys) {
        // A missing key keeps the member's start value, except Update under Light rules, which
        // falls back to 1.
        int def = s.*k.field;
        if (rules == SettingsRules::Light && k.field == &ConnectionSettings::Update)
            def = kLightUpdateDefault;
        s.*k.field = ini.ReadInteger(section, QLatin1String(k.key), def);
    }
    s.IPAddress = ini.ReadString(section, QStringLiteral("IPAddress"), s.IPAddress);
    s.IPPort = ini.ReadString(section, QStringLiteral("IPPort"), s.IPPort);
    return s;
}

bool ConnectionSettings::Write(const QString& path, SettingsRules rules, QString* error) const
{
    IniFile ini(path);
    const QString section = Section();
    auto failed = [&] {
        if (error)
            *error = ini.LastError();
        return false;
    };
    const bool inOneSave = rules == SettingsRules::Service;
    if (inOneSave) {
        ini.SetDeferred(true);
        // Rewritten whole so the keys always stand in their fixed order.
        ini.EraseSection(section);
    }
    // Saved at once, a key that cannot be written ends the write; written
    // in one save, the save tells.
    auto written = [inOneSave](bool saved) { return saved || inOneSave; };
    for (const IntegerKey& k : kIntegerKeys)
        if (!written(ini.WriteInteger(section, QLatin1String(k.key), this->*k.field)))
            return failed();
    if (!written(ini.WriteString(section, QStringLiteral("IPAddress"), IPAddress))
        || !written(ini.WriteString(section, QStringLiteral("IPPort"), IPPort)))
        return failed();
    // Under Service rules nothing is stored until Flush, so its result alone decides success.
    if (inOneSave && !ini.Flush())
        return failed();
    return true;
}

}  // namespace tavo

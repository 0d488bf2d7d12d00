/*
 * Loads and saves the channel window's connection settings, nine integer list positions and two
 * address strings, in one INI section. Read starts from the struct's start values and overrides
 * each key found in the file. Write stores the eleven keys in a fixed order through tavo::IniFile
 * and reports the first failure.
 */
#include "tavolight/CommunicationSettings.h"

#include "platform/IniFile.h"

#include <QFileInfo>

namespace tavolight {

QString CommunicationSettings::FileName() { return QStringLiteral("001.ini"); }
QString CommunicationSettings::Section() { return QStringLiteral("Communication Parameters"); }

CommunicationSettings CommunicationSettings::Read(const QString& path)
{
    CommunicationSettings s;
    // An empty or missing path keeps every start value, including Update 0 rather than the file
    // default 1.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return s;
    const tavo::IniFile ini(path);
    const QString section = Section();
    // Each integer key falls back to its given default, which matches the struct's start value for
    // every key except Update.
    auto integer = [&](const char* key, int def) { return ini.ReadInteger(section, QLatin1String(key), def); };
    s.Interface = integer("Interface", 0);
    s.Port = integer("Port", 0);
    s.Baudrate = integer("Baudrate", 2);
    s.Databits = integer("Databits", 0);
    s.Stopbits = integer("Stopbits", 0);
    s.Parity = integer("Parity", 0);
    s.Update = integer("Update", 1);
    s.TimeAxis = integer("TimeAxis", 1);
    s.SlaveNumber = integer("SlaveNumber", 0);
    // The two strings fall back to the struct's start values.
    s.IPAddress = ini.ReadString(section, QStringLiteral("IPAddress"), s.IPAddress);
    s.IPPort = ini.ReadString(section, QStringLiteral("IPPort"), s.IPPort);
    return s;
}

bool CommunicationSettings::Write(const QString& path, QString* error) const
{
    tavo::IniFile ini(path);
    const QString section = Section();
    const struct { const char* key; int value; } integers[] = {
        {"Interface", Interface}, {"Port", Port},         {"Baudrate", Baudrate},
        {"Databits", Databits},   {"Stopbits", Stopbits}, {"Parity", Parity},
        {"Update", Update},       {"TimeAxis", TimeAxis}, {"SlaveNumber", SlaveNumber},
    };
    // Copies the IniFile's last error into *error when a buffer was given, then yields false for
    // the caller to return.
    auto failed = [&] {
        if (error)
            *error = ini.LastError();
        return false;
    };
    // Stops at the first key that fails; keys written before it are not undone.
    for (const auto& i : integers)
        if (!ini.WriteInteger(section, QLatin1String(i.key), i.value))
            return failed();
    if (!ini.WriteString(section, QStringLiteral("IPAddress"), IPAddress))
        return failed();
    if (!ini.WriteString(section, QStringLiteral("IPPort"), IPPort))
        return failed();
    return true;
}

}  // namespace tavolight

/*
 * Loads and saves ConnectionSettings as one ini section through tavo::IniFile. Read starts from
 * the struct's defaults and takes each key the file supplies. Write erases the section, writes the
 * eleven keys in a deferred batch and saves them with one Flush.
 */
#include "ConnectionSettings.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace tavoservice {

QString ConnectionSettings::FileName() { return QStringLiteral("002.ini"); }
QString ConnectionSettings::Section() { return QStringLiteral("Communication Parameters"); }

ConnectionSettings ConnectionSettings::Read(const QString& path, QString* error)
{
    ConnectionSettings s;
    // No file yet is not an error: the defaults come back and *error is left untouched.
    if (!QFileInfo::exists(path))
        return s;
    QFile file(path);
    // The open only probes readability, so an unreadable file reports the system's reason instead
    // of simply looking empty to IniFile. The file is closed again before IniFile reads the path.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return s;
    }
    file.close();
    const tavo::IniFile ini(path);
    const QString section = Section();
    // Each read passes the current value as its fallback, so a missing key keeps the struct
    // default, e.g. Baudrate stays 2.
    s.Interface = ini.ReadInteger(section, QStringLiteral("Interface"), s.Interface);
    s.Port = ini.ReadInteger(section, QStringLiteral("Port"), s.Port);
    s.Baudrate = ini.ReadInteger(section, QStringLiteral("Baudrate"), s.Baudrate);
    s.Databits = ini.ReadInteger(section, QStringLiteral("Databits"), s.Databits);
    s.Stopbits = ini.ReadInteger(section, QStringLiteral("Stopbits"), s.Stopbits);
    s.Parity = ini.ReadInteger(section, QStringLiteral("Parity"), s.Parity);
    s.Update = ini.ReadInteger(section, QStringLiteral("Update"), s.Update);
    s.TimeAxis = ini.ReadInteger(section, QStringLiteral("TimeAxis"), s.TimeAxis);
    s.SlaveNumber = ini.ReadInteger(section, QStringLiteral("SlaveNumber"), s.SlaveNumber);
    s.IPAddress = ini.ReadString(section, QStringLiteral("IPAddress"), s.IPAddress);
    s.IPPort = ini.ReadString(section, QStringLiteral("IPPort"), s.IPPort);
    return s;
}

bool ConnectionSettings::Write(const QString& path, QString* error) const
{
    tavo::IniFile ini(path);
    // Deferred mode collects the erase and the writes below; Flush is where they are saved and
    // where a failure shows up.
    ini.SetDeferred(true);
    const QString section = Section();
    // Rewritten whole so the keys always stand in their fixed order.
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Interface"), Interface);
    ini.WriteInteger(section, QStringLiteral("Port"), Port);
    ini.WriteInteger(section, QStringLiteral("Baudrate"), Baudrate);
    ini.WriteInteger(section, QStringLiteral("Databits"), Databits);
    ini.WriteInteger(section, QStringLiteral("Stopbits"), Stopbits);
    ini.WriteInteger(section, QStringLiteral("Parity"), Parity);
    ini.WriteInteger(section, QStringLiteral("Update"), Update);
    ini.WriteInteger(section, QStringLiteral("TimeAxis"), TimeAxis);
    ini.WriteInteger(section, QStringLiteral("SlaveNumber"), SlaveNumber);
    ini.WriteString(section, QStringLiteral("IPAddress"), IPAddress);
    ini.WriteString(section, QStringLiteral("IPPort"), IPPort);
    // On failure the caller gets IniFile's LastError text, and only if it passed an error pointer.
    if (ini.Flush())
        return true;
    if (error)
        *error = ini.LastError();
    return false;
}

}  // namespace tavoservice

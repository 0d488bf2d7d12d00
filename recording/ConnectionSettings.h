#pragma once
// The connection settings that carry from one recording window to the next,
// kept in the private temporary folder (section "Communication Parameters").
// The integers are positions in the window's lists, not values: Baudrate 2
// is "9600".
//
// The two recorders keep the file by rules of their own, side by side here:
// TavoService's "002.ini" is written in one save with its section rewritten
// whole; TavoLight's "001.ini" is written key by key, each saved at once,
// and a file without the Update key means 5 s.

#include <QString>

namespace tavo {

enum class SettingsRules { Service, Light };

struct ConnectionSettings {
    int Interface = 0;    // "RS232", "TCP/IP" (TavoLight: "RS485" too)
    int Port = 0;         // position in the port list
    int Baudrate = 2;     // "19200" "14400" "9600" "4800" "2400" "1200"
    int Databits = 0;     // "8" "7" "6" "5"
    int Stopbits = 0;     // "1" "1.5" "2"
    int Parity = 0;       // "NO" "ODD" "EVEN" "MARK"
    int Update = 0;       // 3, 5, 10 (TavoLight: 20, 30, 60) seconds
    int TimeAxis = 1;     // "relativ" "absolut"
    int SlaveNumber = 0;  // slave addresses 1 to 30
    QString IPAddress = QStringLiteral("192.168.010.120");
    QString IPPort = QStringLiteral("8101");

    bool operator==(const ConnectionSettings&) const = default;

    static QString FileName(SettingsRules rules);  // "002.ini", "001.ini"
    static QString Section();                      // "Communication Parameters"

    // Without a file every value is the start value above; a missing key or
    // a value that is not a number gives that key's default. A file that is
    // there but cannot be read gives the defaults and the system's reason in
    // *error.
    static ConnectionSettings Read(const QString& path, SettingsRules rules, QString* error = nullptr);
    // Writes the eleven keys in their fixed order, with the system's reason
    // in *error when it fails. TavoLight's rules keep the keys written before
    // a failing one.
    bool Write(const QString& path, SettingsRules rules, QString* error = nullptr) const;
};

}  // namespace tavo

#pragma once
// The connection settings that carry from one record window to the next,
// kept in "002.ini" (section "Communication Parameters") in the private
// temporary folder. The integers are list positions in the data window,
// not values: Baudrate 2 is "9600".

#include <QString>

namespace tavoservice {

struct ConnectionSettings {
    int Interface = 0;      // 0 "RS232", 1 "TCP/IP"
    int Port = 0;           // position in the port list
    int Baudrate = 2;       // "19200" "14400" "9600" "4800" "2400" "1200"
    int Databits = 0;       // "8" "7" "6" "5"
    int Stopbits = 0;       // "1" "1.5" "2"
    int Parity = 0;         // "NO" "ODD" "EVEN" "MARK"
    int Update = 0;         // 3, 5 or 10 seconds
    int TimeAxis = 1;       // "relativ" "absolut"
    int SlaveNumber = 0;    // slave addresses 1 to 30
    QString IPAddress = QStringLiteral("192.168.010.120");
    QString IPPort = QStringLiteral("8101");

    bool operator==(const ConnectionSettings&) const = default;

    static QString FileName();  // "002.ini"
    static QString Section();   // "Communication Parameters"

    // Reads the file; a missing file, a missing key or a value that is not a
    // number gives that key's default. A file that is there but cannot be
    // read gives the defaults and the system's reason in *error.
    static ConnectionSettings Read(const QString& path, QString* error = nullptr);
    // Writes the eleven keys in their fixed order and nothing else. False
    // with the system's reason in *error when the file cannot be saved.
    bool Write(const QString& path, QString* error = nullptr) const;
};

}  // namespace tavoservice

#pragma once
// The connection settings of the channel window that TavoLight keeps between
// runs in "001.ini" (section "Communication Parameters") in the private
// temporary folder. The integers are positions in the window's lists, not
// values: Baudrate 2 is "9600".

#include <QString>

namespace tavolight {

struct CommunicationSettings {
    QString IPAddress = QStringLiteral("192.168.010.120");
    QString IPPort = QStringLiteral("8101");
    int Interface = 0;    // "RS232", "TCP/IP"
    int Port = 0;         // the serial ports found
    int Baudrate = 2;     // "19200" "14400" "9600" "4800" "2400" "1200"
    int Databits = 0;     // "8" "7" "6" "5"
    int Stopbits = 0;     // "1" "1.5" "2"
    int Parity = 0;       // "NO" "ODD" "EVEN" "MARK"
    int Update = 0;       // "3" "5" "10" "20" "30" "60" seconds
    int TimeAxis = 1;     // relative, absolute
    int SlaveNumber = 0;  // "1" .. "30"

    bool operator==(const CommunicationSettings&) const = default;

    static QString FileName();  // "001.ini"
    static QString Section();   // "Communication Parameters"

    // Without a file every value is the start value above. A file that
    // lacks a key, or holds no number there, gives that key's default,
    // which for Update is 1 (5 s), not 0.
    static CommunicationSettings Read(const QString& path);
    // Writes the eleven keys one after the other, each saved at once; a
    // missing file is created. False at the first key that cannot be
    // saved, with the system's reason; the keys before it stay written.
    bool Write(const QString& path, QString* error = nullptr) const;
};

}  // namespace tavolight

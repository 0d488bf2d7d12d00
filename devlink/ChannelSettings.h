#pragma once
// The connection settings a data window or channel window hands its
// channel: the texts and list indexes of its connection boxes.

#include <QString>

namespace tavo {

struct ChannelSettings {
    QString Port;            // serial port, e.g. /dev/ttyUSB0 (empty: none chosen)
    QString BaudRate;        // "19200", "14400", "9600", "4800", "2400", "1200"
    QString DataBits;        // "8" .. "5"
    int StopBitsIndex = 0;   // 0 "1", 1 "1.5", 2 "2"
    int ParityIndex = 0;     // 0 "NO", 1 "ODD", 2 "EVEN", 3 "MARK"
    QString UpdateSeconds;   // the update box's text
    QString IPAddress;       // as typed in the address box
    QString IPPort;          // e.g. "8101"
    QString Slave;           // RS485 slave number, "1" .. "30"
};

}  // namespace tavo

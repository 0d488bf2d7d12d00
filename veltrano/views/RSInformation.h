#pragma once
// The serial settings: the controller's RS232 port and the gateway
// (Quistor) on RS232 or RS485.

#include <cstdint>
#include <string>

struct TRSData {
    uint8_t u8BaudRate;
    uint8_t u8AccessoryHardware;
    uint8_t u8AccessoryBaudRate;
    uint8_t u8AccessorySlaveAddress;
};

class RSInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TRSData strData;
};

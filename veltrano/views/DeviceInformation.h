#pragma once
// Caption 0: the device name, device and special-build identifiers with
// their names, and the temperature limits.

#include <cstdint>
#include <string>

class DeviceInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static char ai8DeviceString[32]; // no terminating zero when 32 bytes long
    static uint16_t u16DeviceId;
    static uint16_t u16SpezId;
    static int32_t lBereichMinimum; // thousandths of a degree
    static int32_t lBereichMaximum;
    static int32_t i32ProcessMaximum;
};

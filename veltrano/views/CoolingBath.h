#pragma once
// The default and the selected bath of a cooling bath unit.

#include <cstdint>
#include <string>

class CoolingBath {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint32_t u32DeviceType;
    static uint8_t u8DefaultBath;
    static uint8_t u8BathSelection;
};

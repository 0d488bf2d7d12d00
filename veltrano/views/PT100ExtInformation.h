#pragma once
// What the socket for an external Pt100 sensor is used for.

#include <cstdint>
#include <string>

struct TPt100Ext {
    uint8_t u8Pt100ExtUsage;
};

class PT100ExtInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TPt100Ext strPt100Ext;
};

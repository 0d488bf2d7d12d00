#pragma once
// The communication watchdog of the digital interface.

#include <cstdint>
#include <string>

struct TDIF {
    uint8_t u8Event;   // what the unit does when the watchdog runs out
    uint8_t u8Timeout; // seconds
};

class DIFInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TDIF strTDIF;
};

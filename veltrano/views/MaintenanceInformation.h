#pragma once
// The maintenance reminder: last maintenance, its kind, the interval and the
// next date.

#include <cstdint>
#include <string>

// The maintenance block, 10004 to 10077.
struct TMaintenance {
    uint8_t u8IntervalMonths; // 0: not set, 12 is used
    uint8_t au8Reserved10005[3];
    uint8_t u8LastType; // table 29, column 0
    uint8_t u8Reserved10009;
    uint32_t u32LastDate; // seconds since 1970 (UTC); 0: reminder not active
    uint32_t u32Reserved10014;
    uint8_t au8Reserved10018[20];
    uint16_t au16Reserved10038[20];
};

class MaintenanceInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TMaintenance strMaintenance;
};

#pragma once
// The two potential-free alarm contacts: on the gateway (Quistor) and on
// the controller (Corvane).

#include <cstdint>
#include <string>

struct TPoko {
    int32_t i32MinRel;    // base + 0
    int32_t i32MaxRel;    // base + 4
    uint16_t u16Function; // base + 8
    uint8_t u8Extra1;     // base + 10, kept, not shown
    uint8_t u8Extra2;     // base + 11, kept, not shown
    int32_t i32MinAbs;    // base + 12
    int32_t i32MaxAbs;    // base + 16
};

class PokoInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    // Element 0 the gateway's contact, element 1 the controller's.
    static TPoko strPoko[2];
};

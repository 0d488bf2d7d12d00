#pragma once
// Caption 16: how the supply current is measured in the unit's self-test
// and the current limits the test applies.

#include <cstdint>
#include <string>

// Currents in hundredths of an ampere.
struct TCurrentTest {
    uint16_t u16MaxRange;
    uint16_t u16Min230To400;
    uint16_t u16MaxStandstill;
    uint16_t u16MaxPumpOnly;
    uint16_t u16MinHeater1;
    uint16_t u16MinHeater2;
    uint16_t u16MaxNtrTest;
    uint16_t u16MaxOptoTest;
    uint8_t u8Measurement;
};

class CurrentTestInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TCurrentTest strCurrentTest;
};

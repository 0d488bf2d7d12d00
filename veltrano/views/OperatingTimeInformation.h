#pragma once
// The operating hours of machine, pump and compressor.

#include <cstdint>
#include <string>

// Counters in half hours.
struct TOperatingTime {
    uint32_t u32PumpHalfHours;
    uint32_t u32CompressorHalfHours;
    uint32_t u32Reserved5176;
    uint32_t u32Reserved5180;
    uint32_t u32MachineHalfHours; // a 16-bit value in the machine data
};

class OperatingTimeInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TOperatingTime strOperatingTime;
};

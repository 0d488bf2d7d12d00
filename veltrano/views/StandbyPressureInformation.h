#pragma once
// The pressures of the refrigeration stages recorded while the compressor
// stood still, with the time of the record.

#include <cstdint>
#include <string>

struct TCompressorStandstill {
    uint16_t u16PressureHT; // tenths of a bar; 0: none
    uint16_t u16PressureMT;
    uint16_t u16PressureNT;
    uint8_t u8Year; // after 2000; 0: no date
    uint8_t u8Month;
    uint8_t u8Day;
    uint8_t u8Hour;
    uint8_t u8Minute;
    uint8_t u8Second;
};

class StandbyPressureInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TCompressorStandstill strCompressor;
};

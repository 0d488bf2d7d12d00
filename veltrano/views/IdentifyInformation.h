#pragma once
// The thermal fluid, freeze protection, overshoot and power limits, and the
// controlled-system parameters found by the controller's identification.

#include <cstdint>
#include <string>

// One identified parameter set (20 addresses).
struct TWPSet {
    int32_t i32WPTemp;          // m°C; -151000: not identified
    int32_t i32WPTimeConstInt;  // tenths of a second
    int16_t i16WPDelayInt;      // tenths of a second
    int16_t i16WPDelayExt;      // tenths of a second
    int16_t i16WPGainExt;       // hundredths
    int16_t i16WPTimeConstExt1; // tenths of a second
    int32_t i32WPTimeConstExt2; // tenths of a second
};

// The fields of the identification block that the view shows.
struct TIdentifyWP {
    int32_t i32HeatPowerLimit; // W
    int32_t i32CoolPowerLimit; // W
    uint8_t u8Overshoot;       // table 18, column 2
    uint16_t u16BathVolume;    // tenths of a litre
    TWPSet astrWPSet[3];
    int16_t ai16WPDelayProcess[3]; // tenths of a second
    uint8_t u8HeatDelayFactor;
    uint8_t u8CoolDelayFactor;
};

class IdentifyInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint8_t s_u8Fluid;
    static int16_t s_i16FluidFreezePoint;
    static int16_t i16MaxFluidFreezePoint;
    static uint8_t s_u8FreezeProtectionActivatedByUser;
    static TIdentifyWP strTIdentifyWP;
    static uint8_t s_u8Year;
    static uint8_t s_u8Month;
    static uint8_t s_u8Day;
    static uint8_t s_u8Hours;
    static uint8_t s_u8Minutes;
    static uint8_t s_u8Seconds;
};

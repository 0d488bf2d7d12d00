#pragma once
// Caption 4: the temperature safety limits, overpressure monitoring,
// process safety, the over-temperature channels of the unit and of its
// SKM and SSM modules, and the expansion-vessel limits.

#include <cstdint>
#include <string>

// The controller's safety limits; temperatures in thousandths of a degree,
// pressures in mbar.
struct TCorvaneSafety {
    int32_t i32Reserved4860;
    int32_t i32InternalMin;
    int32_t i32InternalMax;
    int32_t i32ExternalMin;
    int32_t i32ExternalMax;
    uint16_t u16Reserved4892;
    int32_t i32MaxDiffInternalExternal;
    uint8_t u8InternalMode;
    uint8_t u8ExternalMode;
    int32_t i32Reserved4908;
    uint16_t u16Reserved4912;
    uint8_t u8Reserved4919;
    uint16_t u16OverpressureWarning; // 0: default
    uint16_t u16OverpressureAlarm;   // 0: default
    uint8_t u8OverpressureMode;
};

struct TOTSafety {
    int32_t i32ProcessSafetyDiff; // 0: default
    int32_t ai32OTLimit[3];       // also the limits of every SSM's channels
    uint8_t u8Reserved4894;
    uint8_t u8ProcessSafety; // 0: off
    int32_t i32MaxDiffInternalOT;
    uint8_t u8Reserved4905;
    uint8_t au8Reserved4914[5];
    int32_t ai32SKMLimit[2]; // the limits of every SKM's channels
};

// The unit's own over-temperature channels; 255: not used.
struct TOT {
    uint8_t au8ChannelUsage[3];
};

struct TSKM {
    uint8_t u8Reserved;
    uint8_t au8ChannelUsage[2]; // 255: not used
};

struct TSSM {
    uint16_t au16ChannelUsage[3]; // 0: not used
    uint8_t au8Reserved[2];
};

class SecurityInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TCorvaneSafety strCorvaneSafety;
    static TOTSafety strOTSafety;
    static TOT strOT;
    static TSKM strSKM[4];
    static TSSM strSSM[5];
    static int32_t i32MaxExpansionVesselOvertemperature; // 0: not set
    static uint8_t u8InnerExpansionVesselAllowHigherTemperatures;
};

#pragma once
// Caption 27: the analog interface: its analog input, three analog outputs
// and two additional 0 to 10 V inputs, every value as stored.

#include <cstdint>
#include <string>

struct TQuistor {
    uint16_t u16InLowerReference;
    uint16_t u16InUpperReference;
    uint16_t u16InLowerMeasured;
    uint16_t u16InUpperMeasured;
    uint16_t u16InErrorBehaviour;
    uint16_t u16InUsage;
    uint16_t u16InLowerCurrent;
    uint16_t u16InUpperCurrent;
    int32_t i32InLowerPhysical;
    int32_t i32InUpperPhysical;
    uint16_t u16Out1LowerReference;
    uint16_t u16Out1UpperReference;
    uint16_t u16Out1LowerMeasured;
    uint16_t u16Out1UpperMeasured;
    uint16_t u16Out1Usage;
    uint16_t u16Out2Usage;
    uint16_t u16Out3Usage;
    uint16_t u16Out3ManualValue; // per mille
    uint16_t u16Out1LowerCurrent;
    uint16_t u16Out2LowerCurrent;
    uint16_t u16Out3LowerCurrent;
    uint16_t u16Out1UpperCurrent;
    uint16_t u16Out2UpperCurrent;
    uint16_t u16Out3UpperCurrent;
    int32_t i32Out1LowerPhysical;
    int32_t i32Out2LowerPhysical;
    int32_t i32Out3LowerPhysical;
    int32_t i32Out1UpperPhysical;
    int32_t i32Out2UpperPhysical;
    int32_t i32Out3UpperPhysical;
    uint16_t u16Out2LowerReference;
    uint16_t u16Out2UpperReference;
    uint16_t u16Out2LowerMeasured;
    uint16_t u16Out2UpperMeasured;
    uint16_t u16Out3LowerReference;
    uint16_t u16Out3UpperReference;
    uint16_t u16Out3LowerMeasured;
    uint16_t u16Out3UpperMeasured;
    uint8_t u8InVoltageMode; // 0: current 4 to 20 mA, else voltage 0 to 10 V
    uint8_t u8InFilterTime;  // s
};

// An additional 0 to 10 V input.
struct TAddAna {
    uint16_t u16Usage;
    int32_t i32LowerPhysical; // at 0 mV
    int32_t i32UpperPhysical; // at 10000 mV
    uint16_t u16LowerReference; // mV
    uint16_t u16UpperReference;
    uint16_t u16LowerMeasured;
    uint16_t u16UpperMeasured;
    uint8_t u8FilterTime; // s
    uint8_t u8Extra;
};

class AIFInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TQuistor strQuistor;
    static TAddAna strAddAna1;
    static TAddAna strAddAna2;
};

#pragma once
// The intermediate-injection valves of the upper (HT) and lower (LT, "NT")
// stage: positions and the superheat and discharge-port (T2) controls.

#include <cstdint>
#include <string>

enum class InjectionStage { HT, LT };

// One stage; IntermediateInjectionInformationHT and ...LT below.
template <InjectionStage S>
class IntermediateInjectionStage {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint16_t u16MinPos;
    static uint16_t u16MaxPos;
    static int16_t i16SuperheatMinSetpointAtMOP;
    static int16_t i16SuperheatKs;
    static uint16_t u16SuperheatKi;
    static int16_t i16SuperheatKp;
    static int16_t i16SuperheatKd;
    // The lower stage has no discharge-port parameters of its own: 0 after
    // every load.
    static int16_t i16DischargeGasKs;
    static uint16_t u16DischargeGasKi;
    static int16_t i16DischargeGasKp;
    static int16_t i16DischargeGasKd;
    static int16_t i16DischargeGasSetpoint;
};

using IntermediateInjectionInformationHT = IntermediateInjectionStage<InjectionStage::HT>;
using IntermediateInjectionInformationLT = IntermediateInjectionStage<InjectionStage::LT>;

// The stages read different addresses.
template <>
void IntermediateInjectionStage<InjectionStage::HT>::vInitialize();
template <>
void IntermediateInjectionStage<InjectionStage::LT>::vInitialize();

extern template class IntermediateInjectionStage<InjectionStage::HT>;
extern template class IntermediateInjectionStage<InjectionStage::LT>;

class IntermediateInjectionInformation {
public:
    static void vInitialize();
    // The upper stage's block, a line end, the lower stage's block.
    static std::string sGetValue();
};

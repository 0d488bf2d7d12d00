#pragma once
// Caption 15: the heating power of the unit's two heaters and of the
// heaters on its SSM modules, as stored and as the controller's working
// copy, with the current limitation.

#include <cstdint>
#include <string>

// Powers in W, shares and limits in per mille; heater 1 then heater 2.
struct THeaterSP {
    int32_t ai32MaxPower[2];
    uint16_t au16SoldPower[2];
    int32_t ai32MaxPowerExt[2];
    uint16_t au16SoldPowerExt[2];
    int32_t ai32OutgasLimit[2];
    uint16_t au16CompressorLimit10A[2];
    uint16_t au16CompressorLimit13A[2];
    uint16_t au16CompressorLimit16A[2];
    uint8_t u8SwitchablePowerSupply;
};

struct THeater {
    int32_t ai32MaxPower[2];
    uint16_t au16SoldPower[2];
    uint16_t au16LimitedPower[2];
    int32_t ai32MaxPowerExt[2];
    uint16_t au16SoldPowerExt[2];
    int32_t ai32OutgasLimit[2];
    uint16_t au16CompressorLimit10A[2];
    uint16_t au16CompressorLimit13A[2];
    uint8_t u8CurrentLimit;
    uint8_t u8Reserved4973;
    uint16_t au16CompressorLimit16A[2];
    uint8_t u8SwitchablePowerSupply;
    uint8_t u8Reserved4979;
};

struct THeater2SP {
    uint16_t au16CompressorOffLimit[3]; // heater 1 under the 10 A, 13 A, 16 A limits
};

class HeaterInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
    // share per mille of power, the share at most 1000, cut toward zero.
    static int32_t i32CalculateSoldPower(int32_t power, uint16_t share);
    // What is left of power after a reduction per mille; a reduction of 0
    // or of 1000 and more leaves it unchanged.
    static int32_t i32CalculateReducedHeatingPower(int32_t power, uint16_t reduction);

    static THeaterSP strHeaterSP;
    static THeater strHeater;
    static THeater2SP strHeater2SP;
    static uint8_t u8ChoosableVoltage; // 6: 208 V
    static uint32_t au32SSMHeaterMaxPower[10];  // two per heater module 1 to 5
    static uint16_t au16SSMHeaterSoldPower[10];
};

/*
 * Declares the static fields that vInitialize fills and sGetValue prints; the class holds no
 * per-object state, so every caller shares these values.
 */
#pragma once
// Hot-gas bypass and post-injection: valve positions, the suction-gas and
// discharge-port temperature controls and the power-reduction ramp.

#include <cstdint>
#include <string>

class HotGasInjectionInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint16_t u16MinPositionHotgasInjection;
    // Nonzero marks a controlled bypass and unlocks the whole valve block of the view; the
    // position is printed raw.
    static uint16_t u16MaxPositionHotgasInjectionSGDMaxPower;
    static int16_t i16SGD;
    static uint16_t u16MaxPositionHotgasInjectionMaxSGDMaxPower;
    static int16_t i16MaxSGD;
    static uint16_t u16CorrespondingPositionFactorHotgasInjection;
    // Gates the post-injection block the same way.
    static uint16_t u16MaxPosPostInj;
    static uint16_t m_u16CorrespondingPositionFactorPostInjection;
    static int16_t i16MaxSuctionGasTemperature;
    static int16_t i16MaxSuctionGasPostInjKp;
    static uint16_t u16MaxSuctiongasPostInjKi;
    static int16_t i16MaxSuctionGasPostInjKd;
    // Nonzero gates the post-injection suction-gas control block.
    static int16_t i16MaxSuctiongasPostInjKs;
    static int16_t i16Superheat;
    static int16_t i16SuctionGasKp;
    static uint16_t u16SuctiongasKi;
    static int16_t i16SuctionGasKd;
    static int16_t i16SuctiongasKs;
    static uint16_t u16MaxDischargeGasTemperature;
    static int16_t i16DischargeGasKp;
    static uint16_t u16DischargeGasKi;
    static int16_t i16DischargeGasKd;
    static int16_t i16DischargeGasKs;
    // Filled by 16-bit signed look-ups.
    static int32_t ai16HotGasMinPowerReductionTemperature[4];
    static uint16_t au16HotGasMinPowerReductionPosition[4];
};

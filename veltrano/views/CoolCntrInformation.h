/*
 * A class of static members only, so the whole program shares one copy of each setting. The string
 * getters return text and take no more than a cool limit with a frequency, or a stage, as input.
 */
#pragma once
// The refrigeration controller's settings: temperature limits, MSS points,
// MOP ramp, freeze protection, compressor frequency and the stages of a
// cascade.

#include "views/CoolCntrRecords.h"

#include <cstdint>
#include <string>

class CoolCntrInformation {
public:
    // Fixed underlying types: a value other than those named is valid; the
    // renderers treat it as MT and 50 Hz.
    enum Stage : int32_t { HT = 0, MT = 1 };
    enum MOPRampFrequency : int32_t { Freq50Hz = 0, Freq60Hz = 1 };

    static void vInitialize();
    static std::string sGetValue();

    static std::string sGetCoolCntrEstimateParameters();
    static std::string sGetLowerStageSimfileValues();
    static std::string sGetMOPRampT0Temperature(uint16_t u16LimitCool, MOPRampFrequency frequency);
    static std::string sGetLowerStageSimfileStepperValues();
    static std::string sGetLowerStageFreezeProtectionValues();
    static std::string sGetLowerStageSimfileFrequencyConverterValues();
    static std::string sGetUpperStageValues(Stage stage);

    static uint8_t s_u8Refrigerant;
    static uint8_t s_u8RefrigerantMT;
    static uint8_t s_u8RefrigerantHT;
    static uint8_t s_u8FreezeProtectionActivatedByUser;
    static int16_t i16DischargeGasTemperatureHTStageAlarmLimit;
    static int16_t i16DischargeGasTemperatureMTStageAlarmLimit;
    static int16_t i16DischargeGasTemperatureLTStageAlarmLimit;
    static int16_t i16DischargeGasTemperatureSetpointLimit;
    static uint16_t u16CompressorThreshold;
    static int16_t i16KsHTSlider;
    static int16_t i16MOPDecrementMinTemp;
    static int16_t i16MaxFluidFreezePoint;
    static int16_t i16Temperature_MSS_Med_LowerStage;
    static uint16_t u16MSS_Med_50Hz_LowerStage;
    static uint16_t u16MSS_Med_60Hz_LowerStage;
    static int16_t i16Temperature_MSS_Hi_HT;
    static int16_t i16Temperature_MSS_Lo_HT;
    static int16_t i16Temperature_MSS_Med_HT;
    static uint16_t u16MSS_Med_HT;
    static int32_t CoolCntrHT_i32MinimumCondensationLowerStage;
    static uint8_t u8FrequencyControlType;
    static uint8_t u8StartFrequency;
    // These are parallel tables of six ramp points, so an index into one names the matching entry
    // of the other.
    static int16_t ai16FrequencyRampTemperature[6];
    static uint8_t au8FrequencyRampFrequency[6];
    // These are separate copies with the same names and types as the TCoolCntrSP1_2 fields at 542
    // to 548, so loading that record does not set them.
    static uint16_t u16Par1;
    static int16_t i16Par2;
    static uint16_t u16Par3;
    static int16_t i16Par4;

    // These instances are separate objects from CoolController's records of the same types, so
    // filling one class leaves the other's untouched.
    static TCoolCntrSP1_1 strCoolCntrSP1_1;
    static TCoolCntrSP1_2 strCoolCntrSP1_2;
    static TCoolCntrSP2 strCoolCntrSP2;
    static TCoolCntrSP3 strCoolCntrSP3;
    static TCoolCntrSP4 strCoolCntrSP4;
    static TCoolCntrSP5 strCoolCntrSP5;
    static TStepperSP1 strStepperSP1;
    // The middle and upper stage share the TCoolCntrStageSP layout, and only the base address
    // given to CoolCntrRecords::vLoad tells them apart.
    static TCoolCntrStageSP strCoolCntrMTSP;
    static TCoolCntrStageSP strCoolCntrHTSP;
    static TComprsorSettings strComprsorSettings;
};

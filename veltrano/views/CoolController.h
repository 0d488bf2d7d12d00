/*
 * Declares static storage for the refrigeration circuit's controller setpoint records, the
 * refrigerant codes of the main, MT and HT circuits, a discharge gas temperature setpoint limit,
 * parallel evaporator values, the HT slider gains and the lower-stage minimum condensation gains.
 * Every member is static, so all callers share one copy of these values, and the initializer and
 * the string getters act on that copy.
 */
#pragma once
// The tuning parameters (Ks, Kp, Ki, Kd) of the refrigeration circuit's
// controllers, stage by stage.

#include "views/CoolCntrRecords.h"

#include <cstdint>
#include <string>

class CoolController {
public:
    static void vInitialize();
    static std::string sGetValue();

    static std::string sGetLowerStageValues();
    static std::string sGetMiddleStageValues();
    static std::string sGetUpperStageValues();

    static TCoolCntrSP1_1 strCoolCntrSP1_1;
    static uint8_t s_u8Refrigerant;
    static TCoolCntrSP1_2 strCoolCntrSP1_2;
    static TCoolCntrSP2 strCoolCntrSP2;
    static TCoolCntrSP3 strCoolCntrSP3;
    static TCoolCntrSP4 strCoolCntrSP4;
    static TCoolCntrStageSP strCoolCntrSPMT;
    static uint8_t s_u8RefrigerantMT;
    static TCoolCntrStageSP strCoolCntrSPHT;
    static uint8_t s_u8RefrigerantHT;
    static int16_t i16DischargeGasTemperatureSetpointLimit;
    static uint16_t u16ParallelEvaporatorCorrespondingSteps;
    static uint16_t u16ParallelEvaporatorFilter;
    static int16_t i16KpHTSlider;
    static uint16_t u16KiHTSlider;
    static int16_t i16KdHTSlider;
    static int16_t i16KsHTSlider;
    static int32_t CoolCntrHT_i32MinimumCondensationLowerStageKs;
    static int32_t CoolCntrHT_i32MinimumCondensationLowerStageKi;
    static int32_t CoolCntrHT_i32MinimumCondensationLowerStageKp;
    static int32_t CoolCntrHT_i32MinimumCondensationLowerStageKd;
};

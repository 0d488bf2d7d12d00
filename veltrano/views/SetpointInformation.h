#pragma once
// Caption 2: temperature limits, the stored setpoints and their source, and
// the stored state of a tempering program run.

#include <cstdint>
#include <string>

struct TSetpoint {
    int32_t i32Setpoint; // thousandths of a degree
    int32_t i32Setpoint2;
    int32_t i32SetpointMin;
    int32_t i32SetpointMax;
    uint16_t u16SetpointSource;
    uint16_t u16ActiveProgram; // shown signed: -1 means none
    int16_t i16ActiveSegment;
    uint16_t u16RunState;
    int32_t i32StartSetpoint;
    int32_t i32StopSetpoint;
    int32_t i32EndTime; // seconds
    int32_t i32SavedDuration;
    int32_t i32TimeConstant;
    uint16_t u16SetpointChange;
    uint16_t u16Reserved;
};

class SetpointInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static int32_t lBereichMinimum; // thousandths of a degree
    static int32_t lBereichMaximum;
    static int32_t i32ProcessMaximum;
    static TSetpoint strSetpoint;
    static int32_t i32LimitMinOffset; // thousandths of a kelvin
};

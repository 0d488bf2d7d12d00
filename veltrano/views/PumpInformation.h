#pragma once
// Caption 5: the circulation pump: speed range, type and pressure limits,
// control mode and setpoints, the controller parameters of its speed,
// pressure and flow control and of the control through a VPC, the speed
// ramp, venting and dry-run times and the test-run offsets.

#include <cstdint>
#include <string>

struct TPump {
    uint16_t u16MinSpeed; // U/min
    uint16_t u16MaxSpeed;
    uint8_t u8PumpType;
    uint8_t u8ControlMode; // 0 speed, 1 pressure, 2 flow
    uint16_t u16VentingTime; // s
    uint16_t u16MaxPressure; // mbar
    int32_t ai32RampTemperature[3]; // thousandths of a degree; -274000: not set
    uint16_t au16RampMaxSpeed[3];
    uint16_t u16SpeedSetpoint;
    uint16_t u16PressureSetpoint;
};

class PumpInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
    // Whether the unit has a VPC, from its device information; an empty text
    // changes nothing and gives false.
    static bool bSetVPCState(const std::string &text);

    // Set only through bSetVPCState; survives every load.
    static bool bVpcActive;

    static TPump strPump;
    static uint16_t u16MinPressure; // mbar
    static uint16_t u16NoFluidMaxTime; // s
    static uint16_t u16DesiredFlow; // 0.1 l/min
    static int16_t i16OffsetLow;
    static int16_t i16OffsetHigh;
    static int16_t i16SimfilePumpSpeedKs;
    static int16_t i16SimfilePumpSpeedKp;
    static uint16_t u16SimfilePumpSpeedKi;
    static int16_t i16SimfilePumpSpeedKd;

    static float fSettingPumpPressureKp, fSettingPumpPressureKi, fSettingPumpPressureKd, fSettingPumpPressureKs;
    static float fSettingPumpFlowKp, fSettingPumpFlowKi, fSettingPumpFlowKd, fSettingPumpFlowKs;
    static float fSettingVPCControl_Pressure_Kp, fSettingVPCControl_Pressure_Ki, fSettingVPCControl_Pressure_Kd,
        fSettingVPCControl_Pressure_Ks;
    static float fSettingVPCControl_Flow_Kp, fSettingVPCControl_Flow_Ki, fSettingVPCControl_Flow_Kd,
        fSettingVPCControl_Flow_Ks;
};

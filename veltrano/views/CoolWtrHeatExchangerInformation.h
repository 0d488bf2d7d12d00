#pragma once
// The cooling- or heating-water heat exchanger: outlet setpoint, sold
// cooling power, water controller, flow measurement, lack of water.

#include <cstdint>
#include <string>

class CoolWtrHeatExchangerInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint16_t u16DeviceType;
    static uint16_t u16DeviceID;
    static int16_t i16MaxSetpoint;
    static uint16_t u16Ki;
    static int16_t i16Kp;
    static int16_t i16Kd;
    static int16_t i16Ks;
    static int32_t i32MaximumSoldCoolingPower;
    static int32_t i32CoolingWaterMinFlow;
    static int32_t i32CoolingWaterMaxMeasurableFlow;
    static uint8_t u8CoolingWaterWarning;
    static int16_t i16Setpoint;
};

/*
 * Declares static fields for the compressor's refrigerant code, device type and ID, condensation
 * setpoint and decrement, and controller gains, plus static load and render methods.
 */
#pragma once
// The compressor's condenser control (cooling water or fan).

#include <cstdint>
#include <string>

class CoolWtrCompressorInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static uint8_t u8Refrigerant;
    static uint16_t u16DeviceType;
    static uint16_t u16DeviceID;
    static int16_t i16Setpoint;
    static int16_t i16SetpointDecrement;
    static uint16_t u16Ki;
    static int16_t i16Kp;
    static int16_t i16Kd;
    static int16_t i16Ks;
};

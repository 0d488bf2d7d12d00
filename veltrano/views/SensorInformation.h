#pragma once

#include <cstdint>
#include <string>

struct TTemperatureSensorData {
    int32_t i32Usage;
    int32_t ai32FactoryValue[5];
    int32_t ai32FactoryReference[5];
    int32_t ai32AdjustValue[5];
    int32_t ai32AdjustReference[5];
};

struct TAnalogInputData {
    int32_t i32Usage;
    int32_t i32RangeMin;
    int32_t i32RangeMax;
    int32_t ai32AdjustValue[2];
    int32_t ai32AdjustReference[2];
};

// Channel table of the temperature and analog inputs; zeroed before every
// load and filled by the sensor view's load step.
struct TSensorsData {
    TTemperatureSensorData strTemperatureSensors[105];
    TAnalogInputData strAnalogInputs[51];
};

extern TSensorsData Sensors_strData;

class SensorInformation {
public:
    static void vInitialize();
    static std::string sGetOT_SKM_SSMValue();
    static std::string sGetTemperatureAdjustValue();
    static std::string sGetAnalogInputAdjustValue();
    static std::string sGetStepperMotorValue();
    static std::string sGetAnalogOutputValue();
    static std::string sGetDigitalInputValue();
    static std::string sGetDigitalOutputValue();
    static std::string sGetRS485ModuleValue();
};

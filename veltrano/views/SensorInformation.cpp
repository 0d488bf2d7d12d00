#include "views/SensorInformation.h"

TSensorsData Sensors_strData = {};

// The view's members and lines are not filled in yet: it loads nothing and
// its texts are empty.

void SensorInformation::vInitialize()
{
}

std::string SensorInformation::sGetOT_SKM_SSMValue()
{
    return {};
}

std::string SensorInformation::sGetTemperatureAdjustValue()
{
    return {};
}

std::string SensorInformation::sGetAnalogInputAdjustValue()
{
    return {};
}

std::string SensorInformation::sGetStepperMotorValue()
{
    return {};
}

std::string SensorInformation::sGetAnalogOutputValue()
{
    return {};
}

std::string SensorInformation::sGetDigitalInputValue()
{
    return {};
}

std::string SensorInformation::sGetDigitalOutputValue()
{
    return {};
}

std::string SensorInformation::sGetRS485ModuleValue()
{
    return {};
}

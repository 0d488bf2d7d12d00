#pragma once
// Captions 17 to 24: the unit's I/O configuration. The channel table of the
// temperature and analog inputs, the classes that read their adjustment
// points, and the usages of the safety inputs and outputs, stepper motors,
// analog and digital outputs, digital inputs and RS485 slaves.

#include <cstdint>
#include <string>

// Numbers every temperature input the controller knows, module by module
// (0 to 104).
using TemperatureChannelId = int32_t;
// Numbers the analog inputs (0 to 50).
using AnalogChannelId = int32_t;
// The usage code of a temperature channel.
using TemperatureUsage = int32_t;

constexpr int32_t kTemperatureChannelCount = 105;
constexpr int32_t kAnalogChannelCount = 51;
// A temperature adjustment point that is not set.
constexpr int32_t kUnsetTemperature = -274000;

struct TTemperatureSensorData {
    int32_t i32Usage; // -1: not used
    int32_t ai32FactoryValue[5];
    int32_t ai32FactoryReference[5];
    int32_t ai32AdjustValue[5];
    int32_t ai32AdjustReference[5];
};

struct TAnalogInputData {
    int32_t i32Usage; // 0 and 1: not used
    int32_t i32RangeMin; // no load step fills the range
    int32_t i32RangeMax;
    int32_t ai32AdjustValue[2];
    int32_t ai32AdjustReference[2];
};

// Channel table of the temperature and analog inputs; zeroed before every
// load and filled by the sensor view's load step.
struct TSensorsData {
    TTemperatureSensorData strTemperatureSensors[kTemperatureChannelCount];
    TAnalogInputData strAnalogInputs[kAnalogChannelCount];
};

extern TSensorsData Sensors_strData;

// Reads the factory and user adjustment points of the temperature channels
// into Sensors_strData.
class TemperatureSensorAdjustment {
public:
    static void vInitialize();
    // Addresses of the measured and reference values of the channel's
    // points; the caller fills both arrays with 65535 (no address) first.
    static void vGetAdjustmentDataAddresses(TemperatureChannelId id, uint16_t values[5], uint16_t references[5]);
    // The factory points of a usage; sets all ten entries to 65535 first.
    static void vGetFactoryAdjustmentDataAddresses(TemperatureUsage usage, uint16_t values[5],
                                                   uint16_t references[5]);
    static void vReadAdjustmentData(TemperatureChannelId id);
    static void vReadFactoryAdjustmentData(TemperatureChannelId id);
};

// Reads the adjustment points of the analog inputs into Sensors_strData.
class AnalogInputAdjustment {
public:
    static void vInitialize();
    // The caller fills both arrays with 65535 (no address) first; an id
    // without points leaves them so.
    static void vGetAdjustmentDataAddresses(AnalogChannelId id, uint16_t values[2], uint16_t references[2]);
    static void vReadAdjustmentData(AnalogChannelId id);

    static bool s_bUseRawAdjustmentValues;
};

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

    // Pieces of the adjustment views; each table line ends with "\r\n".
    static std::string sGetVelmoraTemperatureChannelOffset(int32_t id, const std::string &indent);
    static std::string sGetTemperatureFactoryAdjustTable(int32_t id);
    static std::string sGetTemperatureAdjustTable(int32_t id);
    static std::string sGetAnalogInputAdjustTable(int32_t id);

    // A usage code with its name (continuation lines begin with indent);
    // some add the service-logger signal on a line of its own. No final
    // line end.
    static std::string sGetTemperatureUsageText(int32_t code, const std::string &indent);
    static std::string sGetAnalogInputUsageText(int32_t code, int16_t minimum, uint16_t maximum, uint8_t scale,
                                                const std::string &indent);
    static std::string sGetStepperMotorUsageText(int32_t code, const std::string &indent);
    static std::string sGetStepperMotorTypeText(int32_t code, const std::string &indent);
    static std::string sGetAnalogOutputUsageText(int32_t code, const std::string &indent);
    static std::string sGetDigitalInputUsageText(int32_t code, const std::string &indent);
    static std::string sGetDigitalOutputUsageText(int32_t code, const std::string &indent);

    // Bit 3: VPC present; bit 4: DEM-FCC present.
    static uint16_t u16ModulesExisting;

    // Digital inputs.
    static uint8_t au8DigitalInputsVelmora[7];
    static uint8_t au8DigitalInputsFromAnalog[4];
    static uint8_t au8DigitalInputsZRTBoard[8];
    static uint8_t au8DigitalInputsDEM[64]; // input j of module m at (m - 1) * 8 + j - 1

    // Heater and digital outputs.
    static uint16_t au16HeaterOutputUsage[2];
    static uint8_t au8DigitalOutputsVelmora[6];
    static uint8_t au8DigitalOutputsZRTBoard[8];
    static uint8_t au8DigitalOutputsDAM[32]; // output j of module m at (m - 1) * 8 + j - 1

    // Analog outputs.
    static uint8_t au8AnalogOutputVelmora[1];
    static uint8_t au8AnalogOutputAIO[2];

    // Stepper motors.
    static int32_t i32StepperMotorVelmoraMinPosition;
    static int32_t i32StepperMotorVelmoraMaxPosition;
    static uint8_t au8StepperMotorVelmora[1];
    static uint8_t au8StepperTypeVelmora[1];
    static uint8_t au8StepperMotorSMO[7];
    static uint8_t u8StepperKWVType; // 2: the KWV entry serves as SWV
    static uint8_t au8StepperMotorSWV[3];
    static uint8_t au8StepperTypeSMO[7];

    // Safety inputs and outputs.
    static uint8_t u8NTRUsage;
    static uint8_t au8OTTemperatures[3];
    static uint8_t au8SKMRelaisUsage[4];
    static uint8_t au8SKMTemperatures[8];
    static uint8_t au8SSMRelaisUsage[10];
    static uint16_t au16SSMTemperatures[15];

    // RS485 slaves of lines 1 and 2.
    static int32_t ai32RS485_1_SlaveUsage[6];
    static int32_t ai32RS485_1_SlaveType[6];
    static int32_t ai32RS485_1_AppType[6];
    static int32_t ai32RS485_2_SlaveUsage[6];
    static int32_t ai32RS485_2_SlaveType[6];
    static int32_t ai32RS485_2_AppType[6];

    // Values the adjustment views show beside the channel table, read with
    // the rest of the load so that a later menu-entry query, which replaces
    // the row buffer, does not change them.
    static int16_t ai16VelmoraResistanceOffset[6]; // milliohms, by channel id
    static int16_t ai16AnalogInputMinimum[kAnalogChannelCount];
    static uint16_t au16AnalogInputMaximum[kAnalogChannelCount];
    static uint8_t au8AnalogInputScale[kAnalogChannelCount];
};

/*
 * Loads the controller's inputs, outputs, stepper motors, safety modules and RS485 slaves from the
 * simfile buffer into SensorInformation's static members and into Sensors_strData, then renders
 * them as the text of the sensor views. vInitialize runs the loaders in a fixed order. The usage
 * loaders write only the ids their tables list; the other loaders zero their members first, so
 * entries they do not read stay 0. The sGet...Value methods only read what the loaders stored.
 * Each walks its channels or modules, skips those whose code marks them unused, and joins
 * CRLF-terminated blocks. Usage texts pass a code with a table and column to
 * veltrano::sCodeWrappedName.
 */
#include "views/SensorInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/SimfileBuffer.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <cstring>
#include <iterator>

using veltrano::FieldLoader;
using veltrano::LookUp;

// Zero-initialised, so temperature and analog ids that the usage tables below do not list keep
// usage 0.
TSensorsData Sensors_strData = {};

// Module mask loaded from address 316; sGetStepperMotorValue tests its bit value 8 and
// sGetDigitalInputValue its bit value 16.
uint16_t SensorInformation::u16ModulesExisting = 0;
uint8_t SensorInformation::au8DigitalInputsVelmora[7] = {};
uint8_t SensorInformation::au8DigitalInputsFromAnalog[4] = {};
uint8_t SensorInformation::au8DigitalInputsZRTBoard[8] = {};
uint8_t SensorInformation::au8DigitalInputsDEM[64] = {};
uint16_t SensorInformation::au16HeaterOutputUsage[2] = {};
uint8_t SensorInformation::au8DigitalOutputsVelmora[6] = {};
uint8_t SensorInformation::au8DigitalOutputsZRTBoard[8] = {};
uint8_t SensorInformation::au8DigitalOutputsDAM[32] = {};
uint8_t SensorInformation::au8AnalogOutputVelmora[1] = {};
uint8_t SensorInformation::au8AnalogOutputAIO[2] = {};
int32_t SensorInformation::i32StepperMotorVelmoraMinPosition = 0;
int32_t SensorInformation::i32StepperMotorVelmoraMaxPosition = 0;
uint8_t SensorInformation::au8StepperMotorVelmora[1] = {};
uint8_t SensorInformation::au8StepperTypeVelmora[1] = {};
uint8_t SensorInformation::au8StepperMotorSMO[7] = {};
uint8_t SensorInformation::u8StepperKWVType = 0;
uint8_t SensorInformation::au8StepperMotorSWV[3] = {};
uint8_t SensorInformation::au8StepperTypeSMO[7] = {};
uint8_t SensorInformation::u8NTRUsage = 0;
uint8_t SensorInformation::au8OTTemperatures[3] = {};
uint8_t SensorInformation::au8SKMRelaisUsage[4] = {};
uint8_t SensorInformation::au8SKMTemperatures[8] = {};
uint8_t SensorInformation::au8SSMRelaisUsage[10] = {};
uint16_t SensorInformation::au16SSMTemperatures[15] = {};
int32_t SensorInformation::ai32RS485_1_SlaveUsage[6] = {};
int32_t SensorInformation::ai32RS485_1_SlaveType[6] = {};
int32_t SensorInformation::ai32RS485_1_AppType[6] = {};
int32_t SensorInformation::ai32RS485_2_SlaveUsage[6] = {};
int32_t SensorInformation::ai32RS485_2_SlaveType[6] = {};
int32_t SensorInformation::ai32RS485_2_AppType[6] = {};
int16_t SensorInformation::ai16VelmoraResistanceOffset[6] = {};
int16_t SensorInformation::ai16AnalogInputMinimum[kAnalogChannelCount] = {};
uint16_t SensorInformation::au16AnalogInputMaximum[kAnalogChannelCount] = {};
uint8_t SensorInformation::au8AnalogInputScale[kAnalogChannelCount] = {};

namespace {

// Indent of nested lines in every view; sGetRS485ModuleValue adds an eight-space indent for its
// third level.
const std::string kIndent = "    ";

// Clears a whole fixed-size array and takes the size from the array type; template deduction
// rejects a plain pointer.
template <typename T, std::size_t N>
void zero(T (&array)[N])
{
    std::memset(array, 0, sizeof array);
}

struct ChannelAddress {
    int32_t id;
    int32_t address;
};

// Simfile address of each temperature channel's int16 usage code. Ids not listed, such as 6 to 16,
// 35 and 36, are not read here.
constexpr ChannelAddress kTemperatureUsageAddresses[] = {
    {0, 298},   {1, 296},   {2, 294},   {3, 292},   {4, 290},   {5, 288},   {17, 715},  {18, 716},
    {19, 717},  {20, 718},  {21, 712},  {22, 713},  {23, 1447}, {24, 1448}, {25, 720},  {26, 721},
    {27, 1455}, {28, 1456}, {29, 798},  {30, 799},  {31, 1463}, {32, 1464}, {33, 1137}, {34, 1138},
    {37, 1141}, {38, 1142}, {41, 1145}, {42, 1146}, {45, 1149}, {46, 1150}, {49, 725},  {50, 726},
    {53, 728},  {54, 729},  {57, 794},  {58, 795},  {61, 830},  {62, 831},  {65, 816},  {66, 817},
    {67, 821},  {68, 822},  {69, 805},  {70, 806},  {73, 808},  {74, 809},  {77, 834},  {78, 835},
};

// Analog ids with an int16 usage address. The gaps (19, 21, 23 and so on) are the same ids for
// which analogLabel returns no label.
constexpr ChannelAddress kAnalogUsageAddresses[] = {
    {0, 270},   {1, 276},   {2, 282},   {3, 350},   {4, 264},   {5, 756},   {6, 762},
    {7, 768},   {8, 774},   {9, 780},   {10, 786},  {11, 792},  {12, 714},  {13, 1369},
    {14, 722},  {15, 1375}, {16, 800},  {17, 1381}, {18, 1139}, {20, 1143}, {22, 1147},
    {24, 1151}, {26, 727},  {28, 730},  {30, 796},  {32, 832},  {35, 813},  {36, 818},
};

// Minimum (i16), maximum (u16) and scale code (u8) of an analog input's
// range. Channel 4 keeps the addresses the controller documents for it,
// although its maximum lies below its minimum.
struct AnalogRangeAddresses {
    int32_t id;
    int32_t minimum, maximum, scale;
};

constexpr AnalogRangeAddresses kAnalogRangeAddresses[] = {
    {0, 266, 268, 271},    {1, 272, 274, 277},    {2, 278, 280, 283},    {3, 346, 348, 351},
    {4, 262, 256, 265},    {5, 752, 754, 757},    {6, 758, 760, 763},    {7, 764, 766, 769},
    {8, 770, 772, 775},    {9, 776, 778, 781},    {10, 782, 784, 787},   {11, 788, 790, 793},
    {12, 1364, 1366, 1368}, {13, 1442, 1444, 1446}, {14, 1370, 1372, 1374}, {15, 1450, 1452, 1454},
    {16, 1376, 1378, 1380}, {17, 1458, 1460, 1462}, {18, 1382, 1384, 1386}, {20, 1388, 1390, 1392},
    {22, 1394, 1396, 1398}, {24, 1400, 1402, 1404}, {26, 1406, 1408, 1410}, {28, 1412, 1414, 1416},
    {30, 1418, 1420, 1422}, {32, 1424, 1426, 1428}, {35, 1430, 1432, 1434}, {36, 1436, 1438, 1440},
};

// Resistance offset address of Velmora temperature channels 0 to 5 in order: id 0 reads 314 and id
// 5 reads 304.
constexpr int32_t kVelmoraOffsetAddresses[6] = {314, 312, 310, 308, 306, 304};

void loadTemperatureUsages()
{
    for (const ChannelAddress &channel : kTemperatureUsageAddresses) {
        const int16_t usage = SimfileBuffer::tGetEntry<int16_t>(channel.address);
        // A stored 0 becomes -1, which sGetTemperatureAdjustValue skips; any other code, 255
        // included, is kept as read.
        Sensors_strData.strTemperatureSensors[channel.id].i32Usage = usage == 0 ? -1 : usage;
    }
}

void loadAnalogUsages()
{
    // Unlike temperature usages, a 0 is stored as is; the analog view skips codes 0 and 1 itself.
    for (const ChannelAddress &channel : kAnalogUsageAddresses)
        Sensors_strData.strAnalogInputs[channel.id].i32Usage = SimfileBuffer::tGetEntry<int16_t>(channel.address);
}

void loadDigitalInputs()
{
    using S = SensorInformation;
    zero(S::au8DigitalInputsVelmora);
    zero(S::au8DigitalInputsFromAnalog);
    zero(S::au8DigitalInputsZRTBoard);
    zero(S::au8DigitalInputsDEM);
    uint8_t *dem = S::au8DigitalInputsDEM;
    FieldLoader::vLoad({
        {177, LookUp::U8, S::au8DigitalInputsVelmora[0]},
        {178, LookUp::U8, S::au8DigitalInputsVelmora[1]},
        {179, LookUp::U8, S::au8DigitalInputsVelmora[2]},
        {180, LookUp::U8, S::au8DigitalInputsVelmora[3]},
        {181, LookUp::U8, S::au8DigitalInputsVelmora[4]},
        {1536, LookUp::U8, S::au8DigitalInputsVelmora[5]},
        {1538, LookUp::U8, S::au8DigitalInputsVelmora[6]},
        {220, LookUp::U8, S::au8DigitalInputsFromAnalog},
        {736, LookUp::U8, S::au8DigitalInputsZRTBoard},
    });
    // Four inputs of a DEM module each, at their element of the 8-per-module
    // array.
    constexpr struct {
        int32_t element, address;
    } kDemQuads[] = {{0, 672},   {4, 1498},  {8, 676},   {12, 1502}, {16, 688},
                     {20, 1506}, {24, 692},  {32, 704},  {40, 731},  {48, 826}};
    // Each quad copies the four bytes at address to address+3 into dem[element] onward. Modules 1
    // to 3 get all eight inputs from two quads, modules 4 to 7 only inputs 1 to 4 (elements 24,
    // 32, 40, 48), and module 8 none. Every element not copied stays 0, and sGetDigitalInputValue
    // skips it.
    for (const auto &quad : kDemQuads)
        for (int32_t j = 0; j < 4; ++j)
            dem[quad.element + j] = SimfileBuffer::tGetEntry<uint8_t>(quad.address + j);
}

void loadHeaterAndDigitalOutputs()
{
    using S = SensorInformation;
    zero(S::au16HeaterOutputUsage);
    zero(S::au8DigitalOutputsVelmora);
    zero(S::au8DigitalOutputsZRTBoard);
    zero(S::au8DigitalOutputsDAM);
    FieldLoader::vLoad({
        {214, LookUp::U8, S::au16HeaterOutputUsage, 1},
        {216, LookUp::U8, S::au8DigitalOutputsVelmora[0]},
        {217, LookUp::U8, S::au8DigitalOutputsVelmora[1]},
        {218, LookUp::U8, S::au8DigitalOutputsVelmora[2]},
        {219, LookUp::U8, S::au8DigitalOutputsVelmora[3]},
        {1540, LookUp::U8, S::au8DigitalOutputsVelmora[4]},
        {1542, LookUp::U8, S::au8DigitalOutputsVelmora[5]},
        {744, LookUp::U8, S::au8DigitalOutputsZRTBoard},
    });
    // DAM module 1 has eight outputs in the machine data, modules 2 to 4
    // four each.
    constexpr struct {
        int32_t element, address;
    } kDamQuads[] = {{0, 680}, {4, 860}, {8, 684}, {16, 696}, {24, 700}};
    // Elements 0 and 4 fill module 1's elements 0 to 7. Modules 2 to 4 fill only elements 8 to 11,
    // 16 to 19 and 24 to 27, so their outputs 5 to 8 stay 0.
    for (const auto &quad : kDamQuads)
        for (int32_t j = 0; j < 4; ++j)
            S::au8DigitalOutputsDAM[quad.element + j] = SimfileBuffer::tGetEntry<uint8_t>(quad.address + j);
}

void loadAnalogOutputs()
{
    using S = SensorInformation;
    zero(S::au8AnalogOutputVelmora);
    zero(S::au8AnalogOutputAIO);
    FieldLoader::vLoad({
        {345, LookUp::U8, S::au8AnalogOutputVelmora},
        {815, LookUp::U8, S::au8AnalogOutputAIO, 5},
    });
}

void loadStepperMotors()
{
    using S = SensorInformation;
    // The two scalar positions are reset directly, because zero() accepts only arrays.
    S::i32StepperMotorVelmoraMinPosition = 0;
    S::i32StepperMotorVelmoraMaxPosition = 0;
    zero(S::au8StepperMotorVelmora);
    zero(S::au8StepperTypeVelmora);
    zero(S::au8StepperMotorSMO);
    S::u8StepperKWVType = 0;
    zero(S::au8StepperMotorSWV);
    zero(S::au8StepperTypeSMO);
    FieldLoader::vLoad({
        {1045, LookUp::I32, S::i32StepperMotorVelmoraMinPosition},
        {1049, LookUp::I32, S::i32StepperMotorVelmoraMaxPosition},
        {1071, LookUp::U8, S::au8StepperMotorVelmora},
        {1053, LookUp::U8, S::au8StepperTypeVelmora},
        {711, LookUp::U8, S::au8StepperMotorSMO[0]},
        {719, LookUp::U8, S::au8StepperMotorSMO[1]},
        {797, LookUp::U8, S::au8StepperMotorSMO[2]},
        {1136, LookUp::U8, S::au8StepperMotorSMO[3]},
        {1140, LookUp::U8, S::au8StepperMotorSMO[4]},
        {1144, LookUp::U8, S::au8StepperMotorSMO[5]},
        {1148, LookUp::U8, S::au8StepperMotorSMO[6]},
        {735, LookUp::U8, S::u8StepperKWVType},
        {804, LookUp::U8, S::au8StepperMotorSWV[0]},
        {807, LookUp::U8, S::au8StepperMotorSWV[1]},
        {833, LookUp::U8, S::au8StepperMotorSWV[2]},
        {1449, LookUp::U8, S::au8StepperTypeSMO[0]},
        {1457, LookUp::U8, S::au8StepperTypeSMO[1]},
        {1465, LookUp::U8, S::au8StepperTypeSMO[2]},
    });
}

void loadSafetyInputsAndOutputs()
{
    using S = SensorInformation;
    S::u8NTRUsage = 0;
    zero(S::au8OTTemperatures);
    zero(S::au8SKMRelaisUsage);
    zero(S::au8SKMTemperatures);
    zero(S::au8SSMRelaisUsage);
    zero(S::au16SSMTemperatures);
    FieldLoader::vLoad({
        {431, LookUp::U8, S::u8NTRUsage},
        {669, LookUp::U8, S::au8OTTemperatures},
    });
    // Each SKM module: its relay, then its two channels.
    constexpr int32_t kSkmAddresses[4] = {708, 801, 810, 823};
    // Module n (counted from 0) reads its relay at its base address and its channels at base+1 and
    // base+2 into elements 2n and 2n+1. For n = 1, base 801 fills relay element 1 and channel
    // elements 2 and 3.
    for (int32_t n = 0; n < 4; ++n)
        FieldLoader::vLoad({
            {kSkmAddresses[n], LookUp::U8, S::au8SKMRelaisUsage[n]},
            {kSkmAddresses[n] + 1, LookUp::U8, S::au8SKMTemperatures[2 * n]},
            {kSkmAddresses[n] + 2, LookUp::U8, S::au8SKMTemperatures[2 * n + 1]},
        });
    // Each SSM module: its two relays, then its three channels.
    for (int32_t m = 0; m < 5; ++m)
        FieldLoader::vLoad({
            {1632 + 2 * m, LookUp::U8, S::au8SSMRelaisUsage[2 * m]},
            {1633 + 2 * m, LookUp::U8, S::au8SSMRelaisUsage[2 * m + 1]},
            {1554 + 6 * m, LookUp::U16, S::au16SSMTemperatures[3 * m]},
            {1556 + 6 * m, LookUp::U16, S::au16SSMTemperatures[3 * m + 1]},
            {1558 + 6 * m, LookUp::U16, S::au16SSMTemperatures[3 * m + 2]},
        });
}

void loadRS485()
{
    using S = SensorInformation;
    zero(S::ai32RS485_1_SlaveUsage);
    zero(S::ai32RS485_1_SlaveType);
    zero(S::ai32RS485_1_AppType);
    zero(S::ai32RS485_2_SlaveUsage);
    zero(S::ai32RS485_2_SlaveType);
    zero(S::ai32RS485_2_AppType);
    FieldLoader::vLoad({
        {1088, LookUp::I32, S::ai32RS485_1_SlaveUsage, 1},
        {1094, LookUp::I32, S::ai32RS485_1_SlaveType, 1},
        {1100, LookUp::I32, S::ai32RS485_1_AppType, 2},
        {1112, LookUp::I32, S::ai32RS485_2_SlaveUsage, 1},
        {1118, LookUp::I32, S::ai32RS485_2_SlaveType, 1},
        {1124, LookUp::I32, S::ai32RS485_2_AppType, 2},
    });
}

// What the adjustment views show beside the channel table.
void loadAdjustmentViewValues()
{
    using S = SensorInformation;
    zero(S::ai16VelmoraResistanceOffset);
    zero(S::ai16AnalogInputMinimum);
    zero(S::au16AnalogInputMaximum);
    zero(S::au8AnalogInputScale);
    // Offsets are read in the id order of kVelmoraOffsetAddresses.
    for (int32_t id = 0; id < 6; ++id)
        S::ai16VelmoraResistanceOffset[id] = SimfileBuffer::tGetEntry<int16_t>(kVelmoraOffsetAddresses[id]);
    // Ids missing from kAnalogRangeAddresses keep minimum and maximum 0, so
    // sGetAnalogInputUsageText prints no range line for them.
    for (const AnalogRangeAddresses &range : kAnalogRangeAddresses)
        FieldLoader::vLoad({
            {range.minimum, LookUp::I16, S::ai16AnalogInputMinimum[range.id]},
            {range.maximum, LookUp::U16, S::au16AnalogInputMaximum[range.id]},
            {range.scale, LookUp::U8, S::au8AnalogInputScale[range.id]},
        });
}

} // namespace

void SensorInformation::vInitialize()
{
    u16ModulesExisting = 0;
    FieldLoader::vLoad({{316, LookUp::U32, u16ModulesExisting}});
    // Usages must be loaded before TemperatureSensorAdjustment::vInitialize, which chooses factory
    // adjustment addresses from each channel's i32Usage.
    loadTemperatureUsages();
    TemperatureSensorAdjustment::vInitialize();
    loadAnalogUsages();
    AnalogInputAdjustment::vInitialize();
    loadDigitalInputs();
    loadHeaterAndDigitalOutputs();
    loadAnalogOutputs();
    loadStepperMotors();
    loadSafetyInputsAndOutputs();
    loadRS485();
    loadAdjustmentViewValues();
}

// Usage texts ---------------------------------------------------------------

namespace {

// Builds the extra CRLF-started line that shows a code's TavoSignal description, looked up with
// the same table and column as its name.
std::string signalLine(int32_t table, int32_t column, int32_t code, const std::string &indent)
{
    return "\r\n" + indent + "TavoSignal: " + ControlHeaderDescriptions::sGetTavoSignalDescr(table, column, code);
}

} // namespace

std::string SensorInformation::sGetTemperatureUsageText(int32_t code, const std::string &indent)
{
    // Temperature codes use table 7, column 1 for both the wrapped name and the signal line.
    return veltrano::sCodeWrappedName(code, 7, 1, indent) + signalLine(7, 1, code, indent);
}

std::string SensorInformation::sGetAnalogInputUsageText(int32_t code, int16_t minimum, uint16_t maximum,
                                                        uint8_t scale, const std::string &indent)
{
    std::string text = veltrano::sCodeWrappedName(code, 4, 1, indent);
    // A range line appears only when minimum and maximum differ, so channels without a range entry
    // (both 0) show none. The scale code sets the multiplier: 2 gives 1000, 1 gives 100, 3 gives
    // 10, any other code 1. Minimum -20, maximum 80 and scale 3 read "min: -200 max: 800".
    if (minimum != maximum) {
        int32_t factor = 1;
        switch (scale) {
        case 2:
            factor = 1000;
            break;
        case 1:
            factor = 100;
            break;
        case 3:
            factor = 10;
            break;
        default:
            break;
        }
        text += "\r\n" + indent + "min: " + std::to_string(minimum * factor) + " max: "
            + std::to_string(maximum * factor);
    }
    return text + signalLine(4, 1, code, indent);
}

std::string SensorInformation::sGetStepperMotorUsageText(int32_t code, const std::string &indent)
{
    return veltrano::sCodeWrappedName(code, 3, 1, indent) + signalLine(3, 1, code, indent);
}

// Unlike the temperature, analog input and stepper usage texts, this text and the three below add
// no TavoSignal line.
std::string SensorInformation::sGetStepperMotorTypeText(int32_t code, const std::string &indent)
{
    return veltrano::sCodeWrappedName(code, 31, 1, indent);
}

std::string SensorInformation::sGetAnalogOutputUsageText(int32_t code, const std::string &indent)
{
    return veltrano::sCodeWrappedName(code, 1, 1, indent);
}

std::string SensorInformation::sGetDigitalInputUsageText(int32_t code, const std::string &indent)
{
    return veltrano::sCodeWrappedName(code, 2, 1, indent);
}

std::string SensorInformation::sGetDigitalOutputUsageText(int32_t code, const std::string &indent)
{
    // Digital outputs share table 2 with digital inputs but use column 2 instead of column 1.
    return veltrano::sCodeWrappedName(code, 2, 2, indent);
}

// Temperature input adjustment ------------------------------------------------

namespace {

// Names a contiguous range of temperature ids. The printed channel number is id - firstId +
// firstChannel, so id 23 in the SMO1 row prints "SMO1 Temperature Channel 3".
struct ChannelLabel {
    int32_t firstId, lastId;
    const char *label;
    int32_t firstChannel; // channel number of firstId
};

constexpr ChannelLabel kTemperatureLabels[] = {
    {0, 5, "Velmora Temperature Channel ", 1}, {17, 18, "T2M1 Temperature Channel ", 1},
    {19, 20, "T2M2 Temperature Channel ", 1},  {21, 24, "SMO1 Temperature Channel ", 1},
    {25, 28, "SMO2 Temperature Channel ", 1},  {29, 32, "SMO3 Temperature Channel ", 1},
    {33, 34, "SMO4 Temperature Channel ", 1},  {37, 38, "SMO5 Temperature Channel ", 1},
    {41, 42, "SMO6 Temperature Channel ", 1},  {45, 46, "SMO7 Temperature Channel ", 1},
    {49, 50, "TDM1 Temperature Channel ", 1},  {53, 54, "TDM2 Temperature Channel ", 1},
    {57, 58, "TDM3 Temperature Channel ", 1},  {61, 62, "TDM4 Temperature Channel ", 1},
    {65, 66, "AIO1 Temperature Channel ", 1},  {67, 68, "AIO2 Temperature Channel ", 1},
    {69, 70, "SWV1 Temperature Channel ", 1},  {73, 74, "SWV2 Temperature Channel ", 1},
    {77, 78, "SWV3 Temperature Channel ", 1},
};

// Linear search that returns the first range holding the id, or nullptr for ids between ranges
// such as 6 to 16, which the temperature view then skips.
const ChannelLabel *temperatureLabel(int32_t id)
{
    for (const ChannelLabel &label : kTemperatureLabels)
        if (id >= label.firstId && id <= label.lastId)
            return &label;
    return nullptr;
}

bool validTemperatureId(int32_t id)
{
    return id >= 0 && id < kTemperatureChannelCount;
}

// The points of a temperature table that are set, as rows in degrees; the
// empty text when none is.
std::string temperaturePointRows(const int32_t (&values)[5], const int32_t (&references)[5])
{
    std::string rows;
    for (int32_t k = 0; k < 5; ++k) {
        // A slot is listed only when its value and its reference are both set; both columns are
        // passed to sScaled with the factor 1000.
        if (values[k] == kUnsetTemperature || references[k] == kUnsetTemperature)
            continue;
        rows += veltrano::sCenteredRow(kIndent, veltrano::sScaled(values[k], 1000),
                                       veltrano::sScaled(references[k], 1000), 15);
    }
    // The unit and column headings are added only when a row exists, so a channel without points
    // yields the empty text and callers can test for it.
    if (rows.empty())
        return rows;
    return kIndent + "[°C]\r\n" + veltrano::sCenteredRow(kIndent, "Wert", "Referenz", 15) + rows;
}

} // namespace

std::string SensorInformation::sGetVelmoraTemperatureChannelOffset(int32_t id, const std::string &indent)
{
    // Only Velmora channels 0 to 5 have an offset. An offset of 0 gives the empty text, and the
    // caller still writes a line break after it.
    if (id < 0 || id > 5 || ai16VelmoraResistanceOffset[id] == 0)
        return {};
    return indent + "Simfile Widerstand Offset: " + std::to_string(ai16VelmoraResistanceOffset[id]) + " mOhm";
}

std::string SensorInformation::sGetTemperatureFactoryAdjustTable(int32_t id)
{
    if (!validTemperatureId(id))
        return {};
    const TTemperatureSensorData &channel = Sensors_strData.strTemperatureSensors[id];
    const std::string table = temperaturePointRows(channel.ai32FactoryValue, channel.ai32FactoryReference);
    // The heading marking the factory table as hidden from customers, and the blank line after the
    // table, appear only when the table is not empty.
    if (table.empty())
        return table;
    return kIndent + "Werksabgleich (nicht für Kunde sichtbar)\r\n" + table + "\r\n";
}

std::string SensorInformation::sGetTemperatureAdjustTable(int32_t id)
{
    if (!validTemperatureId(id))
        return {};
    const TTemperatureSensorData &channel = Sensors_strData.strTemperatureSensors[id];
    return temperaturePointRows(channel.ai32AdjustValue, channel.ai32AdjustReference);
}

std::string SensorInformation::sGetTemperatureAdjustValue()
{
    std::string text;
    for (int32_t id = 0; id < kTemperatureChannelCount; ++id) {
        const int32_t usage = Sensors_strData.strTemperatureSensors[id].i32Usage;
        const ChannelLabel *label = temperatureLabel(id);
        // Skips channels that are unused (-1 after loading), carry code 255, or have no label.
        // Each other channel gets a label line, its usage, an offset line (blank when absent), the
        // factory table and its own adjustment table.
        if (usage == -1 || usage == 255 || !label)
            continue;
        text += label->label + std::to_string(id - label->firstId + label->firstChannel) + "\r\n";
        text += kIndent + sGetTemperatureUsageText(usage, kIndent) + "\r\n";
        text += sGetVelmoraTemperatureChannelOffset(id, kIndent) + "\r\n";
        text += sGetTemperatureFactoryAdjustTable(id);
        text += sGetTemperatureAdjustTable(id) + "\r\n";
    }
    return text;
}

// Analog input adjustment -----------------------------------------------------

namespace {

// The label line of an analog input; the empty text for an id without one.
std::string analogLabel(int32_t id)
{
    // Plug suffix of the KC board channels, indexed by id - 5: id 7 gives "KC Board Channel 3
    // (X7)".
    static const char *const kPlugs[] = {" (X5)", " (X6)", " (X7)", " (X8)", " (X9)", " (X10)", " (X11)"};
    if (id >= 0 && id <= 2)
        return "Velmora Channel " + std::to_string(id + 1);
    if (id == 3)
        return "Velmora Channel (KX-Only) 4";
    if (id == 4)
        return "Velmora Channel (VG-Only) 5";
    if (id >= 5 && id <= 11)
        return "KC Board Channel " + std::to_string(id - 4) + kPlugs[id - 5];
    switch (id) {
    case 12:
        return "SMO1 Channel 1 ";
    case 13:
        return "SMO1 Channel 2 ";
    case 14:
        return "SMO2 Channel 1 ";
    case 15:
        return "SMO2 Channel 2 ";
    case 16:
        return "SMO3 Channel 1 ";
    case 17:
        return "SMO3 Channel 2 ";
    case 18:
        return "SMO4 Channel ";
    case 20:
        return "SMO5 Channel ";
    case 22:
        return "SMO6 Channel ";
    case 24:
        return "SMO7 Channel ";
    case 26:
        return "TDM1 Channel ";
    case 28:
        return "TDM2 Channel ";
    case 30:
        return "TDM3 Channel ";
    case 32:
        return "TDM4 Channel ";
    case 35:
        return "AIO1 Channel ";
    case 36:
        return "AIO2 Channel ";
    // Ids missing from the switch, such as 19, 21 and 33, get the empty text, which makes
    // sGetAnalogInputAdjustValue skip the channel.
    default:
        return {};
    }
}

} // namespace

std::string SensorInformation::sGetAnalogInputAdjustTable(int32_t id)
{
    if (id < 0 || id >= kAnalogChannelCount)
        return {};
    const TAnalogInputData &channel = Sensors_strData.strAnalogInputs[id];
    std::string rows;
    for (int32_t k = 0; k < 2; ++k) {
        // A pair of zeros counts as unset, which matches the zero fill in
        // AnalogInputAdjustment::vInitialize; a pair with one non-zero member is shown. Unlike
        // temperature tables, no unit line is written.
        if (channel.ai32AdjustValue[k] == 0 && channel.ai32AdjustReference[k] == 0)
            continue;
        rows += veltrano::sCenteredRow(kIndent, std::to_string(channel.ai32AdjustValue[k]),
                                       std::to_string(channel.ai32AdjustReference[k]), 15);
    }
    if (rows.empty())
        return rows;
    return veltrano::sCenteredRow(kIndent, "Wert", "Referenz", 15) + rows;
}

std::string SensorInformation::sGetAnalogInputAdjustValue()
{
    std::string text;
    for (int32_t id = 0; id < kAnalogChannelCount; ++id) {
        const int32_t usage = Sensors_strData.strAnalogInputs[id].i32Usage;
        const std::string label = analogLabel(id);
        // After the unsigned cast, codes 0 and 1 are skipped, while a negative int16 code becomes
        // a large value and is shown.
        if (static_cast<uint32_t>(usage) <= 1 || label.empty())
            continue;
        text += label + "\r\n";
        text += kIndent
            + sGetAnalogInputUsageText(usage, ai16AnalogInputMinimum[id], au16AnalogInputMaximum[id],
                                       au8AnalogInputScale[id], kIndent)
            + "\r\n";
        text += sGetAnalogInputAdjustTable(id);
        text += "\r\n";
    }
    return text;
}

// Safety inputs and outputs -----------------------------------------------------

std::string SensorInformation::sGetOT_SKM_SSMValue()
{
    std::string text;
    // Every OT, SKM and SSM channel is named through the temperature usage table. The number
    // follows "Channel" with no space, so channel 2 reads "Channel2".
    const auto channelLine = [&text](int32_t k, int32_t usage) {
        text += kIndent + "Channel" + std::to_string(k) + " " + sGetTemperatureUsageText(usage, kIndent) + "\r\n";
    };

    // The OT heading, NTR line and service function line appear only when at least one of the
    // three OT channels has a code. NTR falls back to the fixed text when its code is 0.
    if (au8OTTemperatures[0] != 0 || au8OTTemperatures[1] != 0 || au8OTTemperatures[2] != 0) {
        text += "ÜT-Verwendung\r\n";
        text += kIndent + "NTR "
            + (u8NTRUsage != 0 ? sGetDigitalOutputUsageText(u8NTRUsage, kIndent) : std::string("Standard Konfiguration"))
            + "\r\n";
        text += kIndent + "Service Funktion 908\r\n";
        text += "\r\n";
        for (int32_t k = 1; k <= 3; ++k)
            if (au8OTTemperatures[k - 1] != 0)
                channelLine(k, au8OTTemperatures[k - 1]);
    }

    for (int32_t n = 1; n <= 4; ++n) {
        const uint8_t relay = au8SKMRelaisUsage[n - 1];
        const uint8_t channels[2] = {au8SKMTemperatures[2 * (n - 1)], au8SKMTemperatures[2 * (n - 1) + 1]};
        // An SKM module shows when its relay or either channel is set; the relay line itself is
        // written only for a non-zero relay.
        if (relay == 0 && channels[0] == 0 && channels[1] == 0)
            continue;
        text += "SKM" + std::to_string(n) + "-Verwendung\r\n";
        if (relay != 0)
            text += kIndent + "Relais " + sGetDigitalOutputUsageText(relay, kIndent) + "\r\n";
        text += "\r\n";
        for (int32_t k = 1; k <= 2; ++k)
            if (channels[k - 1] != 0)
                channelLine(k, channels[k - 1]);
    }

    for (int32_t m = 1; m <= 5; ++m) {
        const uint8_t relays[2] = {au8SSMRelaisUsage[2 * (m - 1)], au8SSMRelaisUsage[2 * (m - 1) + 1]};
        // Points at this module's three entries, elements 3(m-1) to 3(m-1)+2.
        const uint16_t *channels = &au16SSMTemperatures[3 * (m - 1)];
        // Channel 1 alone does not make a module show.
        if (relays[0] == 0 && relays[1] == 0 && channels[1] == 0 && channels[2] == 0)
            continue;
        text += "SSM" + std::to_string(m) + "-Verwendung\r\n";
        // Each relay number is followed directly by its usage text.
        for (int32_t r = 1; r <= 2; ++r)
            if (relays[r - 1] != 0)
                text += kIndent + "Relais " + std::to_string(r) + sGetDigitalOutputUsageText(relays[r - 1], kIndent)
                    + "\r\n";
        text += "\r\n";
        for (int32_t k = 1; k <= 3; ++k)
            if (channels[k - 1] != 0)
                channelLine(k, channels[k - 1]);
    }
    return text;
}

// Stepper motors ------------------------------------------------------------------

namespace {

// Codes 0 and 255 both mark a stepper motor as absent.
bool stepperPresent(uint8_t usage)
{
    return usage != 0 && usage != 255;
}

std::string stepperUsageLine(uint8_t usage)
{
    return kIndent + SensorInformation::sGetStepperMotorUsageText(usage, kIndent) + "\r\n";
}

} // namespace

std::string SensorInformation::sGetStepperMotorValue()
{
    std::string text;
    if (stepperPresent(au8StepperMotorVelmora[0])) {
        text += "Velmora\r\n";
        text += "Service Funktion 150\r\n";
        // A Velmora motor with a type code shows the type text. Without one it shows the min and
        // max positions loaded from 1045 and 1049.
        if (au8StepperTypeVelmora[0] != 0)
            text += sGetStepperMotorTypeText(au8StepperTypeVelmora[0], "") + "\r\n";
        else
            text += "minPos " + std::to_string(i32StepperMotorVelmoraMinPosition) + "; maxPos "
                + std::to_string(i32StepperMotorVelmoraMaxPosition) + "\r\n";
        text += stepperUsageLine(au8StepperMotorVelmora[0]);
        text += "\r\n";
    }

    // Service function numbers of SMO1 to SMO7, indexed by motor number minus one.
    static const char *const kSmoServiceFunctions[7] = {"380", "384", "388", "1380", "1382", "1384", "1386"};
    for (int32_t i = 1; i <= 7; ++i) {
        if (!stepperPresent(au8StepperMotorSMO[i - 1]))
            continue;
        text += "SMO" + std::to_string(i) + "\r\n";
        text += std::string("Service Funktion ") + kSmoServiceFunctions[i - 1] + "\r\n";
        if (au8StepperTypeSMO[i - 1] != 0)
            text += sGetStepperMotorTypeText(au8StepperTypeSMO[i - 1], "") + "\r\n";
        text += stepperUsageLine(au8StepperMotorSMO[i - 1]);
        text += "\r\n";
    }

    // With KWV type 2 and no usage on SWV1, this note names service function 386, the one the SWV1
    // block would show.
    if (u8StepperKWVType == 2 && au8StepperMotorSWV[0] == 0)
        text += "Simfile Eintrag KWV als SWV verwendet\r\nService Funktion 386\r\n\r\n";

    static const char *const kSwvServiceFunctions[3] = {"386", "488", "498"};
    for (int32_t j = 1; j <= 3; ++j) {
        if (!stepperPresent(au8StepperMotorSWV[j - 1]))
            continue;
        text += "SWV" + std::to_string(j) + "\r\n";
        text += std::string("Service Funktion ") + kSwvServiceFunctions[j - 1] + "\r\n";
        text += stepperUsageLine(au8StepperMotorSWV[j - 1]);
        text += "\r\n";
    }

    // VPC has no usage entry; bit value 8 of the module mask alone decides whether its block
    // appears.
    if ((u16ModulesExisting & 8) != 0)
        text += "VPC\r\nService Funktion 1054 | 1052\r\n\r\n";
    return text;
}

// Analog and digital outputs, digital inputs ------------------------------------------

namespace {

// One listed input or output: its label line, the controller's service
// function (no line when empty), the usage and an empty line.
std::string ioBlock(const std::string &label, const std::string &serviceFunction, const std::string &usageText)
{
    // An empty service function omits its line; this is how DAM outputs 5 to 8 appear without one.
    std::string block = label + "\r\n";
    if (!serviceFunction.empty())
        block += "Service Funktion " + serviceFunction + "\r\n";
    return block + kIndent + usageText + "\r\n\r\n";
}

// Outputs with the codes 0 and 1 are not used.
bool outputUsed(uint16_t usage)
{
    // Used for analog and digital outputs alike.
    return usage > 1;
}

} // namespace

std::string SensorInformation::sGetAnalogOutputValue()
{
    std::string text;
    // The Velmora output uses service function 200, while AIO1 and AIO2 use 982 and 984.
    if (outputUsed(au8AnalogOutputVelmora[0]))
        text += ioBlock("RondelBoard AAus1 / Velmora 0-10V", "200",
                        sGetAnalogOutputUsageText(au8AnalogOutputVelmora[0], kIndent));
    for (int32_t n = 1; n <= 2; ++n)
        if (outputUsed(au8AnalogOutputAIO[n - 1]))
            text += ioBlock("AIO" + std::to_string(n), n == 1 ? "982" : "984",
                            sGetAnalogOutputUsageText(au8AnalogOutputAIO[n - 1], kIndent));
    return text;
}

std::string SensorInformation::sGetDigitalOutputValue()
{
    std::string text;
    // Writes one ioBlock per used output, with the usage text from the digital output table.
    const auto block = [&text](const std::string &label, const std::string &serviceFunction, uint16_t usage) {
        if (outputUsed(usage))
            text += ioBlock(label, serviceFunction, sGetDigitalOutputUsageText(usage, kIndent));
    };

    // Both heater outputs show this same service function text.
    const std::string heaterFunction = "174 (zusätzlich Service Funktion 176 für NTR Freigabe)";
    block("RondelBoard 24HZ1 / Velmora 230VOptoOut1 / Relaisplatine Heizung", heaterFunction, au16HeaterOutputUsage[0]);
    block("RondelBoard 24HZ2", heaterFunction, au16HeaterOutputUsage[1]);

    static const char *const kBoardLabels[6] = {
        "RondelBoard 230SAus1 / Velmora 230VRelaisOut1 / Relaisplatine X34",
        "RondelBoard 230SAus2 / Velmora 230VRelaisOut3 / Relaisplatine X37",
        "RondelBoard 24Aus1 / Velmora Freigabe Pumpe / Relaisplatine X19",
        "RondelBoard 24Aus2 / Velmora 230VRelaisOut2 / Relaisplatine X18",
        "Velmora DigOut5",
        "Velmora DigOut6",
    };
    static const char *const kBoardFunctions[6] = {"900", "902", "904", "906", "926", "928"};
    // The labels and service functions line up by index with au8DigitalOutputsVelmora, loaded from
    // 216 to 219, 1540 and 1542.
    for (int32_t i = 0; i < 6; ++i)
        block(kBoardLabels[i], kBoardFunctions[i], au8DigitalOutputsVelmora[i]);

    // DAM outputs 1 to 4 get service function 922 + 8m + 2(j-1): 930 for DAM1 output 1 and 940 for
    // DAM2 output 2. Outputs 5 to 8 get an empty one, so ioBlock writes no service line for them.
    for (int32_t m = 1; m <= 4; ++m)
        for (int32_t j = 1; j <= 8; ++j)
            block("DAM" + std::to_string(m) + " Ausgang " + std::to_string(j),
                  j <= 4 ? std::to_string(922 + 8 * m + 2 * (j - 1)) : std::string(),
                  au8DigitalOutputsDAM[(m - 1) * 8 + (j - 1)]);

    static const char *const kZrtPlugs[8] = {" (X14:1/2)", " (X14:3/4)", " (X14:5/6)", " (X14:7/8)",
                                             " (X14:9/10)", " (X4:1/2)",  " (X4:3/4)",  " (X4:5/6)"};
    // ZRT output i uses service function 910 + 2i, from 910 for output 0 to 924 for output 7, and
    // its label counts from 0.
    for (int32_t i = 0; i < 8; ++i)
        block("ZRTBoard Digital Ausgang " + std::to_string(i) + kZrtPlugs[i], std::to_string(910 + 2 * i),
              au8DigitalOutputsZRTBoard[i]);
    return text;
}

std::string SensorInformation::sGetDigitalInputValue()
{
    std::string text;
    // Inputs with the code 0 are not used.
    const auto block = [&text](const std::string &label, int32_t usage) {
        // Unlike outputs, only code 0 is skipped here, so code 1 is listed.
        if (usage != 0)
            text += label + "\r\n" + kIndent + sGetDigitalInputUsageText(usage, kIndent) + "\r\n\r\n";
    };

    static const char *const kBoardLabels[7] = {
        "RondelBoard DS1Ein / VelmoraKX DigIn1 / Relaisplatine X30",
        "RondelBoard DS2Ein / VelmoraKX DigIn2 / Relaisplatine X36",
        "RondelBoard DEin2",
        "RondelBoard DEin3",
        "RondelBoard DEin1",
        "Velmora DIN6",
        "Velmora DIN7",
    };
    // The labels line up by index with au8DigitalInputsVelmora, loaded from 177 to 181, 1536 and
    // 1538.
    for (int32_t i = 0; i < 7; ++i)
        block(kBoardLabels[i], au8DigitalInputsVelmora[i]);
    for (int32_t k = 1; k <= 4; ++k)
        block("Relaisplatine Fehlerkette Digital Eingang " + std::to_string(k), au8DigitalInputsFromAnalog[k - 1]);
    // All eight DEM modules are walked; inputs that loadDigitalInputs never reads stay 0 and are
    // skipped.
    for (int32_t m = 1; m <= 8; ++m)
        for (int32_t j = 1; j <= 8; ++j)
            block("DEM" + std::to_string(m) + " Eingang " + std::to_string(j), au8DigitalInputsDEM[(m - 1) * 8 + (j - 1)]);
    static const char *const kKcPlugs[8] = {" (X12:1/2)", " (X12:3/4)", " (X12:5/6)", " (X12:7/8)",
                                            " (X13:1/2)", " (X13:3/4)", " (X13:5/6)", " (X13:7/8)"};
    // Labelled as KC board inputs counted from 0, with their codes taken from
    // au8DigitalInputsZRTBoard.
    for (int32_t i = 0; i < 8; ++i)
        block("KC Board Digital Eingang " + std::to_string(i) + kKcPlugs[i], au8DigitalInputsZRTBoard[i]);
    // The DEM-FCC module's input has a fixed usage.
    if ((u16ModulesExisting & 16) != 0)
        block("DEM-FCC Eingang 8", 191);
    return text;
}

// RS485 slaves ----------------------------------------------------------------------

std::string SensorInformation::sGetRS485ModuleValue()
{
    // Eight-space indent for the three code lines under each slave, one level below the slave
    // line.
    const std::string indent(8, ' ');
    std::string text;
    const auto line = [&](const char *header, const int32_t (&usages)[6], const int32_t (&types)[6],
                          const int32_t (&applications)[6]) {
        // The bus header is written only before the first used slave, so a bus whose six usages
        // are all 0 adds nothing.
        bool headerWritten = false;
        for (int32_t s = 1; s <= 6; ++s) {
            if (usages[s - 1] == 0)
                continue;
            if (!headerWritten) {
                text += std::string(header) + "\r\n";
                headerWritten = true;
            }
            text += kIndent + "RS485 Slave " + std::to_string(s) + "\r\n";
            // Usage, type and application names come from columns 2, 3 and 4 of table 3, and each
            // wraps with the deeper indent.
            text += indent + veltrano::sCodeWrappedName(usages[s - 1], 3, 2, indent) + "\r\n";
            text += indent + veltrano::sCodeWrappedName(types[s - 1], 3, 3, indent) + "\r\n";
            text += indent + veltrano::sCodeWrappedName(applications[s - 1], 3, 4, indent) + "\r\n";
        }
    };
    line("RS485-1", ai32RS485_1_SlaveUsage, ai32RS485_1_SlaveType, ai32RS485_1_AppType);
    line("RS485-2", ai32RS485_2_SlaveUsage, ai32RS485_2_SlaveType, ai32RS485_2_AppType);
    return text;
}

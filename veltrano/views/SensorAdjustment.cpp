// The adjustment points of the temperature and analog inputs.

#include "views/SensorInformation.h"

#include "core/SimfileBuffer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

// Loads the adjustment points of the temperature and analog input channels from the simfile buffer
// into Sensors_strData. Each kind has an address step and a read step. The address step maps a
// channel id to the simfile addresses of its value/reference pairs and marks missing slots with
// kNoAddress. The read step fetches those entries and turns pairs that mean "not set" into the
// unset marker. Both vInitialize methods first fill each channel's arrays with that marker
// (kUnsetTemperature, or 0 for analog inputs), so slots and channels without an address keep it.
// Factory reads depend on each temperature channel's i32Usage, and analog reads on
// s_bUseRawAdjustmentValues (defined here), so both must be set before the reads run.
bool AnalogInputAdjustment::s_bUseRawAdjustmentValues = false;

namespace {

// Marks an address slot that a channel does not have; the read loops skip such slots, which keep
// their prefilled value.
constexpr uint16_t kNoAddress = 65535;
// A stored point whose value and reference both equal this number is treated like an unset point.
constexpr int32_t kInvalidPoint = -151000;

// Simfile addresses of the two value/reference pairs of one channel id.
struct TwoPointAddresses {
    int32_t id;
    uint16_t value1, value2, reference1, reference2;
};

// Two-point temperature channels. The first two channels of TDM1 to TDM3
// share their addresses with channels 3 and 4 of SMO1 to SMO3.
constexpr TwoPointAddresses kTemperatureTwoPoint[] = {
    {21, 9788, 9792, 9796, 9800}, {22, 9644, 9648, 9652, 9656}, {23, 9836, 9840, 9844, 9848},
    {24, 9692, 9696, 9700, 9704}, {25, 9804, 9808, 9812, 9816}, {26, 9660, 9664, 9668, 9672},
    {27, 9852, 9856, 9860, 9864}, {28, 9708, 9712, 9716, 9720}, {29, 9820, 9824, 9828, 9832},
    {30, 9676, 9680, 9684, 9688}, {31, 9868, 9872, 9876, 9880}, {32, 9724, 9728, 9732, 9736},
    {49, 9836, 9840, 9844, 9848}, {50, 9692, 9696, 9700, 9704}, {53, 9852, 9856, 9860, 9864},
    {54, 9708, 9712, 9716, 9720}, {57, 9868, 9872, 9876, 9880}, {58, 9724, 9728, 9732, 9736},
    {61, 9884, 9888, 9892, 9896}, {62, 9740, 9744, 9748, 9752}, {65, 9900, 9904, 9908, 9912},
    {66, 9756, 9760, 9764, 9768}, {67, 9916, 9920, 9924, 9928}, {68, 9772, 9776, 9780, 9784},
};

// Analog inputs use the same layout; ids not listed here, such as 18 and 27, get no addresses and
// keep the zero fill.
constexpr TwoPointAddresses kAnalogPoints[] = {
    {0, 8616, 8622, 8628, 8634},  {1, 8618, 8624, 8630, 8636},  {2, 8620, 8626, 8632, 8638},
    {3, 5994, 5996, 5998, 6000},  {4, 8640, 8642, 8644, 8646},  {5, 8814, 8828, 8842, 8856},
    {6, 8816, 8830, 8844, 8858},  {7, 8818, 8832, 8846, 8860},  {8, 8820, 8834, 8848, 8862},
    {9, 8822, 8836, 8850, 8864},  {10, 8824, 8838, 8852, 8866}, {11, 8826, 8840, 8854, 8868},
    {12, 9932, 9934, 9936, 9938}, {13, 9620, 9622, 9624, 9626}, {14, 9940, 9942, 9944, 9946},
    {15, 9628, 9630, 9632, 9634}, {16, 9948, 9950, 9952, 9954}, {17, 9636, 9638, 9640, 9642},
    {26, 9956, 9958, 9960, 9962}, {28, 9964, 9966, 9968, 9970}, {30, 9972, 9974, 9976, 9978},
    {32, 9980, 9982, 9984, 9986}, {35, 9988, 9990, 9992, 9994}, {36, 9996, 9998, 10000, 10002},
};

// Linear search that returns the first row with the id, or nullptr when none matches; if an id
// were listed twice, its later row would never be reached.
const TwoPointAddresses *findPoints(const TwoPointAddresses *begin, const TwoPointAddresses *end, int32_t id)
{
    const TwoPointAddresses *found =
        std::find_if(begin, end, [id](const TwoPointAddresses &row) { return row.id == id; });
    return found == end ? nullptr : found;
}

bool validTemperatureId(int32_t id)
{
    return id >= 0 && id < kTemperatureChannelCount;
}

bool validAnalogId(int32_t id)
{
    return id >= 0 && id < kAnalogChannelCount;
}

// A raw analog point scaled into the channel's range, to the nearest
// integer (halves away from zero).
int32_t rawPoint(int32_t raw, const TAnalogInputData &channel)
{
    // The span is widened to 64 bits so that maximum minus minimum cannot overflow. The raw point
    // counts ten-thousandths of that span: raw 2500 on a range of 0 to 1000 gives 2500 × 1000 /
    // 10000 + 0 = 250.
    const int64_t span = static_cast<int64_t>(channel.i32RangeMax) - channel.i32RangeMin;
    const double value = std::round(raw * static_cast<double>(span) / 10000.0 + channel.i32RangeMin);
    // A result outside the int32 range gives 0, the same value an unset analog point has.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

void TemperatureSensorAdjustment::vInitialize()
{
    // The prefill matters because vReadAdjustmentData writes only slots that have an address: ids
    // 0 to 5 fill five points, ids in kTemperatureTwoPoint two, and all other ids none.
    for (TTemperatureSensorData &channel : Sensors_strData.strTemperatureSensors) {
        std::fill(std::begin(channel.ai32AdjustValue), std::end(channel.ai32AdjustValue), kUnsetTemperature);
        std::fill(std::begin(channel.ai32AdjustReference), std::end(channel.ai32AdjustReference), kUnsetTemperature);
    }
    for (TemperatureChannelId id = 0; id < kTemperatureChannelCount; ++id)
        vReadAdjustmentData(id);
    // Factory reads run after the adjustment reads and return early for usages without a factory
    // block, so those channels keep this prefill.
    for (TTemperatureSensorData &channel : Sensors_strData.strTemperatureSensors) {
        std::fill(std::begin(channel.ai32FactoryValue), std::end(channel.ai32FactoryValue), kUnsetTemperature);
        std::fill(std::begin(channel.ai32FactoryReference), std::end(channel.ai32FactoryReference),
                  kUnsetTemperature);
    }
    for (TemperatureChannelId id = 0; id < kTemperatureChannelCount; ++id)
        vReadFactoryAdjustmentData(id);
}

void TemperatureSensorAdjustment::vGetAdjustmentDataAddresses(TemperatureChannelId id, uint16_t values[5],
                                                              uint16_t references[5])
{
    std::fill(values, values + 5, kNoAddress);
    std::fill(references, references + 5, kNoAddress);
    // Ids 0 to 5 have five points each. Value addresses step 32 per point and move down 4 per id,
    // so id 2, point 1 reads 7324 - 8 + 32 = 7348 and its reference 7508.
    if (id >= 0 && id <= 5) {
        for (int32_t k = 0; k < 5; ++k) {
            values[k] = static_cast<uint16_t>(7324 - 4 * id + 32 * k);
            references[k] = static_cast<uint16_t>(7484 - 4 * id + 32 * k);
        }
        return;
    }
    // Other ids get only points 0 and 1 from the table; points 2 to 4 keep kNoAddress.
    if (const TwoPointAddresses *row = findPoints(std::begin(kTemperatureTwoPoint), std::end(kTemperatureTwoPoint), id)) {
        values[0] = row->value1;
        values[1] = row->value2;
        references[0] = row->reference1;
        references[1] = row->reference2;
    }
}

void TemperatureSensorAdjustment::vGetFactoryAdjustmentDataAddresses(TemperatureUsage usage, uint16_t values[5],
                                                                     uint16_t references[5])
{
    std::fill(values, values + 5, kNoAddress);
    std::fill(references, references + 5, kNoAddress);
    int32_t first = 0;
    // Only usages 7 and 4 have factory points. Their five values lie 4 apart and the references 20
    // further on, so usage 4 reads values at 10924 to 10940 and references at 10944 to 10960.
    if (usage == 7)
        first = 10884;
    else if (usage == 4)
        first = 10924;
    else
        return;
    for (int32_t k = 0; k < 5; ++k) {
        values[k] = static_cast<uint16_t>(first + 4 * k);
        references[k] = static_cast<uint16_t>(first + 20 + 4 * k);
    }
}

void TemperatureSensorAdjustment::vReadAdjustmentData(TemperatureChannelId id)
{
    if (!validTemperatureId(id))
        return;
    uint16_t values[5];
    uint16_t references[5];
    vGetAdjustmentDataAddresses(id, values, references);
    TTemperatureSensorData &channel = Sensors_strData.strTemperatureSensors[id];
    for (int32_t k = 0; k < 5; ++k) {
        if (values[k] == kNoAddress)
            continue;
        int32_t value = SimfileBuffer::tGetEntry<int32_t>(values[k]);
        int32_t reference = SimfileBuffer::tGetEntry<int32_t>(references[k]);
        // A pair that is all zero or all kInvalidPoint becomes unset; a pair with only one zero
        // member is kept as read.
        if ((value == 0 && reference == 0) || (value == kInvalidPoint && reference == kInvalidPoint))
            value = reference = kUnsetTemperature;
        channel.ai32AdjustValue[k] = value;
        channel.ai32AdjustReference[k] = reference;
    }
}

void TemperatureSensorAdjustment::vReadFactoryAdjustmentData(TemperatureChannelId id)
{
    if (!validTemperatureId(id))
        return;
    TTemperatureSensorData &channel = Sensors_strData.strTemperatureSensors[id];
    uint16_t values[5];
    uint16_t references[5];
    vGetFactoryAdjustmentDataAddresses(channel.i32Usage, values, references);
    // values[0] lacks an address only when the usage has no factory block, because both blocks
    // fill every slot.
    if (values[0] == kNoAddress)
        return;
    // Tracks whether every pair read is zero, which marks an empty factory block.
    bool allZero = true;
    for (int32_t k = 0; k < 5; ++k) {
        if (values[k] == kNoAddress)
            continue;
        channel.ai32FactoryValue[k] = SimfileBuffer::tGetEntry<int32_t>(values[k]);
        channel.ai32FactoryReference[k] = SimfileBuffer::tGetEntry<int32_t>(references[k]);
        allZero = allZero && channel.ai32FactoryValue[k] == 0 && channel.ai32FactoryReference[k] == 0;
    }
    // An all-zero block resets the whole channel to unset, so it is not shown as five zero points.
    if (allZero) {
        std::fill(std::begin(channel.ai32FactoryValue), std::end(channel.ai32FactoryValue), kUnsetTemperature);
        std::fill(std::begin(channel.ai32FactoryReference), std::end(channel.ai32FactoryReference),
                  kUnsetTemperature);
    }
}

void AnalogInputAdjustment::vInitialize()
{
    // Must be read before the vReadAdjustmentData calls below, because their conversion consults
    // it.
    s_bUseRawAdjustmentValues = SimfileBuffer::tGetEntry<uint8_t>(6013) != 0;
    for (TAnalogInputData &channel : Sensors_strData.strAnalogInputs) {
        // Zero stands for unset here: the analog adjustment table skips pairs whose members are
        // both zero.
        std::fill(std::begin(channel.ai32AdjustValue), std::end(channel.ai32AdjustValue), 0);
        std::fill(std::begin(channel.ai32AdjustReference), std::end(channel.ai32AdjustReference), 0);
    }
    for (AnalogChannelId id = 0; id < kAnalogChannelCount; ++id)
        vReadAdjustmentData(id);
}

void AnalogInputAdjustment::vGetAdjustmentDataAddresses(AnalogChannelId id, uint16_t values[2],
                                                        uint16_t references[2])
{
    // Writes only when the id has a row; otherwise the caller's arrays stay as passed.
    if (const TwoPointAddresses *row = findPoints(std::begin(kAnalogPoints), std::end(kAnalogPoints), id)) {
        values[0] = row->value1;
        values[1] = row->value2;
        references[0] = row->reference1;
        references[1] = row->reference2;
    }
}

void AnalogInputAdjustment::vReadAdjustmentData(AnalogChannelId id)
{
    if (!validAnalogId(id))
        return;
    // Prefilled because vGetAdjustmentDataAddresses leaves the arrays untouched for ids without a
    // row.
    uint16_t values[2] = {kNoAddress, kNoAddress};
    uint16_t references[2] = {kNoAddress, kNoAddress};
    vGetAdjustmentDataAddresses(id, values, references);
    TAnalogInputData &channel = Sensors_strData.strAnalogInputs[id];
    const auto convert = [&channel](int32_t raw) {
        // In raw mode each point is scaled through rawPoint into the channel's i32RangeMin to
        // i32RangeMax range.
        if (s_bUseRawAdjustmentValues)
            return rawPoint(raw, channel);
        // Otherwise only the low 16 bits count, read as unsigned: 70000 becomes 4464 and -1
        // becomes 65535.
        return static_cast<int32_t>(static_cast<uint16_t>(raw));
    };
    for (int32_t k = 0; k < 2; ++k) {
        if (values[k] == kNoAddress)
            continue;
        const int32_t value = SimfileBuffer::tGetEntry<int32_t>(values[k]);
        const int32_t reference = SimfileBuffer::tGetEntry<int32_t>(references[k]);
        channel.ai32AdjustValue[k] = convert(value);
        channel.ai32AdjustReference[k] = convert(reference);
    }
}

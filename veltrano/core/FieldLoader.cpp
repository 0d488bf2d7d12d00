/*
 * Fills plain variables, arrays and records from the row buffer through SimfileBuffer's typed
 * look-ups. Each Field is expanded by loadField into its elements. loadOne checks the address
 * range and sends text destinations to vGetTextEntry. Numbers are read in the look-up's type by
 * lookUpValue and then converted by store into the destination's own type. vLoadRecords reuses one
 * record's field table, adding a per-record address and byte offset to every field.
 */
#include "core/FieldLoader.h"

#include "core/SimfileBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace veltrano {

namespace {

// One look-up's result: an integer look-up gives an integer, a float look-up
// a float.
struct Value {
    bool isFloat = false;
    int64_t integer = 0;
    float real = 0.0f;
};

// A field that pairs LookUp::Text with a numeric destination reaches the Text case and stores 0.
// Unsigned 32-bit values fit in the 64-bit integer without loss.
Value lookUpValue(int32_t address, LookUp lookUp)
{
    Value value;
    switch (lookUp) {
    case LookUp::U8:
        value.integer = SimfileBuffer::tGetEntry<uint8_t>(address);
        break;
    case LookUp::I16:
        value.integer = SimfileBuffer::tGetEntry<int16_t>(address);
        break;
    case LookUp::U16:
        value.integer = SimfileBuffer::tGetEntry<uint16_t>(address);
        break;
    case LookUp::I32:
        value.integer = SimfileBuffer::tGetEntry<int32_t>(address);
        break;
    case LookUp::U32:
        value.integer = SimfileBuffer::tGetEntry<uint32_t>(address);
        break;
    case LookUp::Float:
        value.isFloat = true;
        value.real = SimfileBuffer::tGetEntry<float>(address);
        break;
    case LookUp::Text:
        break;
    }
    return value;
}

// The value as an integer destination sees it: a float truncated towards
// zero, 0 when it is not a number or lies beyond 64 bits.
int64_t integerOf(const Value &value)
{
    if (!value.isFloat)
        return value.integer;
    const double real = value.real;
    // Converting an out-of-range float to an integer is undefined, so such values give 0.
    // Examples: 3.9f gives 3, -3.9f gives -3, and 1e20f or a NaN gives 0.
    if (!std::isfinite(real) || real <= -0x1p63 || real >= 0x1p63)
        return 0;
    return static_cast<int64_t>(real);
}

// An integer look-up stored into F32 goes through double before it is narrowed to float.
double realOf(const Value &value)
{
    return value.isFloat ? static_cast<double>(value.real) : static_cast<double>(value.integer);
}

template <typename T>
void put(void *destination, T value)
{
    // memcpy writes through the untyped pointer without depending on the destination's alignment.
    std::memcpy(destination, &value, sizeof value);
}

void store(void *destination, Field::Stored stored, const Value &value)
{
    // Integer destinations keep the low bits of a wider value (two's
    // complement, as C++20 defines the conversion).
    switch (stored) {
    // Worked example: an I32 look-up that gives 70000, stored into a U16 destination, keeps 70000
    // - 65536 = 4464.
    case Field::Stored::U8:
        put(destination, static_cast<uint8_t>(integerOf(value)));
        break;
    case Field::Stored::I8:
        put(destination, static_cast<int8_t>(integerOf(value)));
        break;
    case Field::Stored::U16:
        put(destination, static_cast<uint16_t>(integerOf(value)));
        break;
    case Field::Stored::I16:
        put(destination, static_cast<int16_t>(integerOf(value)));
        break;
    case Field::Stored::U32:
        put(destination, static_cast<uint32_t>(integerOf(value)));
        break;
    case Field::Stored::I32:
        put(destination, static_cast<int32_t>(integerOf(value)));
        break;
    case Field::Stored::U64:
        put(destination, static_cast<uint64_t>(integerOf(value)));
        break;
    case Field::Stored::I64:
        put(destination, integerOf(value));
        break;
    case Field::Stored::F32:
        put(destination, static_cast<float>(realOf(value)));
        break;
    case Field::Stored::F64:
        put(destination, realOf(value));
        break;
    // Text destinations never get here, because loadOne handles them before calling store.
    case Field::Stored::Text:
        break;
    }
}

// An address beyond 32 bits cannot be in the row buffer and reads as a
// missing one.
void loadOne(int64_t address, const Field &field, char *destination)
{
    // Record offsets and element steps are added in 64 bits, so a computed address can lie outside
    // int32_t.
    const bool inRange =
        address >= std::numeric_limits<int32_t>::min() && address <= std::numeric_limits<int32_t>::max();
    if (field.stored() == Field::Stored::Text) {
        // An address out of range zeroes all textSize bytes, which reads as "".
        if (inRange)
            SimfileBuffer::vGetTextEntry(static_cast<int32_t>(address), destination, field.textSize());
        else
            std::memset(destination, 0, field.textSize());
    } else {
        // A default Value is an integer 0, so an out-of-range address stores 0 or 0.0.
        store(destination, field.stored(),
              inRange ? lookUpValue(static_cast<int32_t>(address), field.lookUp()) : Value{});
    }
}

void loadField(const Field &field, int64_t addressOffset, std::size_t destinationOffset)
{
    // Worked example: {934, LookUp::I16, int16_t[3], 2} reads addresses 934, 936 and 938 into
    // bytes 0, 2 and 4 of the array.
    char *first = static_cast<char *>(field.destination()) + destinationOffset;
    for (std::size_t k = 0; k < field.count(); ++k) {
        const int64_t address = static_cast<int64_t>(field.address()) + addressOffset
            + static_cast<int64_t>(k) * field.addressStep();
        loadOne(address, field, first + k * field.destinationStep());
    }
}

} // namespace

// Plain loading applies no address or destination offset.
void FieldLoader::vLoad(std::span<const Field> fields)
{
    for (const Field &field : fields)
        loadField(field, 0, 0);
}

void FieldLoader::vLoadRecords(std::span<const Field> fields, std::size_t count, int32_t addressStride,
                               std::size_t recordSize)
{
    // The record loop is outermost, so every field of record k is filled before record k+1. Worked
    // example: with stride 40 and recordSize 12, record 2 reads each address plus 80 and writes 24
    // bytes further on. The address offset is computed in 64 bits, so a negative stride also
    // works.
    for (std::size_t record = 0; record < count; ++record)
        for (const Field &field : fields)
            loadField(field, static_cast<int64_t>(record) * addressStride, record * recordSize);
}

} // namespace veltrano

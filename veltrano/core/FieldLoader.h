#pragma once
// Table-driven load steps. A view lists its members as fields (address,
// look-up type, destination) and FieldLoader fills them all from the row
// buffer through SimfileBuffer's typed look-ups:
//
//     FieldLoader::vLoad({
//         {526, LookUp::U8, s_u8Refrigerant},
//         {934, LookUp::I16, ai16Ramp, 2},          // array, element k at 934 + 2k
//         {8344, LookUp::Text, ai8Name},             // char[24]: bytes up to the first zero
//         {6880, LookUp::I32, au16AnalogOutput},     // i32 look-up, low 16 bits kept
//     });
//
// The look-up type decides how the row's text is read (its range rule); the
// destination's own type decides how the value is stored. An integer stored
// into a narrower integer keeps its low bits; a float look-up stored into an
// integer is truncated towards zero (0 when it does not fit). A missing
// address reads as 0, a text as "" (all zero bytes).
//
// Repeated records (an array of structs whose record k sits k * stride
// addresses further on) are loaded with vLoadRecords from the fields of
// record 0.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

namespace veltrano {

// How an address's text is read (SimfileBuffer::tGetEntry<T>, or the text
// itself).
enum class LookUp : uint8_t { U8, I16, U16, I32, U32, Float, Text };

// The number of bytes a value of the look-up type takes in the unit's
// memory, which is the address step of an array of such values (1 for Text:
// a text array's step is always given).
constexpr int32_t i32LookUpWidth(LookUp lookUp)
{
    switch (lookUp) {
    case LookUp::U8:
    case LookUp::Text:
        return 1;
    case LookUp::I16:
    case LookUp::U16:
        return 2;
    default:
        return 4;
    }
}

class Field {
public:
    // The type a destination is written as.
    enum class Stored : uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, F32, F64, Text };

    // One value.
    template <typename T>
    Field(int32_t address, LookUp lookUp, T &destination)
        : m_address(address), m_lookUp(lookUp), m_stored(storedOf<T>()), m_destination(&destination)
    {
    }

    // An array of values, element k at address + k * step (step 0: the
    // look-up's width, or a text's size for an array of texts). With
    // LookUp::Text and a char array it is one text.
    template <typename T, std::size_t N>
    Field(int32_t address, LookUp lookUp, T (&destination)[N], int32_t step = 0)
        : m_address(address), m_lookUp(lookUp), m_destination(&destination)
    {
        if constexpr (std::is_same_v<T, char>) {
            if (lookUp == LookUp::Text) {
                m_stored = Stored::Text;
                m_textSize = N;
                return;
            }
        }
        if constexpr (std::is_array_v<T>) {
            // An array of fixed texts: char[N][M].
            static_assert(std::is_same_v<std::remove_extent_t<T>, char> && std::rank_v<T> == 1,
                          "only char[N][M] arrays of texts are supported");
            m_stored = Stored::Text;
            m_textSize = sizeof(T);
        } else {
            m_stored = storedOf<T>();
        }
        m_count = N;
        m_addressStep = step != 0                ? step
                        : m_stored == Stored::Text ? static_cast<int32_t>(sizeof(T))
                                                   : i32LookUpWidth(lookUp);
        m_destinationStep = sizeof(T);
    }

    int32_t address() const { return m_address; }
    LookUp lookUp() const { return m_lookUp; }
    Stored stored() const { return m_stored; }
    void *destination() const { return m_destination; }
    std::size_t count() const { return m_count; }
    int32_t addressStep() const { return m_addressStep; }
    std::size_t destinationStep() const { return m_destinationStep; }
    std::size_t textSize() const { return m_textSize; }

private:
    template <typename T>
    static constexpr Stored storedOf()
    {
        static_assert(!std::is_const_v<T>, "a field's destination must be writable");
        if constexpr (std::is_enum_v<T>)
            return storedOf<std::underlying_type_t<T>>();
        else if constexpr (std::is_same_v<T, float>)
            return Stored::F32;
        else if constexpr (std::is_same_v<T, double>)
            return Stored::F64;
        else {
            static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>,
                          "a field is stored into an integer, float or double");
            constexpr bool isSigned = std::is_signed_v<T>;
            if constexpr (sizeof(T) == 1)
                return isSigned ? Stored::I8 : Stored::U8;
            else if constexpr (sizeof(T) == 2)
                return isSigned ? Stored::I16 : Stored::U16;
            else if constexpr (sizeof(T) == 4)
                return isSigned ? Stored::I32 : Stored::U32;
            else
                return isSigned ? Stored::I64 : Stored::U64;
        }
    }

    int32_t m_address = 0;
    LookUp m_lookUp = LookUp::U8;
    Stored m_stored = Stored::U8;
    void *m_destination = nullptr;
    std::size_t m_count = 1;
    int32_t m_addressStep = 0;
    std::size_t m_destinationStep = 0;
    std::size_t m_textSize = 0;
};

class FieldLoader {
public:
    // Fills every field from the row buffer, in table order.
    static void vLoad(std::span<const Field> fields);
    static void vLoad(std::initializer_list<Field> fields) { vLoad(std::span(fields.begin(), fields.size())); }

    // Fills count records laid out recordSize bytes apart. fields describe
    // record 0 (their destinations lie inside it); record k reads every
    // address addressStride * k further on and writes recordSize * k bytes
    // further on. Records are filled one after the other.
    static void vLoadRecords(std::span<const Field> fields, std::size_t count, int32_t addressStride,
                             std::size_t recordSize);
    static void vLoadRecords(std::initializer_list<Field> fields, std::size_t count, int32_t addressStride,
                             std::size_t recordSize)
    {
        vLoadRecords(std::span(fields.begin(), fields.size()), count, addressStride, recordSize);
    }

    // The same for an array of records, fields describing records[0].
    template <typename Record, std::size_t N>
    static void vLoadRecords(std::initializer_list<Field> fields, Record (&)[N], int32_t addressStride)
    {
        vLoadRecords(fields, N, addressStride, sizeof(Record));
    }
};

} // namespace veltrano

/*
 * Loads the stored compressor standstill pressures of the HT, MT and NT stages and the time they
 * were stored, then renders them as text. vInitialize fills strCompressor, and sGetValue reads
 * only that static.
 */
#include "views/StandbyPressureInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

#include <iomanip>

using veltrano::FieldLoader;
using veltrano::LookUp;

TCompressorStandstill StandbyPressureInformation::strCompressor = {};

namespace {

constexpr const char *kEnd = "\r\n";
constexpr const char *kIndent = "    ";

} // namespace

void StandbyPressureInformation::vInitialize()
{
    // Zeroing first means an unloaded stage reads 0, which sGetValue treats as not stored.
    strCompressor = {};
    FieldLoader::vLoad({
        {10964, LookUp::U16, strCompressor.u16PressureHT},
        {10966, LookUp::U16, strCompressor.u16PressureMT},
        {10968, LookUp::U16, strCompressor.u16PressureNT},
        {10970, LookUp::U8, strCompressor.u8Year},
        {10971, LookUp::U8, strCompressor.u8Month},
        {10972, LookUp::U8, strCompressor.u8Day},
        {10973, LookUp::U8, strCompressor.u8Hour},
        {10974, LookUp::U8, strCompressor.u8Minute},
        {10975, LookUp::U8, strCompressor.u8Second},
    });
}

std::string StandbyPressureInformation::sGetValue()
{
    const TCompressorStandstill &c = strCompressor;
    const struct {
        const char *label;
        uint16_t pressure;
    } stages[] = {{"HT-Stufe   ", c.u16PressureHT}, {"MT-Stufe   ", c.u16PressureMT}, {"NT-Stufe   ", c.u16PressureNT}};

    ViewStream out;
    bool anyStage = false;
    for (const auto &stage : stages) {
        // A zero pressure marks a stage without a stored value. Other values are tenths of a bar,
        // so 125 shows as 12.5.
        if (stage.pressure == 0)
            continue;
        anyStage = true;
        out << kIndent << stage.label << stage.pressure / 10.0 << " bar" << kEnd;
    }
    // The date needs at least one stage and a nonzero year. The year gets the "20" prefix and two
    // zero-padded digits, so 5 becomes 2005.
    if (anyStage && c.u8Year != 0)
        out << kIndent << "Datum      " << "20" << std::setw(2) << std::setfill('0') << unsigned{c.u8Year} << "-"
            << unsigned{c.u8Month} << "-" << unsigned{c.u8Day} << " " << unsigned{c.u8Hour} << ":"
            << unsigned{c.u8Minute} << ":" << unsigned{c.u8Second} << kEnd;
    else
        out << "Kein Stillstandsdruck abgespeichert" << kEnd;
    return out.str();
}

/*
 * Reads the machine, pump and compressor operating counters into one static structure and prints
 * them in hours; vInitialize must run first, and sGetValue only reads.
 */
#include "views/OperatingTimeInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TOperatingTime OperatingTimeInformation::strOperatingTime = {};

namespace {

double hours(uint32_t halfHours)
{
    // Counters are in half hours, so 7 becomes 3.5 h.
    return static_cast<double>(halfHours) * 0.5;
}

} // namespace

void OperatingTimeInformation::vInitialize()
{
    strOperatingTime = {};
    // The machine counter is read as 16 bits, so it tops out at 65535 half hours, that is 32767.5
    // h, while the pump and compressor counters are 32 bits.
    FieldLoader::vLoad({
        {5168, LookUp::U32, strOperatingTime.u32PumpHalfHours},
        {5172, LookUp::U32, strOperatingTime.u32CompressorHalfHours},
        {5176, LookUp::U32, strOperatingTime.u32Reserved5176},
        {5180, LookUp::U32, strOperatingTime.u32Reserved5180},
        {5136, LookUp::U16, strOperatingTime.u32MachineHalfHours},
    });
}

std::string OperatingTimeInformation::sGetValue()
{
    ViewStream out;
    out << "Maschine     " << hours(strOperatingTime.u32MachineHalfHours) << " h" << kLineEnd;
    out << "Pumpe        " << hours(strOperatingTime.u32PumpHalfHours) << " h" << kLineEnd;
    out << "Verdichter   " << hours(strOperatingTime.u32CompressorHalfHours) << " h" << kLineEnd;
    return out.str();
}

/*
 * Loads the thermal fluid, freeze-protection, power-limit and identification data into static
 * fields and renders them as a German text view. vInitialize must run before sGetValue. It fills
 * the loose statics and the TIdentifyWP block, including three parameter sets laid out at a fixed
 * stride. sGetValue chooses the status line by checking which sets hold the not-identified marker.
 * It then writes each set through writeSet, with descriptions only for the first.
 */
#include "views/IdentifyInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <iomanip>

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

uint8_t IdentifyInformation::s_u8Fluid = 0;
int16_t IdentifyInformation::s_i16FluidFreezePoint = 0;
int16_t IdentifyInformation::i16MaxFluidFreezePoint = 0;
uint8_t IdentifyInformation::s_u8FreezeProtectionActivatedByUser = 0;
TIdentifyWP IdentifyInformation::strTIdentifyWP = {};
uint8_t IdentifyInformation::s_u8Year = 0;
uint8_t IdentifyInformation::s_u8Month = 0;
uint8_t IdentifyInformation::s_u8Day = 0;
uint8_t IdentifyInformation::s_u8Hours = 0;
uint8_t IdentifyInformation::s_u8Minutes = 0;
uint8_t IdentifyInformation::s_u8Seconds = 0;

namespace {

// Matches TWPSet's not-identified temperature; sGetValue compares the first two sets against it to
// choose the status line.
constexpr int32_t kNotIdentified = -151000;
// The offsets in vInitialize are relative to this address, and stepping by kSetStride gives 5636,
// 5656 and 5676 for the three sets.
constexpr int32_t kFirstSetAddress = 5636;
constexpr int32_t kSetStride = 20;

struct SetLine {
    const char *label;
    double value;
    const char *unit;
    const char *description;
};

// Writes one set as eight indented lines, each field scaled from its stored unit: m°C divided by
// 1000, tenths by 10, the gain by 100, e.g. a gain of 150 prints as 1.5. The process delay lives
// in a separate array, not in the set, so the caller passes it in; descriptions follow each line
// only when asked, and a blank line closes the set.
void writeSet(ViewStream &out, const TWPSet &set, int16_t delayProcess, bool withDescriptions)
{
    const SetLine lines[] = {
        {"WPTemp           ", set.i32WPTemp / 1000.0, " °C",
         "Temperatur bei der die Identifikation durchgeführt wurde"},
        {"WPTimeConstInt   ", set.i32WPTimeConstInt / 10.0, " s", "Interne Zeitkonstante"},
        {"WPDelayInt       ", set.i16WPDelayInt / 10.0, " s",
         "Totzeit im Gerät (wie lange dauert es bis die Intern Temperatur reagiert)"},
        {"WPDelayExt       ", set.i16WPDelayExt / 10.0, " s",
         "Totzeit im System (wie lange dauert es bis die Rücklauf Temperatur reagiert)"},
        {"WPGainExt        ", set.i16WPGainExt / 100.0, "", "Verstärkungsfaktor Extern"},
        {"WPTimeConstExt1  ", set.i16WPTimeConstExt1 / 10.0, " s", "Externe Zeitkonstante1"},
        {"WPTimeConstExt2  ", set.i32WPTimeConstExt2 / 10.0, " s", "Externe Zeitkonstante2"},
        {"WPDelayProcess   ", delayProcess / 10.0, " s", "Totzeit zwischen Intern und Prozesstemperatur"},
    };
    for (const SetLine &line : lines) {
        out << "    " << line.label << line.value << line.unit << kLineEnd;
        if (withDescriptions)
            out << "        " << line.description << kLineEnd;
    }
    out << kLineEnd;
}

} // namespace

void IdentifyInformation::vInitialize()
{
    TIdentifyWP &wp = strTIdentifyWP;
    FieldLoader::vLoad({
        {5582, LookUp::U8, s_u8Fluid},
        {5234, LookUp::I16, s_i16FluidFreezePoint},
        {956, LookUp::I16, i16MaxFluidFreezePoint},
        {4716, LookUp::U8, s_u8FreezeProtectionActivatedByUser},
    });
    // Clears the whole block so each load starts from zeros.
    wp = {};
    FieldLoader::vLoad({
        {5568, LookUp::I32, wp.i32HeatPowerLimit},
        {5572, LookUp::I32, wp.i32CoolPowerLimit},
        {5583, LookUp::U8, wp.u8Overshoot},
        {5634, LookUp::U16, wp.u16BathVolume},
        {5538, LookUp::I16, wp.ai16WPDelayProcess},
        {5696, LookUp::U8, wp.u8HeatDelayFactor},
        {5697, LookUp::U8, wp.u8CoolDelayFactor},
    });
    // The entries describe set 0 only; vLoadRecords receives the array and the stride to reach the
    // other sets.
    FieldLoader::vLoadRecords(
        {
            {kFirstSetAddress + 0, LookUp::I32, wp.astrWPSet[0].i32WPTemp},
            {kFirstSetAddress + 4, LookUp::I32, wp.astrWPSet[0].i32WPTimeConstInt},
            {kFirstSetAddress + 8, LookUp::I16, wp.astrWPSet[0].i16WPDelayInt},
            {kFirstSetAddress + 10, LookUp::I16, wp.astrWPSet[0].i16WPDelayExt},
            {kFirstSetAddress + 12, LookUp::I16, wp.astrWPSet[0].i16WPGainExt},
            {kFirstSetAddress + 14, LookUp::I16, wp.astrWPSet[0].i16WPTimeConstExt1},
            {kFirstSetAddress + 16, LookUp::I32, wp.astrWPSet[0].i32WPTimeConstExt2},
        },
        wp.astrWPSet, kSetStride);
    FieldLoader::vLoad({
        {4817, LookUp::U8, s_u8Year},
        {4818, LookUp::U8, s_u8Month},
        {4819, LookUp::U8, s_u8Day},
        {4820, LookUp::U8, s_u8Hours},
        {4821, LookUp::U8, s_u8Minutes},
        {4822, LookUp::U8, s_u8Seconds},
    });
}

std::string IdentifyInformation::sGetValue()
{
    const TIdentifyWP &wp = strTIdentifyWP;
    ViewStream out;
    out << "Fluid " << veltrano::sCodeName(s_u8Fluid, 24, 1) << kLineEnd;
    // Stored in tenths of a litre, e.g. 125 prints as 12.5 l.
    out << "Badvolumen " << wp.u16BathVolume / 10.0 << " l" << kLineEnd;
    out << kLineEnd;

    const bool userProtection = s_u8FreezeProtectionActivatedByUser != 0;
    // A zero freeze point shows only the activated line, or nothing when the user flag is off.
    // Otherwise the freeze point or 'deactivated' is shown, and the maximum freeze point follows
    // when it is nonzero.
    if (s_i16FluidFreezePoint == 0) {
        if (userProtection)
            out << "Einfrierschutz aktiviert" << kLineEnd << kLineEnd;
    } else {
        if (userProtection)
            out << "Einfrierschutz aktiviert" << kLineEnd << "    Fluid Gefrierpunkt " << s_i16FluidFreezePoint / 10.0
                << " °C" << kLineEnd;
        else
            out << "Einfrierschutz deaktiviert" << kLineEnd;
        if (i16MaxFluidFreezePoint != 0)
            out << "    (Max. Fluid Gefrierpunkt " << i16MaxFluidFreezePoint / 10.0 << " °C)" << kLineEnd << kLineEnd;
    }

    out << "Überschwinger " << veltrano::sCodeName(wp.u8Overshoot, 18, 2) << kLineEnd;
    out << kLineEnd;
    out << "Heizleistung Limit " << wp.i32HeatPowerLimit << " W" << kLineEnd;
    out << "Kälteleistung Limit " << wp.i32CoolPowerLimit << " W" << kLineEnd;
    out << kLineEnd;

    // Set 0 unidentified means defaults are in use; set 0 identified but set 1 not means the quick
    // identification; both identified means identification with a pre-test.
    if (wp.astrWPSet[0].i32WPTemp == kNotIdentified)
        out << "Default Parameter (es wurde keine Identifikation durchgeführt)" << kLineEnd;
    else if (wp.astrWPSet[1].i32WPTemp == kNotIdentified)
        out << "Identifizierte Parameter (Schnelle Identifikation)" << kLineEnd;
    else
        out << "Identifizierte Parameter (Identifikation mit Vorversuch)" << kLineEnd;
    // A zero year skips the date. setw covers only the year and unsigned{} keeps the bytes
    // numeric, so year 7 and month 3 print as 2007-3-..., with the later fields unpadded.
    if (s_u8Year != 0)
        out << "    Datum            " << "20" << std::setw(2) << std::setfill('0') << unsigned{s_u8Year} << "-"
            << unsigned{s_u8Month} << "-" << unsigned{s_u8Day} << " " << unsigned{s_u8Hours} << ":"
            << unsigned{s_u8Minutes} << ":" << unsigned{s_u8Seconds} << kLineEnd;

    // Only set 0 carries the descriptions, so they appear once.
    for (int set = 0; set < 3; ++set)
        writeSet(out, wp.astrWPSet[set], wp.ai16WPDelayProcess[set], set == 0);

    out << "Heat Delay Factor " << unsigned{wp.u8HeatDelayFactor} << kLineEnd;
    out << "Cool Delay Factor " << unsigned{wp.u8CoolDelayFactor} << kLineEnd;
    return out.str();
}

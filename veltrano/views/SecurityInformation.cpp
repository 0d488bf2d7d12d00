/*
 * Collects the temperature limits, overpressure settings, process safety and over-temperature
 * channels of the unit and of its SKM and SSM modules into static structures, and renders them as
 * one report. vInitialize zeroes everything and loads the fixed fields through FieldLoader, the
 * four SKM modules from their own addresses and the five SSM modules as strided records. It then
 * marks OT and SKM channels whose usage is 0 as unused. sGetValue prints only the channel groups
 * in use, reads every temperature in thousandths of a degree and adds the expansion-vessel lines
 * when a channel is that sensor or its maximum is set.
 */
#include "views/SecurityInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/Helper.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TCorvaneSafety SecurityInformation::strCorvaneSafety = {};
TOTSafety SecurityInformation::strOTSafety = {};
TOT SecurityInformation::strOT = {};
TSKM SecurityInformation::strSKM[4] = {};
TSSM SecurityInformation::strSSM[5] = {};
int32_t SecurityInformation::i32MaxExpansionVesselOvertemperature = 0;
uint8_t SecurityInformation::u8InnerExpansionVesselAllowHigherTemperatures = 0;

namespace {

// The channel usage that means "not used" in the unit's and the SKM
// modules' channels.
constexpr uint8_t kUnused = 255;
// The expansion vessel's over-temperature sensor.
constexpr int32_t kExpansionVesselSensor = 16;

} // namespace

void SecurityInformation::vInitialize()
{
    strCorvaneSafety = {};
    strOTSafety = {};
    strOT = {};
    for (TSKM &skm : strSKM)
        skm = {};
    for (TSSM &ssm : strSSM)
        ssm = {};
    i32MaxExpansionVesselOvertemperature = 0;
    u8InnerExpansionVesselAllowHigherTemperatures = 0;

    TCorvaneSafety &c = strCorvaneSafety;
    TOTSafety &o = strOTSafety;
    FieldLoader::vLoad({
        {4860, LookUp::I32, c.i32Reserved4860},
        {4864, LookUp::I32, c.i32InternalMin},
        {4868, LookUp::I32, c.i32InternalMax},
        {4872, LookUp::I32, c.i32ExternalMin},
        {4876, LookUp::I32, c.i32ExternalMax},
        {4892, LookUp::U16, c.u16Reserved4892},
        {4900, LookUp::I32, c.i32MaxDiffInternalExternal},
        {4906, LookUp::U8, c.u8InternalMode},
        {4907, LookUp::U8, c.u8ExternalMode},
        {4908, LookUp::I32, c.i32Reserved4908},
        {4912, LookUp::U16, c.u16Reserved4912},
        {4919, LookUp::U8, c.u8Reserved4919},
        {4980, LookUp::U16, c.u16OverpressureWarning},
        {4982, LookUp::U16, c.u16OverpressureAlarm},
        {4984, LookUp::U8, c.u8OverpressureMode},

        {4856, LookUp::I32, o.i32ProcessSafetyDiff},
        {4880, LookUp::I32, o.ai32OTLimit},
        {4894, LookUp::U8, o.u8Reserved4894},
        {4895, LookUp::U8, o.u8ProcessSafety},
        {4896, LookUp::I32, o.i32MaxDiffInternalOT},
        {4905, LookUp::U8, o.u8Reserved4905},
        {4914, LookUp::U8, o.au8Reserved4914},
        {4920, LookUp::I32, o.ai32SKMLimit},

        {7741, LookUp::U8, strOT.au8ChannelUsage},
        {380, LookUp::I32, i32MaxExpansionVesselOvertemperature},
        {373, LookUp::U8, u8InnerExpansionVesselAllowHigherTemperatures},
    });
    // The SKM blocks are not evenly spaced, so each has its own base: a byte, then its channel
    // usages from base + 1.
    constexpr int32_t kSkmAddresses[4] = {8652, 8877, 8886, 8899};
    for (int32_t k = 0; k < 4; ++k)
        FieldLoader::vLoad({
            {kSkmAddresses[k], LookUp::U8, strSKM[k].u8Reserved},
            {kSkmAddresses[k] + 1, LookUp::U8, strSKM[k].au8ChannelUsage},
        });
    // The two bytes behind an SSM module's channels are stored as 16-bit
    // values, of which the low 8 bits are kept.
    FieldLoader::vLoadRecords(
        {
            {1554, LookUp::U16, strSSM[0].au16ChannelUsage},
        },
        strSSM, 6);
    // The channel records lie 6 bytes apart from 1554, three 16-bit usages each, and reserved
    // record k is read at 1632 + 2k.
    FieldLoader::vLoadRecords(
        {
            {1632, LookUp::U16, strSSM[0].au8Reserved, 1},
        },
        strSSM, 2);

    // Only OT and SKM channels map 0 to 255; SSM usages keep 0, which sGetValue treats as unused
    // for them.
    for (uint8_t &usage : strOT.au8ChannelUsage)
        if (usage == 0)
            usage = kUnused;
    for (TSKM &skm : strSKM)
        for (uint8_t &usage : skm.au8ChannelUsage)
            if (usage == 0)
                usage = kUnused;
}

namespace {

// The three lines of one over-temperature channel.
std::string channelLines(int32_t channel, int32_t usage, int32_t limit, bool &expansionVessel)
{
    // Sets the caller's flag and never clears it, so a single expansion-vessel channel anywhere
    // adds the note at the end.
    if (usage == kExpansionVesselSensor)
        expansionVessel = true;
    ViewStream text;
    text << "        Channel " << channel << "\r\n";
    text << "            " << veltrano::sCodeName(usage, 7, 1) << "\r\n";
    // Limits are in thousandths of a degree, so 85000 prints as 85 °C.
    text << "            Limit Temperatur: " << limit / 1000.0 << " °C\r\n";
    return text.str();
}

} // namespace

std::string SecurityInformation::sGetValue()
{
    const TCorvaneSafety &c = strCorvaneSafety;
    const TOTSafety &o = strOTSafety;
    ViewStream text;
    text << "Temperatur Bereich\r\n";
    text << "    Interne Temperatur\r\n";
    // Values are in thousandths: -20000 prints as -20 °C.
    text << "        Min " << c.i32InternalMin / 1000.0 << " °C\r\n";
    text << "        Max " << c.i32InternalMax / 1000.0 << " °C\r\n";
    text << "        Modus " << ControlHeaderDescriptions::sConvertToName(30, 1, c.u8InternalMode) << "\r\n";
    text << "    Externe Temperatur\r\n";
    text << "        Min " << c.i32ExternalMin / 1000.0 << " °C\r\n";
    text << "        Max " << c.i32ExternalMax / 1000.0 << " °C\r\n";
    text << "        Modus " << ControlHeaderDescriptions::sConvertToName(30, 1, c.u8ExternalMode) << "\r\n";
    text << "Max. Temperatur Differenz\r\n";
    text << "    Intern/Extern (DeltaT)\r\n";
    text << "        " << c.i32MaxDiffInternalExternal / 1000.0 << " K\r\n";
    text << "    Intern/OT\r\n";
    text << "        " << o.i32MaxDiffInternalOT / 1000.0 << " K\r\n";
    text << "\r\n";

    text << "Überdruck Sicherheit\r\n";
    // The mode is printed as its number and then its name from table 30, column 2.
    text << "Modus (" << static_cast<unsigned>(c.u8OverpressureMode)
         << "): " << ControlHeaderDescriptions::sConvertToName(30, 2, c.u8OverpressureMode) << "\r\n";
    // A zero warning or alarm threshold is reported as the 6000 mbar default.
    if (c.u16OverpressureWarning != 0)
        text << "        Warnung: " << c.u16OverpressureWarning << " mbar\r\n";
    else
        text << "        Warnung:  Default Einstellung 6000 mbar\r\n";
    if (c.u16OverpressureAlarm != 0)
        text << "        Alarm:   " << c.u16OverpressureAlarm << " mbar\r\n";
    else
        text << "        Alarm:    Default Einstellung 6000 mbar\r\n";
    text << "\r\n";

    if (o.u8ProcessSafety == 0) {
        text << "Prozesssicherheit nicht aktiv (Stop bei ÜT-Event)\r\n";
    } else {
        // A zero difference means the default 5000, shown as 5 K.
        const int32_t difference = o.i32ProcessSafetyDiff != 0 ? o.i32ProcessSafetyDiff : 5000;
        text << "Prozesssicherheit aktiv\r\n";
        text << "    Wenn das Gerät einen Übertemperatursensor in der Pumpenkammer hat, gilt\r\n";
        text << "    für Prozesssicherheit Temperaturdifferenz (ÜT - TI)\r\n";
        text << "        " << difference / 1000.0 << " K (einstellbar, default 5K)\r\n";
        text << "    ansonsten 1.5K bzw. 4.75K bei Kryostelen.\r\n";
    }
    text << "\r\n";

    bool expansionVessel = false;
    const uint8_t *ot = strOT.au8ChannelUsage;
    // The OT group is printed unless all three channels are unused, and then all three are listed,
    // unused ones included.
    if (!(ot[0] == kUnused && ot[1] == kUnused && ot[2] == kUnused)) {
        text << "Übertemperatur\r\n";
        text << "    OT\r\n";
        for (int32_t n = 0; n < 3; ++n)
            text << channelLines(n + 1, ot[n], o.ai32OTLimit[n], expansionVessel);
    }
    text << "\r\n";
    // An SKM module is skipped when both its channels are unused; every module shown uses the same
    // two limits from ai32SKMLimit.
    for (int32_t k = 0; k < 4; ++k) {
        const uint8_t *usage = strSKM[k].au8ChannelUsage;
        if (usage[0] == kUnused && usage[1] == kUnused)
            continue;
        text << "    SKM" << k + 1 << "\r\n";
        for (int32_t n = 0; n < 2; ++n)
            text << channelLines(n + 1, usage[n], o.ai32SKMLimit[n], expansionVessel);
    }
    // An SSM module counts as unused when all three usages are 0, and its channels share the OT
    // limits.
    for (int32_t k = 0; k < 5; ++k) {
        const uint16_t *usage = strSSM[k].au16ChannelUsage;
        if (usage[0] == 0 && usage[1] == 0 && usage[2] == 0)
            continue;
        text << "    SSM" << k + 1 << "\r\n";
        for (int32_t n = 0; n < 3; ++n)
            text << channelLines(n + 1, usage[n], o.ai32OTLimit[n], expansionVessel);
    }
    // The inner expansion vessel setting is named only when some channel is the expansion vessel
    // sensor, usage 16.
    if (expansionVessel)
        text << "\r\n"
             << veltrano::sNameLines(
                    "    ", ControlHeaderDescriptions::sConvertToName(30, 3, u8InnerExpansionVesselAllowHigherTemperatures));
    // The maximum is shown whenever it is nonzero, whatever the channels are.
    if (i32MaxExpansionVesselOvertemperature != 0) {
        text << "\r\n";
        text << "    Max. Expansionsgefäß Übertemperatur\r\n";
        text << "        " << i32MaxExpansionVesselOvertemperature / 1000.0 << " °C\r\n";
    }
    return text.str();
}

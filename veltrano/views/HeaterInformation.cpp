/*
 * Loads heater power values from three sources: the configured parameter block, the unit's working
 * copy, and the maximum and sold power for up to five modules of two heaters each. It then prints
 * them as German text. For module 1, the module arrays and the parameter block are read from the
 * same addresses. vInitialize resets everything before loading, and sGetValue relies on it having
 * run. Shares and limits are per mille, and the two calculation methods turn them into watts.
 */
#include "views/HeaterInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <algorithm>

using veltrano::FieldLoader;
using veltrano::LookUp;

THeaterSP HeaterInformation::strHeaterSP = {};
THeater HeaterInformation::strHeater = {};
THeater2SP HeaterInformation::strHeater2SP = {};
uint8_t HeaterInformation::u8ChoosableVoltage = 0;
uint32_t HeaterInformation::au32SSMHeaterMaxPower[10] = {};
uint16_t HeaterInformation::au16SSMHeaterSoldPower[10] = {};

void HeaterInformation::vInitialize()
{
    strHeaterSP = {};
    strHeater = {};
    strHeater2SP = {};
    u8ChoosableVoltage = 0;
    // Resetting before loading keeps values from an earlier call out of the view.
    std::fill(std::begin(au32SSMHeaterMaxPower), std::end(au32SSMHeaterMaxPower), 0u);
    std::fill(std::begin(au16SSMHeaterSoldPower), std::end(au16SSMHeaterSoldPower), 0);

    THeaterSP &sp = strHeaterSP;
    THeater &h = strHeater;
    // Address 4979 fills both the working copy's reserved byte and the choosable voltage code.
    FieldLoader::vLoad({
        {384, LookUp::I32, sp.ai32MaxPower},
        {392, LookUp::U16, sp.au16SoldPower},
        {396, LookUp::I32, sp.ai32MaxPowerExt},
        {404, LookUp::U16, sp.au16SoldPowerExt},
        {408, LookUp::I32, sp.ai32OutgasLimit},
        {416, LookUp::U16, sp.au16CompressorLimit10A},
        {420, LookUp::U16, sp.au16CompressorLimit13A},
        {424, LookUp::U16, sp.au16CompressorLimit16A},
        {428, LookUp::U8, sp.u8SwitchablePowerSupply},

        {4928, LookUp::I32, h.ai32MaxPower},
        {4936, LookUp::U16, h.au16SoldPower},
        {4940, LookUp::U16, h.au16LimitedPower},
        {4944, LookUp::I32, h.ai32MaxPowerExt},
        {4952, LookUp::U16, h.au16SoldPowerExt},
        {4956, LookUp::I32, h.ai32OutgasLimit},
        {4964, LookUp::U16, h.au16CompressorLimit10A},
        {4968, LookUp::U16, h.au16CompressorLimit13A},
        {4972, LookUp::U8, h.u8CurrentLimit},
        {4973, LookUp::U8, h.u8Reserved4973},
        {4974, LookUp::U16, h.au16CompressorLimit16A},
        {4978, LookUp::U8, h.u8SwitchablePowerSupply},
        {4979, LookUp::U8, h.u8Reserved4979},

        {338, LookUp::U16, strHeater2SP.au16CompressorOffLimit},
        {4979, LookUp::U8, u8ChoosableVoltage},
    });
    // Two heaters per module: module 1 is the unit's own pair.
    constexpr int32_t kMaxPower[5] = {384, 1584, 1596, 1608, 1620};
    constexpr int32_t kSoldPower[5] = {392, 1592, 1604, 1616, 1628};
    // Loop index m fills slots 2m and 2m+1, with maxima 4 bytes apart and shares 2 bytes apart.
    // For example, index 2 reads 1596 and 1600 into slots 4 and 5, which are printed later as
    // SSM3.
    for (int32_t m = 0; m < 5; ++m)
        FieldLoader::vLoad({
            {kMaxPower[m], LookUp::U32, au32SSMHeaterMaxPower[2 * m]},
            {kMaxPower[m] + 4, LookUp::U32, au32SSMHeaterMaxPower[2 * m + 1]},
            {kSoldPower[m], LookUp::U16, au16SSMHeaterSoldPower[2 * m]},
            {kSoldPower[m] + 2, LookUp::U16, au16SSMHeaterSoldPower[2 * m + 1]},
        });
}

// Both calculations work in whole numbers, so that a share of a power that
// comes out whole is never printed one watt lower.
int32_t HeaterInformation::i32CalculateSoldPower(int32_t power, uint16_t share)
{
    // The share is capped at 1000 ‰ and multiplied in 64 bits before dividing, e.g. 3000 W at 750
    // ‰ gives 2250 W.
    const int64_t s = std::min<int64_t>(share, 1000);
    return static_cast<int32_t>(s * power / 1000);
}

int32_t HeaterInformation::i32CalculateReducedHeatingPower(int32_t power, uint16_t reduction)
{
    if (power == 0)
        return 0;
    // No reduction and any reduction of 1000 ‰ or more both return the full power.
    if (reduction == 0 || reduction >= 1000)
        return power;
    // Otherwise the remaining share is applied: 3000 W with a 250 ‰ reduction gives 2250 W.
    return static_cast<int32_t>((1000 - static_cast<int64_t>(reduction)) * power / 1000);
}

namespace {

// The sold part of a module heater's maximum power. The maximum is unsigned
// 32-bit: an erased entry (4294967295) must not turn into -1 W.
int64_t soldPowerOf(uint32_t power, uint16_t share)
{
    // Uses the same cap and division as i32CalculateSoldPower, but the 64-bit result keeps the
    // whole unsigned range.
    return std::min<int64_t>(share, 1000) * static_cast<int64_t>(power) / 1000;
}

const std::string kIndent = "    ";
const std::string kInner = "        ";
// Pads the watt line so it sits under the per mille value of the line above.
const std::string kB30(30, ' ');
const std::string kB36(36, ' ');

// A compressor limit and the power it leaves.
void limitLines(ViewStream &text, const char *label, uint16_t limit, int32_t power)
{
    // The limit is passed as a reduction, so a limit of 0 or 1000 shows the full power on the watt
    // line.
    text << kInner << label << limit << " ‰\r\n";
    text << kInner << kB36 << HeaterInformation::i32CalculateReducedHeatingPower(power, limit) << " W\r\n";
}

// True when any working-copy field, reserved bytes included, is nonzero; this decides whether the
// working copy section is printed.
bool anyFieldSet(const THeater &h)
{
    for (int32_t k = 0; k < 2; ++k)
        if (h.ai32MaxPower[k] != 0 || h.au16SoldPower[k] != 0 || h.au16LimitedPower[k] != 0
            || h.ai32MaxPowerExt[k] != 0 || h.au16SoldPowerExt[k] != 0 || h.ai32OutgasLimit[k] != 0
            || h.au16CompressorLimit10A[k] != 0 || h.au16CompressorLimit13A[k] != 0
            || h.au16CompressorLimit16A[k] != 0)
            return true;
    return h.u8CurrentLimit != 0 || h.u8Reserved4973 != 0 || h.u8SwitchablePowerSupply != 0
        || h.u8Reserved4979 != 0;
}

void switchablePowerSupply(ViewStream &text, uint8_t value)
{
    text << kIndent << "Switchable Power Supply\r\n";
    text << kInner << veltrano::sCodeName(value, 26, 1) << "\r\n";
    text << "\r\n";
}

} // namespace

// Prints the parameter block for heaters 1 and 2, then the further modules and the switchable
// supply, then the working copy when it is set. It ends with the current limit and the limited
// power settings, which always appear.
std::string HeaterInformation::sGetValue()
{
    const THeaterSP &sp = strHeaterSP;
    const THeater &h = strHeater;
    ViewStream text;
    text << "Simfile Parameter\r\n";
    for (int32_t k = 0; k < 2; ++k) {
        // The compressor limit lines reduce the parameter block maximum, while the printed maximum
        // comes from the module array; both are read from address 384.
        const int32_t power = sp.ai32MaxPower[k];
        text << kIndent << "Velmora / SSM1 Heizung " << k + 1 << "\r\n";
        text << kInner << "Max. Leistung                 " << au32SSMHeaterMaxPower[k] << " W\r\n";
        text << kInner << "Verkaufte Leistung            " << au16SSMHeaterSoldPower[k] << " ‰\r\n";
        // Sold watts of the module entry, e.g. 4000 W at 500 ‰ prints 2000 W.
        text << kInner << kB30 << soldPowerOf(au32SSMHeaterMaxPower[k], au16SSMHeaterSoldPower[k]) << " W\r\n";
        text << kInner << "Max. Leistung (ext.)          " << sp.ai32MaxPowerExt[k] << " W\r\n";
        text << kInner << "Verkaufte Leistung (ext.)     " << sp.au16SoldPowerExt[k] << " ‰\r\n";
        text << kInner << kB30 << i32CalculateSoldPower(sp.ai32MaxPowerExt[k], sp.au16SoldPowerExt[k]) << " W\r\n";
        text << "\r\n";
        const uint16_t limit10 = sp.au16CompressorLimit10A[k];
        const uint16_t limit13 = sp.au16CompressorLimit13A[k];
        const uint16_t limit16 = sp.au16CompressorLimit16A[k];
        // Limits print only when at least one is set. The 10A and 13A limits are skipped at
        // exactly 1000 ‰, and the 16A limit always prints.
        if (limit10 != 0 || limit13 != 0 || limit16 != 0) {
            if (limit10 != 1000)
                limitLines(text, "Kompressor Limit-10A (230V)         ", limit10, power);
            if (limit13 != 1000)
                limitLines(text, "Kompressor Limit-13A (230V)         ", limit13, power);
            limitLines(text, "Kompressor Limit-16A                ", limit16, power);
            // Voltage code 6 adds a note that 208V is not reduced.
            if (u8ChoosableVoltage == 6)
                text << kInner << kB36 << "208V: ohne Reduzierung   \r\n";
        }
        const uint16_t *off = strHeater2SP.au16CompressorOffLimit;
        // The compressor-off limits are printed under heater 1 only.
        if (k == 0 && (off[0] != 0 || off[1] != 0 || off[2] != 0)) {
            limitLines(text, "Kompressor Aus Limit-10A (230V)     ", off[0], power);
            limitLines(text, "Kompressor Aus Limit-13A (230V)     ", off[1], power);
            limitLines(text, "Kompressor Aus Limit-16A            ", off[2], power);
        }
        text << "\r\n";
        text << kInner << "Ausgas Limit                  " << sp.ai32OutgasLimit[k] << " W\r\n";
        text << "\r\n";
    }

    // Modules 2 to 5 use slots 2 to 9; a module whose two maxima are both zero is left out.
    for (int32_t m = 2; m <= 5; ++m) {
        const int32_t first = 2 * (m - 1);
        if (au32SSMHeaterMaxPower[first] == 0 && au32SSMHeaterMaxPower[first + 1] == 0)
            continue;
        for (int32_t heater = 0; heater < 2; ++heater) {
            const uint32_t maxPower = au32SSMHeaterMaxPower[first + heater];
            const uint16_t share = au16SSMHeaterSoldPower[first + heater];
            text << kIndent << "SSM" << m << " Heizung " << heater + 1 << "\r\n";
            text << kInner << "Max. Leistung                 " << maxPower << " W\r\n";
            text << kInner << "Verkaufte Leistung            " << share << " ‰\r\n";
            text << kInner << kB30 << soldPowerOf(maxPower, share) << " W\r\n";
            text << "\r\n";
        }
    }
    switchablePowerSupply(text, sp.u8SwitchablePowerSupply);

    if (anyFieldSet(h)) {
        text << "\r\n";
        text << "Kopie von Simfile (Arbeitsparameter)\r\n";
        for (int32_t k = 0; k < 2; ++k) {
            text << kIndent << "Velmora / SSM1 Heizung " << k + 1 << "\r\n";
            text << kInner << "Max. Leistung                 " << h.ai32MaxPower[k] << " W\r\n";
            text << kInner << "Verkaufte Leistung            " << h.au16SoldPower[k] << " ‰\r\n";
            text << kInner << "Max. Leistung (ext.)          " << h.ai32MaxPowerExt[k] << " W\r\n";
            text << kInner << "Sold Leistung (ext.)          " << h.au16SoldPowerExt[k] << " ‰\r\n";
            // The working copy prints its limits without the resulting watts.
            if (h.au16CompressorLimit10A[k] != 0 || h.au16CompressorLimit13A[k] != 0
                || h.au16CompressorLimit16A[k] != 0) {
                text << kInner << "Kompressor Limit-10A          " << h.au16CompressorLimit10A[k] << " ‰\r\n";
                text << kInner << "Kompressor Limit-13A          " << h.au16CompressorLimit13A[k] << " ‰\r\n";
                text << kInner << "Kompressor Limit-16A          " << h.au16CompressorLimit16A[k] << " ‰\r\n";
            }
            text << kInner << "Ausgas Limit                  " << h.ai32OutgasLimit[k] << " W\r\n";
        }
        switchablePowerSupply(text, h.u8SwitchablePowerSupply);
    }

    text << "\r\n";
    text << "Einstellungen\r\n";
    // Shown even when the working copy is empty, in which case the name comes from code 0.
    text << kIndent << "Strombegrenzung " << veltrano::sCodeName(h.u8CurrentLimit, 17, 1) << "\r\n";
    text << "\r\n";
    for (int32_t k = 0; k < 2; ++k) {
        text << kIndent << "Heizung " << k + 1 << "\r\n";
        text << kInner << "Begrenzte Leistung       " << h.au16LimitedPower[k] << " ‰\r\n";
    }
    return text.str();
}

/*
 * Loads the cooling- or heating-water heat exchanger values from fixed addresses into static
 * fields and formats them as indented German text. vInitialize fills the fields that sGetValue
 * reads. sGetValue returns a single line when the unit has no such exchanger. Otherwise it prints
 * sections for the setpoint, sold cooling power, controller gains and flow, each only when its
 * values are nonzero, and it always ends with the lack-of-water reaction.
 */
#include "views/CoolWtrHeatExchangerInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

uint16_t CoolWtrHeatExchangerInformation::u16DeviceType = 0;
uint16_t CoolWtrHeatExchangerInformation::u16DeviceID = 0;
int16_t CoolWtrHeatExchangerInformation::i16MaxSetpoint = 0;
uint16_t CoolWtrHeatExchangerInformation::u16Ki = 0;
int16_t CoolWtrHeatExchangerInformation::i16Kp = 0;
int16_t CoolWtrHeatExchangerInformation::i16Kd = 0;
int16_t CoolWtrHeatExchangerInformation::i16Ks = 0;
int32_t CoolWtrHeatExchangerInformation::i32MaximumSoldCoolingPower = 0;
int32_t CoolWtrHeatExchangerInformation::i32CoolingWaterMinFlow = 0;
int32_t CoolWtrHeatExchangerInformation::i32CoolingWaterMaxMeasurableFlow = 0;
uint8_t CoolWtrHeatExchangerInformation::u8CoolingWaterWarning = 0;
int16_t CoolWtrHeatExchangerInformation::i16Setpoint = 0;

namespace {

constexpr const char *kEnd = "\r\n";
// Indents value lines under their section heading.
constexpr const char *kIndent = "    ";

// Device types 50004 and 50005 are the heating-water units; they both enable the view and select
// the heating-water parameter labels.
bool heatingWater(uint16_t deviceType)
{
    return deviceType == 50004 || deviceType == 50005;
}

} // namespace

void CoolWtrHeatExchangerInformation::vInitialize()
{
    FieldLoader::vLoad({
        {128, LookUp::U16, u16DeviceType},
        {210, LookUp::U16, u16DeviceID},
        {488, LookUp::I16, i16MaxSetpoint},
        {490, LookUp::U16, u16Ki},
        {492, LookUp::I16, i16Kp},
        {494, LookUp::I16, i16Kd},
        {496, LookUp::I16, i16Ks},
        {510, LookUp::I32, i32MaximumSoldCoolingPower},
        {1232, LookUp::I32, i32CoolingWaterMinFlow},
        {1228, LookUp::I32, i32CoolingWaterMaxMeasurableFlow},
        {5031, LookUp::U8, u8CoolingWaterWarning},
        {5032, LookUp::I16, i16Setpoint},
    });
}

std::string CoolWtrHeatExchangerInformation::sGetValue()
{
    // Only device IDs 4 and 6, or a heating-water device type, have an exchanger.
    if (u16DeviceID != 4 && u16DeviceID != 6 && !heatingWater(u16DeviceType))
        return "ohne Kühlwasser-Wärmetauscher";

    ViewStream out;
    // The setpoint takes precedence over the maximum setpoint. Both are tenths of a degree, e.g.
    // 125 prints 12.5 °C.
    if (i16Setpoint != 0 || i16MaxSetpoint != 0) {
        out << "Sollwert Kühlwasseraustritt Temperatur (SF308)" << kEnd;
        if (i16Setpoint != 0)
            out << kIndent << "Sollwert                      " << i16Setpoint / 10.0 << " °C" << kEnd;
        else
            out << kIndent << "Max.Sollwert                  " << i16MaxSetpoint / 10.0 << " °C" << kEnd;
    }
    if (i32MaximumSoldCoolingPower != 0) {
        // Stored in tens of watts; 64 bits so that no stored value wraps.
        out << "Kälteleistung" << kEnd;
        out << kIndent << "Max. verkaufte Kälteleistung  " << int64_t{i32MaximumSoldCoolingPower} * 10 << " W"
            << kEnd;
    }
    // Ks controls whether the whole gain block is printed; only the SF labels differ between
    // heating and cooling water.
    if (i16Ks != 0) {
        if (heatingWater(u16DeviceType)) {
            out << "Regler Parameter (Heizwasser)" << kEnd;
            out << kIndent << "Kp (SF810)                    " << i16Kp << kEnd;
            out << kIndent << "Ki (SF812)                    " << u16Ki << kEnd;
            out << kIndent << "Kd (SF814)                    " << i16Kd << kEnd;
            out << kIndent << "Ks (SF816)                    " << i16Ks << kEnd;
        } else {
            out << "Regler Parameter (Kühlwasser)" << kEnd;
            out << kIndent << "Kp (SF300)                    " << i16Kp << kEnd;
            out << kIndent << "Ki (SF302)                    " << u16Ki << kEnd;
            out << kIndent << "Kd (SF304)                    " << i16Kd << kEnd;
            out << kIndent << "Ks (SF306)                    " << i16Ks << kEnd;
        }
    }
    if (i32CoolingWaterMinFlow != 0 || i32CoolingWaterMaxMeasurableFlow != 0) {
        out << "Durchfluss Messung" << kEnd;
        // Flows are thousandths of l/min, e.g. 2500 prints 2.5 l/min. Both lines appear as soon as
        // either value is nonzero.
        out << kIndent << "Minimaler Durchfluss          " << i32CoolingWaterMinFlow / 1000.0 << " l/min" << kEnd;
        out << kIndent << "Maximaler Durchfluss          " << i32CoolingWaterMaxMeasurableFlow / 1000.0 << " l/min"
            << kEnd;
    }
    out << "Kein-Wasser Erkennung" << kEnd;
    // A nonzero warning flag reports WARNUNG, and zero reports ALARM.
    out << kIndent << "                              " << (u8CoolingWaterWarning != 0 ? "WARNUNG" : "ALARM") << kEnd;
    return out.str();
}

/*
 * Loads the compressor's condenser control values from fixed addresses into static fields and
 * renders them as German text lines. vInitialize fills the fields that sGetValue reads. sGetValue
 * returns one fixed message when the unit has no compressor or no active control; otherwise it
 * lists the setpoints and the gains, each group only when it is set.
 */
#include "views/CoolWtrCompressorInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

uint8_t CoolWtrCompressorInformation::u8Refrigerant = 0;
uint16_t CoolWtrCompressorInformation::u16DeviceType = 0;
uint16_t CoolWtrCompressorInformation::u16DeviceID = 0;
int16_t CoolWtrCompressorInformation::i16Setpoint = 0;
int16_t CoolWtrCompressorInformation::i16SetpointDecrement = 0;
uint16_t CoolWtrCompressorInformation::u16Ki = 0;
int16_t CoolWtrCompressorInformation::i16Kp = 0;
int16_t CoolWtrCompressorInformation::i16Kd = 0;
int16_t CoolWtrCompressorInformation::i16Ks = 0;

namespace {

// Every line ends with a carriage return and a line feed.
constexpr const char *kEnd = "\r\n";
// The refrigerant whose condensation is given as a pressure (CO2).
constexpr uint8_t kRefrigerantR744 = 11;

} // namespace

void CoolWtrCompressorInformation::vInitialize()
{
    // Each entry names a source address, the lookup type used to read it and the static field it
    // fills.
    FieldLoader::vLoad({
        {526, LookUp::U8, u8Refrigerant},
        {128, LookUp::U16, u16DeviceType},
        {210, LookUp::U16, u16DeviceID},
        {488, LookUp::I16, i16Setpoint},
        {498, LookUp::I16, i16SetpointDecrement},
        {490, LookUp::U16, u16Ki},
        {492, LookUp::I16, i16Kp},
        {494, LookUp::I16, i16Kd},
        {496, LookUp::I16, i16Ks},
    });
}

std::string CoolWtrCompressorInformation::sGetValue()
{
    // Units with a heating-water heat exchanger and thermostats without
    // refrigeration have no compressor.
    if (u16DeviceID > 2 || u16DeviceType == 50004 || u16DeviceType == 50005)
        return "ohne Kompressor";
    if (i16Setpoint == 0 && i16Ks == 0)
        return "Keine Kompressor Kühlwasser/Lüfter Regelung aktiv";

    // Refrigerant code 11 shows both absolute values and differences in bar; otherwise absolute
    // values are in °C and differences in K.
    const bool pressure = u8Refrigerant == kRefrigerantR744;
    const char *absoluteUnit = pressure ? " bar" : " °C";
    const char *differenceUnit = pressure ? " bar" : " K";
    ViewStream out;
    if (i16Setpoint != 0) {
        // Computed in 32 bits so that subtracting a negative decrement cannot overflow int16. All
        // three values are tenths, e.g. 350 and 50 print 35, 5 and 30.
        const int32_t lowered = int32_t{i16Setpoint} - i16SetpointDecrement;
        out << "Kondensationssollwert MOP    (SF1308) " << i16Setpoint / 10.0 << absoluteUnit << kEnd;
        out << "Sollwertabsenkung bei SGD um          " << i16SetpointDecrement / 10.0 << differenceUnit << kEnd;
        out << "Kondensationssollwert SGD    (SF1310) " << lowered / 10.0 << absoluteUnit << kEnd;
    }
    if (i16Ks != 0) {
        out << "Kp (SF1302) " << i16Kp << kEnd;
        out << "Ki (SF1300) " << u16Ki << kEnd;
        out << "Kd (SF1304) " << i16Kd << kEnd;
        out << "Ks (SF1306) " << i16Ks << kEnd;
    }
    return out.str();
}

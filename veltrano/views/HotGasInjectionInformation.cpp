/*
 * Loads the hot-gas bypass and post-injection settings into static fields and renders them as a
 * German text view with CRLF line ends. vInitialize must run first: it fills every static below by
 * address and look-up type through FieldLoader, and sGetValue only reads them. Each block of the
 * view is shown only when a gate field is nonzero. With a gate at zero the view gets a short 'ohne
 * ...' line or leaves the block out, instead of printing the details. Temperatures are kept in
 * tenths of a degree and turned into decimals for printing.
 */
#include "views/HotGasInjectionInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

// Zero until vInitialize runs; sGetValue reads these as they stand, so a view built before loading
// shows each valve block in its not-controlled form.
uint16_t HotGasInjectionInformation::u16MinPositionHotgasInjection = 0;
uint16_t HotGasInjectionInformation::u16MaxPositionHotgasInjectionSGDMaxPower = 0;
int16_t HotGasInjectionInformation::i16SGD = 0;
uint16_t HotGasInjectionInformation::u16MaxPositionHotgasInjectionMaxSGDMaxPower = 0;
int16_t HotGasInjectionInformation::i16MaxSGD = 0;
uint16_t HotGasInjectionInformation::u16CorrespondingPositionFactorHotgasInjection = 0;
uint16_t HotGasInjectionInformation::u16MaxPosPostInj = 0;
uint16_t HotGasInjectionInformation::m_u16CorrespondingPositionFactorPostInjection = 0;
int16_t HotGasInjectionInformation::i16MaxSuctionGasTemperature = 0;
int16_t HotGasInjectionInformation::i16MaxSuctionGasPostInjKp = 0;
uint16_t HotGasInjectionInformation::u16MaxSuctiongasPostInjKi = 0;
int16_t HotGasInjectionInformation::i16MaxSuctionGasPostInjKd = 0;
int16_t HotGasInjectionInformation::i16MaxSuctiongasPostInjKs = 0;
int16_t HotGasInjectionInformation::i16Superheat = 0;
int16_t HotGasInjectionInformation::i16SuctionGasKp = 0;
uint16_t HotGasInjectionInformation::u16SuctiongasKi = 0;
int16_t HotGasInjectionInformation::i16SuctionGasKd = 0;
int16_t HotGasInjectionInformation::i16SuctiongasKs = 0;
uint16_t HotGasInjectionInformation::u16MaxDischargeGasTemperature = 0;
int16_t HotGasInjectionInformation::i16DischargeGasKp = 0;
uint16_t HotGasInjectionInformation::u16DischargeGasKi = 0;
int16_t HotGasInjectionInformation::i16DischargeGasKd = 0;
int16_t HotGasInjectionInformation::i16DischargeGasKs = 0;
int32_t HotGasInjectionInformation::ai16HotGasMinPowerReductionTemperature[4] = {};
uint16_t HotGasInjectionInformation::au16HotGasMinPowerReductionPosition[4] = {};

namespace {

// CRLF, so every line of the view ends the same way whatever the host.
constexpr const char *kEnd = "\r\n";
constexpr const char *kIndent = "    ";

// Turns a count of tenths into a decimal for printing, e.g. 235 gives 23.5; int64_t takes both the
// 16-bit fields and the wider array entries without loss.
double tenths(int64_t value)
{
    return static_cast<double>(value) / 10.0;
}

} // namespace

void HotGasInjectionInformation::vInitialize()
{
    // Each entry pairs a controller address with the look-up type that decodes it and the field
    // that receives the value; the temperature row gets one entry per element, while the position
    // row is given as a whole array.
    FieldLoader::vLoad({
        {1216, LookUp::U16, u16MinPositionHotgasInjection},
        {1218, LookUp::U16, u16MaxPositionHotgasInjectionSGDMaxPower},
        {516, LookUp::I16, i16SGD},
        {1306, LookUp::U16, u16MaxPositionHotgasInjectionMaxSGDMaxPower},
        {238, LookUp::I16, i16MaxSGD},
        // The ramp's first temperature lies apart from the other three.
        {1226, LookUp::I16, ai16HotGasMinPowerReductionTemperature[0]},
        {1476, LookUp::I16, ai16HotGasMinPowerReductionTemperature[1]},
        {1478, LookUp::I16, ai16HotGasMinPowerReductionTemperature[2]},
        {1480, LookUp::I16, ai16HotGasMinPowerReductionTemperature[3]},
        {1482, LookUp::U16, au16HotGasMinPowerReductionPosition},
        {1296, LookUp::U16, u16CorrespondingPositionFactorHotgasInjection},
        {1270, LookUp::I16, i16Superheat},
        {1278, LookUp::I16, i16SuctiongasKs},
        {1274, LookUp::U16, u16SuctiongasKi},
        {1272, LookUp::I16, i16SuctionGasKp},
        {1276, LookUp::I16, i16SuctionGasKd},
        {1496, LookUp::I16, i16MaxSuctiongasPostInjKs},
        {1492, LookUp::U16, u16MaxSuctiongasPostInjKi},
        {1490, LookUp::I16, i16MaxSuctionGasPostInjKp},
        {1494, LookUp::I16, i16MaxSuctionGasPostInjKd},
        {1280, LookUp::U16, u16MaxPosPostInj},
        {1288, LookUp::I16, i16DischargeGasKs},
        {1282, LookUp::I16, i16DischargeGasKp},
        {1284, LookUp::U16, u16DischargeGasKi},
        {1286, LookUp::I16, i16DischargeGasKd},
        {1290, LookUp::I16, i16MaxSuctionGasTemperature},
        {1292, LookUp::U16, u16MaxDischargeGasTemperature},
        {1294, LookUp::U16, m_u16CorrespondingPositionFactorPostInjection},
    });
}

std::string HotGasInjectionInformation::sGetValue()
{
    ViewStream out;
    // A nonzero maximum position at SGD marks a controlled bypass; with zero only the 'without
    // controlled hot-gas bypass' line is written.
    if (u16MaxPositionHotgasInjectionSGDMaxPower != 0) {
        out << "Heißgas-Bypass Ventil" << kEnd;
        out << kIndent << "Min: " << u16MinPositionHotgasInjection << kEnd;
        out << kIndent << "Max: " << u16MaxPositionHotgasInjectionSGDMaxPower << " @GSD " << tenths(i16SGD) << " °C"
            << kEnd;
        // The second maximum, at MaxSGD, is optional and left out when zero.
        if (u16MaxPositionHotgasInjectionMaxSGDMaxPower != 0)
            out << kIndent << "Max: " << u16MaxPositionHotgasInjectionMaxSGDMaxPower << " @MaxSGD "
                << tenths(i16MaxSGD) << " °C" << kEnd;
        out << kIndent << "Äqu. Schritte Heißgas (SF980) " << u16CorrespondingPositionFactorHotgasInjection << kEnd;
    } else {
        out << "ohne geregelten Heißgasbypass" << kEnd;
    }
    out << kEnd;

    // Same gate for post-injection: a zero maximum position writes only the 'without' line.
    if (u16MaxPosPostInj != 0) {
        out << "Nacheinspritzung" << kEnd;
        out << kIndent << "Max. Pos                               " << u16MaxPosPostInj << kEnd;
        out << kIndent << "Äqu. Schritte Nacheinspritzung (SF992) " << m_u16CorrespondingPositionFactorPostInjection
            << kEnd;
    } else {
        out << "ohne geregelte Nacheinspritzung" << kEnd;
    }
    out << kEnd;

    // The max T1 setpoint is shown on its own here, and again as the setpoint of the
    // post-injection control below when that control's Ks is nonzero.
    if (i16MaxSuctionGasTemperature != 0)
        out << "Max. T1 Temperatur (SF4022) " << tenths(i16MaxSuctionGasTemperature) << " °C" << kEnd << kEnd;

    if (i16MaxSuctiongasPostInjKs != 0) {
        out << "Max Sauggastemperatur (mit Nacheinspritzung)" << kEnd;
        out << kIndent << "Sollwert (SF4022)   " << tenths(i16MaxSuctionGasTemperature) << " °C" << kEnd;
        out << kIndent << "Ks       (SF1396)   " << i16MaxSuctiongasPostInjKs << kEnd;
        out << kIndent << "Kp       (SF1390)   " << i16MaxSuctionGasPostInjKp << kEnd;
        out << kIndent << "Ki       (SF1392)   " << u16MaxSuctiongasPostInjKi << kEnd;
        out << kIndent << "Kd       (SF1394)   " << i16MaxSuctionGasPostInjKd << kEnd;
        out << kEnd;
    }

    // The setpoint and the gain lines have separate gates: the gains print whenever Ks is nonzero,
    // and they fall under the superheat heading only if the setpoint is nonzero too.
    if (i16Superheat != 0) {
        out << "Sauggas Überhitzungsregelung (T1 - T0)" << kEnd;
        out << kIndent << "Sollwert (SF978)   " << tenths(i16Superheat) << " K" << kEnd;
    }
    if (i16SuctiongasKs != 0) {
        out << kIndent << "Ks       (SF976)   " << i16SuctiongasKs << kEnd;
        out << kIndent << "Kp       (SF970)   " << i16SuctionGasKp << kEnd;
        out << kIndent << "Ki       (SF972)   " << u16SuctiongasKi << kEnd;
        out << kIndent << "Kd       (SF974)   " << i16SuctionGasKd << kEnd;
        out << kEnd;
    }

    // Same split as the superheat block; the discharge setpoint is unsigned but still printed in
    // tenths of a degree, e.g. 1050 gives 105 °C.
    if (u16MaxDischargeGasTemperature != 0) {
        out << "Druckstutzentemperatur Regelung (T2)" << kEnd;
        out << kIndent << "Sollwert (SF4024)  " << tenths(u16MaxDischargeGasTemperature) << " °C" << kEnd;
    }
    if (i16DischargeGasKs != 0) {
        out << kIndent << "Ks       (SF968)   " << i16DischargeGasKs << kEnd;
        out << kIndent << "Kp       (SF962)   " << i16DischargeGasKp << kEnd;
        out << kIndent << "Ki       (SF964)   " << u16DischargeGasKi << kEnd;
        out << kIndent << "Kd       (SF966)   " << i16DischargeGasKd << kEnd;
        out << kEnd;
    }

    // The ramp is shown only when its first temperature is nonzero. Then all four points are
    // printed as index, temperature in tenths and position, e.g. 450 and 120 give '[0] 45 °C |
    // 120'.
    if (ai16HotGasMinPowerReductionTemperature[0] != 0) {
        out << kEnd << "Minimale Position (Leistungsreduzierung) (SF4060-SF4074)" << kEnd;
        out << "Rampe (TI | MinPos)" << kEnd;
        for (int i = 0; i < 4; ++i)
            out << kIndent << "[" << i << "] " << tenths(ai16HotGasMinPowerReductionTemperature[i]) << " °C"
                << " | " << au16HotGasMinPowerReductionPosition[i] << kEnd;
        out << kEnd;
    }
    return out.str();
}

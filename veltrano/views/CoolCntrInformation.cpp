/*
 * Gathers the cooling controller's machine data into static scalars and records and renders them
 * as one report of CRLF-ended lines. vInitialize clears the records and fills everything through
 * FieldLoader and CoolCntrRecords; sGetValue and the helpers it calls only read these statics, so
 * vInitialize must run first. sGetValue picks its sections by which stage records CoolCntrRecords
 * reports as present and by zero tests on single values. Each helper returns an empty text when
 * its section has nothing to show, so concatenating them leaves no empty headings. Most
 * temperatures are stored in tenths and divided by ten for display.
 */
#include "views/CoolCntrInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <string>

using veltrano::FieldLoader;
using veltrano::LookUp;

// Written by vInitialize and read by the text methods; all of them are zero before the first load.
uint8_t CoolCntrInformation::s_u8Refrigerant = 0;
uint8_t CoolCntrInformation::s_u8RefrigerantMT = 0;
uint8_t CoolCntrInformation::s_u8RefrigerantHT = 0;
uint8_t CoolCntrInformation::s_u8FreezeProtectionActivatedByUser = 0;
int16_t CoolCntrInformation::i16DischargeGasTemperatureHTStageAlarmLimit = 0;
int16_t CoolCntrInformation::i16DischargeGasTemperatureMTStageAlarmLimit = 0;
int16_t CoolCntrInformation::i16DischargeGasTemperatureLTStageAlarmLimit = 0;
int16_t CoolCntrInformation::i16DischargeGasTemperatureSetpointLimit = 0;
uint16_t CoolCntrInformation::u16CompressorThreshold = 0;
int16_t CoolCntrInformation::i16KsHTSlider = 0;
int16_t CoolCntrInformation::i16MOPDecrementMinTemp = 0;
int16_t CoolCntrInformation::i16MaxFluidFreezePoint = 0;
int16_t CoolCntrInformation::i16Temperature_MSS_Med_LowerStage = 0;
uint16_t CoolCntrInformation::u16MSS_Med_50Hz_LowerStage = 0;
uint16_t CoolCntrInformation::u16MSS_Med_60Hz_LowerStage = 0;
int16_t CoolCntrInformation::i16Temperature_MSS_Hi_HT = 0;
int16_t CoolCntrInformation::i16Temperature_MSS_Lo_HT = 0;
int16_t CoolCntrInformation::i16Temperature_MSS_Med_HT = 0;
uint16_t CoolCntrInformation::u16MSS_Med_HT = 0;
int32_t CoolCntrInformation::CoolCntrHT_i32MinimumCondensationLowerStage = 0;
uint8_t CoolCntrInformation::u8FrequencyControlType = 0;
uint8_t CoolCntrInformation::u8StartFrequency = 0;
int16_t CoolCntrInformation::ai16FrequencyRampTemperature[6] = {};
uint8_t CoolCntrInformation::au8FrequencyRampFrequency[6] = {};
uint16_t CoolCntrInformation::u16Par1 = 0;
int16_t CoolCntrInformation::i16Par2 = 0;
uint16_t CoolCntrInformation::u16Par3 = 0;
int16_t CoolCntrInformation::i16Par4 = 0;
TCoolCntrSP1_1 CoolCntrInformation::strCoolCntrSP1_1 = {};
TCoolCntrSP1_2 CoolCntrInformation::strCoolCntrSP1_2 = {};
TCoolCntrSP2 CoolCntrInformation::strCoolCntrSP2 = {};
TCoolCntrSP3 CoolCntrInformation::strCoolCntrSP3 = {};
TCoolCntrSP4 CoolCntrInformation::strCoolCntrSP4 = {};
TCoolCntrSP5 CoolCntrInformation::strCoolCntrSP5 = {};
TStepperSP1 CoolCntrInformation::strStepperSP1 = {};
TCoolCntrStageSP CoolCntrInformation::strCoolCntrMTSP = {};
TCoolCntrStageSP CoolCntrInformation::strCoolCntrHTSP = {};
TComprsorSettings CoolCntrInformation::strComprsorSettings = {};

namespace {

constexpr const char *kEnd = "\r\n";
constexpr const char *kIndent = "    ";
constexpr const char *kDeepIndent = "        ";
constexpr const char *kTableIndent = "            ";
// The width to which every cell of the MOP ramp table is centered, header and data alike.
constexpr int32_t kRampCellWidth = 20;
// The refrigerant whose limits are pressures (CO2).
constexpr uint8_t kRefrigerantR744 = 11;

// The value in tenths as a double for the stream; for example, -55 gives -5.5.
double tenths(int64_t value)
{
    return static_cast<double>(value) / 10.0;
}

// The same scaling as text through sScaled, for cells that are centered as strings before
// printing.
std::string tenthsText(int64_t value)
{
    return veltrano::sScaled(static_cast<double>(value), 10.0);
}

// A lower-stage MSS value: stored in tenths of K before the stage's factor,
// which counts as 1 when it is 0.
double mss(int64_t value)
{
    const uint8_t factor = CoolCntrInformation::strCoolCntrSP2.u8MSSFactor;
    // The product is formed in 64 bits before dividing: with factor 0 a stored 25 gives 2.5 K, and
    // with factor 3 it gives 7.5 K. The factor comes from strCoolCntrSP2, so the result depends on
    // vInitialize having loaded it.
    return static_cast<double>((factor == 0 ? 1 : factor) * value) / 10.0;
}

// The name of a refrigerant code from sCodeName with the arguments 22 and 1; every stage uses it.
std::string refrigerantText(uint8_t code)
{
    return veltrano::sCodeName(code, 22, 1);
}

// One row of the MOP ramp: an internal temperature and the LimitCool at 50 and 60 Hz, whose
// members come from different records.
struct RampPoint {
    int16_t ti;
    uint16_t limitCool50;
    uint16_t limitCool60;
};

std::string rampCell(uint16_t limitCool, CoolCntrInformation::MOPRampFrequency frequency)
{
    // A cell reads the computed T0 and then the stored LimitCool in parentheses; when LimitCool is
    // 0 the T0 text is empty and only the parenthesised value remains.
    return Helper::center(CoolCntrInformation::sGetMOPRampT0Temperature(limitCool, frequency) + " ("
                              + veltrano::sIntText(limitCool) + ")",
                          kRampCellWidth);
}

void writeMOPRamp(ViewStream &out)
{
    const TCoolCntrSP1_2 &sp1 = CoolCntrInformation::strCoolCntrSP1_2;
    const TCoolCntrSP3 &sp3 = CoolCntrInformation::strCoolCntrSP3;
    const TCoolCntrSP5 &sp5 = CoolCntrInformation::strCoolCntrSP5;
    // Points 1 to 3 take TI and the 50 Hz limit from SP1_2 but the 60 Hz limit from SP3; point 4
    // lies wholly in SP3 and point 5 in SP5.
    const RampPoint points[] = {
        {sp1.i16MOPRampTI1, sp1.u16MOPRampLimitCool1_50, sp3.u16MOPRampLimitCool1_60},
        {sp1.i16MOPRampTI2, sp1.u16MOPRampLimitCool2_50, sp3.u16MOPRampLimitCool2_60},
        {sp1.i16MOPRampTI3, sp1.u16MOPRampLimitCool3_50, sp3.u16MOPRampLimitCool3_60},
        {sp3.i16MOPRampTI4, sp3.u16MOPRampLimitCool4_50, sp3.u16MOPRampLimitCool4_60},
        {sp5.i16MOPRampTI5, sp5.u16MOPRampLimitCool5_50, sp5.u16MOPRampLimitCool5_60},
    };
    out << kIndent << "MOP Rampe (SF120...130, SF204...206, SF884...886)" << kEnd;
    out << kTableIndent << "TI [°C], LimitCool [‰]" << kEnd;
    out << kTableIndent << "T0 = (MOP - SGD) * LimitCool/1000 + SGD" << kEnd;
    // Header cells use the same width and separator as the data rows, so the three columns stay
    // aligned.
    out << kTableIndent << Helper::center("TI", kRampCellWidth) << " | "
        << Helper::center("LimitCool @50Hz", kRampCellWidth) << " | "
        << Helper::center("LimitCool @60Hz", kRampCellWidth) << kEnd;
    // All five points are printed, including those whose values are zero.
    for (const RampPoint &point : points)
        out << kTableIndent << Helper::center(tenthsText(point.ti), kRampCellWidth) << " | "
            << rampCell(point.limitCool50, CoolCntrInformation::Freq50Hz) << " | "
            << rampCell(point.limitCool60, CoolCntrInformation::Freq60Hz) << kEnd;
    out << kEnd;
}

} // namespace

void CoolCntrInformation::vInitialize()
{
    // Every member is overwritten by its look-up; the records are cleared
    // first so that nothing of an earlier load survives in them.
    strCoolCntrSP1_1 = {};
    strCoolCntrSP1_2 = {};
    strCoolCntrSP2 = {};
    strCoolCntrSP3 = {};
    strCoolCntrSP4 = {};
    strCoolCntrSP5 = {};
    strStepperSP1 = {};
    strCoolCntrMTSP = {};
    strCoolCntrHTSP = {};
    strComprsorSettings = {};

    // The three refrigerant codes come from separate addresses: 526 for the lower stage, 1194 for
    // HT and 1354 for MT; each is shown with its own stage below.
    FieldLoader::vLoad({
        {958, LookUp::I16, i16Temperature_MSS_Med_LowerStage},
        {962, LookUp::U16, u16MSS_Med_50Hz_LowerStage},
        {964, LookUp::U16, u16MSS_Med_60Hz_LowerStage},
        {1298, LookUp::I16, i16Temperature_MSS_Hi_HT},
        {1300, LookUp::I16, i16Temperature_MSS_Lo_HT},
        {1302, LookUp::I16, i16Temperature_MSS_Med_HT},
        {1304, LookUp::U16, u16MSS_Med_HT},
        {526, LookUp::U8, s_u8Refrigerant},
        {1194, LookUp::U8, s_u8RefrigerantHT},
        {1354, LookUp::U8, s_u8RefrigerantMT},
        {4716, LookUp::U8, s_u8FreezeProtectionActivatedByUser},
    });
    CoolCntrRecords::vLoad(strCoolCntrSP1_1);
    CoolCntrRecords::vLoad(strCoolCntrSP1_2);
    CoolCntrRecords::vLoad(strCoolCntrSP2);
    CoolCntrRecords::vLoad(strCoolCntrSP3);
    CoolCntrRecords::vLoad(strCoolCntrSP4);
    CoolCntrRecords::vLoad(strCoolCntrSP5);
    CoolCntrRecords::vLoad(strStepperSP1);
    // MT and HT share one record type and differ only in the base address from which the loader
    // starts.
    CoolCntrRecords::vLoad(strCoolCntrMTSP, CoolCntrRecords::kMiddleStageBase);
    CoolCntrRecords::vLoad(strCoolCntrHTSP, CoolCntrRecords::kUpperStageBase);
    FieldLoader::vLoad({
        {1204, LookUp::I32, CoolCntrHT_i32MinimumCondensationLowerStage},
        {952, LookUp::I16, i16MOPDecrementMinTemp},
        {362, LookUp::U16, u16CompressorThreshold},
    });
    CoolCntrRecords::vLoad(strComprsorSettings);
    // Scalars for the estimate, frequency converter, freeze point and discharge-gas sections; the
    // zero tests in the text methods decide which of those sections appear.
    FieldLoader::vLoad({
        {542, LookUp::U16, u16Par1},
        {544, LookUp::I16, i16Par2},
        {546, LookUp::U16, u16Par3},
        {548, LookUp::I16, i16Par4},
        {954, LookUp::U8, u8StartFrequency},
        {943, LookUp::U8, u8FrequencyControlType},
        // The ramp's first three points lie apart from the last three.
        {934, LookUp::I16, ai16FrequencyRampTemperature[0]},
        {936, LookUp::I16, ai16FrequencyRampTemperature[1]},
        {938, LookUp::I16, ai16FrequencyRampTemperature[2]},
        {1466, LookUp::I16, ai16FrequencyRampTemperature[3]},
        {1468, LookUp::I16, ai16FrequencyRampTemperature[4]},
        {1470, LookUp::I16, ai16FrequencyRampTemperature[5]},
        {940, LookUp::U8, au8FrequencyRampFrequency[0]},
        {941, LookUp::U8, au8FrequencyRampFrequency[1]},
        {942, LookUp::U8, au8FrequencyRampFrequency[2]},
        {1472, LookUp::U8, au8FrequencyRampFrequency[3]},
        {1473, LookUp::U8, au8FrequencyRampFrequency[4]},
        {1474, LookUp::U8, au8FrequencyRampFrequency[5]},
        {956, LookUp::I16, i16MaxFluidFreezePoint},
        {354, LookUp::I16, i16DischargeGasTemperatureHTStageAlarmLimit},
        {356, LookUp::I16, i16DischargeGasTemperatureMTStageAlarmLimit},
        {358, LookUp::I16, i16DischargeGasTemperatureLTStageAlarmLimit},
        {360, LookUp::I16, i16DischargeGasTemperatureSetpointLimit},
        {846, LookUp::I16, i16KsHTSlider},
    });
}

std::string CoolCntrInformation::sGetValue()
{
    // Whether each stage record is present decides which stage sections appear and how the lower
    // stage is labelled.
    const bool lowerStage = CoolCntrRecords::bIsPresent(strCoolCntrSP1_2);
    const bool middleStage = CoolCntrRecords::bIsPresent(strCoolCntrMTSP);
    const bool upperStage = CoolCntrRecords::bIsPresent(strCoolCntrHTSP);

    ViewStream out;
    // With an upper stage the lower-stage record is labelled NT; without one it is the only stage
    // and is labelled HT.
    if (lowerStage)
        out << (upperStage ? "NT-Stufe (Simfile Parameter)" : "HT-Stufe 1Stufig (Simfile Parameter)") << kEnd
            << sGetLowerStageSimfileValues() << kEnd;

    // A zero HT alarm limit hides the whole discharge-gas section, even when the other limits are
    // stored.
    if (i16DischargeGasTemperatureHTStageAlarmLimit != 0) {
        out << "Druckstutzentemperatur Überwachung" << kEnd;
        out << kIndent << "T2 Max HT   " << tenths(i16DischargeGasTemperatureHTStageAlarmLimit) << " °C" << kEnd;
        if (middleStage)
            out << kIndent << "T2 Max MT   " << tenths(i16DischargeGasTemperatureMTStageAlarmLimit) << " °C"
                << kEnd;
        if (upperStage)
            out << kIndent << "T2 Max NT   " << tenths(i16DischargeGasTemperatureLTStageAlarmLimit) << " °C"
                << kEnd;
        // Without a stored setpoint the controller runs 10 °C below the
        // limit of the lowest stage (worked out in 32 bits: a limit near
        // the 16-bit minimum must not wrap round).
        int32_t setpoint = i16DischargeGasTemperatureSetpointLimit;
        // For example, with no upper stage and an HT limit of 1200 (120 °C) the setpoint becomes
        // 1100, which is 110 °C; a limit of -32768 gives -32868, which still fits the 32-bit
        // value.
        if (setpoint == 0)
            setpoint = (upperStage ? i16DischargeGasTemperatureLTStageAlarmLimit
                                   : i16DischargeGasTemperatureHTStageAlarmLimit)
                - 100;
        out << kIndent << "T2 Setpoint " << tenths(setpoint) << " °C" << kEnd;
        out << kEnd;
    }

    // Each helper returns an empty text when its section has nothing to show, so only filled
    // sections appear, in this order.
    out << sGetLowerStageSimfileStepperValues() << sGetLowerStageFreezeProtectionValues()
        << sGetCoolCntrEstimateParameters() << sGetLowerStageSimfileFrequencyConverterValues();

    // This threshold section depends on the HT record's evaporation Ks, not on the HT stage's
    // presence test.
    if (strCoolCntrHTSP.i16EvaporationKs != 0) {
        out << "Einschaltschwelle für unterlagerte Stufe (MT/NT)" << kEnd;
        // A stored threshold of 0 stands for none, so the software defaults are listed instead.
        if (u16CompressorThreshold != 0) {
            out << kIndent << u16CompressorThreshold << " mbar" << kEnd;
        } else {
            out << kIndent << "Wert nicht im Simfile angegeben - verwende Software Default" << kEnd;
            out << kDeepIndent << "Kry815/825 und KX-Bäder gilt: 7000" << " mbar" << kEnd;
            out << kDeepIndent << "für alle anderen Geräte gilt: 8500" << " mbar" << kEnd;
        }
        out << kEnd;
    }

    // A nonzero lower-stage condensation minimum means the HT stage limits the lower stage's
    // condensation; the value is stored in tenths like the temperatures.
    if (CoolCntrHT_i32MinimumCondensationLowerStage != 0)
        out << "HT Stufe regelt Kondensation der unterlagerten Stufe" << kEnd << "(TC soll nicht zu niedrig werden)"
            << kEnd << kIndent << "TC SUB setpoint (SF1168) " << tenths(CoolCntrHT_i32MinimumCondensationLowerStage)
            << " °C" << kEnd << kEnd;

    if (middleStage)
        out << "MT-Stufe (Simfile Parameter)" << kEnd << sGetUpperStageValues(MT) << kEnd;
    if (upperStage)
        out << "HT-Stufe (Simfile Parameter)" << kEnd << sGetUpperStageValues(HT) << kEnd;

    // The HT slider wins over the compressor automatic; with neither a slider nor any stage, the
    // text reports that no cooling control is active.
    if (i16KsHTSlider != 0) {
        out << "Kälteregelung mit HT-Schieber" << kEnd;
    } else if (lowerStage || middleStage || upperStage) {
        out << "Kompressor Automatik " << veltrano::sCodeName(strComprsorSettings.u16Automatic, 12, 1) << kEnd;
        // The threshold is stored in thousandths of a kelvin, so 1500 means 1.5 K; a value of 0
        // hides the line.
        if (strComprsorSettings.i32OffThreshold != 0)
            out << kIndent << "Kompressor-Aus: (SP - TI) > "
                << static_cast<double>(strComprsorSettings.i32OffThreshold) / 1000.0 << " K" << kEnd;
    } else {
        out << "Kein Kälteregelung aktiv!" << kEnd;
        if (s_u8Refrigerant != 0)
            out << kIndent << "Refrigerant         " << refrigerantText(s_u8Refrigerant) << kEnd;
    }
    return out.str();
}

std::string CoolCntrInformation::sGetCoolCntrEstimateParameters()
{
    // Par1 alone decides: with Par1 at 0 the section is omitted even when the other three
    // parameters are set.
    if (u16Par1 == 0)
        return {};
    ViewStream out;
    out << "Parameter für Kälteleistungsschätzung" << kEnd;
    out << kIndent << "Parameter1 " << "        " << u16Par1 << kEnd;
    out << kIndent << "Parameter2 " << "        " << i16Par2 << kEnd;
    out << kIndent << "Parameter3 " << "        " << u16Par3 << kEnd;
    out << kIndent << "Parameter4 " << "        " << i16Par4 << kEnd;
    out << kEnd;
    return out.str();
}

std::string CoolCntrInformation::sGetLowerStageSimfileValues()
{
    const TCoolCntrSP1_1 &sp1 = strCoolCntrSP1_1;
    const TCoolCntrSP1_2 &sp12 = strCoolCntrSP1_2;
    const TCoolCntrSP3 &sp3 = strCoolCntrSP3;
    const TCoolCntrSP4 &sp4 = strCoolCntrSP4;
    // With refrigerant code 11 the TC limits below are pressures in bar, otherwise temperatures in
    // °C; the stored tenths are scaled the same way in both cases.
    const bool co2 = s_u8Refrigerant == kRefrigerantR744;

    ViewStream out;
    out << kIndent << "MOP @50Hz (SF102)                    " << tenths(sp1.i16MOP50Hz) << " °C" << kEnd;
    out << kIndent << "MOP @60Hz (SF102)                    " << tenths(sp1.i16MOP60Hz) << " °C" << kEnd;
    out << kIndent << "MOP Guard (SF374)                    " << tenths(sp12.i16MOPGuard) << " °C" << kEnd;
    out << kIndent << "SGD @50Hz (SF104)                    " << tenths(sp1.i16SGD50Hz) << " °C" << kEnd;
    out << kIndent << "SGD @60Hz (SF104)                    " << tenths(sp1.i16SGD60Hz) << " °C" << kEnd;
    out << kIndent << "SGD Guard (SF376)                    " << tenths(sp12.i16SGDGuard) << " °C" << kEnd;
    out << kIndent << "MSS@SGD @50Hz (SF108)                " << mss(sp1.u8MSSAtSGD50Hz) << " K" << kEnd;
    // The middle MSS point shows when its temperature or its 50 Hz value is nonzero; the 60 Hz
    // line below uses the same temperature with its own value.
    if (i16Temperature_MSS_Med_LowerStage != 0 || u16MSS_Med_50Hz_LowerStage != 0)
        out << kIndent << "MSS@" << tenths(i16Temperature_MSS_Med_LowerStage) << " °C"
            << " (SF1084) @50Hz (SF1082)   " << mss(u16MSS_Med_50Hz_LowerStage) << " K" << kEnd;
    out << kIndent << "MSS@MOP @50Hz (SF110)                " << mss(sp12.u8MSSAtMOP50Hz) << " K" << kEnd;
    out << kIndent << "MSS@SGD @60Hz (SF108)                " << mss(sp4.u8MSSAtSGD60Hz) << " K" << kEnd;
    if (i16Temperature_MSS_Med_LowerStage != 0 || u16MSS_Med_60Hz_LowerStage != 0)
        out << kIndent << "MSS@" << tenths(i16Temperature_MSS_Med_LowerStage) << " °C"
            << " (SF1084) @60Hz (SF1082)   " << mss(u16MSS_Med_60Hz_LowerStage) << " K" << kEnd;
    out << kIndent << "MSS@MOP @60Hz (SF110)                " << mss(sp4.u8MSSAtMOP60Hz) << " K" << kEnd;
    // The guard goes through mss as well, so the SP2 factor scales it like the MSS points.
    out << kIndent << "MSS Guard (SF146)                    " << mss(sp12.i16MSSGuard) << " K" << kEnd;
    if (co2) {
        out << kIndent << "pC Max (SF106)                       " << tenths(sp1.i16TCMax) << " bar" << kEnd;
        out << kIndent << "pC Guard (SF854)                     " << tenths(sp1.i16TCGuard) << " bar" << kEnd;
    } else {
        out << kIndent << "TC Max (SF106)                       " << tenths(sp1.i16TCMax) << " °C" << kEnd;
        out << kIndent << "TC Guard (SF854)                     " << tenths(sp1.i16TCGuard) << " °C" << kEnd;
    }
    out << kIndent << "Refrigerant                          " << refrigerantText(s_u8Refrigerant) << kEnd;
    out << kEnd;

    // The MOP ramp table always follows the lower-stage values, with no condition.
    writeMOPRamp(out);

    // Shown when any of the three ramp values is set; the lower point reuses the SGD at 50 and 60
    // Hz from SP1_1 rather than values of its own.
    if (sp3.i16SGDRampLowerTI != 0 || sp3.i16SGDRampUpperTI != 0 || sp3.i16SGDRampMaxSGD != 0) {
        out << kIndent << "SGD Rampe (SF368-372, SF104)" << kEnd;
        out << kTableIndent << "Oberer Stützpunkt:  Intern Temperatur " << tenths(sp3.i16SGDRampUpperTI) << " °C"
            << kIndent << "Max SGD " << tenths(sp3.i16SGDRampMaxSGD) << " °C" << kEnd;
        out << kTableIndent << "Unterer Stützpunkt: Intern Temperatur " << tenths(sp3.i16SGDRampLowerTI) << " °C"
            << kIndent << "SGD 50Hz " << tenths(sp1.i16SGD50Hz) << " / 60Hz " << tenths(sp1.i16SGD60Hz) << " °C"
            << kEnd;
        out << kEnd;
    }

    if (sp3.i16MOPDecrementTambMax != 0) {
        out << kIndent << "MOP Absenkung (TPxxx)" << kEnd;
        out << kTableIndent << "Tamb Max      (SF888) " << tenths(sp3.i16MOPDecrementTambMax) << " °C" << kEnd;
        // Without a stored minimum the controller uses 23 °C.
        out << kTableIndent << "Tamb Min      (SF890) ";
        // The default 23 is printed as it stands, while a stored value is in tenths: a stored 250
        // means 25 °C.
        if (i16MOPDecrementMinTemp == 0)
            out << 23;
        else
            out << tenths(i16MOPDecrementMinTemp);
        out << " °C" << kEnd;
        // The decrement is printed as stored, without the tenths scaling.
        out << kTableIndent << "MOP Decrement (SF892) " << sp3.i16MOPDecrement << " mK/K (deltaMOP/deltaTamb)"
            << kEnd;
        out << kEnd;
    }
    return out.str();
}

std::string CoolCntrInformation::sGetMOPRampT0Temperature(uint16_t u16LimitCool, MOPRampFrequency frequency)
{
    // A zero limit gives an empty text, which rampCell shows as the limit in parentheses alone.
    if (u16LimitCool == 0)
        return {};
    const bool at60Hz = frequency == Freq60Hz;
    const double mop = (at60Hz ? strCoolCntrSP1_1.i16MOP60Hz : strCoolCntrSP1_1.i16MOP50Hz) / 10.0;
    const double sgd = (at60Hz ? strCoolCntrSP1_1.i16SGD60Hz : strCoolCntrSP1_1.i16SGD50Hz) / 10.0;
    // Linear between SGD and MOP with LimitCool in per mille: MOP 100 and SGD -400 (10.0 and -40.0
    // °C) with LimitCool 500 give -40 + 50 * 0.5 = -15.0 °C, and LimitCool 1000 gives the MOP
    // itself.
    const double t0 = sgd + (mop - sgd) * u16LimitCool / 1000.0;
    return veltrano::sFixedText(t0, 1) + " °C";
}

std::string CoolCntrInformation::sGetLowerStageSimfileStepperValues()
{
    // Omitted only when both positions are 0; if either one is set, both are shown.
    if (strStepperSP1.i16MinPosition == 0 && strStepperSP1.i16MaxPosition == 0)
        return {};
    ViewStream out;
    out << "Min/Max Ventilposition für Kälteregelung" << kEnd;
    // Step modes 0 and 1 are named; any other value prints no mode line.
    if (strStepperSP1.u16StepMode == 0)
        out << kIndent << "Halbschritt" << kEnd;
    else if (strStepperSP1.u16StepMode == 1)
        out << kIndent << "Vollschritt" << kEnd;
    out << kIndent << "Min: " << strStepperSP1.i16MinPosition << kEnd;
    out << kIndent << "Max: " << strStepperSP1.i16MaxPosition << kEnd;
    out << kEnd;
    return out.str();
}

std::string CoolCntrInformation::sGetLowerStageFreezeProtectionValues()
{
    // Any of the three values opens the section; the TVE and T0V lines then print whatever SP4
    // holds, zero included.
    if (strCoolCntrSP2.i16EvaporationFreezeKs == 0 && strCoolCntrSP4.i16EvaporatorEndFreezeKs == 0
        && i16MaxFluidFreezePoint == 0)
        return {};
    const TCoolCntrSP4 &sp4 = strCoolCntrSP4;
    ViewStream out;
    out << "Einfrierschutz" << kEnd;
    out << kIndent << "TVE setpoint   " << tenths(sp4.i16TVESetpoint) << " °C" << kEnd;
    out << kIndent << "TVE guard      " << tenths(sp4.i16TVEGuard) << " °C" << kEnd;
    out << kIndent << "T0V setpoint   " << tenths(sp4.i16T0VSetpoint) << " °C" << kEnd;
    out << kIndent << "T0V guard      " << tenths(sp4.i16T0VGuard) << " °C" << kEnd;
    out << kEnd;
    // The fluid freeze point gets its own line only when it is stored.
    if (i16MaxFluidFreezePoint != 0)
        out << "Max. Fluid Gefrierpunkt  " << tenths(i16MaxFluidFreezePoint) << " °C" << kEnd << kEnd;
    return out.str();
}

std::string CoolCntrInformation::sGetLowerStageSimfileFrequencyConverterValues()
{
    const TCoolCntrSP4 &sp4 = strCoolCntrSP4;
    // A zero maximum frequency hides the whole section.
    if (sp4.u8MaxFrequency == 0)
        return {};
    ViewStream out;
    out << "Kompressor Frequenz" << kEnd;
    // unsigned{} makes the byte values print as numbers.
    out << kIndent << "Min:            " << unsigned{sp4.u8MinFrequency} << " Hz" << kEnd;
    out << kIndent << "Max:            " << unsigned{sp4.u8MaxFrequency} << " Hz" << kEnd;
    out << kIndent << "MaxErlaubt:     " << unsigned{sp4.u8MaxAllowedFrequency} << " Hz" << kEnd;
    if (u8StartFrequency != 0)
        out << kIndent << "Start Frequenz: " << unsigned{u8StartFrequency} << " Hz" << kEnd;
    out << kIndent << "ControlType (" << unsigned{u8FrequencyControlType} << ")" << kEnd;
    // The control type's name lines come from ControlHeaderDescriptions under the arguments 33 and
    // 1 and are passed to sNameLines with kDeepIndent.
    out << veltrano::sNameLines(kDeepIndent,
                                ControlHeaderDescriptions::sConvertToName(33, 1, u8FrequencyControlType));
    // The ramp shows only when the first frequency is set; then every point with a nonzero
    // frequency prints under its own index, so frequencies 50, 0, 60 give rows [0] and [2].
    if (au8FrequencyRampFrequency[0] != 0) {
        out << kIndent << "Frequenz Rampe (SF4080-SF4102)" << kEnd;
        out << kIndent << "Rampe (TI | Freq)" << kEnd;
        for (int i = 0; i < 6; ++i)
            if (au8FrequencyRampFrequency[i] != 0)
                out << kDeepIndent << "[" << i << "] " << tenths(ai16FrequencyRampTemperature[i]) << " °C"
                    << " | " << unsigned{au8FrequencyRampFrequency[i]} << " Hz" << kEnd;
    }
    out << kEnd;
    return out.str();
}

std::string CoolCntrInformation::sGetUpperStageValues(Stage stage)
{
    const bool upper = stage == HT;
    const TCoolCntrStageSP &r = upper ? strCoolCntrHTSP : strCoolCntrMTSP;
    // The upper stage's MSS points may have temperatures of their own; the
    // middle stage's lie at its MOP and SGD.
    const int16_t upperPoint = upper && i16Temperature_MSS_Hi_HT != 0 ? i16Temperature_MSS_Hi_HT : r.i16MOP;
    // For example, HT with i16Temperature_MSS_Lo_HT at 0 falls back to the record's SGD, as the MT
    // stage always does.
    const int16_t lowerPoint = upper && i16Temperature_MSS_Lo_HT != 0 ? i16Temperature_MSS_Lo_HT : r.i16SGD;

    ViewStream out;
    out << kIndent << "MOP                 " << tenths(r.i16MOP) << " °C" << kEnd;
    out << kIndent << "MOP Guard           " << tenths(r.i16MOPGuard) << " °C" << kEnd;
    out << kIndent << "SGD                 " << tenths(r.i16SGD) << " °C" << kEnd;
    out << kIndent << "SGD Guard           " << tenths(r.i16SGDGuard) << " °C" << kEnd;
    // Stage MSS values are plain tenths, without the SP2 factor that mss applies to the lower
    // stage.
    out << kIndent << "MSS@ " << tenths(upperPoint) << " °C" << "         " << tenths(r.u16MSSAtUpperPoint) << " K"
        << kEnd;
    // The machine data has a middle MSS point for the upper stage only.
    if (upper && u16MSS_Med_HT != 0)
        out << kIndent << "MSS@ " << tenths(i16Temperature_MSS_Med_HT) << " °C" << "       " << tenths(u16MSS_Med_HT)
            << " K" << kEnd;
    out << kIndent << "MSS@ " << tenths(lowerPoint) << " °C" << "         " << tenths(r.u16MSSAtLowerPoint) << " K"
        << kEnd;
    out << kIndent << "MSS Guard           " << tenths(r.u16MSSGuard) << " K" << kEnd;
    out << kIndent << "TC Max              " << tenths(r.i16TCMax) << " °C" << kEnd;
    out << kIndent << "TC Guard            " << tenths(r.i16TCGuard) << " °C" << kEnd;
    // Each stage shows its own refrigerant code.
    out << kIndent << "Refrigerant         " << refrigerantText(upper ? s_u8RefrigerantHT : s_u8RefrigerantMT)
        << kEnd;
    // The valve position prints unscaled.
    out << kIndent << "Ventil Max Position " << r.u16MaxValvePosition << kEnd;
    return out.str();
}

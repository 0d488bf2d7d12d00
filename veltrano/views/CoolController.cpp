/*
 * Loads the controller gains of each stage of the cascade into static members and renders them as
 * German text. sGetValue and the stage getters read only what vInitialize last loaded, and before
 * it runs every value is zero. sGetValue assembles the output section by section, switching each
 * on bIsPresent or a non-zero Ks, and calls the lower, middle and upper stage renderers for the
 * stage blocks. Lower-stage evaporation and condensation gains may be stored as process
 * parameters, which are printed as stored and then converted to Kp, Ki and Kd.
 */
#include "views/CoolController.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TCoolCntrSP1_1 CoolController::strCoolCntrSP1_1 = {};
uint8_t CoolController::s_u8Refrigerant = 0;
TCoolCntrSP1_2 CoolController::strCoolCntrSP1_2 = {};
TCoolCntrSP2 CoolController::strCoolCntrSP2 = {};
TCoolCntrSP3 CoolController::strCoolCntrSP3 = {};
TCoolCntrSP4 CoolController::strCoolCntrSP4 = {};
TCoolCntrStageSP CoolController::strCoolCntrSPMT = {};
uint8_t CoolController::s_u8RefrigerantMT = 0;
TCoolCntrStageSP CoolController::strCoolCntrSPHT = {};
uint8_t CoolController::s_u8RefrigerantHT = 0;
int16_t CoolController::i16DischargeGasTemperatureSetpointLimit = 0;
// Only sGetLowerStageValues reads these two. A non-zero step count turns on the parallel
// evaporator block, and the filter value is printed with it.
uint16_t CoolController::u16ParallelEvaporatorCorrespondingSteps = 0;
uint16_t CoolController::u16ParallelEvaporatorFilter = 0;
int16_t CoolController::i16KpHTSlider = 0;
uint16_t CoolController::u16KiHTSlider = 0;
int16_t CoolController::i16KdHTSlider = 0;
int16_t CoolController::i16KsHTSlider = 0;
// These are the minimum-condensation gains of the upper stage acting on the stage below. Ks alone
// decides in sGetValue whether all four are printed.
int32_t CoolController::CoolCntrHT_i32MinimumCondensationLowerStageKs = 0;
int32_t CoolController::CoolCntrHT_i32MinimumCondensationLowerStageKi = 0;
int32_t CoolController::CoolCntrHT_i32MinimumCondensationLowerStageKp = 0;
int32_t CoolController::CoolCntrHT_i32MinimumCondensationLowerStageKd = 0;

namespace {

// Lines end in CR LF; four spaces indent a section heading and eight indent a parameter line.
constexpr const char *kEnd = "\r\n";
constexpr const char *kSection = "    ";
constexpr const char *kParameter = "        ";

// Process parameters (TS, TT) of the lower stage become controller
// parameters by these rules; the results are single-precision values.
struct Converted {
    float kp;
    float ki;
    float kd;
};

// With TS and TT as double, Kp = 100·TS/(3·TT) − 100, Ki = 10000·TS/(27·TT²) and Kd = −TT. For
// example, TS 30 and TT 10 give Kp = 3000/30 − 100 = 0, Ki = 300000/2700 ≈ 111.1 and Kd = −10.
Converted evaporationController(uint16_t ts, uint16_t tt)
{
    const double t = tt;
    return {static_cast<float>(100.0 * ts / (3.0 * t) - 100.0), static_cast<float>(10000.0 * ts / (27.0 * t * t)),
            static_cast<float>(-t)};
}

// Kp = 100·(TS1+TS2)/(2·TT), Ki = 100000/(2·TT) and Kd = TS1·TS2/(2·TT). The product is formed in
// double, since two uint16 values near 65535 would overflow int. For example, TS1 20, TS2 40 and
// TT 10 give Kp = 6000/20 = 300, Ki = 5000 and Kd = 800/20 = 40.
Converted condensationController(uint16_t ts1, uint16_t ts2, uint16_t tt)
{
    const double t = tt;
    return {static_cast<float>(100.0 * (static_cast<double>(ts1) + ts2) / (2.0 * t)), static_cast<float>(100000.0 / (2.0 * t)),
            static_cast<float>(static_cast<double>(ts1) * ts2 / (2.0 * t))};
}

// Each label carries its own trailing spaces, so the values line up in one column.
template <typename T>
void parameter(ViewStream &out, const char *label, T value)
{
    out << kParameter << label << value << kEnd;
}

// The float results are widened to double before streaming, so the stream's double overload prints
// them.
void converted(ViewStream &out, const char *kpLabel, const char *kiLabel, const char *kdLabel, const Converted &c)
{
    out << kParameter << "Umgerechnet in Reglerparameter" << kEnd;
    parameter(out, kpLabel, static_cast<double>(c.kp));
    parameter(out, kiLabel, static_cast<double>(c.ki));
    parameter(out, kdLabel, static_cast<double>(c.kd));
}

// A label set lets the middle and upper stage share stageValues. Besides their SF numbers, the two
// sets differ in that the upper set's superheat Ks has no unit.
struct StageLabels {
    const char *superheatKs;
    const char *superheatKp;
    const char *superheatKi;
    const char *superheatKd;
    const char *disturbanceSteps;
    const char *evaporationKs;
    const char *evaporationKp;
    const char *evaporationKi;
    const char *evaporationKd;
    const char *condensationKs;
    const char *condensationKp;
    const char *condensationKi;
    const char *condensationKd;
};

// The strings are assigned by position, so they must stay in StageLabels' member order: superheat
// Ks, Kp, Ki, Kd and disturbance steps, then evaporation and condensation, each as Ks, Kp, Ki, Kd.
constexpr StageLabels kMiddleStageLabels = {
    "Ks [mbar/Schritt] (SF2356) ", "Kp (SF2350)                ", "Ki (SF2352)                ",
    "Kd (SF2354)                ", "Disturbance-Steps (SF2118) ", "Ks [mbar/Schritt] (SF2178) ",
    "Kp (SF2172)                ", "Ki (SF2174)                ", "Kd (SF2176)                ",
    "Ks [mbar/Schritt] (SF2186) ", "Kp (SF2180)                ", "Ki (SF2182)                ",
    "Kd (SF2184)                ",
};

constexpr StageLabels kUpperStageLabels = {
    "Ks (SF1356)                ", "Kp (SF1350)                ", "Ki (SF1352)                ",
    "Kd (SF1354)                ", "Disturbance-Steps (SF1118) ", "Ks [mbar/Schritt] (SF1178) ",
    "Kp (SF1172)                ", "Ki (SF1174)                ", "Kd (SF1176)                ",
    "Ks [mbar/Schritt] (SF1186) ", "Kp (SF1180)                ", "Ki (SF1182)                ",
    "Kd (SF1184)                ",
};

// Kp is printed before Ki although the record stores Ki first (+20 before +22). There is no blank
// line after condensation; sGetValue adds it.
std::string stageValues(const TCoolCntrStageSP &r, const StageLabels &labels)
{
    ViewStream out;
    out << kSection << "Überhitzungsregler" << kEnd;
    parameter(out, labels.superheatKs, r.i16SuperheatKs);
    parameter(out, labels.superheatKp, r.i16SuperheatKp);
    parameter(out, labels.superheatKi, r.u16SuperheatKi);
    parameter(out, labels.superheatKd, r.i16SuperheatKd);
    parameter(out, labels.disturbanceSteps, r.u16SuperheatDisturbanceSteps);
    out << kEnd;
    out << kSection << "Verdampfungsregler" << kEnd;
    parameter(out, labels.evaporationKs, r.i16EvaporationKs);
    parameter(out, labels.evaporationKp, r.i16EvaporationKp);
    parameter(out, labels.evaporationKi, r.u16EvaporationKi);
    parameter(out, labels.evaporationKd, r.i16EvaporationKd);
    out << kEnd;
    out << kSection << "Kondensationsregler" << kEnd;
    parameter(out, labels.condensationKs, r.i16CondensationKs);
    parameter(out, labels.condensationKp, r.i16CondensationKp);
    parameter(out, labels.condensationKi, r.u16CondensationKi);
    parameter(out, labels.condensationKd, r.i16CondensationKd);
    return out.str();
}

} // namespace

// The records are reset first, then the loose values and the records are loaded, with the
// minimum-condensation group and the HT slider gains last.
void CoolController::vInitialize()
{
    strCoolCntrSP1_1 = {};
    strCoolCntrSP1_2 = {};
    strCoolCntrSP2 = {};
    strCoolCntrSP3 = {};
    strCoolCntrSP4 = {};
    strCoolCntrSPMT = {};
    strCoolCntrSPHT = {};
    FieldLoader::vLoad({
        {526, LookUp::U8, s_u8Refrigerant},
        {1194, LookUp::U8, s_u8RefrigerantHT},
        {1354, LookUp::U8, s_u8RefrigerantMT},
        {360, LookUp::I16, i16DischargeGasTemperatureSetpointLimit},
        {654, LookUp::U16, u16ParallelEvaporatorCorrespondingSteps},
        {606, LookUp::U16, u16ParallelEvaporatorFilter},
    });
    CoolCntrRecords::vLoad(strCoolCntrSP1_1);
    CoolCntrRecords::vLoad(strCoolCntrSP1_2);
    CoolCntrRecords::vLoad(strCoolCntrSP2);
    CoolCntrRecords::vLoad(strCoolCntrSP3);
    CoolCntrRecords::vLoad(strCoolCntrSP4);
    CoolCntrRecords::vLoad(strCoolCntrSPMT, CoolCntrRecords::kMiddleStageBase);
    CoolCntrRecords::vLoad(strCoolCntrSPHT, CoolCntrRecords::kUpperStageBase);
    // The entries are listed Ks, Kp, Ki, Kd by name but read from 1206, 1210, 1208 and 1212, so Ki
    // comes from 1208 and Kp from 1210.
    FieldLoader::vLoad({
        {1206, LookUp::I32, CoolCntrHT_i32MinimumCondensationLowerStageKs},
        {1210, LookUp::I32, CoolCntrHT_i32MinimumCondensationLowerStageKp},
        {1208, LookUp::I32, CoolCntrHT_i32MinimumCondensationLowerStageKi},
        // The group lies in the order Ks, Ki, Kp, Kd, so Kd follows Kp.
        {1212, LookUp::I32, CoolCntrHT_i32MinimumCondensationLowerStageKd},
        {840, LookUp::I16, i16KpHTSlider},
        {842, LookUp::U16, u16KiHTSlider},
        {844, LookUp::I16, i16KdHTSlider},
        {846, LookUp::I16, i16KsHTSlider},
    });
}

// In the lower-stage section the record's gains win. The HT slider gains appear only when the
// record has none, and with neither the section is a 'no control' line. The middle stage, the
// minimum-condensation block and the upper stage are then each added on their own checks, in that
// order.
std::string CoolController::sGetValue()
{
    ViewStream out;
    if (CoolCntrRecords::bIsPresent(strCoolCntrSP1_2)) {
        out << "Kälteregler der untersten Stufe" << kEnd << sGetLowerStageValues() << kEnd;
    } else if (i16KsHTSlider != 0) {
        out << "Kälteregelung mit HT-Schieber" << kEnd;
        parameter(out, "Ks (SF332)            ", i16KsHTSlider);
        parameter(out, "Kp (SF326)            ", i16KpHTSlider);
        parameter(out, "Ki (SF328)            ", u16KiHTSlider);
        parameter(out, "Kd (SF330)            ", i16KdHTSlider);
        out << kEnd;
    } else {
        out << "Kein Kälteregelung aktiv!" << kEnd;
    }

    if (CoolCntrRecords::bIsPresent(strCoolCntrSPMT))
        out << "Kälteregler der mittleren Stufe (MT)" << kEnd << sGetMiddleStageValues() << kEnd;

    if (CoolCntrHT_i32MinimumCondensationLowerStageKs != 0) {
        out << "HT Stufe regelt Kondensation der unterlagerten Stufe" << kEnd << "(TC soll nicht zu niedrig werden)"
            << kEnd;
        parameter(out, "Ks (SF1166)           ", CoolCntrHT_i32MinimumCondensationLowerStageKs);
        parameter(out, "Kp (SF1160)           ", CoolCntrHT_i32MinimumCondensationLowerStageKp);
        parameter(out, "Ki (SF1162)           ", CoolCntrHT_i32MinimumCondensationLowerStageKi);
        parameter(out, "Kd (SF1164)           ", CoolCntrHT_i32MinimumCondensationLowerStageKd);
        out << kEnd;
    }

    if (CoolCntrRecords::bIsPresent(strCoolCntrSPHT))
        out << "Kälteregler der obersten Stufe (HT)" << kEnd << sGetUpperStageValues() << kEnd;
    return out.str();
}

std::string CoolController::sGetLowerStageValues()
{
    const TCoolCntrSP1_2 &sp12 = strCoolCntrSP1_2;
    const TCoolCntrSP2 &sp2 = strCoolCntrSP2;
    const TCoolCntrSP4 &sp4 = strCoolCntrSP4;
    // A flag of 2 or more means the Ki/Kp words hold the process parameters TS/TT. With a flag of
    // 1, for example, they are printed directly as Kp and Ki.
    const bool processParameters = strCoolCntrSP1_1.u8ProcessParameterFlag >= 2;

    ViewStream out;
    out << kSection << "Überhitzungsregler" << kEnd;
    parameter(out, "Ks (SF356)                ", sp12.i16SuperheatKs);
    parameter(out, "Kp (SF350)                ", sp2.i16SuperheatKp);
    parameter(out, "Ki (SF352)                ", sp2.u16SuperheatKi);
    parameter(out, "Kd (SF354)                ", sp2.i16SuperheatKd);
    // The byte is widened to unsigned so it streams as a number rather than as a character.
    parameter(out, "Disturbance-Steps (SF118) ", unsigned{sp2.u8SuperheatDisturbanceSteps});
    out << kEnd;

    out << kSection << "Verdampfungsregler" << kEnd;
    parameter(out, "Ks [mbar/Schritt] (SF194) ", sp12.i16EvaporationKs);
    if (processParameters) {
        out << kParameter << "Streckenparameter sind im Simfile eingetragen" << kEnd;
        parameter(out, "TS                        ", sp12.u16EvaporationKiOrTS);
        parameter(out, "TT                        ", sp12.u16EvaporationKpOrTT);
        // The conversion runs only when both TS and TT are non-zero; TT is a divisor in every
        // formula.
        if (sp12.u16EvaporationKiOrTS != 0 && sp12.u16EvaporationKpOrTT != 0)
            converted(out, "Kp (SF188)                ", "Ki (SF190)                ", "Kd (SF192)                ",
                      evaporationController(sp12.u16EvaporationKiOrTS, sp12.u16EvaporationKpOrTT));
    } else {
        // Without process parameters the words are read by their Ki/Kp meaning: KpOrTT prints as
        // Kp and KiOrTS as Ki, while Kd comes from TCoolCntrSP3.
        parameter(out, "Kp (SF188)                ", sp12.u16EvaporationKpOrTT);
        parameter(out, "Ki (SF190)                ", sp12.u16EvaporationKiOrTS);
        parameter(out, "Kd (SF192)                ", strCoolCntrSP3.i16EvaporationKd);
    }

    if (sp4.u16DisturbanceFeedForward != 0) {
        out << kEnd << kSection << "Störgrößenaufschaltung Einspritzventil/CDS Ventil (SF 852)" << kEnd;
        out << kParameter << sp4.u16DisturbanceFeedForward << kEnd;
    }
    if (u16ParallelEvaporatorCorrespondingSteps != 0) {
        out << kEnd << kSection << "Parallelverdampfer Äquivalente Schritte (SF 444)" << kEnd;
        out << kParameter << u16ParallelEvaporatorCorrespondingSteps << kEnd;
        out << kSection << "Parallelverdampfer Filterzeitkonstante (SF470)" << kEnd;
        out << kParameter << u16ParallelEvaporatorFilter << kEnd;
    }

    out << kEnd << kSection << "Kondensationsregler" << kEnd;
    parameter(out, "Ks [mbar/Schritt] (SF186) ", sp12.i16CondensationKs);
    if (processParameters) {
        out << kParameter << "Streckenparameter sind im Simfile eingetragen" << kEnd;
        parameter(out, "TS1                       ", sp12.u16CondensationKiOrTS1);
        parameter(out, "TS2                       ", sp12.u16CondensationKpOrTS2);
        parameter(out, "TT                        ", sp12.u16CondensationKdOrTT);
        // All three inputs must be non-zero, because TT divides in each formula.
        if (sp12.u16CondensationKiOrTS1 != 0 && sp12.u16CondensationKpOrTS2 != 0 && sp12.u16CondensationKdOrTT != 0)
            converted(out, "Kp (SF180)                ", "Ki (SF182)                ", "Kd (SF184)                ",
                      condensationController(sp12.u16CondensationKiOrTS1, sp12.u16CondensationKpOrTS2,
                                             sp12.u16CondensationKdOrTT));
    } else {
        // Kp is taken from KpOrTS2, Ki from KiOrTS1 and Kd from KdOrTT, in the same way as the
        // evaporation branch.
        parameter(out, "Kp (SF180)                ", sp12.u16CondensationKpOrTS2);
        parameter(out, "Ki (SF182)                ", sp12.u16CondensationKiOrTS1);
        parameter(out, "Kd (SF184)                ", sp12.u16CondensationKdOrTT);
    }

    if (sp4.i16T2Ks != 0) {
        out << kEnd << kSection << "T2 Regler (Druckstutzentemperatur)" << kEnd;
        // The limit is scaled by 100/1000, so a stored 850 prints as 85 °C. The setpoint appears
        // only inside the T2 block, which needs a non-zero T2 Ks.
        out << kParameter << "T2 Sollwert (SF486)       "
            << static_cast<double>(i16DischargeGasTemperatureSetpointLimit) * 100.0 / 1000.0 << " °C" << kEnd;
        parameter(out, "Ks (SF566)                ", sp4.i16T2Ks);
        parameter(out, "Kp (SF560)                ", sp4.i16T2Kp);
        parameter(out, "Ki (SF562)                ", sp4.u16T2Ki);
        parameter(out, "Kd (SF564)                ", sp4.i16T2Kd);
    }

    // This lambda captures out and sp4 by reference and is shared by the two paths that print the
    // evaporator-end gains from their own record.
    const auto evaporatorEnd = [&] {
        out << kEnd << kSection << "Einfrierschutz Verdampferende" << kEnd;
        parameter(out, "Ks (866)                  ", sp4.i16EvaporatorEndFreezeKs);
        parameter(out, "Kp (860)                  ", sp4.i16EvaporatorEndFreezeKp);
        parameter(out, "Ki (862)                  ", sp4.u16EvaporatorEndFreezeKi);
        parameter(out, "kd (864)                  ", sp4.i16EvaporatorEndFreezeKd);
    };
    // The evaporator-end block always follows evaporation freeze protection. It uses its own gains
    // when its Ks is set; otherwise the evaporation gains are repeated under the evaporator-end
    // labels. Without evaporation freeze protection, it appears only when its own Ks is set.
    if (sp2.i16EvaporationFreezeKs != 0) {
        out << kEnd << kSection << "Einfrierschutz Verdampfung" << kEnd;
        parameter(out, "Ks (346)                  ", sp2.i16EvaporationFreezeKs);
        parameter(out, "Kp (340)                  ", sp2.i16EvaporationFreezeKp);
        parameter(out, "Ki (342)                  ", sp2.u16EvaporationFreezeKi);
        parameter(out, "kd (344)                  ", sp2.i16EvaporationFreezeKd);
        if (sp4.i16EvaporatorEndFreezeKs != 0) {
            evaporatorEnd();
        } else {
            out << kEnd << kSection << "Einfrierschutz Verdampferende (gleiche Werte wie bei Verdampfung)" << kEnd;
            parameter(out, "Ks (866)                  ", sp2.i16EvaporationFreezeKs);
            parameter(out, "Kp (860)                  ", sp2.i16EvaporationFreezeKp);
            parameter(out, "Ki (862)                  ", sp2.u16EvaporationFreezeKi);
            parameter(out, "kd (864)                  ", sp2.i16EvaporationFreezeKd);
        }
    } else if (sp4.i16EvaporatorEndFreezeKs != 0) {
        evaporatorEnd();
    }
    return out.str();
}

// These wrappers print the stage record whether or not bIsPresent holds; sGetValue makes that
// check before calling them.
std::string CoolController::sGetMiddleStageValues()
{
    return stageValues(strCoolCntrSPMT, kMiddleStageLabels);
}

std::string CoolController::sGetUpperStageValues()
{
    return stageValues(strCoolCntrSPHT, kUpperStageLabels);
}

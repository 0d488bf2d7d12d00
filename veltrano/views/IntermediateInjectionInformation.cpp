/*
 * Renders the upper (HT) and lower (LT) intermediate-injection stages from one class template
 * whose static fields are loaded per stage. Each stage's vInitialize is specialised because the
 * stages read different addresses, and the LT stage has no discharge-port fields, so it zeros
 * them. sGetValue is shared and takes its labels, order and usage numbers from StageTraits. When
 * the discharge-port fields are all zero it reuses the superheat parameters for that control.
 * IntermediateInjectionInformation loads both stages and joins their text.
 */
#include "views/IntermediateInjectionInformation.h"

#include "core/FieldLoader.h"
#include "core/Helper.h"
#include "core/SimfileUsages.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

namespace {

constexpr const char *kEnd = "\r\n";
constexpr const char *kIndent = "    ";
constexpr const char *kDeepIndent = "        ";

// Labels of one controller: setpoint, Ks, Kp, Ki, Kd.
struct ControllerLabels {
    const char *setpoint;
    const char *ks;
    const char *kp;
    const char *ki;
    const char *kd;
};

// What tells the two stages apart.
struct StageTraits {
    const char *notControlled;
    const char *heading;
    const char *minPosition;
    const char *maxPosition;
    // true puts the borrowed-parameter note before the position lines, false after them.
    bool notesBeforePositions;
    // Passed to SimfileUsages::bIsStepperUsed to decide whether the superheat controller block is
    // written.
    uint8_t superheatUsage;
    ControllerLabels superheat;
    uint8_t dischargeGasUsage;
    ControllerLabels dischargeGas;
};

constexpr StageTraits kUpperStage = {
    "ohne geregelte Zwischeneinspritzung HT",
    "Zwischeneinspritzung HT-Stufe",
    "Min. Pos (SF1094)",
    "Max. Pos (SF1096)",
    false,
    10,
    {"Sollwert (SF598)  ", "Ks       (SF596)  ", "Kp       (SF590)  ", "Ki       (SF592)  ", "Kd       (SF594)  "},
    8,
    {"Sollwert (SF1588) ", "Ks       (SF1596) ", "Kp       (SF1590) ", "Ki       (SF1592) ", "Kd       (SF1594) "},
};

constexpr StageTraits kLowerStage = {
    "ohne geregelte Zwischeneinspritzung NT",
    "Zwischeneinspritzung NT-Stufe",
    "Min. Pos (SF1086)",
    "Max. Pos (SF1088)",
    true,
    9,
    {"Sollwert (SF1048)  ", "Ks       (SF1046)  ", "Kp       (SF1040)  ", "Ki       (SF1042)  ",
     "Kd       (SF1044)  "},
    47,
    {"Sollwert (SF1598) ", "Ks       (SF1606) ", "Kp       (SF1600) ", "Ki       (SF1602) ", "Kd       (SF1604) "},
};

constexpr const char *kBorrowedNote = "Reglerparameter im Simfile für Druckstutzentemperatur sind nicht extra angegeben. "
                                      "Es werden die Einträge von Überhitzungsregelung verwendet.";

// Member order is setpoint, ks, ki, kp, kd; the brace initialisers in sGetValue follow it, so Ki
// goes before Kp there.
struct Controller {
    int16_t setpoint;
    int16_t ks;
    uint16_t ki;
    int16_t kp;
    int16_t kd;
};

// Writes a blank line, the indented heading and the five values. Only the setpoint is scaled, from
// tenths, e.g. 55 prints as 5.5 with the given unit, while the gains print raw.
void writeController(ViewStream &out, const char *heading, const ControllerLabels &labels, const Controller &c,
                     const char *unit)
{
    out << kEnd << kIndent << heading << kEnd;
    out << kDeepIndent << labels.setpoint << static_cast<double>(c.setpoint) / 10.0 << unit << kEnd;
    out << kDeepIndent << labels.ks << c.ks << kEnd;
    out << kDeepIndent << labels.kp << c.kp << kEnd;
    out << kDeepIndent << labels.ki << c.ki << kEnd;
    out << kDeepIndent << labels.kd << c.kd << kEnd;
}

} // namespace

// Each instantiation has its own copies of these statics, so the HT and LT stages never share
// values; they start at zero.
template <InjectionStage S>
uint16_t IntermediateInjectionStage<S>::u16MinPos = 0;
template <InjectionStage S>
uint16_t IntermediateInjectionStage<S>::u16MaxPos = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16SuperheatMinSetpointAtMOP = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16SuperheatKs = 0;
template <InjectionStage S>
uint16_t IntermediateInjectionStage<S>::u16SuperheatKi = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16SuperheatKp = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16SuperheatKd = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16DischargeGasKs = 0;
template <InjectionStage S>
uint16_t IntermediateInjectionStage<S>::u16DischargeGasKi = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16DischargeGasKp = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16DischargeGasKd = 0;
template <InjectionStage S>
int16_t IntermediateInjectionStage<S>::i16DischargeGasSetpoint = 0;

template <>
void IntermediateInjectionStage<InjectionStage::HT>::vInitialize()
{
    FieldLoader::vLoad({
        {984, LookUp::U16, u16MinPos},
        {868, LookUp::U16, u16MaxPos},
        {876, LookUp::I16, i16SuperheatMinSetpointAtMOP},
        {878, LookUp::I16, i16SuperheatKs},
        {882, LookUp::I16, i16SuperheatKp},
        {880, LookUp::U16, u16SuperheatKi},
        {884, LookUp::I16, i16SuperheatKd},
        {982, LookUp::I16, i16DischargeGasSetpoint},
        {974, LookUp::I16, i16DischargeGasKs},
        {978, LookUp::I16, i16DischargeGasKp},
        {976, LookUp::U16, u16DischargeGasKi},
        {980, LookUp::I16, i16DischargeGasKd},
    });
}

template <>
void IntermediateInjectionStage<InjectionStage::LT>::vInitialize()
{
    // The LT stage has no addresses for the discharge-port control, so these are zeroed on each
    // load; after a load sGetValue finds them all zero and borrows the superheat parameters.
    i16DischargeGasKs = 0;
    u16DischargeGasKi = 0;
    i16DischargeGasKp = 0;
    i16DischargeGasKd = 0;
    i16DischargeGasSetpoint = 0;
    FieldLoader::vLoad({
        {870, LookUp::U16, u16MaxPos},
        {988, LookUp::U16, u16MinPos},
        {886, LookUp::I16, i16SuperheatMinSetpointAtMOP},
        {888, LookUp::I16, i16SuperheatKs},
        {890, LookUp::U16, u16SuperheatKi},
        {892, LookUp::I16, i16SuperheatKp},
        {894, LookUp::I16, i16SuperheatKd},
    });
}

template <InjectionStage S>
std::string IntermediateInjectionStage<S>::sGetValue()
{
    const StageTraits &traits = S == InjectionStage::HT ? kUpperStage : kLowerStage;
    // With both Ks values zero the stage counts as not controlled and returns only its one-line
    // text, with no line end.
    if (i16DischargeGasKs == 0 && i16SuperheatKs == 0)
        return traits.notControlled;

    const Controller superheat = {i16SuperheatMinSetpointAtMOP, i16SuperheatKs, u16SuperheatKi, i16SuperheatKp,
                                  i16SuperheatKd};
    Controller dischargeGas = {i16DischargeGasSetpoint, i16DischargeGasKs, u16DischargeGasKi, i16DischargeGasKp,
                               i16DischargeGasKd};
    // Borrowing needs all five discharge-port fields at zero, not just Ks.
    const bool borrowed = i16DischargeGasKs == 0 && u16DischargeGasKi == 0 && i16DischargeGasKp == 0
        && i16DischargeGasKd == 0 && i16DischargeGasSetpoint == 0;

    ViewStream out;
    out << traits.heading << kEnd;
    const auto positions = [&] {
        if (u16MinPos != 0)
            out << kIndent << traits.minPosition << u16MinPos << kEnd;
        if (u16MaxPos != 0)
            out << kIndent << traits.maxPosition << u16MaxPos << kEnd;
    };
    // Without discharge-port parameters of its own the stage runs that
    // control with the superheat control's parameters.
    const auto borrow = [&] {
        if (!borrowed)
            return;
        out << kIndent << Helper::wrap(kBorrowedNote, kIndent, veltrano::kWrapWidth) << kEnd << kEnd;
        // The T2 block then shows the superheat setpoint and gains under the discharge-port labels
        // and with the °C unit.
        dischargeGas = superheat;
    };
    if (traits.notesBeforePositions) {
        borrow();
        positions();
    } else {
        positions();
        borrow();
    }

    // Each controller block appears only when bIsStepperUsed accepts the stage's usage number,
    // checked separately from the position gates.
    if (SimfileUsages::bIsStepperUsed(traits.superheatUsage))
        writeController(out, "Überhitzungsregelung (TZE - TZ)", traits.superheat, superheat, " K");
    if (SimfileUsages::bIsStepperUsed(traits.dischargeGasUsage))
        writeController(out, "Druckstutzentemperatur Regelung (T2)", traits.dischargeGas, dischargeGas, " °C");
    return out.str();
}

// Explicit instantiations matching the extern declarations in the header, so both stages' methods
// and statics are emitted here.
template class IntermediateInjectionStage<InjectionStage::HT>;
template class IntermediateInjectionStage<InjectionStage::LT>;

void IntermediateInjectionInformation::vInitialize()
{
    IntermediateInjectionInformationHT::vInitialize();
    IntermediateInjectionInformationLT::vInitialize();
}

std::string IntermediateInjectionInformation::sGetValue()
{
    // kEnd separates the stages; after a controlled HT block, which already ends in a line end,
    // this leaves a blank line.
    return IntermediateInjectionInformationHT::sGetValue() + kEnd + IntermediateInjectionInformationLT::sGetValue();
}

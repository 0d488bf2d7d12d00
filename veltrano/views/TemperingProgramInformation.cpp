/*
 * Loads ten tempering programs and a shared pool of 100 elements into one static record, then
 * writes them as German text with CRLF line ends. Each program holds a first and a last index into
 * the pool. sGetValue walks that range and describes each element through writeElement, whose
 * helpers decode groups of bits in the element mode. vInitialize must run before sGetValue; until
 * then the zeroed record shows every program as not configured.
 */
#include "views/TemperingProgramInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TTProgram TemperingProgramInformation::strTProgram = {};

void TemperingProgramInformation::vInitialize()
{
    strTProgram = {};
    TTProgram &p = strTProgram;
    FieldLoader::vLoad({
        {6016, LookUp::I16, p.ai16ProgramFirstElement},
        {6036, LookUp::I16, p.ai16ProgramLastElement},
        {6056, LookUp::U16, p.au16ProgramEndMode},
        {8916, LookUp::U16, p.au16ProgramRepetitions},
        {8344, LookUp::Text, p.ai8ProgramName, 24},
        {6080, LookUp::I32, p.ai32ElementEndTemperature},
        {6480, LookUp::I32, p.ai32ElementEndTime},
        {6880, LookUp::I32, p.au16ElementAnalogOutput, 2},
        {7080, LookUp::I32, p.ai16ElementMode, 2},
        {7744, LookUp::I32, p.ai32ElementTimeConstant},
        {8144, LookUp::U16, p.au16ElementFlags},
    });
}

namespace {

const char *temperingMode(int16_t mode)
{
    // The low two bits give the mode. For 261 (0x105), 261 & 3 = 1 gives prozess; the values 2 and
    // 3 give undefined.
    switch (mode & 3) {
    case 0:
        return "intern";
    case 1:
        return "prozess";
    default:
        return "undefined";
    }
}

const char *stability(int16_t mode)
{
    // Bits 2 and 3 give the stability. 261 & 12 = 4 gives temperaturstabil, and 12 gives
    // undefined.
    switch (mode & 12) {
    case 0:
        return "zeitstabil";
    case 4:
        return "temperaturstabil";
    case 8:
        return "zeitstabil (pause)";
    default:
        return "undefined";
    }
}

const char *contact(int16_t mode)
{
    // Bits 8 and 9 give the contact. 261 & 768 = 256 gives ein.
    switch (mode & 768) {
    case 0:
        return "aus";
    case 256:
        return "ein";
    case 512:
        return "unverändert";
    default:
        return "undefined";
    }
}

void writeElement(ViewStream &text, const TTProgram &p, int32_t k)
{
    const std::string indent(8, ' ');
    const std::string inner(12, ' ');
    const int16_t mode = p.ai16ElementMode[k];
    const uint16_t flags = p.au16ElementFlags[k];
    // The end temperature is in thousandths of a degree, so 25300 prints as 25.3 °C. The analog
    // output below is in tenths of a percent, so 455 prints as 45.5 %.
    text << indent << "Ende Temperatur  " << p.ai32ElementEndTemperature[k] / 1000.0 << " °C\r\n";
    text << indent << "Ende Zeit        " << p.ai32ElementEndTime[k] << " s\r\n";
    text << indent << "Programm Modus   " << mode << " / " << flags << "\r\n";
    text << inner << "Temperiermodus   " << temperingMode(mode) << "\r\n";
    text << inner << "Stabilität       " << stability(mode) << "\r\n";
    text << inner << "POKO             " << contact(mode) << "\r\n";
    const bool exponential = (flags & 1) != 0;
    text << inner << "Sollwertänderung " << (exponential ? "exponentiell" : "linear") << "\r\n";
    // A time constant applies only to an exponential change, so linear elements leave it out.
    if (exponential)
        text << inner << "Zeitkonstante    " << p.ai32ElementTimeConstant[k] << " s\r\n";
    text << indent << "Analog Ausgang   " << p.au16ElementAnalogOutput[k] / 10.0 << " %\r\n";
}

} // namespace

std::string TemperingProgramInformation::sGetValue()
{
    const TTProgram &p = strTProgram;
    const std::string indent = "    ";
    ViewStream text;
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t first = p.ai16ProgramFirstElement[i];
        const int32_t last = p.ai16ProgramLastElement[i];
        // Both indices at zero, or a reversed range, marks an unused program, and nothing more is
        // printed for it.
        if ((first == 0 && last == 0) || last < first) {
            text << "Programm " << i << " nicht konfiguriert\r\n\r\n";
            continue;
        }
        text << "Programm " << i << "\r\n";
        text << indent << "Name                   "
             << veltrano::sMemberText(p.ai8ProgramName[i]) << "\r\n";
        const uint16_t repetitions = p.au16ProgramRepetitions[i];
        const uint16_t endMode = p.au16ProgramEndMode[i];
        // A count and a repeat end condition are printed only when the count is nonzero and the
        // end mode is 0 or 1. Anything else prints as endless cycles.
        if (repetitions != 0 && (endMode == 0 || endMode == 1)) {
            text << indent << "Anzahl Wiederholungen  " << repetitions << "\r\n";
            text << indent << "Endebedingung          " << (endMode == 0 ? "Stopp" : "Weiter") << "\r\n";
        } else {
            text << indent << "Endlose Anzahl an Zyklen\r\n";
        }
        text << indent << "Element Index          " << first << " - " << last << "\r\n";
        text << "\r\n";
        // The counter is wider than the element numbers, so a run up to the
        // largest 16-bit number ends.
        for (int32_t k = first; k <= last; ++k) {
            // An index outside 0 to 99 gets no element text, only the blank separator line.
            if (k >= 0 && k < 100)
                writeElement(text, p, k);
            text << "\r\n";
        }
        text << "\r\n";
    }
    return text.str();
}

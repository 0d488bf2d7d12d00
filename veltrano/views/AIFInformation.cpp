/*
 * Reads the analog interface's machine data into three static records and renders them as one text
 * of CRLF-ended lines. vInitialize clears the records, then fills the interface record from one
 * block of addresses and each additional input from its own twenty-address block. sGetValue only
 * reads the records, so it shows zeros until vInitialize has run and the values of the latest load
 * afterwards. The text has one section for the input, one per output built by a shared loop, and
 * one per additional input.
 */
#include "views/AIFInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <string>

using veltrano::FieldLoader;
using veltrano::LookUp;

// Written by vInitialize and read by sGetValue; they are zero-initialised at start.
TQuistor AIFInformation::strQuistor = {};
TAddAna AIFInformation::strAddAna1 = {};
TAddAna AIFInformation::strAddAna2 = {};

namespace {

// Each field sits at base plus the summed widths before it (2 addresses per U16, 4 per I32, 1 per
// U8), so one record spans base to base + 19. With base 9548 the first record ends at 9567, and
// the second, at 9568, follows without a gap.
void loadAddAna(TAddAna &record, int32_t base)
{
    FieldLoader::vLoad({
        {base, LookUp::U16, record.u16Usage},
        {base + 2, LookUp::I32, record.i32LowerPhysical},
        {base + 6, LookUp::I32, record.i32UpperPhysical},
        {base + 10, LookUp::U16, record.u16LowerReference},
        {base + 12, LookUp::U16, record.u16UpperReference},
        {base + 14, LookUp::U16, record.u16LowerMeasured},
        {base + 16, LookUp::U16, record.u16UpperMeasured},
        {base + 18, LookUp::U8, record.u8FilterTime},
        {base + 19, LookUp::U8, record.u8Extra},
    });
}

} // namespace

void AIFInformation::vInitialize()
{
    // Cleared first, so that nothing of an earlier load stays in the records.
    strQuistor = {};
    strAddAna1 = {};
    strAddAna2 = {};
    TQuistor &q = strQuistor;
    // The block runs without gaps from 5248 to 5341, each address being the previous one plus the
    // previous field's width; the entries follow the struct's member order.
    FieldLoader::vLoad({
        {5248, LookUp::U16, q.u16InLowerReference},
        {5250, LookUp::U16, q.u16InUpperReference},
        {5252, LookUp::U16, q.u16InLowerMeasured},
        {5254, LookUp::U16, q.u16InUpperMeasured},
        {5256, LookUp::U16, q.u16InErrorBehaviour},
        {5258, LookUp::U16, q.u16InUsage},
        {5260, LookUp::U16, q.u16InLowerCurrent},
        {5262, LookUp::U16, q.u16InUpperCurrent},
        {5264, LookUp::I32, q.i32InLowerPhysical},
        {5268, LookUp::I32, q.i32InUpperPhysical},
        {5272, LookUp::U16, q.u16Out1LowerReference},
        {5274, LookUp::U16, q.u16Out1UpperReference},
        {5276, LookUp::U16, q.u16Out1LowerMeasured},
        {5278, LookUp::U16, q.u16Out1UpperMeasured},
        {5280, LookUp::U16, q.u16Out1Usage},
        {5282, LookUp::U16, q.u16Out2Usage},
        {5284, LookUp::U16, q.u16Out3Usage},
        {5286, LookUp::U16, q.u16Out3ManualValue},
        {5288, LookUp::U16, q.u16Out1LowerCurrent},
        {5290, LookUp::U16, q.u16Out2LowerCurrent},
        {5292, LookUp::U16, q.u16Out3LowerCurrent},
        {5294, LookUp::U16, q.u16Out1UpperCurrent},
        {5296, LookUp::U16, q.u16Out2UpperCurrent},
        {5298, LookUp::U16, q.u16Out3UpperCurrent},
        {5300, LookUp::I32, q.i32Out1LowerPhysical},
        {5304, LookUp::I32, q.i32Out2LowerPhysical},
        {5308, LookUp::I32, q.i32Out3LowerPhysical},
        {5312, LookUp::I32, q.i32Out1UpperPhysical},
        {5316, LookUp::I32, q.i32Out2UpperPhysical},
        {5320, LookUp::I32, q.i32Out3UpperPhysical},
        {5324, LookUp::U16, q.u16Out2LowerReference},
        {5326, LookUp::U16, q.u16Out2UpperReference},
        {5328, LookUp::U16, q.u16Out2LowerMeasured},
        {5330, LookUp::U16, q.u16Out2UpperMeasured},
        {5332, LookUp::U16, q.u16Out3LowerReference},
        {5334, LookUp::U16, q.u16Out3UpperReference},
        {5336, LookUp::U16, q.u16Out3LowerMeasured},
        {5338, LookUp::U16, q.u16Out3UpperMeasured},
        {5340, LookUp::U8, q.u8InVoltageMode},
        {5341, LookUp::U8, q.u8InFilterTime},
    });
    loadAddAna(strAddAna1, 9548);
    loadAddAna(strAddAna2, 9568);
}

namespace {

const std::string kIndent = "    ";

// Every table row of the view goes through sCenteredRow with an eight-space lead and a width of
// 30, so headers and number rows line up.
std::string row(const std::string &left, const std::string &right)
{
    return veltrano::sCenteredRow("        ", left, right, 30);
}

// Takes each field by its own type, so std::to_string prints u16 and i32 values in decimal with
// their sign: an i32 of -1 gives "-1" and a u16 of 65535 gives "65535".
template <typename L, typename R>
std::string numberRow(L left, R right)
{
    return row(std::to_string(left), std::to_string(right));
}

// One indented line holding the name sCodeName gives for the usage code; the inputs pass column 1
// and the outputs column 2.
std::string usageLine(uint16_t usage, int32_t column)
{
    return kIndent + veltrano::sCodeName(usage, 10, column) + "\r\n";
}

// Gathers one output's fields, which the record keeps under separate names, so that the three
// outputs can share one loop below.
struct Output {
    uint16_t usage;
    uint16_t lowerReference, upperReference, lowerMeasured, upperMeasured;
    uint16_t lowerCurrent, upperCurrent;
    int32_t lowerPhysical, upperPhysical;
};

} // namespace

std::string AIFInformation::sGetValue()
{
    const TQuistor &q = strQuistor;
    ViewStream text;
    text << "AIF In\r\n";
    text << usageLine(q.u16InUsage, 1);
    text << kIndent
         << (q.u8InVoltageMode != 0 ? "Analog Eingang als Spannung (0...10V)" : "Analog Eingang als Strom (4...20mA)")
         << "\r\n";
    // Prints the error behaviour in hex, so 4096 appears as 0x1000, then switches back to decimal
    // so that later numbers are not printed in hex.
    text << kIndent << "Fehlerverhalten      0x" << std::hex << q.u16InErrorBehaviour << std::dec << "\r\n";
    // The cast makes the byte print as a number rather than as a character.
    text << kIndent << "Filter Zeitkonstante " << static_cast<unsigned>(q.u8InFilterTime) << " s\r\n";
    text << kIndent << "Abgleichwerte\r\n";
    text << row("Referenz (AD-Value)", "Messwert (0 ^= 0mA, 65535 ^= 25mA)");
    text << numberRow(q.u16InLowerReference, q.u16InLowerMeasured);
    text << numberRow(q.u16InUpperReference, q.u16InUpperMeasured);
    text << kIndent << "Messbereich\r\n";
    text << row("Strom [mA]", "Physikalischer Wert [?]");
    text << numberRow(q.u16InLowerCurrent, q.i32InLowerPhysical);
    text << numberRow(q.u16InUpperCurrent, q.i32InUpperPhysical);
    text << "\r\n";

    const Output outputs[3] = {
        {q.u16Out1Usage, q.u16Out1LowerReference, q.u16Out1UpperReference, q.u16Out1LowerMeasured,
         q.u16Out1UpperMeasured, q.u16Out1LowerCurrent, q.u16Out1UpperCurrent, q.i32Out1LowerPhysical,
         q.i32Out1UpperPhysical},
        {q.u16Out2Usage, q.u16Out2LowerReference, q.u16Out2UpperReference, q.u16Out2LowerMeasured,
         q.u16Out2UpperMeasured, q.u16Out2LowerCurrent, q.u16Out2UpperCurrent, q.i32Out2LowerPhysical,
         q.i32Out2UpperPhysical},
        {q.u16Out3Usage, q.u16Out3LowerReference, q.u16Out3UpperReference, q.u16Out3LowerMeasured,
         q.u16Out3UpperMeasured, q.u16Out3LowerCurrent, q.u16Out3UpperCurrent, q.i32Out3LowerPhysical,
         q.i32Out3UpperPhysical},
    };
    for (int32_t n = 1; n <= 3; ++n) {
        const Output &o = outputs[n - 1];
        text << "AIF Out " << n << "\r\n";
        text << usageLine(o.usage, 2);
        // Only output 3 has a manual value, so only its section carries this line.
        if (n == 3)
            text << kIndent << "Manual Analog Output (0...1000 ‰) " << q.u16Out3ManualValue << "\r\n";
        text << kIndent << "Abgleichwerte\r\n";
        text << row("Referenz (AD-Value)", "Messwert (AD-Value)");
        text << numberRow(o.lowerReference, o.lowerMeasured);
        text << numberRow(o.upperReference, o.upperMeasured);
        text << kIndent << "Messbereich\r\n";
        text << row("Strom [mA]", "Physikalischer Wert [?]");
        text << numberRow(o.lowerCurrent, o.lowerPhysical);
        text << numberRow(o.upperCurrent, o.upperPhysical);
        // The extra blank line after output 3 separates the outputs from the additional inputs.
        text << (n == 3 ? "\r\n\r\n" : "\r\n");
    }

    // Pointers let one loop walk both records without copying them; k starts at 1 because it is
    // the printed label.
    const TAddAna *inputs[2] = {&strAddAna1, &strAddAna2};
    for (int32_t k = 1; k <= 2; ++k) {
        const TAddAna &a = *inputs[k - 1];
        text << "Additional Analog In" << k << " (0...10V)\r\n";
        text << usageLine(a.u16Usage, 1);
        text << kIndent << "Filter Zeitkonstante " << static_cast<unsigned>(a.u8FilterTime) << " s\r\n";
        text << kIndent << "Abgleichwerte\r\n";
        text << row("Referenz (mV)", "Messwert (mV)");
        text << numberRow(a.u16LowerReference, a.u16LowerMeasured);
        text << numberRow(a.u16UpperReference, a.u16UpperMeasured);
        text << kIndent << "Messbereich\r\n";
        text << row("Spannung [mV]", "Physikalischer Wert [?]");
        // The voltage ends are fixed at 0 and 10000 mV; only the physical values at those ends are
        // stored.
        text << numberRow(0, a.i32LowerPhysical);
        text << numberRow(10000, a.i32UpperPhysical);
        text << "\r\n";
    }
    return text.str();
}

/*
 * Loads the unit's temperature limits, lower-limit offset and stored setpoint and program-run
 * record through FieldLoader into static members, then formats them as a German text view.
 * vInitialize must run before sGetValue, which only reads the statics it filled; codeText turns
 * each coded field into a name.
 */
#include "views/SetpointInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"

#include <initializer_list>
#include <utility>

using veltrano::FieldLoader;
using veltrano::LookUp;

int32_t SetpointInformation::lBereichMinimum = 0;
int32_t SetpointInformation::lBereichMaximum = 0;
int32_t SetpointInformation::i32ProcessMaximum = 0;
TSetpoint SetpointInformation::strSetpoint = {};
int32_t SetpointInformation::i32LimitMinOffset = 0;

void SetpointInformation::vInitialize()
{
    // Clears the record first so that any field the load leaves unwritten reads as zero rather
    // than as a value from an earlier load.
    strSetpoint = {};
    TSetpoint &s = strSetpoint;
    // The offsets step by each field's width (4 for I32, 2 for U16 and I16), so the setpoint
    // record is read as one contiguous block from 5184 to 5231.
    FieldLoader::vLoad({
        {164, LookUp::I32, lBereichMinimum},
        {168, LookUp::I32, lBereichMaximum},
        {172, LookUp::I32, i32ProcessMaximum},
        {5184, LookUp::I32, s.i32Setpoint},
        {5188, LookUp::I32, s.i32Setpoint2},
        {5192, LookUp::I32, s.i32SetpointMin},
        {5196, LookUp::I32, s.i32SetpointMax},
        {5200, LookUp::U16, s.u16SetpointSource},
        {5202, LookUp::U16, s.u16ActiveProgram},
        {5204, LookUp::I16, s.i16ActiveSegment},
        {5206, LookUp::U16, s.u16RunState},
        {5208, LookUp::I32, s.i32StartSetpoint},
        {5212, LookUp::I32, s.i32StopSetpoint},
        {5216, LookUp::I32, s.i32EndTime},
        {5220, LookUp::I32, s.i32SavedDuration},
        {5224, LookUp::I32, s.i32TimeConstant},
        {5228, LookUp::U16, s.u16SetpointChange},
        {5230, LookUp::U16, s.u16Reserved},
        {7724, LookUp::I32, i32LimitMinOffset},
    });
}

namespace {

// The text of a coded value; a code without one is written with " unknown".
std::string codeText(uint16_t code, std::initializer_list<std::pair<uint16_t, const char *>> texts)
{
    // A linear search in which the first pair with a matching value wins. Run state 3, which no
    // pair lists, comes out as "3 unknown".
    for (const auto &[value, text] : texts)
        if (value == code)
            return text;
    return std::to_string(code) + " unknown";
}

} // namespace

std::string SetpointInformation::sGetValue()
{
    const TSetpoint &s = strSetpoint;
    ViewStream text;
    // Stored values are thousandths of a degree, so dividing by 1000.0 turns 25500 into 25.5.
    text << "Minimale Gerätetemperatur   " << lBereichMinimum / 1000.0 << " °C\r\n";
    text << "Maximale Gerätetemperatur   " << lBereichMaximum / 1000.0 << " °C\r\n";
    text << "Maximale Prozesstemperatur  " << i32ProcessMaximum / 1000.0 << " °C\r\n";
    text << "\r\n";
    // This is an offset rather than a temperature, hence kelvin.
    text << "Min Work Temperature Offset " << i32LimitMinOffset / 1000.0 << " K (SF6000)\r\n";
    text << "\r\n";
    text << "Sollwert                    " << s.i32Setpoint / 1000.0 << " °C\r\n";
    text << "2. Sollwert                 " << s.i32Setpoint2 / 1000.0 << " °C\r\n";
    text << "Min Sollwert                " << s.i32SetpointMin / 1000.0 << " °C\r\n";
    text << "Max Sollwert                " << s.i32SetpointMax / 1000.0 << " °C\r\n";
    text << "\r\n";
    text << "Sollwertvorgabe             "
         << codeText(s.u16SetpointSource,
                     {{0, "Standard"}, {1, "Rampe"}, {2, "Programm"}, {3, "Sollwertnachführung"}, {4, "AIF"}})
         << "\r\n";
    text << "\r\n";
    // The program number is stored unsigned but read as int16_t, so 65535 becomes -1 and shows
    // "nicht aktiv". Any other value is shown one-based, 0 as 1.
    const int32_t program = static_cast<int16_t>(s.u16ActiveProgram);
    text << "Temperierprogramm       " << "    ";
    if (program == -1)
        text << "nicht aktiv";
    else
        text << program + 1;
    text << "\r\n";
    // Also one-based but without a not-active case, so -1 shows as 0.
    text << "    Segment                 " << s.i16ActiveSegment + 1 << "\r\n";
    text << "    Run State               "
         << codeText(s.u16RunState, {{0, "Stop"}, {1, "Run"}, {2, "Next Segment"}, {4, "Exit"}}) << "\r\n";
    text << "    Start Sollwert          " << s.i32StartSetpoint / 1000.0 << " °C\r\n";
    text << "    Stop Sollwert           " << s.i32StopSetpoint / 1000.0 << " °C\r\n";
    // Times are plain seconds and the time constant is unscaled, so these three print without
    // division.
    text << "    Endzeit                 " << s.i32EndTime << " s\r\n";
    text << "    Saved Duration          " << s.i32SavedDuration << " s\r\n";
    text << "    Zeitkonstante           " << s.i32TimeConstant << "\r\n";
    text << "    Sollwertänderung        " << codeText(s.u16SetpointChange, {{0, "linear"}, {1, "e-Funktion"}})
         << "\r\n";
    return text.str();
}

/*
 * Holds the power-supply settings as six static values, loaded by vInitialize from fixed
 * addresses, and prints them in two sections, the simfile configuration and the user
 * configuration. sGetValue only reads the statics, so it shows zeros until vInitialize has run. In
 * the simfile section a zero value is left out or reported as not defined, while the user section
 * prints its first two values in any case.
 */
#include "views/PowerSupplyInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

uint8_t PowerSupplyInformation::u8SwitchablePowerSupply = 0;
uint8_t PowerSupplyInformation::u8ChooseMainsVoltage = 0;
uint16_t PowerSupplyInformation::u16MaxMainsCurrent = 0;
uint8_t PowerSupplyInformation::u8ChoosableVoltage = 0;
uint8_t PowerSupplyInformation::u8VoltageSupplyOfSwitchableTrafo = 0;
uint8_t PowerSupplyInformation::u8MaxCurrentConsumption = 0;

void PowerSupplyInformation::vInitialize()
{
    FieldLoader::vLoad({
        {428, LookUp::U8, u8SwitchablePowerSupply},
        {429, LookUp::U8, u8ChooseMainsVoltage},
        {646, LookUp::U16, u16MaxMainsCurrent},
        {4979, LookUp::U8, u8ChoosableVoltage},
        {5165, LookUp::U8, u8VoltageSupplyOfSwitchableTrafo},
        {4972, LookUp::U8, u8MaxCurrentConsumption},
    });
}

namespace {

// "    " label "(" value ")", then the value's name on lines of its own.
std::string valueWithName(const char *label, unsigned value, int32_t table, int32_t column)
{
    // The value line ends in CR LF and the name follows on lines of its own, each indented eight
    // spaces; label "X " with value 3 gives "    X (3)", then the name of 3 in the given table and
    // column.
    return "    " + std::string(label) + "(" + std::to_string(value) + ")\r\n"
        + veltrano::sNameLines("        ",
                              ControlHeaderDescriptions::sConvertToName(table, column, static_cast<int32_t>(value)));
}

} // namespace

std::string PowerSupplyInformation::sGetValue()
{
    ViewStream text;
    text << "Simfile Konfiguration\r\n";
    // Detection and choice are each shown only when nonzero; the note below appears only when both
    // are zero.
    if (u8SwitchablePowerSupply != 0)
        text << valueWithName("Versorgungsspannung Erkennung ", u8SwitchablePowerSupply, 26, 1);
    if (u8ChooseMainsVoltage != 0)
        text << valueWithName("Versorgungsspannung Auswahl ", u8ChooseMainsVoltage, 26, 3);
    if (u8SwitchablePowerSupply == 0 && u8ChooseMainsVoltage == 0)
        text << "    Versorungsspannung Erkennung/Auswahl nicht definiert\r\n";
    // The current is printed raw in tenths of an ampere, so 160 reads as "160 0.1A", that is 16 A.
    if (u16MaxMainsCurrent != 0)
        text << "    Max. Strom " << u16MaxMainsCurrent << " 0.1A\r\n";
    else
        text << "    Max. Strom nicht definiert\r\n";
    text << "\r\n";
    text << "Benutzer Konfiguration\r\n";
    // Both user values are printed even when zero; only the trafo supply below is left out at
    // zero.
    text << valueWithName("Versorgungsspannung Auswahl ", u8ChoosableVoltage, 26, 2);
    text << valueWithName("Maximale Stromaufaufnahme ", u8MaxCurrentConsumption, 17, 1);
    if (u8VoltageSupplyOfSwitchableTrafo != 0)
        text << valueWithName("Versorgungsspannung SwitchableTrafo (Tesk) ", u8VoltageSupplyOfSwitchableTrafo, 26, 4);
    return text.str();
}

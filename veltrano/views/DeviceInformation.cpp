/*
 * Loads the device name, the device and special-build IDs and three temperature limits. It prints
 * each as a heading with an indented value, adding the names that ControlHeaderDescriptions gives
 * for both IDs.
 */
#include "views/DeviceInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <cstring>

using veltrano::FieldLoader;
using veltrano::LookUp;

char DeviceInformation::ai8DeviceString[32] = {};
uint16_t DeviceInformation::u16DeviceId = 0;
uint16_t DeviceInformation::u16SpezId = 0;
int32_t DeviceInformation::lBereichMinimum = 0;
int32_t DeviceInformation::lBereichMaximum = 0;
int32_t DeviceInformation::i32ProcessMaximum = 0;

void DeviceInformation::vInitialize()
{
    // Zeroes the name buffer so that a name shorter than 32 bytes stays zero-terminated after
    // loading.
    std::memset(ai8DeviceString, 0, sizeof ai8DeviceString);
    FieldLoader::vLoad({
        {132, LookUp::Text, ai8DeviceString},
        {210, LookUp::U16, u16DeviceId},
        {208, LookUp::U16, u16SpezId},
        {164, LookUp::I32, lBereichMinimum},
        {168, LookUp::I32, lBereichMaximum},
        {172, LookUp::I32, i32ProcessMaximum},
    });
}

std::string DeviceInformation::sGetValue()
{
    const std::string indent = "    ";
    ViewStream text;
    text << "Name\r\n";
    text << indent << veltrano::sMemberText(ai8DeviceString) << "\r\n";
    text << "\r\n";
    text << "DeviceID ( " << u16DeviceId << " )\r\n";
    // Both IDs are named from table 8; the device ID passes 2 as the second argument and the
    // special-build ID passes 1.
    text << veltrano::sNameLines(indent, ControlHeaderDescriptions::sConvertToName(8, 2, u16DeviceId));
    text << "\r\n";
    text << "SpezID ( " << u16SpezId << " )\r\n";
    text << veltrano::sNameLines(indent, ControlHeaderDescriptions::sConvertToName(8, 1, u16SpezId));
    text << "\r\n";
    text << "Minimale Gerätetemperatur\r\n";
    // Limits are thousandths of a degree: 25000 prints 25 °C.
    text << indent << lBereichMinimum / 1000.0 << " °C\r\n";
    text << "Maximale Gerätetemperatur\r\n";
    text << indent << lBereichMaximum / 1000.0 << " °C\r\n";
    text << "Maximale Prozesstemperatur\r\n";
    text << indent << i32ProcessMaximum / 1000.0 << " °C\r\n";
    text << "\r\n";
    return text.str();
}

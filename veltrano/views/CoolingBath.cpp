/*
 * Loads the device type and two bath codes, and shows the default and the selected bath by name,
 * only for device type 0. Other types get an empty string.
 */
#include "views/CoolingBath.h"

#include "core/FieldLoader.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

uint32_t CoolingBath::u32DeviceType = 0;
uint8_t CoolingBath::u8DefaultBath = 0;
uint8_t CoolingBath::u8BathSelection = 0;

void CoolingBath::vInitialize()
{
    FieldLoader::vLoad({
        {128, LookUp::U32, u32DeviceType},
        {1086, LookUp::U8, u8DefaultBath},
        {5155, LookUp::U8, u8BathSelection},
    });
}

std::string CoolingBath::sGetValue()
{
    // Only cooling baths (device type 0) select a bath.
    if (u32DeviceType != 0)
        return {};
    // Both codes are named through sCodeName with the same table arguments.
    return "Default Badauswahl   " + veltrano::sCodeName(u8DefaultBath, 27, 1) + veltrano::kLineEnd + "Badauswahl "
        + veltrano::sCodeName(u8BathSelection, 27, 1) + veltrano::kLineEnd;
}

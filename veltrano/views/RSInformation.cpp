/*
 * Loads four serial settings, the controller's baud rate and the gateway's baud rate, slave
 * address and hardware, and prints them under two headings; vInitialize zeroes the structure
 * before each load.
 */
#include "views/RSInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TRSData RSInformation::strData = {};

void RSInformation::vInitialize()
{
    strData = {};
    FieldLoader::vLoad({
        {5398, LookUp::U8, strData.u8BaudRate},
        {5424, LookUp::U8, strData.u8AccessoryBaudRate},
        {5428, LookUp::U8, strData.u8AccessorySlaveAddress},
        {5422, LookUp::U8, strData.u8AccessoryHardware},
    });
}

std::string RSInformation::sGetValue()
{
    ViewStream out;
    out << "RS-Schnittstelle" << kLineEnd;
    out << "    Baudrate " << veltrano::sCodeName(strData.u8BaudRate, 11, 2) << kLineEnd;
    out << "Quistor" << kLineEnd;
    out << "    Baudrate " << veltrano::sCodeName(strData.u8AccessoryBaudRate, 11, 2) << kLineEnd;
    // The address is widened to unsigned so it prints as a number, not as a character.
    out << "    Slave-Adresse " << unsigned{strData.u8AccessorySlaveAddress} << kLineEnd;
    // The last line has no line end.
    out << "    Hardware " << veltrano::sCodeName(strData.u8AccessoryHardware, 11, 1);
    return out.str();
}

/*
 * Loads the self-test current limits and the measurement code into one static record and prints
 * them as German text: first the measurement name, then each limit in amperes. vInitialize must
 * run first. sGetValue prints every field unconditionally.
 */
#include "views/CurrentTestInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TCurrentTest CurrentTestInformation::strCurrentTest = {};

void CurrentTestInformation::vInitialize()
{
    // Clears the record first, so any field the loader leaves untouched reads zero rather than
    // keeping an earlier value.
    strCurrentTest = {};
    TCurrentTest &c = strCurrentTest;
    FieldLoader::vLoad({
        {320, LookUp::U16, c.u16MaxRange},
        {322, LookUp::U16, c.u16Min230To400},
        {324, LookUp::U16, c.u16MaxStandstill},
        {326, LookUp::U16, c.u16MaxPumpOnly},
        {328, LookUp::U16, c.u16MinHeater1},
        {330, LookUp::U16, c.u16MinHeater2},
        {332, LookUp::U16, c.u16MaxNtrTest},
        {334, LookUp::U16, c.u16MaxOptoTest},
        {336, LookUp::U8, c.u8Measurement},
    });
}

std::string CurrentTestInformation::sGetValue()
{
    const TCurrentTest &c = strCurrentTest;
    ViewStream text;
    text << "Stromtest-Messung\r\n";
    text << veltrano::sNameLines("    ", ControlHeaderDescriptions::sConvertToName(15, 1, c.u8Measurement));
    text << "\r\n";
    // Values are hundredths of an ampere: 1550 prints 15.5 A. The print order differs from the
    // load order, with the 230V to 400V limit after the heaters.
    text << "Maximaler Messbereich       " << c.u16MaxRange / 100.0 << " A\r\n";
    text << "(max) Stillstand            " << c.u16MaxStandstill / 100.0 << " A\r\n";
    text << "(max) Pumpe nur Umwälzen    " << c.u16MaxPumpOnly / 100.0 << " A\r\n";
    text << "(min) Heizung1              " << c.u16MinHeater1 / 100.0 << " A\r\n";
    text << "(min) Heizung2              " << c.u16MinHeater2 / 100.0 << " A\r\n";
    text << "(min) 230V --> 400V         " << c.u16Min230To400 / 100.0 << " A\r\n";
    text << "(max) NTR Test              " << c.u16MaxNtrTest / 100.0 << " A\r\n";
    text << "(max) Opto Test             " << c.u16MaxOptoTest / 100.0 << " A\r\n";
    text << "\r\n";
    return text.str();
}

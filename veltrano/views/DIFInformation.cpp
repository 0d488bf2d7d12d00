/*
 * Loads the digital interface watchdog event code and timeout, and prints the event by name and
 * the timeout as a number.
 */
#include "views/DIFInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TDIF DIFInformation::strTDIF = {};

void DIFInformation::vInitialize()
{
    strTDIF = {};
    FieldLoader::vLoad({
        {5342, LookUp::U8, strTDIF.u8Event},
        {5343, LookUp::U8, strTDIF.u8Timeout},
    });
}

std::string DIFInformation::sGetValue()
{
    ViewStream out;
    out << "Event   " << veltrano::sCodeName(strTDIF.u8Event, 16, 1) << veltrano::kLineEnd;
    // Widened to unsigned so the byte prints as a number, not as a character.
    out << "Timeout " << unsigned{strTDIF.u8Timeout} << veltrano::kLineEnd;
    return out.str();
}

/*
 * Loads the ECS release input action codes for the gateway and the controller, and prints each
 * action by name under its own heading. The controller's extra byte is loaded but not printed.
 */
#include "views/ECSInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TECSQuistor ECSInformation::strECSQuistor = {};
TECSCorvane ECSInformation::strECSCorvane = {};

void ECSInformation::vInitialize()
{
    strECSQuistor = {};
    strECSCorvane = {};
    FieldLoader::vLoad({
        {5376, LookUp::U16, strECSQuistor.u16Action},
        {5378, LookUp::U16, strECSCorvane.u16Action},
        {5380, LookUp::U8, strECSCorvane.u8Extra},
    });
}

std::string ECSInformation::sGetValue()
{
    // Starts from std::string so that + concatenates text instead of adding pointers.
    return std::string("Quistor") + kLineEnd + "    Aktion " + veltrano::sCodeName(strECSQuistor.u16Action, 13, 1)
        + kLineEnd + kLineEnd + "Corvane" + kLineEnd + "    Aktion "
        + veltrano::sCodeName(strECSCorvane.u16Action, 13, 1) + kLineEnd;
}

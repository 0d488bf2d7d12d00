/*
 * Reads the usage code of the external Pt100 socket at address 5232 and prints its name as a
 * single line.
 */
#include "views/PT100ExtInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TPt100Ext PT100ExtInformation::strPt100Ext = {};

void PT100ExtInformation::vInitialize()
{
    strPt100Ext = {};
    FieldLoader::vLoad({{5232, LookUp::U8, strPt100Ext.u8Pt100ExtUsage}});
}

std::string PT100ExtInformation::sGetValue()
{
    return veltrano::sCodeName(strPt100Ext.u8Pt100ExtUsage, 25, 1) + veltrano::kLineEnd;
}

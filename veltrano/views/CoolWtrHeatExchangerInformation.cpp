#include "views/CoolWtrHeatExchangerInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CoolWtrHeatExchangerInformation::vInitialize()
{
}

std::string CoolWtrHeatExchangerInformation::sGetValue()
{
    return {};
}

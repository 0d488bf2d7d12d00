#include "views/PowerSupplyInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void PowerSupplyInformation::vInitialize()
{
}

std::string PowerSupplyInformation::sGetValue()
{
    return {};
}

#include "views/HeaterInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void HeaterInformation::vInitialize()
{
}

std::string HeaterInformation::sGetValue()
{
    return {};
}

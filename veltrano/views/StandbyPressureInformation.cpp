#include "views/StandbyPressureInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void StandbyPressureInformation::vInitialize()
{
}

std::string StandbyPressureInformation::sGetValue()
{
    return {};
}

#include "views/CoolingBath.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CoolingBath::vInitialize()
{
}

std::string CoolingBath::sGetValue()
{
    return {};
}

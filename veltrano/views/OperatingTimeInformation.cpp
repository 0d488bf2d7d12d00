#include "views/OperatingTimeInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void OperatingTimeInformation::vInitialize()
{
}

std::string OperatingTimeInformation::sGetValue()
{
    return {};
}

#include "views/DeviceInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void DeviceInformation::vInitialize()
{
}

std::string DeviceInformation::sGetValue()
{
    return {};
}

#include "views/SetpointInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void SetpointInformation::vInitialize()
{
}

std::string SetpointInformation::sGetValue()
{
    return {};
}

#include "views/IdentifyInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void IdentifyInformation::vInitialize()
{
}

std::string IdentifyInformation::sGetValue()
{
    return {};
}

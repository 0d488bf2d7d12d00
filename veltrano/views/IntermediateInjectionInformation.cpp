#include "views/IntermediateInjectionInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void IntermediateInjectionInformation::vInitialize()
{
}

std::string IntermediateInjectionInformation::sGetValue()
{
    return {};
}

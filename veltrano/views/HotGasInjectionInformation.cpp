#include "views/HotGasInjectionInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void HotGasInjectionInformation::vInitialize()
{
}

std::string HotGasInjectionInformation::sGetValue()
{
    return {};
}

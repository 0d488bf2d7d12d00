#include "views/CoolWtrCompressorInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CoolWtrCompressorInformation::vInitialize()
{
}

std::string CoolWtrCompressorInformation::sGetValue()
{
    return {};
}

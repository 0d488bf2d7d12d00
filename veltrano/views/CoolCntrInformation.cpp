#include "views/CoolCntrInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CoolCntrInformation::vInitialize()
{
}

std::string CoolCntrInformation::sGetValue()
{
    return {};
}

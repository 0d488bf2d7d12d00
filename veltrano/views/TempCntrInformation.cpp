#include "views/TempCntrInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void TempCntrInformation::vInitialize()
{
}

std::string TempCntrInformation::sGetValue()
{
    return {};
}

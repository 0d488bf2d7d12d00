#include "views/ECSInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void ECSInformation::vInitialize()
{
}

std::string ECSInformation::sGetValue()
{
    return {};
}

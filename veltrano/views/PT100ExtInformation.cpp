#include "views/PT100ExtInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void PT100ExtInformation::vInitialize()
{
}

std::string PT100ExtInformation::sGetValue()
{
    return {};
}

#include "views/AIFInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void AIFInformation::vInitialize()
{
}

std::string AIFInformation::sGetValue()
{
    return {};
}

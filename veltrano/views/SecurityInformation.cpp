#include "views/SecurityInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void SecurityInformation::vInitialize()
{
}

std::string SecurityInformation::sGetValue()
{
    return {};
}

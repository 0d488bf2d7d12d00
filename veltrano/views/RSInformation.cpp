#include "views/RSInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void RSInformation::vInitialize()
{
}

std::string RSInformation::sGetValue()
{
    return {};
}

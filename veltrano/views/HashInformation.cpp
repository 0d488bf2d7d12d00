#include "views/HashInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void HashInformation::vInitialize()
{
}

std::string HashInformation::sGetValue()
{
    return {};
}

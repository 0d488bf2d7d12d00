#include "views/PokoInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void PokoInformation::vInitialize()
{
}

std::string PokoInformation::sGetValue()
{
    return {};
}

#include "views/DIFInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void DIFInformation::vInitialize()
{
}

std::string DIFInformation::sGetValue()
{
    return {};
}

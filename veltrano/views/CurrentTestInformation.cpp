#include "views/CurrentTestInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CurrentTestInformation::vInitialize()
{
}

std::string CurrentTestInformation::sGetValue()
{
    return {};
}

#include "views/NetworkInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void NetworkInformation::vInitialize()
{
}

std::string NetworkInformation::sGetValue()
{
    return {};
}

#include "views/TemperingProgramInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void TemperingProgramInformation::vInitialize()
{
}

std::string TemperingProgramInformation::sGetValue()
{
    return {};
}

#include "views/MaintenanceInformation.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void MaintenanceInformation::vInitialize()
{
}

std::string MaintenanceInformation::sGetValue()
{
    return {};
}

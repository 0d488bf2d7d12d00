#include "views/CoolController.h"

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void CoolController::vInitialize()
{
}

std::string CoolController::sGetValue()
{
    return {};
}

#include "views/PumpInformation.h"

bool PumpInformation::bVpcActive = false;

// The view's members and lines are not filled in yet: it loads nothing and
// its text is empty.

void PumpInformation::vInitialize()
{
}

std::string PumpInformation::sGetValue()
{
    return {};
}

bool PumpInformation::bSetVPCState(const std::string &text)
{
    if (text.empty())
        return false;
    bVpcActive = text.find("VPC serial no:") != std::string::npos;
    return bVpcActive;
}

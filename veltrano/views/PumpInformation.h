#pragma once

#include <string>

class PumpInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
    // Whether the unit has a VPC, from its device information; an empty text
    // changes nothing and gives false.
    static bool bSetVPCState(const std::string &text);

    // Set only through bSetVPCState; survives every load.
    static bool bVpcActive;
};

#pragma once

#include <string>

class PowerSupplyInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

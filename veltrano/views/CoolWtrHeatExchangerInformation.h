#pragma once

#include <string>

class CoolWtrHeatExchangerInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class CoolingBath {
public:
    static void vInitialize();
    static std::string sGetValue();
};

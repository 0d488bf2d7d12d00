#pragma once

#include <string>

class StandbyPressureInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

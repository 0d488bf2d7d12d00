#pragma once

#include <string>

class HeaterInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class OperatingTimeInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

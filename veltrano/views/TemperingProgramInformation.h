#pragma once

#include <string>

class TemperingProgramInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

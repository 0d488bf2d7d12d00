#pragma once

#include <string>

class CoolCntrInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class TempCntrInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

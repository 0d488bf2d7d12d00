#pragma once

#include <string>

class AIFInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class SecurityInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

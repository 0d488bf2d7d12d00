#pragma once

#include <string>

class RSInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class HashInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class CoolWtrCompressorInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

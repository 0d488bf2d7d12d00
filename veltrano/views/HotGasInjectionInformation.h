#pragma once

#include <string>

class HotGasInjectionInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class IntermediateInjectionInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

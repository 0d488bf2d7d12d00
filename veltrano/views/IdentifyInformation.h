#pragma once

#include <string>

class IdentifyInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

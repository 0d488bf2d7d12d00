#pragma once

#include <string>

class SetpointInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

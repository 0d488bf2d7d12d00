#pragma once

#include <string>

class DeviceInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class NetworkInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

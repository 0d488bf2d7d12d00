#pragma once

#include <string>

class MaintenanceInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

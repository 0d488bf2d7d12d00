#pragma once

#include <string>

class PT100ExtInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

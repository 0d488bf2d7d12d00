#pragma once

#include <string>

class DIFInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

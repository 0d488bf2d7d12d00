#pragma once

#include <string>

class CurrentTestInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

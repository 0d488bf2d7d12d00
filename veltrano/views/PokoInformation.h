#pragma once

#include <string>

class PokoInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

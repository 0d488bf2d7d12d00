#pragma once

#include <string>

class CoolController {
public:
    static void vInitialize();
    static std::string sGetValue();
};

#pragma once

#include <string>

class ECSInformation {
public:
    static void vInitialize();
    static std::string sGetValue();
};

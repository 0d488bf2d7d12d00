#pragma once
// What the ECS release input does, on the gateway (Quistor) and on the
// controller (Corvane).

#include <cstdint>
#include <string>

struct TECSQuistor {
    uint16_t u16Action;
};

struct TECSCorvane {
    uint16_t u16Action;
    uint8_t u8Extra; // kept, not shown
};

class ECSInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TECSQuistor strECSQuistor;
    static TECSCorvane strECSCorvane;
};

#pragma once
// The last five firmware updates: date and the hashes of the operating
// system and the program.

#include <cstdint>
#include <string>

struct THash {
    uint8_t u8Year; // after 2000; 0: no update stored
    uint8_t u8Month;
    uint8_t u8Day;
    uint8_t au8HashOS[6];
    uint8_t au8HashPR[6];
};

class HashInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static THash strLastHash[5];
};

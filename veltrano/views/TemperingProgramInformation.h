#pragma once
// Caption 3: the ten tempering programs, each a range of elements of one
// shared pool of 100.

#include <cstdint>
#include <string>

struct TTProgram {
    int16_t ai16ProgramFirstElement[10];
    int16_t ai16ProgramLastElement[10];
    uint16_t au16ProgramEndMode[10]; // 0 stop, 1 continue
    char ai8ProgramName[10][24];     // no terminating zero when 24 bytes long
    uint16_t au16ProgramRepetitions[10]; // 0: endless
    int32_t ai32ElementEndTemperature[100]; // thousandths of a degree
    int32_t ai32ElementEndTime[100];        // seconds
    uint16_t au16ElementAnalogOutput[100];  // tenths of a percent
    int16_t ai16ElementMode[100];
    int32_t ai32ElementTimeConstant[100];
    uint16_t au16ElementFlags[100]; // bit 0: exponential setpoint change
};

class TemperingProgramInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TTProgram strTProgram;
};

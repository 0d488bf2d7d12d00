#pragma once
// Caption 1: how the supply voltage is detected or chosen and which mains
// current limits apply.

#include <cstdint>
#include <string>

class PowerSupplyInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    // 0 in the first four means "not set".
    static uint8_t u8SwitchablePowerSupply;
    static uint8_t u8ChooseMainsVoltage;
    static uint16_t u16MaxMainsCurrent; // tenths of an ampere
    static uint8_t u8ChoosableVoltage;
    static uint8_t u8VoltageSupplyOfSwitchableTrafo;
    static uint8_t u8MaxCurrentConsumption;
};

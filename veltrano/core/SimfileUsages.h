#pragma once
// Usage codes of the stepper-motor outputs, read once per load.

#include <cstdint>

class SimfileUsages {
public:
    static void vInitialize();
    static bool bIsStepperUsed(uint8_t usage);

    static uint8_t au8StepperUsages[11];
};

/*
 * Reads eleven stepper usage codes from fixed addresses in the row buffer and answers whether a
 * given code is among them. vInitialize has to follow a load of the row buffer.
 */
#include "core/SimfileUsages.h"

#include "core/SimfileBuffer.h"

#include <algorithm>
#include <cstddef>

namespace {

// Addresses of the usage codes, in the order of the outputs.
constexpr int32_t kStepperUsageAddresses[11] = {1071, 711, 719, 797, 1136, 1140, 1144, 1148, 804, 807, 833};

} // namespace

uint8_t SimfileUsages::au8StepperUsages[11] = {};

void SimfileUsages::vInitialize()
{
    std::fill(std::begin(au8StepperUsages), std::end(au8StepperUsages), uint8_t{0});
    for (std::size_t k = 0; k < std::size(kStepperUsageAddresses); ++k)
        au8StepperUsages[k] = SimfileBuffer::tGetEntry<uint8_t>(kStepperUsageAddresses[k]);
}

bool SimfileUsages::bIsStepperUsed(uint8_t usage)
{
    // A missing address reads as 0, so any missing code makes a query for usage 0 return true.
    return std::find(std::begin(au8StepperUsages), std::end(au8StepperUsages), usage)
        != std::end(au8StepperUsages);
}

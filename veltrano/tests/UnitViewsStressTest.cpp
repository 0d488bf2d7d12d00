// Every address of the machine data holding one extreme value: the unit and
// I/O views load and render without a fault (run under ASan/UBSan too) and
// give valid UTF-8.

#include "UnitViewTest.h"

#include "core/Veltrano.h"

#include <string>

using veltrano_test::isValidUtf8;
using veltrano_test::MachineValues;
using veltrano_test::UnitViewTest;

TEST_F(UnitViewTest, ExtremeValuesEverywhere)
{
    // The captions of the device, supply, setpoint, program, safety, pump,
    // controller, heater, current-test, I/O and analog interface views.
    const int32_t captions[] = {0, 1, 2, 3, 4, 5, 7, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27};
    for (const char *value : {"-1", "65535", "2147483647", "-2147483648", "32767", "255", "0"}) {
        SCOPED_TRACE(value);
        MachineValues values;
        for (int32_t address = 0; address <= 11000; ++address)
            values[address] = value;
        load(values);
        for (int32_t index : captions) {
            const std::string text = caption(index);
            EXPECT_NE(text, "Not initialized");
            EXPECT_TRUE(isValidUtf8(text)) << index;
            EXPECT_EQ(caption(index), text) << "rendering twice gives the same text";
        }
    }
}

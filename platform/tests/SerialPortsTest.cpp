/*
 * Checks MergeSerialPorts against a table of found device lists and colon-separated extra paths,
 * comparing whole lists.
 */
#include "platform/SerialPorts.h"

#include <gtest/gtest.h>

TEST(SerialPorts, MergeOrderAndFilter)
{
    // The first case expects numeric order (ttyS2 before ttyS10) and no ttyAMA0; the third expects
    // a repeated path and an empty piece between colons left out.
    struct Case { QStringList found; const char* extra; QStringList expected; } cases[] = {
        {{"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyUSB0", "/dev/ttyACM1", "/dev/ttyAMA0"}, "",
         {"/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}},
        {{}, "/dev/pts/7:/dev/pts/3", {"/dev/pts/7", "/dev/pts/3"}},
        {{"/dev/ttyS0"}, "/dev/ttyS0::/tmp/p", {"/dev/ttyS0", "/tmp/p"}},
        {{}, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::MergeSerialPorts(c.found, c.extra), c.expected) << c.extra;
}

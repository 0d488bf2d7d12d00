// The frames' sums and finishing, and the IPv4 rules side by side.

#include "devlink/UnitFrames.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(UnitFrames, FinishingPadsTheAddressAndWritesTwoDigitSums)
{
    // "[M01" sums to 0x109: the sum keeps its leading zero.
    EXPECT_EQ(FinishFrame("[M1", 1), QByteArray("[M0109\r"));
    EXPECT_EQ(FinishFrame("[M1Y07", 1), QByteArray("[M01Y07C9\r"));
    EXPECT_EQ(FinishFrame("[M12Y07", 12), QByteArray("[M12Y07CB\r"));
    EXPECT_EQ(ReadGFrame(1), QByteArray("[M01G0D******C0\r"));
    EXPECT_EQ(ReadCFrame(12), QByteArray("[M12C14*************D5\r"));
    // The job port ends a frame with CR LF; the body stays as it is.
    EXPECT_EQ(FinishBody("[M01T0B01F4", LineEnd::CrLf), QByteArray("[M01T0B01F4AA\r\n"));
    EXPECT_EQ(FinishBody("[M1", LineEnd::Cr), QByteArray("[M1D9\r"));
}

TEST(UnitFrames, Ipv4RulesOfTheChannelAndOfTheJobSettings)
{
    const struct {
        const char* text;
        const char* mask;   // the TCP channel's address box
        bool found;         // anywhere in the text
        const char* whole;  // nullptr: the text is not one address
    } cases[] = {
        {"192.168.1.1", "192.168.1.1", true, "192.168.1.1"},
        {"192.168.001.010", "192.168.1.10", true, "192.168.1.10"},
        {"0.0.0.0", "0.0.0.0", true, "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255", true, "255.255.255.255"},
        {"unit 192.168.1.1", "0.168.1.1", true, nullptr},
        {" 192.168.1.1", "192.168.1.1", true, nullptr},
        {" 12.  1.  0.  7", "12.1.0.7", false, nullptr},
        {"192.168.1.256", "192.168.1.256", false, nullptr},
        {"1.2.3.4.5", "1.2.3.4.5", true, nullptr},
        {"1..2.3", "1.2.3", false, nullptr},
        {"corvane.local", "0.0", false, nullptr},
        {"", "", false, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ipv4Text(*ReadIpv4(c.text, Ipv4Rule::MaskGroups)), QString(c.mask)) << c.text;
        EXPECT_EQ(ReadIpv4(c.text, Ipv4Rule::FirstInText).has_value(), c.found) << c.text;
        const auto whole = ReadIpv4(c.text, Ipv4Rule::WholeText);
        EXPECT_EQ(whole.has_value(), c.whole != nullptr) << c.text;
        if (whole && c.whole) {
            EXPECT_EQ(Ipv4Text(*whole), QString(c.whole)) << c.text;
        }
    }
    EXPECT_EQ(ReadIpv4("at 10.20.30.40 now", Ipv4Rule::FirstInText), (QList<int>{10, 20, 30, 40}));
}

}  // namespace
}  // namespace tavo

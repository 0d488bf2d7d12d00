/*
 * Checks the text that view 31 builds from stored machine values. The text holds an ethernet flag
 * byte split into seven flag lines, and four addresses (IPv4 address, subnet mask, gateway and DNS
 * server) printed as dotted octets. It also holds a remote-access code, the host and domain names,
 * and three OPC codes. Most tests fill a number map and call render. NamesAsStored loads text rows
 * and reads Veltrano::sGetValue directly, so a row can hold a name or a decimal. Every label is
 * padded to 28 characters and every line ends in CRLF.
 */
#include "views/NetworkInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::MachineRows;
using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// View number passed to render and Veltrano::sGetValue; every test in this file uses it.
constexpr int32_t kCaption = 31;

class NetworkInformationTest : public ViewTest {};

// Builds the seven indented flag lines in the order of the flag byte's bits, bit 0 (IPv4) first
// and bit 6 (DHCP) last. 127 sets all of them and 64 sets only DHCP.
std::string flagLines(const char *ipv4, const char *ipv6, const char *gateway, const char *gatewayV6, const char *dns,
                      const char *dnsV6, const char *dhcp)
{
    return std::string("    IPv4 Enabled            ") + ipv4 + "\r\n    IPv6 Enabled            " + ipv6
        + "\r\n    Gateway Enabled         " + gateway + "\r\n    Gateway is v6           " + gatewayV6
        + "\r\n    DNS Enabled             " + dns + "\r\n    DNS is v6               " + dnsV6
        + "\r\n    DHCP Enabled            " + dhcp + "\r\n";
}

// The OPC block when none of its three addresses holds a value: each setting prints code 0 with
// its default text, and the block opens with an empty line.
const std::string kDefaultOPC = "\r\nOPC Einstellungen\r\n"
                                "    Startverhalten          (0) Der OPC Server ist nicht aktiv (default)\r\n"
                                "    Verschlüsselung         (0) Basic256 SSL-Verschlüsselung (default)\r\n"
                                "    Floating Point Type     (0) Floating Point Type Double (default)\r\n";

} // namespace

TEST_F(NetworkInformationTest, NothingStored)
{
    EXPECT_EQ(render(kCaption, numbers({})),
              "Ethernet Einstellungen      0\r\n"
                  + flagLines("false", "false", "false", "false", "false", "false", "false")
                  + "IPv4 Adresse                0.0.0.0\r\n"
                    "Subnetz Maske               0.0.0.0\r\n"
                    "Standard Gateway            0.0.0.0\r\n"
                    "Remote Access               (0) Ethernet remote access control undefined\r\n"
                    "Host Name                   \r\n"
                    "Domain Name                 \r\n"
                    "DNS Server                  0.0.0.0\r\n"
                  + kDefaultOPC);
}

TEST_F(NetworkInformationTest, EveryField)
{
    auto values = numbers({{9127, 64}, {5436, 3232235777}, {5404, 4294967040}, {9144, -1}, {9160, 167772161},
                           {5402, 2}, {9176, 1}, {9178, 256}, {9179, -1}, {9128, 7}, {5400, 8}});
    values[10216] = "tavo-unit-01";
    // 39 characters, of which the text keeps only the first 32.
    values[10248] = "a-domain-name-of-forty-characters.local";
    // 9176 = 1 picks the second start-up text. 9178 = 256 shows as code 0, and 9179 = -1 shows as
    // code 255 with no text after it.
    EXPECT_EQ(render(kCaption, values),
              "Ethernet Einstellungen      64\r\n"
                  + flagLines("false", "false", "false", "false", "false", "false", "true")
                  + "IPv4 Adresse                192.168.1.1\r\n"
                    "Subnetz Maske               255.255.255.0\r\n"
                    "Standard Gateway            255.255.255.255\r\n"
                    "Remote Access               (2) Ethernet remote access control always on\r\n"
                    "Host Name                   tavo-unit-01\r\n"
                    "Domain Name                 a-domain-name-of-forty-character\r\n"
                    "DNS Server                  10.0.0.1\r\n"
                    "\r\nOPC Einstellungen\r\n"
                    "    Startverhalten          (1) Der OPC Server ist einmalig aktiv.\r\n"
                    "    Verschlüsselung         (0) Basic256 SSL-Verschlüsselung (default)\r\n"
                    "    Floating Point Type     (255) \r\n");
    // 9128 appears in no line of the text, so its first byte is read back from the static settings
    // record instead.
    EXPECT_EQ(NetworkInformation::strSettings.au8Reserved9128[0], 7);
    // The gateway here is all ones, yet the byte at index 4 of its array is expected to stay 0.
    EXPECT_EQ(NetworkInformation::strSettings.au8StandardGateway[4], 0);
}

TEST_F(NetworkInformationTest, FlagsAndAddresses)
{
    struct Case {
        const char *name;
        veltrano_test::MachineValues values;
        std::string part;
    };
    const Case cases[] = {
        {"flag byte 127", numbers({{9127, 127}}),
         "Ethernet Einstellungen      127\r\n" + flagLines("true", "true", "true", "true", "true", "true", "true")},
        {"flag byte 300 is no 8-bit value", numbers({{9127, 300}}),
         "Ethernet Einstellungen      0\r\n" + flagLines("false", "false", "false", "false", "false", "false", "false")},
        {"flag byte -235 keeps its low bits (21)", numbers({{9127, -235}}),
         "Ethernet Einstellungen      21\r\n" + flagLines("true", "false", "true", "false", "true", "false", "false")},
        {"largest address", numbers({{5436, 4294967295}}), "IPv4 Adresse                255.255.255.255\r\n"},
        {"an address beyond 32 bits", numbers({{5404, 4294967296}}), "Subnetz Maske               0.0.0.0\r\n"},
        {"-1 cut to 32 bits", numbers({{5436, -1}}), "IPv4 Adresse                255.255.255.255\r\n"},
        {"gateway and DNS in the same octet order", numbers({{9144, 3232235777}, {9160, 3232235777}}),
         "Standard Gateway            192.168.1.1\r\n"},
    };
    for (const Case &c : cases) {
        const std::string text = render(kCaption, c.values);
        // The case name and the whole rendered text go into the failure message, so a failing case
        // can be found among the others.
        EXPECT_NE(text.find(c.part), std::string::npos) << c.name << "\n" << text;
    }
    // Checked on its own because the gateway-and-DNS case above only looks at the gateway line.
    EXPECT_NE(render(kCaption, numbers({{9160, 3232235777}})).find("DNS Server                  192.168.1.1\r\n"),
              std::string::npos);
}

TEST_F(NetworkInformationTest, NamesAsStored)
{
    // The first of two rows wins; a 32-byte name is shown whole; an empty
    // row shows nothing after the label.
    load(MachineRows{{"10216", "erster-name", 1},
                     {"10216", "zweiter-name", 1},
                     {"10248", "exactly-thirty-two-characters-xx", 1},
                     {"5436", "12.5", 1}});
    // The rows were stored by load, so the caption is read directly without render.
    std::string text = Veltrano::sGetValue(kCaption);
    EXPECT_NE(text.find("Host Name                   erster-name\r\n"), std::string::npos) << text;
    // Matching the following \r\nDNS as well shows that nothing is appended after the 32
    // characters.
    EXPECT_NE(text.find("Domain Name                 exactly-thirty-two-characters-xx\r\nDNS"), std::string::npos);
    // The decimal text 12.5 is read up to its point as 12, which prints as 0.0.0.12.
    EXPECT_NE(text.find("IPv4 Adresse                0.0.0.12\r\n"), std::string::npos);

    // A new load replaces the earlier rows, so the host name from the first load no longer shows.
    load(MachineRows{{"10216", "", 1}, {"10248", "Küche-Kühlraum-Labor-Gerät-1234", 1}});
    text = Veltrano::sGetValue(kCaption);
    EXPECT_NE(text.find("Host Name                   \r\n"), std::string::npos);
    // 34 bytes cut to 32, between two characters.
    EXPECT_NE(text.find("Domain Name                 Küche-Kühlraum-Labor-Gerät-12\r\n"), std::string::npos) << text;

    load(MachineRows{{"10248", "Kühlraum-Kühlraum-Kühlraum-Küche", 1}});
    text = Veltrano::sGetValue(kCaption);
    // 36 bytes: the 32nd byte is the first half of the last "ü", which is
    // dropped with it.
    EXPECT_NE(text.find("Domain Name                 Kühlraum-Kühlraum-Kühlraum-K\r\n"), std::string::npos) << text;
}

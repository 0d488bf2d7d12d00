/*
 * Loads the Ethernet, remote-access and OPC server settings into four static structures and
 * renders them as a fixed-width text report. vInitialize zeroes all four and reads each value from
 * its machine-data address through FieldLoader. It then spreads the gateway and DNS server, which
 * it reads as 32-bit numbers, into the byte arrays of the settings. sGetValue only reads the
 * structures, so it shows zeros until vInitialize has run; IPv4 values appear in dotted form and
 * the flag byte bit by bit.
 */
#include "views/NetworkInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TNetworkSettings NetworkInformation::strSettings = {};
TSettingsCommandRelease NetworkInformation::strSettingsCommandRelease = {};
TOPCBehaviour NetworkInformation::strOPCBehaviour = {};
TOPCServerConfiguration NetworkInformation::strOPCServerConfiguration = {};

namespace {

// The octets of value, most significant first, into bytes 0 to 3.
void storeOctets(uint32_t value, uint8_t (&address)[16])
{
    // The shifts put the first octet into byte 0, so 0x0A000001 becomes 10, 0, 0, 1; bytes 4 to 15
    // are left as they are, which after the reset in vInitialize is zero.
    address[0] = static_cast<uint8_t>(value >> 24);
    address[1] = static_cast<uint8_t>(value >> 16);
    address[2] = static_cast<uint8_t>(value >> 8);
    address[3] = static_cast<uint8_t>(value);
}

// All four parts are unsigned, so byte values print as numbers rather than as characters.
std::string dotted(unsigned a, unsigned b, unsigned c, unsigned d)
{
    ViewStream out;
    out << a << "." << b << "." << c << "." << d;
    return out.str();
}

// Splits a value whose first octet is the most significant byte, so 0xC0A80101 gives 192.168.1.1.
std::string dotted(uint32_t value)
{
    return dotted(value >> 24, (value >> 16) & 255, (value >> 8) & 255, value & 255);
}

// Only bytes 0 to 3, the IPv4 part, are shown.
std::string dotted(const uint8_t (&address)[16])
{
    return dotted(address[0], address[1], address[2], address[3]);
}

const char *flag(uint8_t flags, int bit)
{
    // Tests one bit counted from the least significant; with flags 21 (binary 10101), bits 0, 2
    // and 4 give true and the others false.
    return (flags >> bit) & 1 ? "true" : "false";
}

} // namespace

void NetworkInformation::vInitialize()
{
    TNetworkSettings &s = strSettings;
    // Every load starts from zeroed structures, so no value from an earlier load remains.
    s = {};
    strSettingsCommandRelease = {};
    strOPCBehaviour = {};
    strOPCServerConfiguration = {};
    // Gateway and DNS server are read as 32-bit numbers into these locals and only then stored as
    // bytes, because their fields are byte arrays.
    uint32_t gateway = 0;
    uint32_t dnsServer = 0;
    FieldLoader::vLoad({
        {9127, LookUp::U8, s.u8Flags},
        {5436, LookUp::U32, s.u32IPv4Address},
        {5404, LookUp::U32, s.u32SubnetMask},
        {9128, LookUp::U8, s.au8Reserved9128[0]},
        {5400, LookUp::U8, s.u8Reserved5400},
        {9144, LookUp::U32, gateway},
        {9160, LookUp::U32, dnsServer},
        {10216, LookUp::Text, s.acHostName},
        {10248, LookUp::Text, s.acDomainName},
        {5402, LookUp::U8, strSettingsCommandRelease.u8RemoteAccess},
        {9176, LookUp::U8, strOPCBehaviour.u32StartBehaviour},
        {9178, LookUp::U8, strOPCServerConfiguration.u32Encryption},
        {9179, LookUp::U8, strOPCServerConfiguration.u32FloatingPointType},
    });
    // Must come after the load, which is what fills the two locals.
    storeOctets(gateway, s.au8StandardGateway);
    storeOctets(dnsServer, s.au8DNSServer);
}

std::string NetworkInformation::sGetValue()
{
    const TNetworkSettings &s = strSettings;
    ViewStream out;
    // The flag byte is widened to unsigned so that it prints as a number before its bits are
    // listed.
    out << "Ethernet Einstellungen      " << unsigned{s.u8Flags} << kLineEnd;
    out << "    IPv4 Enabled            " << flag(s.u8Flags, 0) << kLineEnd;
    out << "    IPv6 Enabled            " << flag(s.u8Flags, 1) << kLineEnd;
    out << "    Gateway Enabled         " << flag(s.u8Flags, 2) << kLineEnd;
    out << "    Gateway is v6           " << flag(s.u8Flags, 3) << kLineEnd;
    out << "    DNS Enabled             " << flag(s.u8Flags, 4) << kLineEnd;
    out << "    DNS is v6               " << flag(s.u8Flags, 5) << kLineEnd;
    out << "    DHCP Enabled            " << flag(s.u8Flags, 6) << kLineEnd;
    out << "IPv4 Adresse                " << dotted(s.u32IPv4Address) << kLineEnd;
    out << "Subnetz Maske               " << dotted(s.u32SubnetMask) << kLineEnd;
    out << "Standard Gateway            " << dotted(s.au8StandardGateway) << kLineEnd;
    out << "Remote Access               " << veltrano::sCodeName(strSettingsCommandRelease.u8RemoteAccess, 11, 3)
        << kLineEnd;
    out << "Host Name                   " << veltrano::sMemberText(s.acHostName) << kLineEnd;
    out << "Domain Name                 " << veltrano::sMemberText(s.acDomainName) << kLineEnd;
    out << "DNS Server                  " << dotted(s.au8DNSServer) << kLineEnd;
    out << kLineEnd;
    out << "OPC Einstellungen" << kLineEnd;
    out << "    Startverhalten          " << veltrano::sCodeName(strOPCBehaviour.u32StartBehaviour, 32, 1) << kLineEnd;
    out << "    Verschlüsselung         " << veltrano::sCodeName(strOPCServerConfiguration.u32Encryption, 32, 2)
        << kLineEnd;
    out << "    Floating Point Type     "
        << veltrano::sCodeName(strOPCServerConfiguration.u32FloatingPointType, 32, 3) << kLineEnd;
    return out.str();
}

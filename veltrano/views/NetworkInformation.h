#pragma once
// The Ethernet and OPC server settings.

#include <cstdint>
#include <string>

struct TNetworkSettings {
    uint32_t u32IPv4Address; // first octet in the most significant byte
    uint32_t u32SubnetMask;
    uint8_t au8Reserved9128[16];
    uint8_t u8Reserved5400;
    uint8_t au8StandardGateway[16]; // network byte order; IPv4 in bytes 0 to 3
    uint8_t au8DNSServer[16];
    uint8_t u8Flags; // bit 0 IPv4, 1 IPv6, 2 gateway, 3 gateway v6, 4 DNS, 5 DNS v6, 6 DHCP
    char acHostName[32];
    char acDomainName[32];
};

struct TSettingsCommandRelease {
    uint8_t u8RemoteAccess;
};

struct TOPCBehaviour {
    uint32_t u32StartBehaviour;
};

struct TOPCServerConfiguration {
    uint32_t u32Encryption;
    uint32_t u32FloatingPointType;
};

class NetworkInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TNetworkSettings strSettings;
    static TSettingsCommandRelease strSettingsCommandRelease;
    static TOPCBehaviour strOPCBehaviour;
    static TOPCServerConfiguration strOPCServerConfiguration;
};

#pragma once
// A channel over TCP. Its worker (CTransceiverTCPIP) owns the socket,
// connects in the background and reconnects by itself.

#include "devlink/CChannel.h"

namespace tavo {

class CTCPIP : public CChannel {
public:
    using CChannel::CChannel;

    // Reads the address and port; false, with a message, when the port is
    // not a number from 1 to 65535 or the address is empty.
    bool ReadSettings() override;
    bool Open() override;
    QString GetPortName() const override { return m_Port; }
    // Empty in TavoService, "TCPIP" in TavoLight.
    QString GetInterfaceName() const override;
    QString GetIPAddress() const override { return m_IPAddress; }
    QString PortTextForLines() const override { return m_IPAddress; }

    // The address box read by Ipv4Rule::MaskGroups: leading zeros and
    // blanks removed per group, so "192.168.010.120" reaches 192.168.10.120
    // (never an octal reading); stored as the channel's address.
    QString NormalizeIPAddress(const QString& text);

private:
    QString m_IPAddress;
    QString m_Port;
};

}  // namespace tavo

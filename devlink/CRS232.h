#pragma once
// A channel over a serial port. Its worker (CTransceiverRS232) opens and
// sets up the port; the identification and the polling run there.

#include "devlink/CChannel.h"

namespace tavo {

class CRS232 : public CChannel {
public:
    using CChannel::CChannel;

    // False when no port is chosen.
    bool ReadSettings() override;
    // False, with text 175 and the reason, when the port does not open or
    // refuses a setting (1.5 stop bits included).
    bool Open() override;
    QString GetPortName() const override { return m_PortName; }
    QString GetInterfaceName() const override { return QStringLiteral("RS232"); }
    QString PortTextForLines() const override;

private:
    QString m_PortName = QStringLiteral("NOPORT");
    int m_ReadTimeoutMs = 0;
};

}  // namespace tavo

#pragma once
// A TavoLight channel to one unit on an RS485 line: several units hang on
// one serial port, each answering to its slave number. Channels on the
// same port share it (SharedSerialPort): the first opens it, the others
// borrow it, and it closes when the last of them stops. Frames carry the
// slave number; replies of other units are ignored.

#include "devlink/CChannel.h"

namespace tavo {

class CRS485 : public CChannel {
public:
    CRS485(int windowNumber, const TextSource& texts, ILightChannelWindow& window)
        : CChannel(windowNumber, texts, window)
    {
    }

    // False, with nothing changed, when no port is chosen or a number box
    // (baud rate, data bits, update seconds, slave) holds no whole number.
    bool ReadSettings() override;
    // Opens or borrows the port on the worker and starts it; always true:
    // without a port every exchange reads nothing and the identification
    // fails.
    bool Open() override;
    int GetSlaveAddress() const override { return m_SlaveNumber; }
    QString GetPortName() const override { return m_PortName; }
    QString GetInterfaceName() const override { return QStringLiteral("RS485"); }
    // "COM 3 / SLAVE 2", as the device line shows the port.
    QString PortTextForLines() const override;
    // At least 7 characters, "[S" and this channel's slave number.
    bool IsOwnReply(const QByteArray& reply) const override;

    // Channels of this program that hold this channel's port now, this one
    // included; 0 when the port is closed.
    int PortUsers() const;
    // The port was borrowed from another RS485 channel.
    bool BorrowedPort() const;
    // The worker opened or borrowed a port.
    bool HasPort() const;

private:
    QString m_PortName = QStringLiteral("NOPORT");
    int m_BaudRate = 0;
    int m_DataBits = 0;
    int m_ReadTimeoutMs = 1000;
    int m_SlaveNumber = 1;
};

}  // namespace tavo

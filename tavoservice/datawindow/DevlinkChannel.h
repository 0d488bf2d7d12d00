#pragma once
// The data window's channel on the device link: a CRS232 or CTCPIP for the
// window, entered in the process-wide channel table while it lives.

#include "tavoservice/datawindow/IDataWindowChannel.h"

#include <memory>

namespace tavo {
class CChannel;
class IDataWindow;
class IMainWindow;
}  // namespace tavo

namespace tavoservice {

class CDevlinkChannel : public IDataWindowChannel {
public:
    // interfaceName "RS232" gives a serial channel, anything else TCP.
    CDevlinkChannel(const QString& interfaceName, int windowNumber, tavo::IMainWindow& main,
                    tavo::IDataWindow& window);
    ~CDevlinkChannel() override;

    bool ReadSettings() override;
    bool Open() override;
    void Stop(int mode) override;
    void Resume(int windowNumber) override;
    int GetSlaveAddress() override;
    void RestartTransceiver(int windowNumber) override;
    void SetPendingCommand(const QByteArray& first, int firstLength, const QByteArray& second, int secondLength,
                           int windowNumber, int firstReplyLength) override;
    QString GetPortName() override;
    QString GetInterfaceName() override;
    void SetPollRequest() override;
    void SetLinkClosed(bool closed) override;

    tavo::CChannel& Channel() { return *m_channel; }

private:
    int m_windowNumber;
    std::unique_ptr<tavo::CChannel> m_channel;
};

}  // namespace tavoservice

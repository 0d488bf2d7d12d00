#pragma once
// The device channel as the data window drives it: the operations of the
// serial and the TCP channel that the window calls, and the two flags it
// sets for the polling thread.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tavoservice {

class TmdiSubWindow;

class IDataWindowChannel {
public:
    // Stop modes: 1 close the port (the channel stays), 2 end a failed
    // identification, 3 end the polling and close.
    virtual ~IDataWindowChannel() = default;
    virtual bool ReadSettings() = 0;
    virtual bool Open() = 0;
    virtual void Stop(int mode) = 0;
    virtual void Resume(int windowNumber) = 0;
    virtual int GetSlaveAddress() = 0;
    virtual void RestartTransceiver(int windowNumber) = 0;
    virtual void SetPendingCommand(const QByteArray& first, int firstLength, const QByteArray& second,
                                   int secondLength, int windowNumber, int firstReplyLength) = 0;
    virtual QString GetPortName() = 0;
    virtual QString GetInterfaceName() = 0;
    // One read command at the polling thread's next turn.
    virtual void SetPollRequest() = 0;
    // Closed: the polling thread closes the port; cleared: it reopens it.
    virtual void SetLinkClosed(bool closed) = 0;
};

// Creates the channel of an interface ("RS232" or "TCP/IP") for a window.
using DataWindowChannelFactory =
    std::function<std::unique_ptr<IDataWindowChannel>(TmdiSubWindow& window, const QString& interfaceName)>;

}  // namespace tavoservice

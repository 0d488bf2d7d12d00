#pragma once
// The worker of an RS485 channel. Several of them may talk over one serial
// line, each to its own unit (slave number): the line is a SharedSerialPort
// that this worker opened or borrowed, and every exchange holds the line's
// lock from the purge to the last byte read. Each poll cycle passes the
// process-wide Rs485Gate first. Unlike the serial worker it does not close
// the line while the link is flagged closed (the line may be shared): it
// only sends nothing then. A line whose device went away is let go by
// every channel on it and opened anew at the reopen pace, as the serial
// worker reopens its port.

#include "devlink/CTransceiver.h"
#include "devlink/CTransceiverRS232.h"

#include <atomic>
#include <memory>

namespace tavo {

class Rs485Gate;
class SharedSerialPort;

class CTransceiverRS485 : public CTransceiver {
    Q_OBJECT
public:
    // Read buffer of an exchange, in bytes.
    static constexpr int BufferSize = 100;
    // Longest wait at the gate before a cycle.
    static constexpr int GateWaitMs = 5;

    CTransceiverRS485(CChannel& channel, const SerialLineSettings& settings, int readTimeoutMs,
                      Rs485Gate& gate);
    ~CTransceiverRS485() override;

    QByteArray ExchangeIdentBytes(const QByteArray& frame, int replyLength) override;
    // TavoService's negotiation does not run on RS485 lines: no replies.
    void NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                             QByteArray* yReply) override;

    // The line was borrowed from another RS485 channel (set once opened).
    bool Borrowed() const { return m_Borrowed; }
    // Opened or borrowed a line (set once opened).
    bool HasPort() const { return m_HasPort; }

protected:
    // Opens or borrows the line; true also when neither works (the
    // identification then reads nothing and fails).
    bool OpenTransport(QString* why) override;
    // Lets go of the line; the device closes when no one else holds it.
    void CloseTransport() override;
    bool TransportOpen() const override;
    bool ReopenTransport() override;
    bool TransportLost() const override;
    void PollExchange(const QByteArray& frame, int replyLength) override;
    void ServeFor(int ms) override;
    void RunCycle() override;

private:
    SerialLineSettings m_Settings;
    Rs485Gate& m_Gate;
    std::shared_ptr<SharedSerialPort> m_Port;
    std::atomic<bool> m_Borrowed{false};
    std::atomic<bool> m_HasPort{false};
};

}  // namespace tavo

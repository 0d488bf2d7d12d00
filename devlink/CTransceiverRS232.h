#pragma once
// The worker of a serial channel: owns the QSerialPort, opened and set up
// inside the thread. Exchanges are synchronous: purge, write, read up to
// the expected reply length within the read time-out.

#include "devlink/CTransceiver.h"

#include <QSerialPort>
#include <memory>

namespace tavo {

struct SerialLineSettings {
    QString Port;
    int BaudRate = 0;
    int DataBits = 0;
    int StopBitsIndex = 0;  // 0 "1", 1 "1.5", 2 "2"
    int ParityIndex = 0;    // 0 "NO", 1 "ODD", 2 "EVEN", 3 "MARK"
};

class CTransceiverRS232 : public CTransceiver {
    Q_OBJECT
public:
    CTransceiverRS232(CChannel& channel, const SerialLineSettings& settings, int readTimeoutMs);
    ~CTransceiverRS232() override;

    QByteArray ExchangeIdentBytes(const QByteArray& frame, int replyLength) override;
    void NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                             QByteArray* yReply) override;

    // The line set up as the settings say; false with the reason when the
    // port refuses a setting.
    static bool Configure(QSerialPort& port, const SerialLineSettings& settings, QString* why);
    // The device behind an open descriptor is gone: the line hung up (an
    // adapter unplugged, the far end of a pseudo-terminal closed).
    static bool HungUp(int fd);

protected:
    bool OpenTransport(QString* why) override;
    void CloseTransport() override;
    bool TransportOpen() const override;
    bool ReopenTransport() override;
    bool TransportLost() const override;
    void PollExchange(const QByteArray& frame, int replyLength) override;
    void ServeFor(int ms) override;

private:
    void Purge();
    void Write(const QByteArray& frame);
    // Up to count bytes, within the read time-out. A poll's read also ends
    // when the next tick comes before any byte did: the unit missed that
    // poll, and the tick is owed its own frame.
    QByteArray ReadUpTo(int count, bool untilNextTick = false);
    // Notes a port error that means the device is gone, then clears it.
    void TakeError();

    SerialLineSettings m_Settings;
    std::unique_ptr<QSerialPort> m_Port;
    bool m_Lost = false;
    int m_BufferSize;
};

}  // namespace tavo

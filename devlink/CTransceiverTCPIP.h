#pragma once
// The worker of a TCP channel: owns the QTcpSocket. During the
// identification whatever arrives is collected raw (an exchange takes what
// came within the reply wait); while polling, arrivals are cut into
// replies, each handed to the parser.

#include "devlink/CTransceiver.h"
#include "devlink/ReplyAssembler.h"

#include <QTcpSocket>
#include <memory>

namespace tavo {

class CTransceiverTCPIP : public CTransceiver {
    Q_OBJECT
public:
    static constexpr int ReplyWaitMs = 500;

    CTransceiverTCPIP(CChannel& channel, const QString& address, quint16 port);
    ~CTransceiverTCPIP() override;

    QByteArray ExchangeIdentBytes(const QByteArray& frame, int replyLength) override;
    void NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                             QByteArray* yReply) override;

protected:
    bool OpenTransport(QString* why) override;
    void CloseTransport() override;
    bool TransportOpen() const override;
    bool TransportUp() const override;
    bool ReopenTransport() override;
    void PollExchange(const QByteArray& frame, int replyLength) override;
    void ServeFor(int ms) override;
    void BeforeIdentification() override;

private:
    void Send(const QByteArray& frame);
    void TakeArrivals();

    QString m_Address;
    quint16 m_PortNumber;
    std::unique_ptr<QTcpSocket> m_Socket;
    QByteArray m_Raw;
    ReplyAssembler m_Assembler;
};

}  // namespace tavo

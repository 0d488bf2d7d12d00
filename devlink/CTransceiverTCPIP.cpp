/*
 * The TCP worker connects in the background, and ServeFor waits on the socket in whatever state it
 * is in, then takes the arrivals. Until Started, bytes pile up in m_Raw. Identification exchanges
 * clear m_Raw, send, sleep ReplyWaitMs and take what m_Raw holds. Once started, arrivals go
 * through m_Assembler, and each whole reply is delivered. PollExchange only sends, since replies
 * come in through ServeFor.
 */
#include "devlink/CTransceiverTCPIP.h"

#include "devlink/CChannel.h"
#include "devlink/LinkTexts.h"
#include "platform/TextSource.h"

namespace tavo {

CTransceiverTCPIP::CTransceiverTCPIP(CChannel& channel, const QString& address, quint16 port)
    : CTransceiver(channel, 0, 400, ReplyWaitMs), m_Address(address), m_PortNumber(port)
{
}

CTransceiverTCPIP::~CTransceiverTCPIP()
{
    // The thread is stopped and joined before the socket and buffers are destroyed.
    RequestEnd();
    wait();
}

bool CTransceiverTCPIP::OpenTransport(QString*)
{
    // Connecting completes in the background, as the loop serves the socket.
    m_Socket = std::make_unique<QTcpSocket>();
    // This returns before the connection is up. TransportUp is what tells a connected socket from
    // one still looking up or connecting.
    m_Socket->connectToHost(m_Address, m_PortNumber);
    return true;
}

void CTransceiverTCPIP::CloseTransport()
{
    if (m_Socket && m_Socket->state() != QAbstractSocket::UnconnectedState)
        m_Socket->abort();
    // The assembler is emptied so that a partial reply from the old connection is not joined to
    // new bytes.
    m_Assembler.Clear();
}

bool CTransceiverTCPIP::TransportOpen() const
{
    return m_Socket && m_Socket->state() != QAbstractSocket::UnconnectedState;
}

bool CTransceiverTCPIP::TransportUp() const
{
    return m_Socket && m_Socket->state() == QAbstractSocket::ConnectedState;
}

bool CTransceiverTCPIP::ReopenTransport()
{
    // This needs the socket made by OpenTransport.
    m_Socket->abort();
    m_Socket->connectToHost(m_Address, m_PortNumber);
    return true;
}

void CTransceiverTCPIP::BeforeIdentification()
{
    // TavoLight gives the connection time to come up before it asks.
    if (Channel().GetBuild() == CChannel::Build::Light)
        Sleep(3000);
}

void CTransceiverTCPIP::ServeFor(int ms)
{
    // A missing socket counts as unconnected and just sleeps.
    switch (m_Socket ? m_Socket->state() : QAbstractSocket::UnconnectedState) {
    case QAbstractSocket::ConnectedState:
        m_Socket->waitForReadyRead(ms);
        break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        m_Socket->waitForConnected(ms);
        break;
    default:
        QThread::msleep(static_cast<unsigned long>(ms));
        break;
    }
    // Arrivals are taken after every wait, whatever the state.
    TakeArrivals();
}

void CTransceiverTCPIP::TakeArrivals()
{
    if (!m_Socket || m_Socket->bytesAvailable() == 0)
        return;
    const QByteArray data = m_Socket->readAll();
    if (!Started()) {
        m_Raw += data;
        // Only the newest MaxCollected bytes are kept; older ones are dropped from the front.
        if (m_Raw.size() > ReplyAssembler::MaxCollected)
            m_Raw = m_Raw.right(ReplyAssembler::MaxCollected);
        return;
    }
    for (const QByteArray& reply : m_Assembler.Feed(data))
        DeliverPollReply(reply);
}

void CTransceiverTCPIP::Send(const QByteArray& frame)
{
    MarkExchange();
    // A connection still coming up gets one ReplyWaitMs wait. If it is not connected after that,
    // the frame is dropped without notice.
    if (m_Socket->state() == QAbstractSocket::ConnectingState ||
        m_Socket->state() == QAbstractSocket::HostLookupState)
        Sleep(ReplyWaitMs);
    if (m_Socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_Socket->write(frame);
    m_Socket->flush();
}

QByteArray CTransceiverTCPIP::ExchangeIdentBytes(const QByteArray& frame, int)
{
    m_Raw.clear();
    Send(frame);
    Sleep(ReplyWaitMs);
    const QByteArray reply = m_Raw;
    m_Raw.clear();
    // TavoLight shows an empty-reply notice. It is posted to the GUI thread and captures the
    // channel pointer, not this.
    if (reply.isEmpty() && Channel().GetBuild() == CChannel::Build::Light) {
        CChannel* channel = &Channel();
        PostGui([channel] {
            channel->ShowMessage(channel->Texts().Text(link_texts::EmptyReplyNotice),
                                 channel->Texts().Text(link_texts::Notice));
        });
    }
    return reply;
}

void CTransceiverTCPIP::NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                                            QByteArray* yReply)
{
    m_Raw.clear();
    Send(xFrame);
    // xReply is what m_Raw holds after one reply wait; yReply below works the same way.
    Sleep(ReplyWaitMs);
    *xReply = m_Raw;
    m_Raw.clear();
    Sleep(ReplyWaitMs);
    Send("[M01Y07C9\r");
    Sleep(ReplyWaitMs);
    *yReply = m_Raw;
    m_Raw.clear();
}

void CTransceiverTCPIP::PollExchange(const QByteArray& frame, int)
{
    // replyLength goes unused: the assembler finds the reply boundaries.
    Send(frame);
}

}  // namespace tavo

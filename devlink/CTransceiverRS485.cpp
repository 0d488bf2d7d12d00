/*
 * The RS485 worker runs on a line shared through SharedSerialPort. Each cycle first enters the
 * process-wide gate, and skips the cycle if the gate stays busy past its scaled wait. Every
 * exchange holds a SharedSerialPort::Exchange from the purge to the last read, so only one channel
 * talks on the line at a time. Poll replies are cleaned and handed to DeliverPollReply once that
 * lock is released.
 */
#include "devlink/CTransceiverRS485.h"

#include "devlink/CChannel.h"
#include "devlink/ReplyCheck.h"
#include "devlink/Rs485Gate.h"
#include "devlink/SharedSerialPort.h"
#include "platform/Clock.h"

namespace tavo {

CTransceiverRS485::CTransceiverRS485(CChannel& channel, const SerialLineSettings& settings,
                                     int readTimeoutMs, Rs485Gate& gate)
    : CTransceiver(channel, 1, 300, readTimeoutMs), m_Settings(settings), m_Gate(gate)
{
}

CTransceiverRS485::~CTransceiverRS485()
{
    // The thread is stopped and joined before any member is destroyed, so no exchange can touch
    // m_Port or m_Gate after they go.
    RequestEnd();
    wait();
}

bool CTransceiverRS485::OpenTransport(QString*)
{
    bool borrowed = false;
    QString why;
    // Acquire may return null. In that case borrowed is ignored, so m_Borrowed is true only when a
    // line actually came back.
    m_Port = SharedSerialPort::Acquire(m_Settings, &borrowed, &why);
    m_Borrowed = m_Port && borrowed;
    m_HasPort = m_Port != nullptr;
    return true;
}

void CTransceiverRS485::CloseTransport()
{
    m_Port.reset();
}

bool CTransceiverRS485::TransportOpen() const
{
    return m_Port != nullptr;
}

bool CTransceiverRS485::ReopenTransport()
{
    QString why;
    OpenTransport(&why);
    // Unlike OpenTransport, this reports whether a line is held now.
    return m_HasPort;
}

bool CTransceiverRS485::TransportLost() const
{
    // Holding no port does not count as lost; only a held line whose device reports Gone does.
    return m_Port && m_Port->Gone();
}

void CTransceiverRS485::ServeFor(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void CTransceiverRS485::RunCycle()
{
    if (!m_Gate.Enter(ScaledMs(GateWaitMs)))
        return;  // another RS485 channel is inside its cycle
    // The guard releases the gate however the scope is left, after PollOnce has run.
    struct Leave {
        Rs485Gate& gate;
        ~Leave() { gate.Leave(); }
    } leave{m_Gate};
    PollOnce();
    // The transport is tended only while the link is not flagged closed.
    if (!Channel().LinkClosed)
        KeepTransportUp();
}

QByteArray CTransceiverRS485::ExchangeIdentBytes(const QByteArray& frame, int replyLength)
{
    MarkExchange();
    if (!m_Port)
        return {};
    // The lock is held until line goes out of scope, after the read.
    SharedSerialPort::Exchange line(*m_Port);
    line.Purge();
    line.Write(frame, ScaledMs(ReadTimeoutMs()));
    // The read is capped at BufferSize: a replyLength of 250 reads at most 100 bytes. CheckEnd is
    // passed to the read as its callback.
    return line.Read(qMin(replyLength, BufferSize), ScaledMs(ReadTimeoutMs()),
                     [this] { CheckEnd(); });
}

void CTransceiverRS485::NegotiationExchange(const QByteArray&, QByteArray* xReply,
                                            QByteArray* yReply)
{
    xReply->clear();
    yReply->clear();
}

void CTransceiverRS485::PollExchange(const QByteArray& frame, int replyLength)
{
    MarkExchange();
    if (!m_Port)
        return;
    QByteArray reply;
    {
        // The inner scope releases the line before DeliverPollReply, so other channels can use it
        // while the reply is handled.
        SharedSerialPort::Exchange line(*m_Port);
        const int timeout = ScaledMs(ReadTimeoutMs());
        const auto checkEnd = [this] { CheckEnd(); };
        line.Purge();
        line.Write(frame, timeout);
        reply = CleanSerialReply(line.Read(qMin(replyLength, BufferSize), timeout, checkEnd));
        if (!reply.isEmpty() && reply[0] != '[') {
            // Out of step: one more read of what the line carries now.
            line.Purge();
            reply = line.Read(BufferSize, timeout, checkEnd);
        }
    }
    // A time-out with no bytes delivers nothing.
    if (!reply.isEmpty())
        DeliverPollReply(reply);
}

}  // namespace tavo

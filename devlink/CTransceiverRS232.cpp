/*
 * Drives a serial channel's port inside the worker thread. Every exchange clears the port, writes
 * one frame and reads the reply within the scaled read timeout. A device that goes away is noticed
 * in two ways: a resource error after a read or write (m_Lost), or a hang-up that poll reports on
 * the port's handle. TransportLost reports either one, so the base loop closes the port and
 * reopens it.
 */
#include "devlink/CTransceiverRS232.h"

#include "devlink/CChannel.h"
#include "devlink/LinkTexts.h"
#include "devlink/ReplyCheck.h"
#include "platform/Clock.h"

#include <QElapsedTimer>

#include <poll.h>

namespace tavo {

CTransceiverRS232::CTransceiverRS232(CChannel& channel, const SerialLineSettings& settings,
                                     int readTimeoutMs)
    : CTransceiver(channel, 1, 300, readTimeoutMs), m_Settings(settings),
      m_BufferSize(channel.GetBuild() == CChannel::Build::Light ? 100 : 512)
{
}

CTransceiverRS232::~CTransceiverRS232()
{
    // The thread is ended and joined here, before m_Port and m_Settings are destroyed, because run
    // still calls this class's overrides.
    RequestEnd();
    wait();
}

bool CTransceiverRS232::Configure(QSerialPort& port, const SerialLineSettings& s, QString* why)
{
    // Indexed by ParityIndex 0-3; the range check below keeps the index inside this table.
    static const QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                  QSerialPort::EvenParity,
                                                  QSerialPort::MarkParity};
    // Index 1 is the 1.5 stop bits choice. It is refused with its own text before the general
    // range check runs.
    if (s.StopBitsIndex == 1) {
        *why = QString::fromUtf8(link_texts::kStopBitsUnsupported);
        return false;
    }
    if (s.ParityIndex < 0 || s.ParityIndex > 3 || s.StopBitsIndex < 0 || s.StopBitsIndex > 2 ||
        s.DataBits < 5 || s.DataBits > 8 || s.BaudRate <= 0) {
        *why = QString::fromUtf8(link_texts::kInvalidLineSettings);
        return false;
    }
    // The setters run in order and stop at the first refusal, whose reason errorString then gives.
    const bool ok = port.setBaudRate(s.BaudRate) &&
                    port.setDataBits(static_cast<QSerialPort::DataBits>(s.DataBits)) &&
                    port.setParity(kParity[s.ParityIndex]) &&
                    port.setStopBits(s.StopBitsIndex == 0 ? QSerialPort::OneStop
                                                          : QSerialPort::TwoStop) &&
                    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        *why = port.errorString();
        return false;
    }
    // DTR and RTS off; a pseudo-terminal has no modem lines, so a refusal
    // here is not a fault of the line.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    port.clearError();
    return true;
}

bool CTransceiverRS232::HungUp(int fd)
{
    // A hang-up is reported whatever was asked for.
    pollfd p{fd, 0, 0};
    // A negative fd means there is no native handle. poll with a zero timeout only looks and never
    // waits.
    return fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool CTransceiverRS232::OpenTransport(QString* why)
{
    // Cleared on each open, so a loss seen on the previous port does not close the new one at
    // once.
    m_Lost = false;
    m_Port = std::make_unique<QSerialPort>();
    m_Port->setPortName(m_Settings.Port);
    if (!m_Port->open(QIODevice::ReadWrite)) {
        *why = m_Port->errorString();
        m_Port.reset();
        return false;
    }
    if (!Configure(*m_Port, m_Settings, why)) {
        m_Port.reset();
        return false;
    }
    return true;
}

void CTransceiverRS232::CloseTransport()
{
    m_Port.reset();
}

bool CTransceiverRS232::TransportOpen() const
{
    return m_Port && m_Port->isOpen();
}

bool CTransceiverRS232::ReopenTransport()
{
    QString why;
    return OpenTransport(&why);
}

bool CTransceiverRS232::TransportLost() const
{
    return m_Port && (m_Lost || HungUp(static_cast<int>(m_Port->handle())));
}

void CTransceiverRS232::TakeError()
{
    // A read or write the system refuses with EIO or ENXIO (Qt's resource
    // error) means the device went away; other errors of the line (parity,
    // framing, a time-out) pass.
    if (m_Port->error() == QSerialPort::ResourceError)
        m_Lost = true;
    // Cleared every time, so the next call sees only its own error.
    m_Port->clearError();
}

void CTransceiverRS232::ServeFor(int ms)
{
    // A serial port needs no serving between exchanges. Sleep calls this in steps of at most 20
    // ms, so end requests are still seen quickly.
    QThread::msleep(static_cast<unsigned long>(ms));
}

void CTransceiverRS232::Purge()
{
    if (!m_Port)
        return;
    // Bytes left over from earlier exchanges are dropped, so the read that follows starts with
    // this frame's answer.
    m_Port->clear(QSerialPort::AllDirections);
    m_Port->readAll();
}

void CTransceiverRS232::Write(const QByteArray& frame)
{
    MarkExchange();
    if (!m_Port)
        return;
    m_Port->write(frame);
    m_Port->waitForBytesWritten(ScaledMs(ReadTimeoutMs()));
    TakeError();
}

QByteArray CTransceiverRS232::ReadUpTo(int count, bool untilNextTick)
{
    QByteArray bytes;
    if (!m_Port)
        return bytes;
    // A request for 511 bytes in TavoLight reads at most 99 bytes.
    count = qMin(count, m_BufferSize - 1);
    QElapsedTimer clock;
    clock.start();
    const int total = ScaledMs(ReadTimeoutMs());
    while (bytes.size() < count) {
        CheckEnd();
        if (m_Port->bytesAvailable() == 0) {
            const qint64 left = total - clock.elapsed();
            // In TavoService, a new tick ends a read that has received nothing yet, so a silent
            // unit does not hold up the next frame.
            if (left <= 0 || (untilNextTick && bytes.isEmpty() && Channel().PollRequest))
                break;
            // The wait runs in steps of at most 20 ms so CheckEnd and the tick test run often. A
            // wait that brings nothing from a vanished device ends the read early instead of
            // running out the timeout.
            if (!m_Port->waitForReadyRead(static_cast<int>(qMin<qint64>(left, 20)))
                && m_Port->bytesAvailable() == 0
                && (m_Port->error() == QSerialPort::ResourceError
                    || HungUp(static_cast<int>(m_Port->handle()))))
                break;  // the device is gone: nothing more will come
        }
        bytes += m_Port->read(count - bytes.size());
    }
    TakeError();
    return bytes;
}

QByteArray CTransceiverRS232::ExchangeIdentBytes(const QByteArray& frame, int replyLength)
{
    Purge();
    Write(frame);
    return ReadUpTo(replyLength);
}

void CTransceiverRS232::NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                                            QByteArray* yReply)
{
    Purge();
    Write(xFrame);
    *xReply = ReadUpTo(511);
    // Sleep can throw Ended, and yReply is then left untouched.
    Sleep(ReadTimeoutMs());
    Write("[M01Y07C9\r");
    *yReply = ReadUpTo(511);
}

void CTransceiverRS232::PollExchange(const QByteArray& frame, int replyLength)
{
    Purge();
    Write(frame);
    const bool service = Channel().GetBuild() == CChannel::Build::Service;
    // TavoService may stop reading at the next tick, while TavoLight waits out the full timeout.
    QByteArray reply = CleanSerialReply(ReadUpTo(replyLength, service));
    // A reply that does not start with '[' is thrown away and replaced by up to 100 bytes read
    // after a fresh clear.
    if (!reply.isEmpty() && reply[0] != '[') {
        // Out of step: start again from what the unit sends now.
        Purge();
        reply = ReadUpTo(100);
    }
    // The tick of this frame was taken when it went out; one that came
    // during the read stays pending for the next frame.
    if (!reply.isEmpty())
        DeliverPollReply(reply);
}

}  // namespace tavo

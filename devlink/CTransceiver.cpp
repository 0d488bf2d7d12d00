#include "devlink/CTransceiver.h"

#include "devlink/CChannel.h"
#include "devlink/CIdentification.h"
#include "devlink/LinkTexts.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

#include <condition_variable>

namespace tavo {
namespace {

// The handshake of one waited-for call into the GUI thread.
struct GuiCall {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    bool running = false;
    bool done = false;
};

}  // namespace

CTransceiver::CTransceiver(CChannel& channel, int startState, int periodMs, int readTimeoutMs)
    : m_Channel(channel), m_PeriodMs(periodMs), m_ReadTimeoutMs(readTimeoutMs),
      m_State(startState), m_Protocol(channel.GetSlaveAddress()), m_ServiceCycle(startState)
{
    if (channel.GetBuild() == CChannel::Build::Light)
        m_Protocol.BuildPollTable();
    else
        m_Protocol.BuildPollTable(channel.GetSignalList());
}

CTransceiver::~CTransceiver()
{
    m_End = true;
    wait();
}

bool CTransceiver::IsLight() const
{
    return m_Channel.GetBuild() == CChannel::Build::Light;
}

bool CTransceiver::StartAndOpen(QString* why)
{
    setObjectName(QStringLiteral("link %1").arg(m_Channel.WindowNumber()));
    start(QThread::HighestPriority);
    std::unique_lock lock(m_OpenMutex);
    m_OpenDone.wait(lock, [this] { return m_OpenFinished; });
    if (why)
        *why = m_OpenWhy;
    return m_OpenOk;
}

void CTransceiver::SetCommand(int row, const QByteArray& frame, int replyLength)
{
    std::lock_guard lock(m_Mutex);
    m_Protocol.SetCommand(row, frame, replyLength);
}

int CTransceiver::SetPendingCommand(const QByteArray& frame1, int length1,
                                    const QByteArray& frame2, int length2, int replyLength1)
{
    std::lock_guard lock(m_Mutex);
    // 0 while a held command waits: the frames were not stored.
    return m_LightCycle.SetPendingCommand(frame1, length1, frame2, length2, replyLength1) ? 1 : 0;
}

void CTransceiver::HoldTransceiver()
{
    std::lock_guard lock(m_Mutex);
    m_LightCycle.HoldTransceiver();
}

bool CTransceiver::Hold() const
{
    std::lock_guard lock(m_Mutex);
    return m_LightCycle.Hold();
}

bool CTransceiver::AppendCommand(const QByteArray& frame, int replyLength)
{
    std::lock_guard lock(m_Mutex);
    return m_Protocol.AppendCommand(frame, replyLength);
}

void CTransceiver::SetSecondPendingRow(int row)
{
    std::lock_guard lock(m_Mutex);
    m_LightCycle.SetSecondPendingRow(row);
}

QByteArray CTransceiver::CommandEntry(int row, int column) const
{
    std::lock_guard lock(m_Mutex);
    return m_Protocol.GetCommandEntry(row, column);
}

int CTransceiver::CommandCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Protocol.GetCommandCount();
}

void CTransceiver::CallGui(std::function<void()> f)
{
    CheckEnd();
    auto call = std::make_shared<GuiCall>();
    QMetaObject::invokeMethod(
        m_Channel.GuiContext(),
        [call, f = std::move(f)] {
            {
                std::lock_guard lock(call->mutex);
                if (call->cancelled)
                    return;
                call->running = true;
            }
            f();
            std::lock_guard lock(call->mutex);
            call->done = true;
            call->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(call->mutex);
    while (!call->done) {
        // A call that has not started is given up when the thread must end;
        // one that runs is on the GUI thread right now and will finish.
        if (m_End && !call->running) {
            call->cancelled = true;
            throw Ended{};
        }
        call->changed.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void CTransceiver::PostGui(std::function<void()> f)
{
    QMetaObject::invokeMethod(m_Channel.GuiContext(), std::move(f), Qt::QueuedConnection);
}

void CTransceiver::Sleep(int ms)
{
    QElapsedTimer clock;
    clock.start();
    const int total = ScaledMs(ms);
    for (;;) {
        CheckEnd();
        const qint64 left = total - clock.elapsed();
        if (left <= 0)
            return;
        ServeFor(static_cast<int>(qMin<qint64>(left, 20)));
    }
}

void CTransceiver::DeliverPollReply(const QByteArray& reply)
{
    if (m_Channel.LinkClosed)
        return;
    CChannel* channel = &m_Channel;
    const int window = m_Channel.WindowNumber();
    PostGui([channel, reply, window] { channel->ParseReply(reply, window); });
}

void CTransceiver::run()
{
    QString why;
    m_LastOpenAttempt.start();
    const bool ok = OpenTransport(&why);
    {
        std::lock_guard lock(m_OpenMutex);
        m_OpenOk = ok;
        m_OpenWhy = why;
        m_OpenFinished = true;
    }
    m_OpenDone.notify_all();
    if (!ok)
        return;
    try {
        Loop();
    } catch (const Ended&) {
    } catch (const std::exception& e) {
        // TavoService shows the failure's own text first.
        CChannel* channel = &m_Channel;
        const QString what = QString::fromLocal8Bit(e.what());
        const bool service = !IsLight();
        PostGui([channel, what, service] {
            if (service)
                channel->ShowMessage(what, QString::fromUtf8(link_texts::kWarningCaption));
            channel->ShowMessage(QString::fromUtf8(link_texts::kFatalThreadError),
                                 QString::fromUtf8(link_texts::kWarningCaption));
        });
    }
    CloseTransport();
}

void CTransceiver::Loop()
{
    for (;;) {
        CheckEnd();
        if (m_CloseRequest.exchange(false))
            CloseTransport();
        if (m_Identify.exchange(false)) {
            BeforeIdentification();
            CIdentification(*this).Run();
            continue;
        }
        if (m_Started)
            RunCycle();
        Sleep(m_PeriodMs);
    }
}

void CTransceiver::RunCycle()
{
    PollOnce();
    if (m_Channel.LinkClosed)
        CloseTransport();
    else
        KeepTransportUp();
}

bool CTransceiver::TakeServiceTick()
{
    // Taken before the frame goes out: a tick that comes while the frame
    // waits for its reply stays for the next frame.
    std::uint8_t pending = 1;
    return m_Channel.PollRequest.compare_exchange_strong(pending, 0);
}

void CTransceiver::PollOnce()
{
    // A tick that comes while the port is down waits for it to come back.
    if (!TransportUp())
        return;
    QByteArray frame;
    int replyLength = 0;
    {
        std::lock_guard lock(m_Mutex);
        if (IsLight()) {
            m_LightCycle.ReadQueueState(m_Protocol);
            if (m_LightCycle.PrepareCycle(m_Protocol))
                m_Channel.PollRequest = 0;
            if (!m_Channel.PollRequest || m_Channel.LinkClosed)
                return;
            const int row = m_LightCycle.NextPollRow();
            frame = m_Protocol.GetCommandEntry(row, 0);
            replyLength = m_Protocol.GetCommandEntry(row, 2).toInt();
        } else {
            if (m_Channel.LinkClosed || !TakeServiceTick())
                return;
            m_ServiceCycle.SetState(m_State);
            m_ServiceCycle.PrepareCycle();
            const int row = m_ServiceCycle.NextPollRow(m_Protocol);
            frame = m_Protocol.GetCommandEntry(row, 0);
            replyLength = m_Protocol.GetCommandEntry(row, 2).toInt();
        }
    }
    if (!frame.isEmpty())
        PollExchange(frame, replyLength);
}

void CTransceiver::KeepTransportUp()
{
    if (TransportOpen() && TransportLost())
        CloseTransport();
    if (m_KeepClosed || TransportUp())
        return;
    // One attempt per pause, counted from the last attempt: a port that
    // comes up is polled at the next loop (a tick that came meanwhile is
    // still pending), a socket that is still connecting is served by the
    // loop's sleeps, and one that went down again at once waits for the
    // rest of the pause. The pause is spent in the loop, never on the GUI
    // thread.
    if (m_LastOpenAttempt.isValid() && m_LastOpenAttempt.elapsed() < ScaledMs(ReopenPauseMs))
        return;
    m_LastOpenAttempt.start();
    ReopenTransport();
}

}  // namespace tavo

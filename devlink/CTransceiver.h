#pragma once
// The worker thread of one channel. It owns the channel's port or socket
// (made by the derived class inside the thread), runs the identification
// when the channel asks for it, then the poll loop: every 300 ms (serial)
// or 400 ms (TCP) it looks at the channel's flags and sends the next
// command-list row. Window work goes to the GUI thread as queued calls;
// the thread waits for those it needs, but gives up the wait as soon as
// it is told to end, so stopping a channel never dead-locks.

#include "devlink/CQuelmarProtocol.h"
#include "devlink/LightPollCycle.h"
#include "devlink/ServicePollCycle.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tavo {

class CChannel;
class IIdentificationWindow;

class CTransceiver : public QThread {
    Q_OBJECT
public:
    // Thrown inside the thread when it must end; never leaves run().
    struct Ended {};

    CTransceiver(CChannel& channel, int startState, int periodMs, int readTimeoutMs);
    ~CTransceiver() override;

    // --- from the GUI thread ---
    // Starts the thread and waits until it has opened its port (or not).
    bool StartAndOpen(QString* why);
    void RequestIdentification() { m_Identify = true; }
    // Polling starts; the identification has ended.
    void SetStarted() { m_Started = true; }
    bool Started() const { return m_Started; }
    // The port is closed and stays closed (Stop modes 1 and 4).
    void RequestClose()
    {
        m_KeepClosed = true;
        m_CloseRequest = true;
    }
    void RequestEnd() { m_End = true; }
    bool EndRequested() const { return m_End; }
    void SetState(int state) { m_State = state; }
    int State() const { return m_State; }

    void SetCommand(int row, const QByteArray& frame, int replyLength);
    int SetPendingCommand(const QByteArray& frame1, int length1, const QByteArray& frame2,
                          int length2, int replyLength1);
    void HoldTransceiver();
    bool Hold() const;
    bool AppendCommand(const QByteArray& frame, int replyLength);
    void SetSecondPendingRow(int row);
    QByteArray CommandEntry(int row, int column) const;
    int CommandCount() const;

    // Least time between two attempts to open the port or socket, whatever
    // the last attempt gave: a peer that accepts and drops at once, or a
    // port that fails at once, is not retried faster.
    static constexpr int ReopenPauseMs = 3000;

    // The identification window of an identification that was told to end
    // before it could close it; the channel closes it once the thread has
    // ended (it cannot be reached from the thread then).
    void LeaveIdentificationWindow(IIdentificationWindow* window) { m_LeftIdentWindow = window; }
    IIdentificationWindow* TakeLeftIdentificationWindow() { return m_LeftIdentWindow.exchange(nullptr); }

    // The thread of the last port or socket exchange (for checks).
    QThread* LastExchangeThread() const { return m_ExchangeThread; }

    // --- inside the thread ---
    // One identification exchange: the raw reply, or empty.
    virtual QByteArray ExchangeIdentBytes(const QByteArray& frame, int replyLength) = 0;
    // The X frame, then the fixed Y request; both replies.
    virtual void NegotiationExchange(const QByteArray& xFrame, QByteArray* xReply,
                                     QByteArray* yReply) = 0;
    // Runs f on the GUI thread and waits for it; throws Ended when the
    // thread must end before f ran.
    void CallGui(std::function<void()> f);
    // Runs f on the GUI thread without waiting.
    void PostGui(std::function<void()> f);
    // Sleeps ms (scaled by the clock), serving the port meanwhile; throws
    // Ended when told to end.
    void Sleep(int ms);
    CChannel& Channel() { return m_Channel; }
    int ReadTimeoutMs() const { return m_ReadTimeoutMs; }

protected:
    void run() override;

    virtual bool OpenTransport(QString* why) = 0;
    virtual void CloseTransport() = 0;
    // Open or on its way (a socket that is connecting).
    virtual bool TransportOpen() const = 0;
    // Ready to carry a frame.
    virtual bool TransportUp() const { return TransportOpen(); }
    // Opens again with the stored settings; false when that fails.
    virtual bool ReopenTransport() = 0;
    // The port's device went away under an open port (a USB adapter
    // unplugged, the far end of a pseudo-terminal closed): the port is
    // closed and opened again at the reopen pace.
    virtual bool TransportLost() const { return false; }
    // Sends one poll frame; the reply reaches ParseReply (queued).
    virtual void PollExchange(const QByteArray& frame, int replyLength) = 0;
    // Waits up to ms for port events (the socket's data); no scaling.
    virtual void ServeFor(int ms) = 0;
    // Before the identification starts (TavoLight's TCP wait).
    virtual void BeforeIdentification() {}
    // One cycle of the poll loop while polling runs: the next row, then
    // the port or socket closed while the link is flagged closed, or
    // reopened when it went down.
    virtual void RunCycle();
    // Sends the next command-list row, if a poll is due.
    void PollOnce();
    // Closes a port whose device went away; opens one that is down, once
    // ReopenPauseMs have passed since the last attempt.
    void KeepTransportUp();

    void MarkExchange() { m_ExchangeThread = QThread::currentThread(); }
    void CheckEnd() const
    {
        if (m_End)
            throw Ended{};
    }
    // Hands a polled reply to the channel's parser on the GUI thread.
    void DeliverPollReply(const QByteArray& reply);
    bool IsLight() const;

private:
    void Loop();
    // TavoService: takes the tick of the update timer, if one is pending;
    // each tick sends one frame.
    bool TakeServiceTick();

    CChannel& m_Channel;
    const int m_PeriodMs;
    const int m_ReadTimeoutMs;
    std::atomic<bool> m_Identify{false};
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_CloseRequest{false};
    std::atomic<bool> m_KeepClosed{false};
    std::atomic<bool> m_End{false};
    std::atomic<int> m_State;
    std::atomic<QThread*> m_ExchangeThread{nullptr};
    std::atomic<IIdentificationWindow*> m_LeftIdentWindow{nullptr};
    QElapsedTimer m_LastOpenAttempt;  // inside the thread only

    mutable std::mutex m_Mutex;  // guards the protocol and the cycles
    CQuelmarProtocol m_Protocol;
    ServicePollCycle m_ServiceCycle;
    LightPollCycle m_LightCycle;

    std::mutex m_OpenMutex;
    std::condition_variable m_OpenDone;
    bool m_OpenFinished = false;
    bool m_OpenOk = false;
    QString m_OpenWhy;
};

}  // namespace tavo

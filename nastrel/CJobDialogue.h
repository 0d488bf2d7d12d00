#pragma once
// The job dialogue with the unit: connect to its job port, ask for its
// serial number, tell it the PC's address and the server's port, send the
// job command. Then the unit calls the SOAP service by itself.
//
// A state machine on the GUI thread, paced by one timer as the dialogue's
// passes are: 2000 ms before connecting, before the address command and
// before the job command, 1000 ms per failed wait; the tenth failed wait in
// a row ends the job. The socket's events drive it on; nothing is shared
// with another thread. Waits go through the program's clock scale; the
// quiet time after which a reply without its line end is taken does not,
// as it belongs to the unit's sending. A reply still coming (the start of
// a reply the unit answers with) is not taken by the quiet time: it waits
// for the rest. The unit's bytes are read, and its replies acted on, in
// turns of the event loop of their own, a bounded amount at a time, so a
// unit that sends without end leaves the dialogue's and the window's
// timers on time.

#include "devlink/JobFrames.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace nastrel {

// What the dialogue tells the window.
class IJobDialogueOwner {
public:
    virtual ~IJobDialogueOwner() = default;
    virtual void ProgressLine(const QString& line) = 0;
    // The unit sent its serial number.
    virtual void SerialNumberReceived(const QString& serial) = 0;
    // The job command went out: the unit may call now.
    virtual void JobCommandSent() = 0;
    // The dialogue failed; the window ends the job and reports line.
    virtual void DialogueFailed(const QString& line) = 0;
};

class CJobDialogue : public QObject {
    Q_OBJECT
public:
    struct Pacing {
        int commandWaitMs = 2000;  // before connecting and before each command
        int retryWaitMs = 1000;    // one failed wait
        int maxFailedWaits = 10;
    };

    explicit CJobDialogue(IJobDialogueOwner& owner, QObject* parent = nullptr);
    ~CJobDialogue() override;

    void SetPacing(const Pacing& pacing) { m_pacing = pacing; }
    // Where the unit's job port is (tests); 8101 otherwise.
    void SetJobPort(quint16 port) { m_port = port; }

    // Starts a job unless one runs: false when busy. The addresses are
    // checked before: controller is one IPv4 address.
    bool startConnection(const QString& controller, const QString& pc, const QString& portText,
                         const QByteArray& jobCommand);
    // Ends the job: state 0, not busy, the connection closed.
    void stopConnection();

    bool busy() const { return m_busy; }
    int connectState() const { return m_state; }
    bool addressConfigured() const { return m_addressConfigured; }
    bool socketConnected() const { return m_socketConnected; }
    // The unit of the running job (whose calls the service takes).
    QHostAddress Unit() const { return m_unit; }

signals:
    void BusyChanged(bool busy);

private:
    void pass();
    void connectToUnit();
    void checkRetry();
    void retryWaited();
    void later(int ms, void (CJobDialogue::*step)());
    void sendAddressCommand();
    void sendJobCommand();
    void send(const QByteArray& frame);
    void fail(const QString& line);
    void ipsocketConnected();
    void ipsocketDisconnected();
    void ipsocketError();
    void ipsocketDataIn();
    void queueTurn();
    void readReplies();
    void actOnReplies();
    void handleReplies(const QList<tavo::JobReply>& replies);
    void setBusy(bool busy);

    IJobDialogueOwner& m_owner;
    QTcpSocket* m_socket;
    QTimer* m_timer;
    QTimer* m_quiet;  // no further byte of a reply came
    void (CJobDialogue::*m_step)() = nullptr;
    Pacing m_pacing;
    quint16 m_port = tavo::JobPort;
    tavo::JobReplyReader m_replies;

    QString m_controller, m_pc, m_portText;
    QByteArray m_jobCommand;
    QHostAddress m_unit;
    int m_state = 0;
    int m_failedWaits = 0;
    bool m_busy = false;
    bool m_addressConfigured = false;
    bool m_socketConnected = false;
    bool m_connecting = false;  // the connect of state 0 is under way
    QList<tavo::JobReply> m_backlog;  // read, not yet acted on
    bool m_turnQueued = false;        // the next turn reads on
};

}  // namespace nastrel

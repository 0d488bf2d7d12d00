#pragma once
// Runs a UnitSimulator in a thread of its own, so a test's or program's
// GUI thread may block without stalling the unit.

#include "UnitSimulator.h"

#include <QThread>
#include <memory>

namespace tavo {

class UnitSimulatorThread {
public:
    enum class Transport { Tcp, Pty };

    UnitSimulatorThread();
    ~UnitSimulatorThread();
    UnitSimulatorThread(const UnitSimulatorThread&) = delete;
    UnitSimulatorThread& operator=(const UnitSimulatorThread&) = delete;

    // TCP: on 127.0.0.1, on tcpPort or else one the system chooses.
    bool Start(Transport transport, quint16 tcpPort = 0);
    // TCP: the unit goes away (connections dropped, connections refused)
    // and comes back on the same port.
    void StopListening();
    bool ListenAgain();
    // Pseudo-terminal: the unit's line goes away (Start(Pty) makes a new
    // one, whose path may differ).
    void ClosePty();
    UnitSimulator& Sim() { return *m_Sim; }
    quint16 TcpPort() const { return m_Port; }
    QString PtyPath() const { return m_Path; }

private:
    QThread m_Thread;
    UnitSimulator* m_Sim;
    quint16 m_Port = 0;
    QString m_Path;
};

// This process still holds a pseudo-terminal that went away (its
// descriptor shows "/dev/pts/N (deleted)").
bool HoldsDeletedTerminal();

}  // namespace tavo

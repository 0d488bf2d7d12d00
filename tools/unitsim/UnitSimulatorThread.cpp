#include "UnitSimulatorThread.h"

#include <QMetaObject>

namespace tavo {

UnitSimulatorThread::UnitSimulatorThread() : m_Sim(new UnitSimulator)
{
    m_Sim->moveToThread(&m_Thread);
    QObject::connect(&m_Thread, &QThread::finished, m_Sim, &QObject::deleteLater);
    m_Thread.start();
}

UnitSimulatorThread::~UnitSimulatorThread()
{
    m_Thread.quit();
    m_Thread.wait();
}

bool UnitSimulatorThread::Start(Transport transport)
{
    bool ok = false;
    QMetaObject::invokeMethod(
        m_Sim,
        [&] {
            ok = transport == Transport::Tcp ? m_Sim->ListenTcp() : m_Sim->OpenPty();
            m_Port = m_Sim->TcpPort();
            m_Path = m_Sim->PtyPath();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

void UnitSimulatorThread::StopListening()
{
    QMetaObject::invokeMethod(m_Sim, [this] { m_Sim->StopListening(); }, Qt::BlockingQueuedConnection);
}

bool UnitSimulatorThread::ListenAgain()
{
    bool ok = false;
    QMetaObject::invokeMethod(
        m_Sim, [&] { ok = m_Sim->ListenTcp(m_Port); }, Qt::BlockingQueuedConnection);
    return ok;
}

}  // namespace tavo

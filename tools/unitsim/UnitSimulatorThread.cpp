/*
 * Runs a UnitSimulator in a thread of its own and lets the test's thread drive its transport. Each
 * call runs in the simulator's thread through a blocking queued invocation, so its result is in
 * before the method returns. The port and pty path found at Start are kept here for ListenAgain.
 */
#include "UnitSimulatorThread.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <unistd.h>

namespace tavo {

// Created without a parent so it can be moved. It is deleted in its own thread by deleteLater once
// the thread finishes, which the destructor's quit and wait bring about.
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

bool UnitSimulatorThread::Start(Transport transport, quint16 tcpPort)
{
    bool ok = false;
    // The blocking invocation lets the lambda capture locals by reference, because it has run
    // before ok is read. Calling this from the simulator's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_Sim,
        [&] {
            ok = transport == Transport::Tcp ? m_Sim->ListenTcp(tcpPort) : m_Sim->OpenPty();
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

void UnitSimulatorThread::ClosePty()
{
    QMetaObject::invokeMethod(m_Sim, [this] { m_Sim->ClosePty(); }, Qt::BlockingQueuedConnection);
    m_Path.clear();
}

bool UnitSimulatorThread::ListenAgain()
{
    bool ok = false;
    QMetaObject::invokeMethod(
        m_Sim, [&] { ok = m_Sim->ListenTcp(m_Port); }, Qt::BlockingQueuedConnection);
    return ok;
}

// Looks through this process's open descriptors for a link to a /dev/pts device that the kernel
// marks "(deleted)": a descriptor still held on a pseudo-terminal that has gone away.
bool HoldsDeletedTerminal()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char buffer[256] = {};
        // readlink adds no terminator. The length n limits the text, and an error gives an empty
        // string.
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), buffer, sizeof buffer - 1);
        const QString target = QString::fromLocal8Bit(buffer, n > 0 ? n : 0);
        if (target.startsWith(QStringLiteral("/dev/pts/")) && target.endsWith(QStringLiteral("(deleted)")))
            return true;
    }
    return false;
}

}  // namespace tavo

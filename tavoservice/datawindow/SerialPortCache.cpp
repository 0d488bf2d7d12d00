/*
 * Keeps one process-wide list of serial device paths, guarded by g_lock, which a worker thread
 * refreshes while the GUI reads the last result. Refresh starts LookUp unless a look is already
 * running; in that case it only marks that one more look is wanted. The worker stores each result
 * and queues Found to the cache's thread when the result differs from the one before. Ports and
 * PortsNow look the devices up synchronously when they need to. Every reader gets the stored list
 * merged with the TAVO_SERIAL_PORTS paths read at that moment.
 */
#include "tavoservice/datawindow/SerialPortCache.h"

#include "platform/SerialPorts.h"

#include <QSerialPortInfo>
#include <QThreadPool>

#include <cstdlib>
#include <mutex>

namespace tavoservice {
namespace {

std::mutex g_lock;
QStringList g_found;
bool g_everFound = false;
bool g_looking = false;
bool g_lookAgain = false;

QStringList SystemPorts()
{
    QStringList found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found << info.systemLocation();
    return found;
}

QStringList WithExtra(const QStringList& found)
{
    const char* extra = std::getenv("TAVO_SERIAL_PORTS");
    return tavo::MergeSerialPorts(found, extra ? QString::fromLocal8Bit(extra) : QString());
}

}  // namespace

SerialPortCache& SerialPortCache::Instance()
{
    static SerialPortCache* cache = new SerialPortCache;  // lives as long as the workers may
    return *cache;
}

void SerialPortCache::Store(const QStringList& found)
{
    bool changed = false;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        // The first stored list always counts as a change, so Found follows the first background
        // look even when that list is empty.
        changed = !g_everFound || g_found != found;
        g_found = found;
        g_everFound = true;
    }
    if (changed)
        QMetaObject::invokeMethod(this, &SerialPortCache::Found, Qt::QueuedConnection);
}

void SerialPortCache::LookUp()
{
    QThreadPool::globalInstance()->start([this] {
        for (;;) {
            Store(SystemPorts());
            const std::lock_guard<std::mutex> lock(g_lock);
            // g_lookAgain is checked under the same lock Refresh sets it with, so a request made
            // during the look is not lost. The request either sees g_looking and sets the flag, or
            // finds g_looking cleared and starts a new worker.
            if (!g_lookAgain) {
                g_looking = false;
                return;
            }
            g_lookAgain = false;
        }
    });
}

void SerialPortCache::Refresh()
{
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (g_looking) {
            g_lookAgain = true;
            return;
        }
        g_looking = true;
    }
    LookUp();
}

QStringList SerialPortCache::Ports()
{
    bool ever = false;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        ever = g_everFound;
    }
    // The first call looks up synchronously, so a window's first list does not wait for a worker;
    // each later call returns the last result and starts a look.
    if (!ever)
        return PortsNow();
    Refresh();
    return Known();
}

QStringList SerialPortCache::Known() const
{
    QStringList found;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        found = g_found;
    }
    return WithExtra(found);
}

QStringList SerialPortCache::PortsNow()
{
    // The result is stored without queuing Found, so windows that keep their own lists are not
    // told about it.
    const QStringList found = SystemPorts();
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_found = found;
        g_everFound = true;
    }
    return WithExtra(found);
}

}  // namespace tavoservice

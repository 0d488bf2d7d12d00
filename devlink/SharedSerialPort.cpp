#include "devlink/SharedSerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QThread>

#include <condition_variable>
#include <map>

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tavo {
namespace {

std::mutex g_RegistryMutex;
// Notified when a closed port has left the registry.
std::condition_variable g_PortClosed;
std::map<QString, std::weak_ptr<SharedSerialPort>>& Registry()
{
    static std::map<QString, std::weak_ptr<SharedSerialPort>> registry;
    return registry;
}

// One device under one name, whichever link or spelling led to it: its
// device number (a link may be pointed at a new device at any time), or
// the name where there is no device under it.
QString KeyOf(const struct stat& st)
{
    return QStringLiteral("device %1").arg(quint64(st.st_rdev));
}

QString DeviceKey(const QString& portName)
{
    struct stat st{};
    if (::stat(QFile::encodeName(portName).constData(), &st) == 0 && S_ISCHR(st.st_mode))
        return KeyOf(st);
    const QString canonical = QFileInfo(portName).canonicalFilePath();
    return canonical.isEmpty() ? portName : canonical;
}

// The key of the device a descriptor has open.
QString DeviceKey(int fd, const QString& portName)
{
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode))
        return KeyOf(st);
    return DeviceKey(portName);
}

}  // namespace

// The thread on which the QSerialPort is made, opened, set up, closed and
// destroyed. It waits on a condition, never on events, so the port's own
// read notifier never fires and every byte is left to the exchanges.
class SharedSerialPort::Owner : public QThread {
public:
    Owner(const SerialLineSettings& settings) : m_Settings(settings) {}

    // Starts the thread; the descriptor of the opened port, or -1.
    int Open(QString* why)
    {
        start();
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Opened; });
        *why = m_Why;
        return m_Fd;
    }
    void Close()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Close = true;
        }
        m_Changed.notify_all();
        wait();
    }

protected:
    void run() override
    {
        QSerialPort port;
        port.setPortName(m_Settings.Port);
        int fd = -1;
        QString why;
        if (!port.open(QIODevice::ReadWrite))
            why = port.errorString();
        else if (!CTransceiverRS232::Configure(port, m_Settings, &why))
            port.close();
        else
            fd = static_cast<int>(port.handle());
        {
            std::lock_guard lock(m_Mutex);
            m_Fd = fd;
            m_Why = why;
            m_Opened = true;
        }
        m_Changed.notify_all();
        if (fd < 0)
            return;
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Close; });
        port.close();
    }

private:
    const SerialLineSettings m_Settings;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Opened = false;
    bool m_Close = false;
    int m_Fd = -1;
    QString m_Why;
};

SharedSerialPort::SharedSerialPort(const QString& name) : m_Name(name) {}

SharedSerialPort::~SharedSerialPort()
{
    if (!m_Owner)
        return;
    m_Owner->Close();
    // Only now may the device be opened again: until the entry goes, a
    // channel that asks for it waits for this close. A port that was gone
    // may have been replaced by a new one already, whose entry stays.
    std::lock_guard lock(g_RegistryMutex);
    const auto it = Registry().find(m_Key);
    if (it != Registry().end() && it->second.expired())
        Registry().erase(it);
    g_PortClosed.notify_all();
}

bool SharedSerialPort::Open(const SerialLineSettings& settings, QString* why)
{
    auto owner = std::make_unique<Owner>(settings);
    m_Fd = owner->Open(why);
    if (m_Fd < 0) {
        owner->wait();
        return false;
    }
    m_Owner = std::move(owner);
    // The device opened, whatever the name led to when it was looked up.
    m_Key = DeviceKey(m_Fd, m_Name);
    return true;
}

std::shared_ptr<SharedSerialPort> SharedSerialPort::Acquire(const SerialLineSettings& settings,
                                                            bool* borrowed, QString* why)
{
    const QString key = DeviceKey(settings.Port);
    std::unique_lock lock(g_RegistryMutex);
    auto& registry = Registry();
    for (;;) {
        const auto it = registry.find(key);
        if (it == registry.end())
            break;
        if (std::shared_ptr<SharedSerialPort> port = it->second.lock()) {
            if (port->Gone())
                break;  // a new port in its place
            *borrowed = true;
            return port;
        }
        // Its last holder has let go and is closing it.
        g_PortClosed.wait(lock);
    }
    *borrowed = false;
    std::shared_ptr<SharedSerialPort> port(new SharedSerialPort(settings.Port));
    if (!port->Open(settings, why))
        return nullptr;
    registry[port->m_Key] = port;
    return port;
}

int SharedSerialPort::Users(const QString& portName)
{
    std::lock_guard lock(g_RegistryMutex);
    const auto it = Registry().find(DeviceKey(portName));
    return it == Registry().end() ? 0 : static_cast<int>(it->second.use_count());
}

void SharedSerialPort::Exchange::Purge()
{
    ::tcflush(m_Port.m_Fd, TCIOFLUSH);
}

void SharedSerialPort::Exchange::Write(const QByteArray& bytes, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_Port.m_Fd, bytes.constData() + done,
                                  static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EIO || errno == ENXIO)
                m_Port.m_Gone = true;
            return;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return;
        pollfd p{m_Port.m_Fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(qMin<qint64>(left, 20)));
    }
}

QByteArray SharedSerialPort::Exchange::Read(int count, int timeoutMs,
                                            const std::function<void()>& checkEnd)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    char chunk[256];
    while (bytes.size() < count) {
        if (checkEnd)
            checkEnd();
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd p{m_Port.m_Fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(qMin<qint64>(left, 20))) <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // A hang-up: the device went away; nothing more will come.
            m_Port.m_Gone = true;
            break;
        }
        const size_t want = static_cast<size_t>(qMin<qsizetype>(count - bytes.size(), sizeof chunk));
        const ssize_t n = ::read(m_Port.m_Fd, chunk, want);
        if (n > 0) {
            bytes.append(chunk, static_cast<qsizetype>(n));
        } else if (n == 0 || errno == EIO || errno == ENXIO) {
            // The end of a line that poll called readable: gone.
            m_Port.m_Gone = true;
            break;
        }
    }
    return bytes;
}

}  // namespace tavo

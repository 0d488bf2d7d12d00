/*
 * Builds the list of serial port names. Names Qt reports are kept only when they are /dev/ttyS,
 * /dev/ttyUSB or /dev/ttyACM devices, without repeats, in natural order. The names from the extra
 * text follow in the order given, each one once.
 */
#include "platform/SerialPorts.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>

namespace tavo {
namespace {

bool isSerialDevice(const QString& path)
{
    return path.startsWith(QStringLiteral("/dev/ttyS")) || path.startsWith(QStringLiteral("/dev/ttyUSB")) ||
           path.startsWith(QStringLiteral("/dev/ttyACM"));
}

// ttyS2 before ttyS10: by prefix, then by number.
bool naturalLess(const QString& a, const QString& b)
{
    auto split = [](const QString& s) {
        int i = static_cast<int>(s.size());
        while (i > 0 && s[i - 1].isDigit())
            --i;
        // A name splits at its trailing digits: "/dev/ttyS10" gives ("/dev/ttyS", 10). A name
        // without trailing digits gets -1, so it sorts before every numbered name with the same
        // prefix.
        return std::pair<QString, long long>(s.left(i), i < s.size() ? s.mid(i).toLongLong() : -1);
    };
    return split(a) < split(b);
}

}  // namespace

QStringList MergeSerialPorts(const QStringList& found, const QString& extra)
{
    QStringList devices;
    for (const QString& f : found)
        if (isSerialDevice(f) && !devices.contains(f))
            devices << f;
    std::sort(devices.begin(), devices.end(), naturalLess);
    // Empty pieces (from "a::b" or a trailing colon) are dropped, and an extra name that was
    // already found is not added twice.
    for (const QString& e : extra.split(u':', Qt::SkipEmptyParts))
        if (!devices.contains(e))
            devices << e;  // kept in the order given
    return devices;
}

QStringList AvailableSerialPorts()
{
    QStringList found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found << info.systemLocation();
    const char* extra = std::getenv("TAVO_SERIAL_PORTS");
    return MergeSerialPorts(found, extra ? QString::fromLocal8Bit(extra) : QString());
}

}  // namespace tavo

#pragma once
// A TCP port for a server that a test starts, or has the code under test
// start, some time after choosing it. The port lies outside the range the
// system hands out to binds to port 0 (/proc/sys/net/ipv4/ip_local_port_range),
// so no other program's server is given it meanwhile, and is free when
// chosen. Tests running at the same time, in this build or another, never
// choose the same port: each test program keeps a UDP socket bound on every
// port it chose until it ends, and a port whose UDP socket another holds is
// passed over. The servers under test bind TCP only, so that socket leaves
// them alone.

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>
#include <QTcpServer>

#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavo::test {

// What a test that got no port says.
inline constexpr const char* kNoFreePort =
    "no TCP port from 10000 up outside the system's range for binds to port 0 is free";

// 0 only where none is free (a test that gets it fails, saying kNoFreePort).
inline quint16 FreePort()
{
    int low = 32768, high = 60999;  // Linux's default range
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> words = range.readAll().simplified().split(' ');
        if (words.size() == 2) {
            low = words[0].toInt();
            high = words[1].toInt();
        }
    }
    // From 10000 up: clear of the well-known ports and of the job port 8101
    // that the tests' units listen on, on addresses of their own.
    constexpr int first = 10000, last = 65535;
    std::vector<quint16> candidates;
    for (int port = first; port <= last; ++port)
        if (port < low || port > high)
            candidates.push_back(static_cast<quint16>(port));
    if (candidates.empty())  // a range that leaves no room: any port from 10000 up
        for (int port = first; port <= last; ++port)
            candidates.push_back(static_cast<quint16>(port));
    // Each tried once, from a random start.
    const size_t start = QRandomGenerator::global()->bounded(quint32(candidates.size()));
    for (size_t i = 0; i < candidates.size(); ++i) {
        const quint16 port = candidates[(start + i) % candidates.size()];
        const int claim = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (claim < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(claim, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(claim);  // another test chose it
            continue;
        }
        // Free for a server on any address, bound the way the servers under
        // test bind theirs.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::Any, port)) {
            ::close(claim);
            continue;
        }
        return port;  // claim stays open until the program ends
    }
    return 0;
}

}  // namespace tavo::test

#pragma once
// The simulated unit listens on the job port 8101 of a loopback address of
// its own; tests running at the same time (also in other builds on this
// machine) take others. 127.0.0.0/8 is loopback without any set-up.

#include "JobUnitSimulator.h"
#include "TestSupport.h"

#include <QHostAddress>
#include <QRandomGenerator>

namespace nastreltest {

inline QHostAddress ListenOnFreeLoopback(tavo::JobUnitSimulator& unit)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto* rng = QRandomGenerator::global();
        const QHostAddress address(QStringLiteral("127.%1.%2.%3")
                                       .arg(rng->bounded(1, 255))
                                       .arg(rng->bounded(0, 256))
                                       .arg(rng->bounded(1, 255)));
        if (unit.Listen(address, 8101))
            return address;
    }
    return QHostAddress();
}

// A loopback address where nothing listens on the job port.
inline QHostAddress UnusedLoopback()
{
    tavo::JobUnitSimulator probe;
    return ListenOnFreeLoopback(probe);  // the probe closes when it goes
}

}  // namespace nastreltest

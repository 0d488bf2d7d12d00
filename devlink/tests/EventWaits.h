#pragma once
// Waiting in the channel tests: the GUI thread keeps running its events
// while the worker thread does its part.

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <functional>

namespace tavo::testing_link {

// Runs the GUI thread's events until pred holds or the bound passes.
inline bool WaitFor(const std::function<bool()>& pred, int boundMs = 30000)
{
    return QTest::qWaitFor(pred, boundMs);
}

// Lets the worker run a few of its loops.
inline void RunLoops(int loops)
{
    QElapsedTimer clock;
    clock.start();
    const int ms = ScaledMs(400) * loops;
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

}  // namespace tavo::testing_link

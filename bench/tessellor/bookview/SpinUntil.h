// Waiting in a benchmark as the application waits: the event loop runs until
// a condition holds, checked on each turn with no sleep between checks, so a
// measure gains no polling delay and the GUI thread is never held.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace benchsupport {

// Whether `done` came to hold within `ms`.
inline bool spinUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace benchsupport

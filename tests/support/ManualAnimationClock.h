// The time of every Qt animation, moved by the test alone while the clock
// lives: animations stand still however long the machine takes, and a test
// can look at one halfway through.
//
//   testsupport::ManualAnimationClock clock;
//   startSomethingAnimated();
//   clock.advanceBy(150);     // 150 ms of animation, whatever the wall clock says
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>

namespace testsupport {

class ManualAnimationClock : public QAnimationDriver
{
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }

    // Moves animation time on by `ms`, one 16 ms frame at a time, and lets
    // what the frames set off run.
    void advanceBy(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 16) {
            QCoreApplication::processEvents();
            m_now += std::min<qint64>(16, ms - done);
            advance();
        }
        QCoreApplication::processEvents();
    }

    qint64 elapsed() const override { return m_now - m_start; }

protected:
    void start() override
    {
        m_start = m_now;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
    qint64 m_start = 0;
};

} // namespace testsupport

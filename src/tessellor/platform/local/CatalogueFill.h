#pragma once

#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <chrono>

namespace tessellor {

// Where the catalogue's first filling (an installation's first start) stands,
// and what waits for it. A start with a book handed over holds the fill while
// the book is on its way to its first page: the fill reads the system's books
// on the pool's threads, and their zip reading takes the processors and a lock
// of the C library that the book's way needs too. A held fill goes on when let
// go, when something asks for the catalogue, or after the longest hold,
// whichever comes first. The platform's start sets the state; GUI thread only.
class CatalogueFill : public QObject
{
    Q_OBJECT

public:
    enum class State {
        // No fill to come: the catalogue stays as it is.
        none,
        // The platform's start has yet to find whether the catalogue needs one.
        expected,
        // Needed, and waiting for the hold to end.
        held,
        running,
    };

    CatalogueFill();

    State state() const { return m_state; }
    void setState(State state);

    // The fill waits, once it is needed, until let go or asked for, and at
    // the most `longest` from now.
    void hold(std::chrono::milliseconds longest);
    bool isHolding() const { return m_holding; }
    void letGo();

    // Comes back once no fill is expected, held or running: a held one goes on at once.
    QCoro::Task<void> asked();
    // Comes back once no fill is expected or running (a held one stays held).
    QCoro::Task<void> settled();

Q_SIGNALS:
    void stateChanged();
    // The hold has ended.
    void letGoNow();

private:
    QCoro::Task<void> untilState(bool (*done)(State));

    State m_state = State::none;
    bool m_holding = false;
    QTimer m_longest;
};

} // namespace tessellor

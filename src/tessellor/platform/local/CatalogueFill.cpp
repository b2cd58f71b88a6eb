/*
 * Tracks the state of the first fill and lets coroutines wait on it. Waiters sleep until
 * stateChanged and test the state again, while ending a hold only announces letGoNow: the state
 * itself moves when setState is called.
 */
#include "tessellor/platform/local/CatalogueFill.h"

#include "base/NextSignal.h"
#include "tessellor/core/StageTrace.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tessellor {

CatalogueFill::CatalogueFill()
{
    m_longest.setSingleShot(true);
    connect(&m_longest, &QTimer::timeout, this, &CatalogueFill::letGo);
}

void CatalogueFill::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void CatalogueFill::hold(std::chrono::milliseconds longest)
{
    m_holding = true;
    // A further hold restarts the timer, so the limit counts from the latest call.
    m_longest.start(longest);
}

void CatalogueFill::letGo()
{
    // Makes letGoNow come once per hold, whether the timer, a caller or asked() ends it.
    if (!m_holding)
        return;
    m_holding = false;
    m_longest.stop();
    if (m_state == State::held)
        TESSELLOR_STAGE << "the catalogue's first fill goes on";
    Q_EMIT letGoNow();
}

QCoro::Task<void> CatalogueFill::asked()
{
    letGo();
    co_await untilState([](State state) { return state == State::none; });
}

QCoro::Task<void> CatalogueFill::settled()
{
    co_await untilState([](State state) { return state == State::none || state == State::held; });
}

QCoro::Task<void> CatalogueFill::untilState(bool (*done)(State))
{
    // A fill ends with its platform, which ends what awaits it here.
    QPointer<CatalogueFill> self(this);
    while (self && !done(self->m_state))
        co_await base::nextSignal(self.data(), &CatalogueFill::stateChanged);
}

} // namespace tessellor

#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace pagemoor {

// Serialises page turns asked for from the keyboard: a turn starts only when
// the one before has finished, requests that arrive meanwhile are counted
// (forward +1, backward -1), and keyboard focus goes back to the control that
// started the sequence once the last turn has finished. GUI thread only.
//
// A turn finishes with the reader's report of the place it went to. A turn
// that leads to no navigation (`performPageTurn` answers false) finishes at
// once; a turn whose report does not come within `reportTimeout` (the book
// view answered with no move, or the navigation failed without a word) is
// given up, unless `isTurnUnderWay` says the book view still works on it, so
// the keys pressed after it still turn pages, in the order they came.
template<class FocusTarget>
class KeyboardPageTurnQueue
{
public:
    static constexpr std::chrono::milliseconds defaultReportTimeout { 2000 };

    // `performPageTurn` turns one page and answers whether a report of the
    // place will follow.
    KeyboardPageTurnQueue(std::function<bool(bool forward)> performPageTurn,
                          std::function<void(FocusTarget)> restoreFocus,
                          std::function<bool()> isTurnUnderWay = {},
                          std::chrono::milliseconds reportTimeout = defaultReportTimeout)
        : performPageTurn(std::move(performPageTurn))
        , restoreFocus(std::move(restoreFocus))
        , isTurnUnderWay(std::move(isTurnUnderWay))
    {
        m_reportTimer.setSingleShot(true);
        m_reportTimer.setInterval(reportTimeout);
        m_reportTimer.callOnTimeout([this] {
            if (this->isTurnUnderWay && this->isTurnUnderWay()) {
                m_reportTimer.start();
                return;
            }
            pageTurnDidFinish();
        });
    }
    KeyboardPageTurnQueue(const KeyboardPageTurnQueue &) = delete;
    KeyboardPageTurnQueue &operator=(const KeyboardPageTurnQueue &) = delete;

    void requestPageTurn(bool forward, std::optional<FocusTarget> target)
    {
        if (!isInFlight) {
            isInFlight = true;
            refocusTarget = target;
            if (!performTurn(forward))
                pageTurnDidFinish();
            return;
        }
        pendingDelta += forward ? 1 : -1;
    }

    // The owner starts a navigation that is not a page turn (a typed page):
    // the queue waits for its report as for a turn's. Nothing when in flight.
    void navigationWillStart(std::optional<FocusTarget> target)
    {
        if (isInFlight)
            return;
        isInFlight = true;
        refocusTarget = target;
        m_reportTimer.start();
    }

    // The owner calls this each time the reader reports the new place.
    void pageTurnDidFinish()
    {
        if (!isInFlight)
            return;
        m_reportTimer.stop();
        while (pendingDelta != 0) {
            const bool forward = pendingDelta > 0;
            pendingDelta += forward ? -1 : 1;
            if (performTurn(forward))
                return;
        }
        isInFlight = false;
        if (refocusTarget) {
            const FocusTarget target = *refocusTarget;
            refocusTarget.reset();
            restoreFocus(target);
        }
    }

    // A report is awaited for the turn under way.
    bool isAwaitingReport() const { return m_reportTimer.isActive(); }

    bool isInFlight = false;
    std::int64_t pendingDelta = 0;
    std::optional<FocusTarget> refocusTarget;
    std::function<bool(bool)> performPageTurn;
    std::function<void(FocusTarget)> restoreFocus;
    std::function<bool()> isTurnUnderWay;

private:
    // Runs one turn; false when it led to no navigation, so the queue goes on
    // at once. A report that comes while the turn runs carries the queue on
    // from inside it.
    bool performTurn(bool forward)
    {
        m_reportTimer.start();
        if (performPageTurn(forward))
            return true;
        m_reportTimer.stop();
        return false;
    }

    QTimer m_reportTimer;
};

} // namespace pagemoor

#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace pagemoor {

// Serialises page turns asked for from the keyboard: a turn starts only when
// the one before has finished, requests that arrive meanwhile are counted
// (forward +1, backward -1), and keyboard focus goes back to the control that
// started the sequence once the last turn has finished. GUI thread only.
template<class FocusTarget>
class KeyboardPageTurnQueue
{
public:
    KeyboardPageTurnQueue(std::function<void(bool forward)> performPageTurn,
                          std::function<void(FocusTarget)> restoreFocus)
        : performPageTurn(std::move(performPageTurn))
        , restoreFocus(std::move(restoreFocus))
    {
    }

    void requestPageTurn(bool forward, std::optional<FocusTarget> target)
    {
        if (!isInFlight) {
            isInFlight = true;
            refocusTarget = target;
            performPageTurn(forward);
            return;
        }
        pendingDelta += forward ? 1 : -1;
    }

    // The owner calls this each time the reader reports the new place.
    void pageTurnDidFinish()
    {
        if (!isInFlight)
            return;
        if (pendingDelta != 0) {
            const bool forward = pendingDelta > 0;
            pendingDelta += forward ? -1 : 1;
            performPageTurn(forward);
            return;
        }
        isInFlight = false;
        if (refocusTarget) {
            const FocusTarget target = *refocusTarget;
            refocusTarget.reset();
            restoreFocus(target);
        }
    }

    bool isInFlight = false;
    std::int64_t pendingDelta = 0;
    std::optional<FocusTarget> refocusTarget;
    std::function<void(bool)> performPageTurn;
    std::function<void(FocusTarget)> restoreFocus;
};

} // namespace pagemoor

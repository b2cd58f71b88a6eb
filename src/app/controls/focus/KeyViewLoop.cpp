/*
 * Walks Qt's circular focus chain one widget at a time until one qualifies or the walk is back at
 * its start.
 */
#include "app/controls/focus/KeyViewLoop.h"

#include <QWidget>

namespace pagemoor {

bool selectKeyView(QWidget *from, bool next)
{
    if (!from || !from->window()->isVisible())
        return false;
    auto step
        = [next](QWidget *w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
    QWidget *candidate = step(from);
    while (candidate && candidate != from
           && !((candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisible()
                && candidate->isEnabled()))
        candidate = step(candidate);
    if (!candidate || candidate == from)
        return false;
    // The reason carries the direction: a KeyboardFocusHost reads it to pick its first or last
    // control.
    candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace pagemoor

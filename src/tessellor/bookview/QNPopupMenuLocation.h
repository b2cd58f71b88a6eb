#pragma once

#include "tessellor/bookview/QNMenuInteractionDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace tessellor {

// Where a menu for a selection, highlight or image should point: a
// rectangle in the coordinates of `view` (y grows downwards; the top edge is
// the minimum y). Copies share one state: whether the book view wants the
// menu on screen now, the menu's owner (the delegate the view keeps
// informed while the target moves) and whether the menu was dismissed.
class QNPopupMenuLocation
{
public:
    explicit QNPopupMenuLocation(QRectF targetRect = {}, QWidget *view = nullptr)
        : targetRect(targetRect), view(view)
    {
    }

    QRectF targetRect;
    QPointer<QWidget> view;

    bool menuIsVisible() const { return m_state->visible && !m_state->dismissed; }
    QNMenuInteractionDelegate *delegate() const { return m_state->delegate.get(); }
    void setDelegate(QNMenuInteractionDelegate *delegate) const
    {
        m_state->delegate = WeakDelegate<QNMenuInteractionDelegate>(delegate);
    }
    // The menu's owner closed it: the book view tells it nothing more about it.
    void popupWasDismissed() const { m_state->dismissed = true; }
    bool wasDismissed() const { return m_state->dismissed; }

    // Used by the book view.
    void setMenuIsVisible(bool visible) const { m_state->visible = visible; }
    bool sharesStateWith(const QNPopupMenuLocation &other) const
    {
        return m_state == other.m_state;
    }

private:
    struct State
    {
        bool visible = true;
        bool dismissed = false;
        WeakDelegate<QNMenuInteractionDelegate> delegate;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace tessellor

/*
 * Swallows pointer events by accepting them and reporting them as handled, while all other events,
 * such as painting, take the normal path through BasicView.
 */
#include "app/views/basic/PreventInteractionView.h"

#include <QEvent>

namespace pagemoor {

PreventInteractionView::PreventInteractionView(QWidget *parent)
    : BasicView(parent)
{
    // Keeps Qt from handing mouse events on to the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
}

bool PreventInteractionView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
        event->accept();
        return true;
    default:
        return BasicView::event(event);
    }
}

} // namespace pagemoor

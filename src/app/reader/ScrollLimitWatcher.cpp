/*
 * Watches wheel events across the application and reports when one over the root view meets the
 * end of a scroll area or finds nothing to scroll. It only observes: the filter returns false on
 * every path, so the event goes on to its widget.
 */
#include "app/reader/ScrollLimitWatcher.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace pagemoor {

ScrollLimitWatcher::ScrollLimitWatcher(QWidget *rootView)
    : m_rootView(rootView)
{
    qApp->installEventFilter(this);
}

ScrollLimitWatcher::~ScrollLimitWatcher()
{
    qApp->removeEventFilter(this);
}

bool ScrollLimitWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !m_rootView || !m_rootView->window())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != m_rootView && !m_rootView->isAncestorOf(widget)))
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Angle deltas are in eighths of a degree, so 120 becomes 15.0; a pixel delta, when present,
    // is used instead.
    double delta = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() / 8.0 : wheel->pixelDelta().y();
    if (wheel->inverted())
        delta = -delta;
    if (std::abs(delta) <= 0.01)
        return false;
    QAbstractScrollArea *area = nullptr;
    // The nearest scroll area wins, and the root view itself is still tried.
    for (QWidget *w = widget; w && w != m_rootView->parentWidget(); w = w->parentWidget()) {
        if ((area = qobject_cast<QAbstractScrollArea *>(w)))
            break;
    }
    if (!area) {
        // A page that scrolls itself: the owner watches it only while its
        // content fits in the view.
        subject.send({ OverscrollEdge::Kind::noScrollRange, nullptr });
        return false;
    }
    // The bar has not yet moved for this event. With a maximum of 100, values up to 1 count as top
    // and from 99 as bottom.
    QScrollBar *bar = area->verticalScrollBar();
    if (!bar || bar->maximum() <= 1) {
        subject.send({ OverscrollEdge::Kind::noScrollRange, area });
    } else if (bar->value() <= 1 && delta > 0) {
        subject.send({ OverscrollEdge::Kind::top, area });
    } else if (bar->value() >= bar->maximum() - 1 && delta < 0) {
        subject.send({ OverscrollEdge::Kind::bottom, area });
    }
    return false;
}

} // namespace pagemoor

/*
 * Turns the mouse events a view forwards into one clicked signal, held back by a timer after a
 * single click so that a double click can replace it.
 */
#include "app/style/ClickTiming.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace pagemoor {

ClickTiming::ClickTiming(QWidget *view)
    : QObject(view)
    , m_view(view)
{
    m_single.setSingleShot(true);
    connect(&m_single, &QTimer::timeout, this, &ClickTiming::clicked);
}

bool ClickTiming::isInside(const QWidget *view, QPointF position)
{
    return position.x() >= 0 && position.y() >= 0 && position.x() <= view->width()
           && position.y() <= view->height();
}

void ClickTiming::press(QMouseEvent *event)
{
    m_secondPress = false;
    event->accept();
}

void ClickTiming::doubleClick(QMouseEvent *event)
{
    m_secondPress = true;
    event->accept();
}

void ClickTiming::release(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before the inside test, so a double click let go outside the view leaves no mark
    // behind.
    const bool second = std::exchange(m_secondPress, false);
    if (!isInside(m_view, event->position()))
        return;
    if (second) {
        m_single.stop();
        emit clicked();
    } else {
        // Starting a running timer restarts it, so a later release replaces the pending click.
        m_single.start(QApplication::doubleClickInterval());
    }
}

void ClickTiming::cancelPending()
{
    m_single.stop();
}

} // namespace pagemoor

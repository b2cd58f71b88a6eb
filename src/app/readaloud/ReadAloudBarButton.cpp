/*
 * Follows a left click by hand from press to release and calls takeAction() directly from a
 * release that lands inside the enabled button.
 */
#include "app/readaloud/ReadAloudBarButton.h"

#include <QMouseEvent>

namespace pagemoor {

void ReadAloudBarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    setDown(true);
    event->accept();
}

// Qt reports the second press of a quick pair as a double click; treated as a press, it sets
// m_pressed so its release counts too.
void ReadAloudBarButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void ReadAloudBarButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        setDown(rect().contains(event->position().toPoint()));
    event->accept();
}

void ReadAloudBarButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    setDown(false);
    if (isEnabled() && rect().contains(event->position().toPoint()))
        takeAction();
}

} // namespace pagemoor

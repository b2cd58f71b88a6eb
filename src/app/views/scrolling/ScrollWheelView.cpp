#include "app/views/scrolling/ScrollWheelView.h"

#include <QWheelEvent>

namespace pagemoor {

ScrollWheelView::ScrollWheelView(QWidget *parent)
    : BasicView(parent)
{
}

void ScrollWheelView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    bool began = false;
    if (event->phase() == Qt::ScrollBegin) {
        began = true;
    } else if (event->phase() == Qt::NoScrollPhase) {
        began = !m_sinceLastWheel.isValid() || m_sinceLastWheel.elapsed() >= quietMs;
        m_sinceLastWheel.restart();
    }
    if (!began)
        return;
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = event->angleDelta();
    if (delta.x() < 0 || delta.y() < 0)
        emit onScrollRight();
    else
        emit onScrollLeft();
}

} // namespace pagemoor

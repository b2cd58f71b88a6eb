/*
 * Sorts wheel events by their larger axis and ignores the vertical ones, which makes Qt offer them
 * to the parent.
 */
#include "app/views/basic/NoVerticalView.h"

#include <QWheelEvent>

namespace pagemoor {

void NoVerticalView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A tie counts as vertical: (120, 120) is ignored, while (0, 0) is accepted.
    if (std::abs(delta.y()) >= std::abs(delta.x()) && delta.y() != 0)
        event->ignore();
    else
        event->accept();
}

} // namespace pagemoor

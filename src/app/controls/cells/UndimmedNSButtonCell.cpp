#include "app/controls/cells/UndimmedNSButtonCell.h"

#include "app/controls/buttons/BasicButton.h"

#include <QPainter>

namespace pagemoor {

void UndimmedNSButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button)
{
    if (!isEnabled())
        painter.fillRect(frame, QColor(Qt::gray));
    // The title keeps its colour: draw it as an enabled cell would.
    const bool enabled = isEnabled();
    setEnabled(true);
    drawTitle(painter, button.shownTitle(), frame, button);
    setEnabled(enabled);
}

} // namespace pagemoor

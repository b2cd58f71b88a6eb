/*
 * Moves the title clear of the image in left-to-right layout, then leaves the drawing itself to
 * the base cell.
 */
#include "app/controls/cells/OffsetNSButtonCell.h"

#include "app/controls/buttons/BasicButton.h"

#include <QGuiApplication>

namespace pagemoor {

QRectF OffsetNSButtonCell::drawTitle(QPainter &painter, const AttributedTitle &title, const QRectF &frame,
                                     const BasicButton &button)
{
    if (QGuiApplication::layoutDirection() == Qt::LeftToRight && !button.icon().isNull()) {
        // The x is counted from 0, not from frame.x(): an icon size 16 px wide puts the title at
        // 26.
        const QRectF offset(button.iconSize().width() + 10, frame.y(), frame.width() - 10, frame.height());
        return OutsideFocusButtonCell::drawTitle(painter, button.shownTitle(), offset, button);
    }
    return OutsideFocusButtonCell::drawTitle(painter, title, frame, button);
}

} // namespace pagemoor

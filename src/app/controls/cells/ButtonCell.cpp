/*
 * Draws a button's icon and title into a given frame and supplies its focus ring outline.
 * drawWithFrame hands over to drawInterior, which a subclass can override to add to the content,
 * and that divides the frame between drawImage and drawTitle. Both dim their output by the cell's
 * own m_enabled, not by asking the button.
 */
#include "app/controls/cells/ButtonCell.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/style/AccessibilitySettings.h"

#include <QPainter>

namespace pagemoor {

QPainterPath ButtonCell::focusRingMask(const QRectF &frame) const
{
    // An empty path means no ring; the shape is asked for only while full keyboard access is on.
    if (!AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        return {};
    return focusRingShape(frame);
}

QPainterPath ButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRect(frame);
    return path;
}

void ButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button)
{
    drawInterior(painter, frame, button);
}

void ButtonCell::drawImage(QPainter &painter, const QRectF &at, const BasicButton &button) const
{
    const QIcon::Mode mode = m_enabled ? QIcon::Normal : QIcon::Disabled;
    button.icon().paint(&painter, at.toAlignedRect(), Qt::AlignCenter, mode);
}

QColor ButtonCell::titleColor(const AttributedTitle &title, const BasicButton &button) const
{
    QColor color = title.color.isValid() ? title.color : button.palette().color(QPalette::ButtonText);
    // Halves the alpha the colour already has, so 0.8 becomes 0.4 and a translucent title stays
    // translucent in proportion.
    if (!m_enabled)
        color.setAlphaF(color.alphaF() * 0.5f);
    return color;
}

void ButtonCell::drawInterior(QPainter &painter, const QRectF &frame, const BasicButton &button)
{
    const AttributedTitle title = button.shownTitle();
    QRectF titleFrame = frame;
    if (!button.icon().isNull()) {
        const QSizeF imageSize = button.iconSize();
        // An icon without a title gets the whole frame and is centred in it.
        if (title.isEmpty()) {
            drawImage(painter, frame, button);
            return;
        }
        // In a 100 x 30 frame at the origin a 16 x 16 icon sits at (4, 7), and the title's frame
        // then starts at 24.
        const QRectF imageRect(frame.left() + 4, frame.center().y() - imageSize.height() / 2,
                               imageSize.width(), imageSize.height());
        drawImage(painter, imageRect, button);
        titleFrame.setLeft(imageRect.right() + 4);
    }
    if (!title.isEmpty())
        drawTitle(painter, title, titleFrame, button);
}

QRectF ButtonCell::drawTitle(QPainter &painter, const AttributedTitle &title, const QRectF &frame,
                             const BasicButton &button)
{
    painter.save();
    painter.setFont(title.font);
    painter.setPen(titleColor(title, button));
    QRectF used;
    // Only the horizontal part of the alignment is used, with centre as the default; vertically
    // the title is always centred. The returned rectangle is the one the text took up, not the
    // frame.
    const Qt::Alignment horizontal = title.alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(frame, int((horizontal ? horizontal : Qt::AlignHCenter) | Qt::AlignVCenter), title.text, &used);
    painter.restore();
    return used;
}

} // namespace pagemoor

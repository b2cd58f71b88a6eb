/*
 * Paints the title, the optional image after it and then the ring, all in one paintEvent() that
 * reads the title and the on state from the base class. ringRect() supplies the ring's position,
 * and the dot is placed relative to it.
 */
#include "app/controls/buttons/BasicRadioButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/controls/text/AttributedString.h"
#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

BasicRadioButton::BasicRadioButton(QWidget *parent) : BasicButton(parent) {}

BasicRadioButton::BasicRadioButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

QRectF BasicRadioButton::ringRect() const
{
    return QRectF(isRTOL ? width() - 15 : 0, 2, 14, 14);
}

void BasicRadioButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AttributedTitle title = shownTitle();
    if (!title.text.isEmpty()) {
        const AttributedString text(title.text, TextAttributes{title.font, title.color, std::nullopt});
        // Left to right the title starts 6 past the 14-wide ring; right to left it ends at width -
        // 26, 11 before the ring.
        const QRectF box = isRTOL ? QRectF(0, 0, width() - 26, height()) : QRectF(20, 0, width() - 20, height());
        text.draw(painter, box, title.font, title.color);
        if (trailingImage) {
            const QSizeF size = KitDrawing::imageSize(*trailingImage);
            // The image follows the measured text, not its box: a title 50 wide puts it at 20 + 50
            // + 12 = 82.
            const qreal tw = text.size(title.font).width();
            KitDrawing::drawImage(painter,
                                  QRectF(20 + tw + 12, height() / 2.0 - size.height() * 0.5 - 2, size.width(),
                                         size.height()),
                                  *trailingImage);
        }
    }
    const QRectF ring = ringRect();
    const bool on = state() == State::on;
    painter.setPen(QPen(QColor(0, 0, 0, 77), 1));
    painter.setBrush(on ? PaletteColors::brandPrimary() : QColor(0xFF, 0xFF, 0xFF));
    painter.drawEllipse(ring);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
        // A 7-wide dot in a 14-wide ring leaves 3.5 on each side; vertically that is 2 + 3.5 =
        // 5.5.
        painter.drawEllipse(QRectF(ring.x() + 3.5, 5.5, 7, 7));
    }
}

} // namespace pagemoor

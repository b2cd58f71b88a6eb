/*
 * Paints the border, the plate and the title in that order, without going through drawLayer. The
 * plate is filled after the border, so where a wide border reaches further in than 3 points the
 * plate is painted over it.
 */
#include "app/controls/buttons/SpaceButton.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

SpaceButton::SpaceButton(QWidget *parent) : BasicButton(parent) {}

SpaceButton::SpaceButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

void SpaceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The layer itself has no background; only its border shows.
    if (borderWidth() > 0) {
        // A stroke is centred on its path, so the path moves in by half the width: a border of 2
        // is inset by 1 and covers 0 to 2.
        const qreal half = borderWidth() / 2;
        QPainterPath border;
        border.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius(), cornerRadius());
        painter.strokePath(border, QPen(borderColor(), borderWidth()));
    }
    const QRectF plate = plateRect();
    QPainterPath fill;
    fill.addRoundedRect(plate, cornerRadius(), cornerRadius());
    painter.fillPath(fill, backgroundColor());
    const AttributedTitle title = shownTitle();
    painter.setFont(title.font);
    painter.setPen(title.color);
    // Measured after setFont, since the metrics are those of the painter's current font.
    const QSizeF size = painter.fontMetrics().size(Qt::TextSingleLine, title.text);
    painter.drawText(QRectF(plate.center().x() - size.width() / 2, plate.center().y() - size.height() / 2, size.width(),
                            size.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title.text);
}

} // namespace pagemoor

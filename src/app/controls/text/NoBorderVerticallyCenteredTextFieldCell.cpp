/*
 * Paints the label's text itself, because the vertical position comes from a measured height and
 * not from the label's alignment.
 */
#include "app/controls/text/NoBorderVerticallyCenteredTextFieldCell.h"

#include "app/style/TextMeasuring.h"

#include <QPainter>

namespace pagemoor {

NoBorderVerticallyCenteredTextFieldCell::NoBorderVerticallyCenteredTextFieldCell(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QRectF NoBorderVerticallyCenteredTextFieldCell::titleRectForBounds(const QRectF &bounds) const
{
    const QRectF standard = bounds;
    const qreal h = TextMeasuring::heightForWidth(text(), font(), bounds.width(), maxRows);
    // In bounds at y 10 with height 40, a text 20 high starts at 20 and gets height 30, so the
    // bottom stays at 50.
    const qreal y = (standard.height() - h) * 0.5 + bounds.y();
    return QRectF(standard.x(), y, standard.width(), standard.height() - (y - bounds.y()));
}

void NoBorderVerticallyCenteredTextFieldCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (drawsBackground)
        painter.fillRect(rect(), backgroundColor.isValid() ? backgroundColor : palette().color(QPalette::Window));
    const QRectF title = titleRectForBounds(contentsRect());
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // A text taller than the field gets a start above it; the clip keeps the drawing inside the
    // contents rectangle.
    painter.setClipRect(contentsRect());
    painter.drawText(title, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace pagemoor

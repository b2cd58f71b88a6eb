/*
 * Stateless painting and measuring helpers. drawImage leaves the painter as it found it, while
 * drawStateTileFrame deliberately changes the painter's state for what is drawn next.
 */
#include "app/controls/kit/KitDrawing.h"

#include "app/style/PaletteColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

namespace pagemoor {

namespace KitDrawing {

QFont fontOr(const QWidget *widget, const QFont &fallback)
{
    // Qt sets WA_SetFont only for a font given explicitly, so an inherited font does not displace
    // the fallback.
    return widget && widget->testAttribute(Qt::WA_SetFont) ? widget->font() : fallback;
}

void drawImage(QPainter &painter, const QRectF &rect, const QImage &image)
{
    if (image.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}

QColor accentColor()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QSizeF imageSize(const QImage &image)
{
    if (image.isNull())
        return {0, 0};
    // A 64 x 32 pixel image with a ratio of 2 measures 32 x 16 points.
    return QSizeF(image.size()) / image.devicePixelRatio();
}

} // namespace KitDrawing

// Antialiasing and the clip stay set on return, so a caller that goes on to paint outside the tile
// must save and restore the painter around this call.
void KitDrawing::drawStateTileFrame(QPainter &painter, const QRectF &bounds, bool on, const QColor &onColor,
                                    const QColor &tileColor)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = bounds.adjusted(3, 3, -3, -3);
    QPainterPath tile;
    tile.setFillRule(Qt::OddEvenFill);
    tile.addRoundedRect(inner, 4, 4);
    if (on) {
        QPainterPath ring;
        // With the odd-even rule the inner rectangle cuts a hole, leaving just the band between
        // the two outlines.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRoundedRect(bounds, 8, 8);
        ring.addRoundedRect(inner, 4, 4);
        painter.fillPath(ring, onColor);
    }
    // Set after the ring, which lies outside the tile and would be clipped away. It also halves
    // the outline: only the inner half of the 1-wide stroke shows.
    painter.setClipPath(tile);
    painter.fillPath(tile, tileColor);
    painter.strokePath(tile, QPen(PaletteColors::navbarAndButtonsForeground(), 1));
}

} // namespace pagemoor

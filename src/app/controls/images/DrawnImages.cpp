/*
 * Each icon is drawn on its first request and kept in a function-local static, whose
 * initialisation runs once even if several threads ask together. Callers get a QImage that shares
 * those pixels until one of them modifies its copy. make() supplies the transparent canvas and a
 * smoothing painter, and the lambdas give the shapes in points, whatever the pixel ratio.
 */
#include "app/controls/images/DrawnImages.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

namespace DrawnImages {

namespace {

// An image of `width` by `height` points, drawn in points at `ratio` pixels
// to the point.
template<typename Draw>
QImage make(int width, int height, qreal ratio, Draw draw)
{
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_ARGB32_Premultiplied);
    // Has to be set before the painter opens, which then scales points to pixels by itself: 20 x
    // 20 points at ratio 2 fill 40 x 40 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QImage checkmark()
{
    static const QImage image = make(16, 16, 1, [](QPainter &p) {
        p.setPen(roundPen(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
    return image;
}

QImage chevronDownSmall()
{
    static const QImage image = make(10, 6, 1, [](QPainter &p) {
        p.setPen(roundPen(Qt::black, 1.6));
        p.drawPolyline(QPolygonF({QPointF(1, 1), QPointF(5, 5), QPointF(9, 1)}));
    });
    return image;
}

QImage xLargeIcon()
{
    static const QImage image = make(24, 24, 1, [](QPainter &p) {
        p.setPen(roundPen(Qt::black, 2.2));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
    });
    return image;
}

QImage checkmarkCircleFill()
{
    static const QImage image = make(24, 24, 1, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x9E, 0x5B));
        // The disc comes first and without an outline, so the tick drawn afterwards lies on top of
        // it.
        p.drawEllipse(QRectF(1, 1, 22, 22));
        p.setPen(roundPen(Qt::white, 2.2));
        p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
    });
    return image;
}

QImage redError()
{
    static const QImage image = make(40, 40, 1, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x21, 0x2E));
        p.drawEllipse(QRectF(2, 2, 36, 36));
        p.setBrush(Qt::white);
        // The bar spans 10 to 30 across and 17 to 23 down, which centres it on the disc's middle
        // at (20, 20).
        p.drawRoundedRect(QRectF(10, 17, 20, 6), 2, 2);
    });
    return image;
}

QImage iconHighlightNotes()
{
    static const QImage image = make(20, 20, 2, [](QPainter &p) {
        p.setPen(roundPen(Qt::black, 1.6));
        p.save();
        // The marker is described upright around the origin, then turned 45 degrees clockwise and
        // moved to (11, 9), so its tip at (0, 7.5) lands near (5.7, 14.3). restore() ends this
        // before the line below it is drawn, which therefore stays level.
        p.translate(11, 9);
        p.rotate(45);
        p.drawRoundedRect(QRectF(-2.5, -8, 5, 12), 1, 1);
        p.drawLine(QPointF(-2.5, 4), QPointF(0, 7.5));
        p.drawLine(QPointF(2.5, 4), QPointF(0, 7.5));
        p.restore();
        p.drawLine(QPointF(3, 18), QPointF(17, 18));
    });
    return image;
}

QImage bookmark()
{
    static const QImage image = make(20, 20, 2, [](QPainter &p) {
        p.setPen(roundPen(Qt::black, 1.6));
        QPainterPath ribbon;
        ribbon.moveTo(5, 2);
        ribbon.lineTo(15, 2);
        ribbon.lineTo(15, 18);
        // This point sits 4.5 above the two lower corners and so cuts the notch.
        ribbon.lineTo(10, 13.5);
        ribbon.lineTo(5, 18);
        ribbon.closeSubpath();
        p.drawPath(ribbon);
    });
    return image;
}

QImage iconFlashcards()
{
    static const QImage image = make(20, 20, 2, [](QPainter &p) {
        p.setPen(roundPen(Qt::black, 1.6));
        p.drawRoundedRect(QRectF(6, 3, 12, 9), 1.5, 1.5);
        // Set only now, so the back card stays an outline and the filled front card covers the
        // part where they overlap.
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(2, 8, 12, 9), 1.5, 1.5);
    });
    return image;
}

} // namespace DrawnImages

} // namespace pagemoor

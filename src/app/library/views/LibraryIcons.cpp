/*
 * Draws the library's pictures with QPainter instead of loading image files, so one shape serves
 * different sizes. draw() prepares a transparent image and drawShape() picks the shape by name;
 * icon() wraps the result for use on buttons. The badge and the ring can also be painted straight
 * onto a caller's painter, whose state they save and restore.
 */
#include "app/library/views/LibraryIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor::libraryicons {

namespace {

// Positions are mainly fractions of `r`, with y growing downwards. An unknown name draws nothing,
// which leaves the image transparent. Pen and brush stay changed on return, which suits draw()
// because its painter ends there.
void drawShape(QPainter &p, const QString &name, const QRectF &r, const QColor &color)
{
    const qreal w = r.width();
    const qreal h = r.height();
    // The line is a twelfth of the width but never under 1: a width of 18 gives 1.5, a width of 10
    // gives 1 instead of 0.83.
    p.setPen(QPen(color, qMax(1.0, w / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("threeDots")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The dots sit at the centre and 0.32 of the width to either side: at width 20 they have
        // radius 2 and centres 6.4 apart.
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(r.center() + QPointF(i * w * 0.32, 0), w * 0.1, w * 0.1);
    } else if (name == QLatin1String("tag")) {
        QPainterPath path;
        path.moveTo(r.left() + w * 0.1, r.top() + h * 0.1);
        path.lineTo(r.left() + w * 0.5, r.top() + h * 0.1);
        path.lineTo(r.right() - w * 0.08, r.top() + h * 0.52);
        path.lineTo(r.left() + w * 0.52, r.bottom() - h * 0.08);
        path.lineTo(r.left() + w * 0.1, r.top() + h * 0.5);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QPointF(r.left() + w * 0.3, r.top() + h * 0.3), w * 0.06, w * 0.06);
    } else if (name == QLatin1String("copy")) {
        p.drawRoundedRect(QRectF(r.left() + w * 0.3, r.top() + h * 0.1, w * 0.55, h * 0.6), 2, 2);
        p.drawRoundedRect(QRectF(r.left() + w * 0.12, r.top() + h * 0.3, w * 0.55, h * 0.6), 2, 2);
    } else if (name == QLatin1String("refresh")) {
        const QRectF ring = r.adjusted(w * 0.15, h * 0.15, -w * 0.15, -h * 0.15);
        // QPainter counts angles in sixteenths of a degree, counterclockwise from three o'clock.
        // The arc runs from 60 degrees through 290, which leaves a gap of 70 degrees on the right
        // for the arrow.
        p.drawArc(ring, 60 * 16, 290 * 16);
        // This is the arc's starting point: at 60 degrees it lies half a radius right of the
        // centre (cos 60 = 0.5) and about 0.07 of the height below the top ((1 - sin 60) / 2).
        const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5, ring.top() + ring.height() * 0.07);
        p.drawLine(tip, tip + QPointF(-w * 0.2, -h * 0.04));
        p.drawLine(tip, tip + QPointF(-w * 0.04, h * 0.2));
    } else if (name == QLatin1String("close")) {
        p.drawLine(r.topLeft() + QPointF(w * 0.25, h * 0.25), r.bottomRight() - QPointF(w * 0.25, h * 0.25));
        p.drawLine(r.topRight() + QPointF(-w * 0.25, h * 0.25), r.bottomLeft() + QPointF(w * 0.25, -h * 0.25));
    } else if (name == QLatin1String("check")) {
        // The badge has its own white and grey, so `color` has no effect here.
        paintCheckBadge(p, r);
    } else if (name == QLatin1String("libraryGraphic") || name == QLatin1String("favoritesGraphic")) {
        // A shelf of three books; a heart on the favourites' one.
        p.setPen(Qt::NoPen);
        const QColor colors[] = {QColor("#75CFEC"), QColor("#24386E"), QColor("#EAF7FC")};
        for (int i = 0; i < 3; ++i) {
            // The middle book starts 0.08 lower and is 0.08 shorter, so the three share one base
            // line: 0.2 + 0.6 and 0.28 + 0.52 both give 0.8, the top of the shelf board.
            const QRectF book(r.left() + w * (0.22 + i * 0.19), r.top() + h * (0.2 + (i % 2) * 0.08), w * 0.16,
                              h * (0.6 - (i % 2) * 0.08));
            p.setBrush(colors[i]);
            p.drawRoundedRect(book, 3, 3);
        }
        p.setBrush(color);
        p.drawRect(QRectF(r.left() + w * 0.12, r.top() + h * 0.8, w * 0.76, h * 0.04));
        if (name == QLatin1String("favoritesGraphic")) {
            QPainterPath heart;
            const QPointF c(r.left() + w * 0.78, r.top() + h * 0.22);
            const qreal s = w * 0.1;
            // The heart is two mirrored curves: from the bottom point over the left lobe to the
            // notch, then back over the right lobe.
            heart.moveTo(c + QPointF(0, s * 0.9));
            heart.cubicTo(c + QPointF(-s * 1.6, -s * 0.2), c + QPointF(-s * 0.6, -s * 1.3), c + QPointF(0, -s * 0.4));
            heart.cubicTo(c + QPointF(s * 0.6, -s * 1.3), c + QPointF(s * 1.6, -s * 0.2), c + QPointF(0, s * 0.9));
            p.setBrush(QColor("#CC313D"));
            p.drawPath(heart);
        }
    }
}

} // namespace

QImage draw(const QString &name, QSize size, const QColor &color)
{
    const qreal ratio = qMax(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
    // The image has the pixels of the screen but is drawn in logical units: 180 by 140 at ratio 2
    // makes 360 by 280 pixels, while the shapes still measure 180 by 140.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is painted
    // on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawShape(painter, name, QRectF(QPointF(0, 0), QSizeF(size)), color);
    return image;
}

QIcon icon(const QString &name, int side, const QColor &color)
{
    return QIcon(QPixmap::fromImage(draw(name, QSize(side, side), color)));
}

void paintCheckBadge(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect);
    painter.setBrush(QColor(Qt::gray));
    // The grey disc is 2 smaller on each side, which leaves the white one showing as a rim.
    painter.drawEllipse(rect.adjusted(2, 2, -2, -2));
    const qreal w = rect.width();
    QPainterPath check;
    // The tick is measured by the width in both directions, so it sits properly only in a square.
    check.moveTo(rect.left() + w * 0.3, rect.top() + w * 0.52);
    check.lineTo(rect.left() + w * 0.45, rect.top() + w * 0.66);
    check.lineTo(rect.left() + w * 0.72, rect.top() + w * 0.36);
    painter.setPen(QPen(Qt::white, qMax(1.5, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    painter.restore();
}

void paintProgressRing(QPainter &painter, const QRectF &rect, qreal progress, const QColor &arc)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = rect.width() * 0.15;
    // A pen paints half its width on either side of its path, so the ring is pulled in by half a
    // line: a width of 40 gives a line of 6 and an inset of 3, and the outer edge just meets
    // `rect`.
    const QRectF ring = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(Qt::white, line, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    const qreal clamped = qBound(0.0, progress, 1.0);
    if (clamped > 0) {
        painter.setPen(QPen(arc, line, Qt::SolidLine, Qt::RoundCap));
        // The arc starts at 90 degrees, the top, and a negative span runs clockwise: progress 0.25
        // gives -1440 sixteenths, a quarter turn to three o'clock.
        painter.drawArc(ring, 90 * 16, -int(clamped * 360 * 16));
    }
    const QSizeF square(rect.width() * 0.5, rect.height() * 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect.center() - QPointF(square.width() / 2, square.height() / 2), square),
                            rect.width() / 15, rect.width() / 15);
    painter.restore();
}

} // namespace pagemoor::libraryicons

/*
 * Draws the kit's small images once each and keeps them in function-local statics. The two arrow
 * images use a canvas of four pixels a point, the missing-image picture one pixel a point.
 */
#include "app/controls/images/KitImages.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

// The pixel ratio lets a painter opened on the canvas work in points: 8 x 11 at scale 4 holds 32 x
// 44 pixels.
QImage KitImages::canvas(int width, int height, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

namespace {

constexpr int scale = 4; // drawn larger, so they stay sharp on dense screens

QImage kitCanvas(int width, int height)
{
    return KitImages::canvas(width, height, scale);
}

// Both strokes belong to one open path, so the pen's join rounds the tip, where two separate lines
// would only meet with their caps.
void chevron(QPainter &p, QPointF left, QPointF tip, QPointF right)
{
    QPainterPath path(left);
    path.lineTo(tip);
    path.lineTo(right);
    p.drawPath(path);
}

} // namespace

namespace KitImages {

QImage dropdownArrows()
{
    static const QImage image = [] {
        QImage img = kitCanvas(8, 11);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The y axis grows downwards, so a tip at 1.5 with ends at 4 points up; the second chevron
        // mirrors it about y = 5.5.
        chevron(p, {1.5, 4}, {4, 1.5}, {6.5, 4});
        chevron(p, {1.5, 7}, {4, 9.5}, {6.5, 7});
        return img;
    }();
    return image;
}

QImage disabledDropDownArrow()
{
    static const QImage image = [] {
        QImage img = kitCanvas(8, 5);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        chevron(p, {1, 1}, {4, 4}, {7, 1});
        return img;
    }();
    return image;
}

QImage missingImage()
{
    static const QImage image = [] {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(0xEC, 0xEC, 0xEC));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x94, 0x94, 0x94), 2));
        p.drawRect(QRectF(12, 16, 40, 32));
        p.drawEllipse(QPointF(24, 27), 4, 4);
        chevron(p, {14, 46}, {30, 32}, {50, 46});
        // Drawn last, so the stroke crosses over the frame and the picture.
        p.drawLine(QPointF(10, 54), QPointF(54, 10));
        return img;
    }();
    return image;
}

} // namespace KitImages

} // namespace pagemoor

/*
 * Reworks icons, mostly by painting the source onto a fresh canvas: blank() makes the transparent
 * buffer, prepare() turns on smoothing, and the painter's transform, clip or offset does the rest.
 * Mirroring and plain scaling go straight through QImage. A null source comes back as it is,
 * except in inCircle(), which still returns its disc or an empty canvas.
 */
#include "app/controls/images/ImageHelpers.h"

#include "app/controls/images/ImageTint.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pagemoor {

namespace ImageHelpers {

namespace {

QImage blank(QSizeF size)
{
    // Rounding up keeps a fractional edge inside the canvas, and the minimum of one pixel keeps
    // the image from being null, on which no painter could open. A size of 10.2 x 0 becomes 11 x
    // 1.
    const QSize pixels(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

} // namespace

QImage rotated(const QImage &image, qreal degrees)
{
    if (image.isNull())
        return image;
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal s = std::max(w, h);
    QImage result = blank({s, s});
    QPainter painter(&result);
    prepare(painter);
    painter.translate(s / 2, s / 2);
    // Screen coordinates grow downwards, so an anticlockwise turn is negative here.
    painter.rotate(-degrees);
    painter.translate(-s / 2, -s / 2);
    // The transform called last acts on the drawing first, so this shift happens before the turn
    // about the centre. A 10 x 20 image in its square of 20 moves right by 5, which centres it.
    painter.translate(std::abs(w - h) / 2, 0);
    painter.drawImage(QPointF(0, 0), image);
    return result;
}

QImage flippedHorizontally(const QImage &image)
{
    if (image.isNull())
        return image;
    return image.mirrored(true, false);
}

QImage rotated180(const QImage &image)
{
    if (image.isNull())
        return image;
    return image.mirrored(true, true);
}

QImage roundedCorners(const QImage &image, qreal radius)
{
    if (image.isNull())
        return image;
    QImage result = blank(image.size());
    QPainter painter(&result);
    prepare(painter);
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRoundedRect(QRectF(0, 0, image.width(), image.height()), radius, radius);
    // The clip must be in place before the image is drawn; the corners outside it keep the
    // canvas's transparency.
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), image);
    return result;
}

QImage resized(const QImage &image, qreal width, qreal height)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return image;
    const qreal w = image.width();
    const qreal h = image.height();
    // A 40 x 20 image asked for width 20 gets the factor 0.5 and becomes 20 x 10.
    const qreal scale = w > h ? width / w : height / h;
    // Written as a negation so that NaN is caught as well; zero, negative and infinite lengths
    // also give the source back unchanged.
    if (!(scale > 0) || !std::isfinite(scale))
        return image;
    // The minimum keeps thin images alive: 100 x 1 at width 20 would round to a height of 0 and is
    // raised to 1.
    const QSize size(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage centeredOnCircle(const QImage &image, qreal width, qreal height)
{
    return centeredOnCircle(image, width, height, PaletteColors::circleOver());
}

QImage centeredOnCircle(const QImage &image, qreal width, qreal height, const QColor &circle)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return image;
    QImage result = blank({width, height});
    QPainter painter(&result);
    prepare(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(QRectF(2, 2, width - 4, width - 4));
    // A 16 pixel icon in a 24 pixel canvas starts at 4. One larger than the canvas gets a negative
    // offset and loses the same amount on opposite sides.
    painter.drawImage(QPointF((width - image.width()) * 0.5, (height - image.height()) * 0.5), image);
    return result;
}

QImage inCircle(const QImage &image, CircleBackground circle, qreal size, qreal imageSize)
{
    const bool dark = isDarkMode();
    // The same two palette colours trade places between the appearances, so icon and disc never
    // share one entry.
    const QColor iconColor = dark ? PaletteColors::brandHomeIconBackground() : PaletteColors::brandHomeIcon();
    const QColor discColor = dark ? PaletteColors::brandHomeIcon() : PaletteColors::brandHomeIconBackground();
    QImage result = blank({size, size});
    QPainter painter(&result);
    prepare(painter);
    if (circle == CircleBackground::disc) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(discColor);
        painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    }
    if (image.isNull() || imageSize <= 0)
        return result;
    // The bitmap needs a whole number of pixels, while the target rectangle below keeps the exact
    // imageSize. Both are square, so an icon with unequal sides is stretched. With size 40 and
    // imageSize 24 the offset is 8.
    const int side = std::max(1, int(std::lround(imageSize)));
    const QImage scaled = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const qreal offset = (size - imageSize) / 2;
    painter.drawImage(QRectF(offset, offset, imageSize, imageSize), tinted(scaled, iconColor));
    return result;
}

QImage solidColor(const QColor &color, QSizeF size)
{
    // Checked here because blank() would turn an empty size into one coloured pixel.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage result = blank(size);
    result.fill(color);
    return result;
}

} // namespace ImageHelpers

} // namespace pagemoor

/*
 * Draws the images from SVG text, or takes the margin's star, and marks them as having two pixels
 * per point. The star and the triangle are kept in function-local statics after the first call,
 * while the disc depends on its colour and is drawn on each call.
 */
#include "app/drillwise/DrillwiseImages.h"

#include "app/margin/GutterButtonImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pagemoor::DrillwiseImages {

namespace {

// A shape of a 24 x 24 box drawn at `size` points, sharp on a screen of twice the density.
QImage drawn(const char *shapes, int size)
{
    const QByteArray svg = QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)")
        + QByteArray(shapes) + QByteArrayLiteral("</svg>");
    QSvgRenderer renderer(svg);
    QImage image(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before shapes are painted over it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

QImage starFill()
{
    static const QImage image = [] {
        QImage star = gutterStarImage(24);
        // The 24 asked for above shows as 12 points at this ratio.
        star.setDevicePixelRatio(2);
        return star;
    }();
    return image;
}

QImage exclamationmarkTriangle()
{
    static const QImage image = drawn(R"(<path d="M12 2.2L23 21.5H1z" fill="#f2a516" stroke="#f2a516" stroke-width="1.5" stroke-linejoin="round"/><rect x="10.8" y="8.5" width="2.4" height="7.5" rx="1.2" fill="#fff"/><circle cx="12" cy="18.6" r="1.3" fill="#fff"/>)",
                                      24);
    return image;
}

QImage circleFill(const QColor &colour)
{
    // HexRgb leaves out alpha, so a translucent colour gives an opaque disc.
    const QByteArray disc = QStringLiteral(R"(<circle cx="12" cy="12" r="12" fill="%1"/>)")
                                .arg(colour.name(QColor::HexRgb))
                                .toUtf8();
    return drawn(disc.constData(), 8);
}

} // namespace pagemoor::DrillwiseImages

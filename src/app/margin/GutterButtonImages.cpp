/*
 * Paints small button images in code, each on a transparent square with its shapes placed in
 * proportion to the size, so they can be drawn at different pixel densities. The note and card
 * images end with a device pixel ratio that brings them back to 36 and 40 logical units; the other
 * two keep a ratio of 1. The card image draws the star image inside its disc.
 */
#include "app/margin/GutterButtonImages.h"

#include "app/style/ColorHex.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pagemoor {

// Scales the 36-unit button to physical pixels: a ratio of 1.5 gives 54. A ratio that is not
// finite or not positive counts as 1, which also keeps NaN away from lround().
int noteImagePixelSize(double devicePixelRatio)
{
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        return 36;
    return int(std::lround(36 * devicePixelRatio));
}

int noteImagePixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? noteImagePixelSize(screen->devicePixelRatio()) : 36;
}

// Takes the first letters of the first and last words, so "one two three" gives "OT", while a
// single word gives its first two, "reader" becoming "RE". A blank name gives an empty string,
// which makes noteButtonImage() draw the note mark instead.
QString noteInitials(const QString &name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

namespace {

// A centred circle of diameter `d` in a square of side `side`, on whole pixels.
QRectF centred(int side, int d)
{
    // Integer division keeps the origin on a whole pixel. An odd difference leaves the spare pixel
    // at the right and bottom: side 54 and diameter 33 give origin 10, with 11 left over.
    const int origin = (side - d) / 2;
    return QRectF(origin, origin, d, d);
}

// The note mark: a page with a folded corner and three lines of writing.
void drawNoteMark(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal w = box.width();
    QPainterPath page;
    page.moveTo(box.left() + 0.15 * w, box.top() + 0.05 * w);
    page.lineTo(box.left() + 0.65 * w, box.top() + 0.05 * w);
    page.lineTo(box.left() + 0.85 * w, box.top() + 0.25 * w);
    page.lineTo(box.left() + 0.85 * w, box.top() + 0.95 * w);
    page.lineTo(box.left() + 0.15 * w, box.top() + 0.95 * w);
    page.closeSubpath();
    // The stroke is a twelfth of the width but at least one pixel: a box of 16 gives about 1.33,
    // and one of 8 is raised to 1.
    QPen pen(colour, std::max(1.0, w / 12));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(page);
    for (int line = 0; line < 3; ++line) {
        const qreal y = box.top() + (0.42 + 0.18 * line) * w;
        painter.drawLine(QPointF(box.left() + 0.3 * w, y), QPointF(box.left() + 0.7 * w, y));
    }
}

} // namespace

// Works in physical pixels on a 36-unit design: at 72 the scale is 2, so ring, disc and mark
// measure 64, 44 and 32. A size of zero or less gives a null image.
QImage noteButtonImage(const QString &darkColor, const std::optional<QString> &sharedBy, int pixelSize)
{
    const int p = pixelSize;
    if (p <= 0)
        return QImage();
    QImage image(p, p, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const double s = p / 36.0;
    const int d1 = int(std::lround(32 * s));
    const int d2 = int(std::lround(22 * s));
    const int d3 = int(std::lround(16 * s));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The ring's shadow: a soft dark disc one point lower, faded outwards.
    const QRectF ring = centred(p, d1);
    const int blur = std::max(1, int(std::lround(2 * s)));
    // The widest disc comes first, so the overlaps darken inwards: at scale 1 the alphas are 20,
    // then 40. The white ring then covers the middle.
    for (int step = blur; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, 40 / step));
        painter.drawEllipse(ring.translated(0, s).adjusted(-step, -step, step, step));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(ring);
    QColor disc = colorFromHex(darkColor);
    // An unreadable or fully transparent colour falls back to this yellow; a partly transparent
    // one is kept.
    if (!disc.isValid() || disc.alpha() == 0)
        disc = QColor(0xf4, 0xed, 0x75);
    painter.setBrush(disc);
    painter.drawEllipse(centred(p, d2));
    const QString initials = sharedBy ? noteInitials(*sharedBy) : QString();
    if (!initials.isEmpty()) {
        QFont font = QGuiApplication::font();
        font.setPixelSize(std::max(1, int(std::lround(0.38 * d2))));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(centred(p, d2), Qt::AlignCenter, initials);
    } else {
        drawNoteMark(painter, centred(p, d3), Qt::white);
    }
    painter.end();
    // Set after the painting, because a ratio on the image would rescale the painter's
    // coordinates. At 72 pixels it is 2.
    image.setDevicePixelRatio(s);
    return image;
}

// A count shows at the top right only from 2 upwards. At the bottom left, status 2 draws a red
// cross, 1 and 3 a green tick, and other values nothing.
QImage drillwiseButtonImage(int contentsCount, int status, int pixelSize)
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = pixelSize;
    const QRectF disc(size * 0.12, size * 0.12, size * 0.76, size * 0.76);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#2372bc")));
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(size * 0.42));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QStringLiteral("?"));
    if (contentsCount >= 2) {
        const QRectF badge(size * 0.58, 0, size * 0.42, size * 0.42);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QStringLiteral("#425BA1")));
        painter.drawEllipse(badge);
        font.setPixelSize(int(size * 0.26));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(contentsCount));
    }
    if (status >= 1 && status <= 3) {
        const QRectF mark(0, size * 0.58, size * 0.42, size * 0.42);
        painter.setPen(Qt::NoPen);
        painter.setBrush(status == 2 ? QColor(255, 0, 0) : QColor(QStringLiteral("#048A04")));
        painter.drawEllipse(mark);
        painter.setPen(QPen(Qt::white, size * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = mark.center();
        const double r = mark.width() * 0.22;
        if (status == 2) {
            painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
            painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        } else {
            // Y grows downwards, so the middle point, 0.8 r below the centre, is the foot of the
            // tick.
            painter.drawPolyline(QPolygonF({ c + QPointF(-r, 0), c + QPointF(-r * 0.3, r * 0.8), c + QPointF(r, -r * 0.8) }));
        }
    }
    return image;
}

QImage gutterStarImage(int pixelSize)
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lower tips reach only about 0.81 of the radius, so the centre moves down to even the
    // margins: at 100 pixels the star runs from about 4 to 94.
    const QPointF centre(pixelSize / 2.0, pixelSize / 2.0 + pixelSize * 0.04);
    const double outer = pixelSize * 0.5;
    const double inner = outer * 0.45;
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        // Ten points 36 degrees apart, starting straight up, alternate between the tips and the
        // notches.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#F2B01E")));
    painter.drawPolygon(star);
    return image;
}

QImage cardButtonImage(int scale)
{
    scale = std::max(1, scale);
    QImage image(40 * scale, 40 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here coordinates are in the 40-unit design, whatever the scale.
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        // The shadow: rings fading outwards from the disc.
        for (int ring = 6; ring >= 1; --ring) {
            painter.setBrush(QColor(0, 0, 0, 4 + 3 * (6 - ring)));
            painter.drawEllipse(QRectF(6 - ring * 0.5, 6 - ring * 0.5, 28 + ring, 28 + ring));
        }
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6, 6, 28, 28));
        // The star is made at 12 * scale pixels, so it fills its 12-unit square pixel for pixel
        // without resampling.
        painter.drawImage(QRectF(14, 14, 12, 12), gutterStarImage(12 * scale));
    }
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace pagemoor

/*
 * Draws a chevron that can turn, in two prepared images: one plain and one for hovering.
 * refreshImages() fetches both through makeBaseImage(), which looks in a cache shared by all
 * buttons before drawing. paintEvent() then picks one by the hover flag and turns it to the
 * current angle. Changing a size, variant or colour field does not touch the prepared images, so
 * refreshImages() has to follow such a change.
 */
#include "app/controls/buttons/DisclosureButton.h"

#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"
#include "app/style/ColorHex.h"

#include <QCache>
#include <QPainter>
#include <QPropertyAnimation>

namespace pagemoor {

namespace {

// A few looks (size, variant, colours, hover) cover every button; the bound
// only matters after many appearance and colour changes.
QCache<QString, QImage> &baseCache()
{
    // Entries are inserted at the default cost of 1, so the limit is 64 images; the cache owns
    // them and deletes the least recently used first.
    static QCache<QString, QImage> cache(64);
    return cache;
}

} // namespace

DisclosureButton::DisclosureButton(QWidget *parent) : BasicButton(parent)
{
    // The plain, untinted chevron stands in for both images until refreshImages() runs.
    baseImage = DrawnImages::chevronDownSmall();
    baseHoverImage = baseImage;
}

int DisclosureButton::cachedBaseImageCount()
{
    return baseCache().count();
}

void DisclosureButton::setAngle(float angle)
{
    m_currentAngle = angle;
    update();
}

void DisclosureButton::animateAngle(float angle, int durationMs)
{
    if (!m_animationsEnabled) {
        setAngle(angle);
        return;
    }
    if (!m_animation) {
        // Made on first use and owned by the button. It writes the `angle` property, so each step
        // goes through setAngle() and asks for a repaint.
        m_animation = new QPropertyAnimation(this, "angle", this);
        m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    }
    m_animation->stop();
    m_animation->setDuration(durationMs);
    // Starting from the angle shown now lets a new turn take over from an unfinished one without a
    // jump.
    m_animation->setStartValue(m_currentAngle);
    m_animation->setEndValue(angle);
    m_animation->start();
}

void DisclosureButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

QImage DisclosureButton::makeBaseImage(bool hovered)
{
    // The key has to hold each field the drawing below reads, or two different looks would share
    // one image. The shadow colour comes from the palette and is not in it, which is why
    // appearanceDidChange() empties the cache.
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7")
                            .arg(imageWidth)
                            .arg(imageHeight)
                            .arg(hovered ? 1 : 0)
                            .arg(largeDisclosure ? 1 : 0)
                            .arg(hexString(tintColor), hexString(hoverBackgroundColor), hexString(circleColor));
    if (QImage *hit = baseCache().object(key))
        return *hit;

    setBackgroundColor(Qt::transparent);
    // Fractions round up and the minimum is 1, because a QImage with a zero side is null and
    // cannot be painted on.
    const int w = std::max(1, int(std::ceil(imageWidth)));
    const int h = std::max(1, int(std::ceil(imageHeight)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // Positions are measured from the bottom edge, as the chevron was designed.
    auto fromBottom = [&](qreal x, qreal y, qreal width, qreal height) {
        // In the small 26-high image the chevron has y 10 and height 6, so its top is at 26 - 10 -
        // 6 = 10.
        return QRectF(x, imageHeight - y - height, width, height);
    };
    if (hovered && !largeDisclosure) {
        painter.setBrush(hoverBackgroundColor);
        painter.drawEllipse(fromBottom(0, 0, 26, 26));
    }
    if (largeDisclosure) {
        // A soft shadow of blur 6 around the disc.
        const QColor shadow = PaletteColors::dropShadow10();
        for (int i = 6; i >= 1; --i) {
            QColor ring = shadow;
            // The discs overlap and add up towards the centre: the outermost has 1/14 of the
            // shadow's alpha, the innermost 6/14.
            ring.setAlphaF(shadow.alphaF() * (7 - i) / 7.0 / 2.0);
            painter.setBrush(ring);
            painter.drawEllipse(fromBottom(6, 6, 28, 28).adjusted(-i, -i, i, i));
        }
        painter.setBrush(circleColor);
        painter.drawEllipse(fromBottom(6, 6, 28, 28));
    }
    const QImage chevron = tinted(DrawnImages::chevronDownSmall(), tintColor);
    painter.drawImage(largeDisclosure ? fromBottom(14, 15.5, 12, 7) : fromBottom(8, 10, 10, 6), chevron);
    painter.end();
    // The cache takes ownership of a copy, made once painting has ended; the local image is
    // returned because the cache may delete its own.
    baseCache().insert(key, new QImage(image));
    return image;
}

QImage DisclosureButton::image(bool hovered, float angle) const
{
    const QImage &base = hovered ? baseHoverImage : baseImage;
    if (base.isNull())
        return base;
    QImage turned(base.size(), QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the middle and back makes the image turn about its centre.
    painter.translate(base.width() / 2.0, base.height() / 2.0);
    painter.rotate(-turningAngle(angle)); // anticlockwise on screen
    painter.translate(-base.width() / 2.0, -base.height() / 2.0);
    painter.drawImage(QPointF(0, 0), base);
    return turned;
}

void DisclosureButton::setupAnimations()
{
    largeDisclosure = false;
    imageWidth = imageHeight = 26;
    setBackgroundColor(Qt::transparent);
    setBorderWidth(0);
    m_animationsEnabled = true;
    setAngle(90);
}

void DisclosureButton::refreshImages()
{
    baseImage = makeBaseImage(false);
    baseHoverImage = makeBaseImage(true);
    update();
}

void DisclosureButton::appearanceDidChange()
{
    // Emptied before the refresh, which would otherwise find the images of the old appearance.
    baseCache().clear();
    refreshImages();
    BasicButton::appearanceDidChange();
}

void DisclosureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QImage &base = m_hovered ? baseHoverImage : baseImage;
    if (base.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF target(QPointF(0, 0), QSizeF(base.size()));
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(-turningAngle(m_currentAngle));
    painter.translate(-target.center());
    painter.drawImage(target, base);
}

} // namespace pagemoor

/*
 * Draws the flashcard icons and the soft shadow of cards in code, with no image files. An icon's
 * name goes from image to draw, which picks a shape and paints it on a transparent canvas; the
 * result is kept by name, and tintedImage recolours it on request. Shadows take a separate path:
 * paintShadow renders concentric rings into a pixmap once per size and look, then copies it. Both
 * caches are static and have no lock, so calls belong on one thread.
 */
#include "app/flashcards/views/FlashcardImages.h"

#include "app/controls/images/ImageTint.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

namespace {

// Pixels per drawing unit along each side. A 20 by 20 icon is stored as 40 by 40 pixels, while the
// painting code goes on using coordinates from 0 to 20.
constexpr int scale = 2;

QImage canvas(int width, int height)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is painted on
    // it.
    image.fill(Qt::transparent);
    return image;
}

QPen line(qreal width, const QColor &color = Qt::black)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Strokes an open path with the painter's current pen, its tip halfway down the left or right side
// of the box. The box (2, 2, 7, 16) pointing left gives (9, 2), (2, 10), (9, 18). The painter
// should have no brush, as QPainter would fill the open path as a triangle.
void chevron(QPainter &p, QRectF box, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(box.right(), box.top());
        path.lineTo(box.left(), box.center().y());
        path.lineTo(box.right(), box.bottom());
    } else {
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.left(), box.bottom());
    }
    p.drawPath(path);
}

// A frame, a small circle and a line of hills, all placed as fractions of the box so they scale
// with it. For the box (2, 3, 16, 14) the circle is centred at (6.8, 7.48) with radius 1.6, and
// the first peak is at (8.4, 10).
void picture(QPainter &p, QRectF box)
{
    p.drawRoundedRect(box, 2, 2);
    p.drawEllipse(QPointF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.32), box.width() * 0.1,
                  box.width() * 0.1);
    QPainterPath hills;
    hills.moveTo(box.left() + 1, box.bottom() - 1);
    hills.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.5);
    hills.lineTo(box.left() + box.width() * 0.6, box.top() + box.height() * 0.7);
    hills.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.55);
    hills.lineTo(box.right() - 1, box.bottom() - 1);
    p.drawPath(hills);
}

void circledMark(QPainter &p, QRectF box, const QColor &color, bool filled, bool tick)
{
    p.setPen(line(2, color));
    p.setBrush(filled ? QBrush(color) : Qt::NoBrush);
    // Pulled in by half the width of the pen, so the outer edge of the stroke meets the box and is
    // not cut off at the canvas border.
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    // On a filled circle the mark must be white to show; on an outline it takes the circle's
    // colour. The brush stays set, but filling the open tick only lays the circle's colour over
    // itself.
    p.setPen(line(2.2, filled ? Qt::white : color));
    const QPointF c = box.center();
    // The mark's size follows the box: a width of 24 gives 5.28, so the tick runs from about (6.7,
    // 12) through (10.7, 16.2) to (17.8, 7.8).
    const qreal r = box.width() * 0.22;
    if (tick) {
        QPainterPath path;
        path.moveTo(c + QPointF(-r, 0));
        path.lineTo(c + QPointF(-r * 0.25, r * 0.8));
        path.lineTo(c + QPointF(r * 1.1, -r * 0.8));
        p.drawPath(path);
    } else {
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    }
}

// Maps a name to its drawing by exact comparison. Names sharing a branch get the same shape, so
// "edit" and "edit_blue" are equal here and a colour comes only from tintedImage. A name that
// matches no branch gives a null image.
QImage draw(const QString &name)
{
    // Each drawing starts with antialiasing, a round black pen 1.6 wide and no brush; the branches
    // change only what differs. Sizes are in drawing units, not pixels.
    const auto make = [](int w, int h, const std::function<void(QPainter &)> &paint) {
        QImage image = canvas(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(line(1.6));
        p.setBrush(Qt::NoBrush);
        paint(p);
        return image;
    };
    if (name == u"add")
        return make(20, 20, [](QPainter &p) {
            p.setPen(line(2));
            p.drawLine(QPointF(10, 3), QPointF(10, 17));
            p.drawLine(QPointF(3, 10), QPointF(17, 10));
        });
    if (name == u"chevron_left_large" || name == u"chevron_left_small")
        return make(11, 20, [](QPainter &p) { p.setPen(line(2)); chevron(p, QRectF(2, 2, 7, 16), true); });
    if (name == u"chevron_right_list" || name == u"chevron_right_small")
        return make(8, 14, [](QPainter &p) { p.setPen(line(1.8)); chevron(p, QRectF(1.5, 1.5, 5, 11), false); });
    if (name == u"delete_card" || name == u"delete_blue")
        return make(18, 20, [](QPainter &p) {
            p.drawLine(QPointF(2, 5), QPointF(16, 5));
            p.drawLine(QPointF(7, 2.5), QPointF(11, 2.5));
            QPainterPath can;
            can.moveTo(4, 5);
            can.lineTo(5, 18);
            can.lineTo(13, 18);
            can.lineTo(14, 5);
            p.drawPath(can);
            p.drawLine(QPointF(7.5, 8), QPointF(7.5, 15));
            p.drawLine(QPointF(10.5, 8), QPointF(10.5, 15));
        });
    if (name == u"edit" || name == u"edit_blue")
        return make(20, 20, [](QPainter &p) {
            QPainterPath pencil;
            pencil.moveTo(4, 16);
            pencil.lineTo(5, 12);
            pencil.lineTo(14, 3);
            pencil.lineTo(17, 6);
            pencil.lineTo(8, 15);
            pencil.closeSubpath();
            p.drawPath(pencil);
            p.drawLine(QPointF(12, 5), QPointF(15, 8));
        });
    if (name == u"play_card" || name == u"play_card_blue")
        return make(20, 20, [](QPainter &p) {
            p.drawRoundedRect(QRectF(2, 3, 16, 14), 2, 2);
            QPainterPath play;
            play.moveTo(8, 7);
            play.lineTo(13, 10);
            play.lineTo(8, 13);
            play.closeSubpath();
            p.setBrush(Qt::black);
            p.drawPath(play);
        });
    if (name == u"swap")
        return make(20, 20, [](QPainter &p) {
            p.drawLine(QPointF(6, 3), QPointF(6, 16));
            chevron(p, QRectF(3, 3, 6, 3), false);
            p.drawLine(QPointF(3, 6), QPointF(6, 3));
            p.drawLine(QPointF(9, 6), QPointF(6, 3));
            p.drawLine(QPointF(14, 4), QPointF(14, 17));
            p.drawLine(QPointF(11, 14), QPointF(14, 17));
            p.drawLine(QPointF(17, 14), QPointF(14, 17));
        });
    if (name == u"icon_tab_figures" || name == u"search_figure")
        return make(20, 20, [](QPainter &p) { picture(p, QRectF(2, 3, 16, 14)); });
    if (name == u"search_copy")
        return make(20, 20, [](QPainter &p) {
            p.drawRoundedRect(QRectF(6, 2, 11, 13), 1.5, 1.5);
            p.drawRoundedRect(QRectF(3, 5, 11, 13), 1.5, 1.5);
        });
    if (name == u"workbook-empty-highlight")
        return make(20, 20, [](QPainter &p) {
            p.drawLine(QPointF(3, 6), QPointF(17, 6));
            p.drawLine(QPointF(3, 10), QPointF(17, 10));
            p.setPen(line(4));
            p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
        });
    if (name == u"study_tip")
        return make(20, 20, [](QPainter &p) {
            p.drawEllipse(QRectF(5, 2, 10, 10));
            p.drawLine(QPointF(8, 14), QPointF(12, 14));
            p.drawLine(QPointF(8.5, 17), QPointF(11.5, 17));
        });
    if (name == u"flashcards_icon")
        return make(22, 20, [](QPainter &p) {
            p.drawRoundedRect(QRectF(6, 2, 14, 11), 2, 2);
            // The front card is drawn second and filled with white, so it covers the part of the
            // back card's outline that lies behind it.
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(2, 7, 14, 11), 2, 2);
        });
    if (name == u"sad")
        return make(20, 20, [](QPainter &p) {
            p.drawEllipse(QRectF(2, 2, 16, 16));
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(7.5, 8), 1, 1);
            p.drawEllipse(QPointF(12.5, 8), 1, 1);
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Going from 30 to 150 degrees follows the top of the ellipse, which makes the mouth
            // turn down.
            p.drawArc(QRectF(6, 11.5, 8, 6), 30 * 16, 120 * 16);
        });
    if (name == u"repeat blue" || name == u"reset" || name == u"arrow-curved-left")
        return make(20, 20, [name](QPainter &p) {
            // Starts at the top, where the arrowhead is, and runs anticlockwise. A sweep of 270
            // degrees leaves the upper right quarter open, while "reset" goes on to 300 and leaves
            // a gap of 60.
            p.drawArc(QRectF(3, 3, 14, 14), 90 * 16, name == u"reset" ? 300 * 16 : 270 * 16);
            p.drawLine(QPointF(10, 3), QPointF(7, 0.8));
            p.drawLine(QPointF(10, 3), QPointF(7, 5.5));
        });
    if (name == u"shuffle blue")
        return make(20, 20, [](QPainter &p) {
            QPainterPath a;
            a.moveTo(2, 5);
            // The two curves mirror each other about the height of 10, so they cross in the middle
            // and swap sides.
            a.cubicTo(9, 5, 11, 15, 17, 15);
            QPainterPath b;
            b.moveTo(2, 15);
            b.cubicTo(9, 15, 11, 5, 17, 5);
            p.drawPath(a);
            p.drawPath(b);
            p.drawLine(QPointF(17, 5), QPointF(14, 2.5));
            p.drawLine(QPointF(17, 15), QPointF(14, 17.5));
        });
    if (name == u"check")
        return make(20, 20, [](QPainter &p) {
            p.setPen(line(2.4));
            QPainterPath path;
            path.moveTo(4, 10.5);
            path.lineTo(8.5, 15);
            path.lineTo(16.5, 5);
            p.drawPath(path);
        });
    if (name == u"green bar" || name == u"red bar" || name == u"gray bar") {
        const QColor color = name == u"green bar" ? QColor(0x2e, 0xa0, 0x43)
                           : name == u"red bar"   ? QColor(0xe7, 0x1d, 0x3a)
                                                  : QColor(0xa8, 0xa8, 0xa8);
        return make(6, 40, [color](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(0, 0, 6, 40), 2, 2);
        });
    }
    if (name == u"red-selected" || name == u"red-not-selected")
        return make(24, 24, [name](QPainter &p) {
            circledMark(p, QRectF(0, 0, 24, 24), QColor(0xe7, 0x1d, 0x3a), name == u"red-selected", false);
        });
    if (name == u"green-selected" || name == u"green-not-selected")
        return make(24, 24, [name](QPainter &p) {
            circledMark(p, QRectF(0, 0, 24, 24), QColor(0x2e, 0xa0, 0x43), name == u"green-selected", true);
        });
    if (name == u"red-error")
        return make(16, 16, [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xe7, 0x1d, 0x3a));
            p.drawEllipse(QRectF(0, 0, 16, 16));
            p.setPen(line(2, Qt::white));
            p.drawLine(QPointF(8, 4), QPointF(8, 9));
            // A single point shows as a round dot two units wide, thanks to the pen's width and
            // round cap.
            p.drawPoint(QPointF(8, 12));
        });
    if (name == u"star")
        return make(11, 11, [](QPainter &p) {
            QPainterPath star;
            // Ten corners, 36 degrees apart, alternate between the outer radius 5.5 and the inner
            // 2.2. Starting at -90 degrees puts the first at the top, because y grows downwards:
            // corner 0 is (5.5, 0) and corner 1 about (6.8, 3.7). Corner 0 begins the path and the
            // rest extend it.
            for (int i = 0; i < 10; ++i) {
                const qreal r = i % 2 ? 2.2 : 5.5;
                const qreal a = (i * 36 - 90) * M_PI / 180.0;
                const QPointF point(5.5 + r * std::cos(a), 5.5 + r * std::sin(a));
                i ? star.lineTo(point) : star.moveTo(point);
            }
            star.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0xd5, 0x4f));
            p.drawPath(star);
        });
    return QImage();
}

} // namespace

// Draws a name on its first use and returns the stored image from then on. A null result for an
// unknown name is stored too, so it is not looked up through all the branches again. Entries are
// never removed.
QImage FlashcardImages::image(const QString &name)
{
    static QHash<QString, QImage> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    return *cache.insert(name, draw(name));
}

QImage FlashcardImages::tintedImage(const QString &name, const QColor &color)
{
    const QImage shape = image(name);
    // A null shape goes straight back, so callers can test for an unknown name here just as with
    // image. The tinted copy is not cached.
    return shape.isNull() ? shape : tinted(shape, color);
}

} // namespace pagemoor

namespace pagemoor {

namespace {

// Builds the blur from outlines, going from the outermost ring inwards and getting stronger
// towards the card. Each corner grows with its ring, which keeps the rings parallel to the card's
// edge.
void drawShadow(QPainter &painter, const QRectF &card, qreal corner, qreal radius, const QColor &color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // One ring per whole unit of radius, at most 12. The lower limit matters for a radius such as
    // 0.5, which truncates to 0 and would otherwise be a divisor below.
    const int steps = std::clamp(int(radius), 1, 12);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = radius * i / steps;
        QColor ring = color;
        // With a radius of 4 there are four rings, and the colour's alpha is multiplied by 0.1 for
        // the outermost and 0.4 for the innermost. The pen below is then 1.5 wide for rings 1
        // apart, so neighbours overlap and leave no gaps.
        ring.setAlphaF(color.alphaF() * (1.0 - qreal(i - 1) / steps) / steps * 1.6);
        painter.setPen(QPen(ring, radius / steps + 0.5));
        painter.drawRoundedRect(card.adjusted(-grow, -grow, grow, grow), corner + grow, corner + grow);
    }
}

} // namespace

void FlashcardImages::paintShadow(QPainter &painter, const QRectF &card, qreal corner, qreal radius, const QColor &color)
{
    if (radius <= 0 || color.alpha() == 0)
        return;
    // Drawn once for each size and look, then copied: the rings cost more
    // than a frame of a scroll can spare when every row draws them afresh.
    static QCache<QString, QPixmap> drawn(64);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Room around the card for the shadow, plus 2 for the half of the outer pen that reaches past
    // the radius. A 300 by 126 card with radius 4 has a margin of 6 and needs a pixmap of 312 by
    // 138 units, or 624 by 276 pixels at a ratio of 2.
    const qreal margin = radius + 2;
    const QSizeF size = card.size() + QSizeF(2 * margin, 2 * margin);
    // Everything that changes the pixels is in the key, including the device ratio, so a screen of
    // another density gets its own drawing. The card's position is left out, which lets rows of
    // equal size share one.
    const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(corner)
                            .arg(radius)
                            .arg(color.name(QColor::HexArgb))
                            .arg(ratio);
    QPixmap *pixmap = drawn.object(key);
    if (!pixmap) {
        pixmap = new QPixmap((size * ratio).toSize());
        pixmap->setDevicePixelRatio(ratio);
        pixmap->fill(Qt::transparent);
        QPainter offscreen(pixmap);
        drawShadow(offscreen, QRectF(QPointF(margin, margin), card.size()), corner, radius, color);
        // Painting has to end before the pixmap is handed over, since the cache owns it from the
        // insert on and may delete it in a later one. Each entry costs 1, so up to 64 are kept.
        offscreen.end();
        drawn.insert(key, pixmap);
    }
    // Moves back by the margin so that the card's place inside the pixmap falls exactly on the
    // card being painted.
    painter.drawPixmap(card.topLeft() - QPointF(margin, margin), *pixmap);
}

} // namespace pagemoor

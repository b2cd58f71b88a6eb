#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace pagemoor {

// The icons of the flashcard screens by their asset names, drawn in code
// once at twice their size in points (black shapes meant to be tinted, but
// the coloured ones: "green bar", "red bar", "gray bar", "red-selected",
// "red-not-selected", "green-selected", "green-not-selected", "red-error",
// "star"). An unknown name gives a null image.
namespace FlashcardImages {

QImage image(const QString &name);
// The image tinted with `color` (source atop).
QImage tintedImage(const QString &name, const QColor &color);

} // namespace FlashcardImages

} // namespace pagemoor

class QPainter;
class QRectF;

namespace pagemoor::FlashcardImages {

// A soft shadow around a card of `card` (corner radius `corner`), as a blur
// of `radius` points would draw it, painted by the card's parent: cheap to
// draw at every frame of a scroll, unlike a graphics effect.
void paintShadow(QPainter &painter, const QRectF &card, qreal corner, qreal radius, const QColor &color);

} // namespace pagemoor::FlashcardImages

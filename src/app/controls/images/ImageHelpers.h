#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace pagemoor {

// Image operations the screens use to turn, mirror, round, scale and frame
// icons. Each returns a new image (or the source itself when it is empty)
// and never changes the source. Angles are in degrees, positive turning
// anticlockwise as seen on screen. Tinting lives in ImageTint.h.
namespace ImageHelpers {

// Turned about its centre inside a square of the longer side; a narrow image
// is first moved right by half the difference of its sides.
QImage rotated(const QImage &image, qreal degrees);
QImage flippedHorizontally(const QImage &image);
QImage rotated180(const QImage &image);
QImage roundedCorners(const QImage &image, qreal radius);
// Scaled with its aspect ratio kept so that the longer side (the height for a
// square) takes the given length; the other argument is not used.
QImage resized(const QImage &image, qreal width, qreal height);
// The image at its natural size in the middle of a width x height image, on
// a disc of the circle-over colour whose diameter is width - 4.
QImage centeredOnCircle(const QImage &image, qreal width, qreal height, const QColor &circle);
QImage centeredOnCircle(const QImage &image, qreal width, qreal height);
// The image scaled to imageSize, tinted with the home icon colour of the
// current appearance and centred in a size x size image, on a disc of the
// home icon background colour when `drawCircle` is true.
enum class CircleBackground { none, disc };
QImage inCircle(const QImage &image, CircleBackground circle, qreal size, qreal imageSize);
// An image of `size` filled with `color`.
QImage solidColor(const QColor &color, QSizeF size);

} // namespace ImageHelpers

} // namespace pagemoor

#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QWidget;

namespace pagemoor {

// Small drawing helpers the self-drawn controls share.
namespace KitDrawing {

// The widget's own font when one was set on it, else `fallback`.
QFont fontOr(const QWidget *widget, const QFont &fallback);
// Draws `image` into `rect` (nothing for an empty image or rectangle).
void drawImage(QPainter &painter, const QRectF &rect, const QImage &image);
// The accent colour of the platform (the on-state ring of state tiles).
QColor accentColor();
// Images can carry a device pixel ratio; sizes here are in points.
QSizeF imageSize(const QImage &image);

} // namespace KitDrawing

namespace KitDrawing {

// The frame of the state tiles: in the on state a 3-point ring in `onColor`
// between the bounds (radius 8) and the tile (radius 4); then the tile filled
// with `tileColor`, outlined, and left as the painter's clip.
void drawStateTileFrame(QPainter &painter, const QRectF &bounds, bool on, const QColor &onColor,
                        const QColor &tileColor);

} // namespace KitDrawing

} // namespace pagemoor

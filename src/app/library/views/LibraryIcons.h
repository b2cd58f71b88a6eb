#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace pagemoor::libraryicons {

// The library's small pictures, drawn in a colour: "threeDots", "tag",
// "copy", "refresh", "close", "check", "libraryGraphic", "favoritesGraphic".
QImage draw(const QString &name, QSize size, const QColor &color);
QIcon icon(const QString &name, int side, const QColor &color);
// The check badge of a book on the device: a grey check in a white disc.
void paintCheckBadge(class QPainter &painter, const QRectF &rect);
// The progress ring of a running download: white track, arc from twelve
// o'clock, white stop square.
void paintProgressRing(class QPainter &painter, const QRectF &rect, qreal progress, const QColor &arc);

} // namespace pagemoor::libraryicons

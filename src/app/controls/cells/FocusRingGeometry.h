#pragma once

#include <QRectF>

namespace pagemoor {

// A square as tall as `frame` plus 1 px on every side, centred on the
// frame's horizontal centre: the rounded-square focus rings.
inline QRectF roundedSquare(const QRectF &frame)
{
    return QRectF(frame.center().x() - frame.height() / 2 - 1, frame.top() - 1, frame.height() + 2,
                  frame.height() + 2);
}

} // namespace pagemoor

#pragma once

#include <QColor>
#include <QImage>

namespace pagemoor {

// A copy of `image` with `color` laid over every pixel it paints (source
// atop): the shape stays, the colours go. The same image and colour give the
// same result, from a bounded cache.
QImage tinted(const QImage &image, const QColor &color);

} // namespace pagemoor

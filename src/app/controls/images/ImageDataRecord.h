#pragma once

#include <QByteArray>

namespace pagemoor {

// An image of a flashcard side or a book figure as the framework hands it
// over: raster bytes, or an SVG drawing with a fallback (raster bytes or the
// SVG document as UTF-8 text).
class ImageDataRecord
{
public:
    virtual ~ImageDataRecord() = default;
    virtual QByteArray getPNGData() const = 0;
    virtual bool isSvg() const = 0;
    virtual QByteArray getFallbackImageData() const = 0;
};

} // namespace pagemoor

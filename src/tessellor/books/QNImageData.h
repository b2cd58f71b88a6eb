// An image of a book (a figure, an image on a flashcard) read from the book's
// own files: for raster images the file's bytes as the book holds them (any
// format the image reader decodes; PNG when the picture had to be scaled
// down to fit the budget), the SVG text for vector images.
#pragma once

#include <QByteArray>

namespace tessellor {

class QNImageData
{
public:
    QNImageData(QByteArray data, bool isSvg) : m_data(std::move(data)), m_svg(isSvg) {}

    // Raster images' encoded bytes; empty for SVG.
    QByteArray getPNGData() const { return m_svg ? QByteArray() : m_data; }
    bool isSvg() const { return m_svg; }
    QByteArray getSvgData() const { return m_svg ? m_data : QByteArray(); }
    // What to show when the SVG cannot be drawn: nothing here (callers draw a placeholder).
    QByteArray getFallbackImageData() const { return {}; }

private:
    QByteArray m_data;
    bool m_svg = false;
};

} // namespace tessellor

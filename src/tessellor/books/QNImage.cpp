/*
 * Encodes an image to PNG once at construction and decodes those bytes again on each call of
 * image().
 */
#include "tessellor/books/QNImage.h"

#include <QBuffer>

namespace tessellor {

QNImage::QNImage(const QImage &image) : m_width(image.width()), m_height(image.height())
{
    QBuffer buffer(&m_png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
}

QImage QNImage::image() const
{
    return QImage::fromData(m_png, "PNG");
}

} // namespace tessellor

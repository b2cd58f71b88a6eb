/*
 * Converts between QImage and the raw pixel structure sent over D-Bus, and defines how that
 * structure is written and read.
 */
#include "app/shell/notifications/NotificationImage.h"

#include <QDBusMetaType>

namespace pagemoor {

NotificationImage NotificationImage::from(const QImage &image)
{
    // Converting first makes the default channels, bitsPerSample and hasAlpha true for any source
    // format. A 64 × 64 image then has a stride of 256 and 16384 bytes of data.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    NotificationImage result;
    result.width = rgba.width();
    result.height = rgba.height();
    result.rowStride = int(rgba.bytesPerLine());
    // This constructor copies the bytes, so they outlive the local image.
    result.data = QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    return result;
}

QImage NotificationImage::toImage() const
{
    // Fields that came over the bus may disagree with each other, so the buffer must cover every
    // row before it is read. The product is computed as qsizetype, wider than int on 64-bit
    // systems.
    if (width <= 0 || height <= 0 || channels != 4 || bitsPerSample != 8 || rowStride < width * 4
        || data.size() < qsizetype(rowStride) * height)
        return QImage();
    // The QImage made here only borrows the buffer; copy() gives the result its own pixels.
    return QImage(reinterpret_cast<const uchar *>(data.constData()), width, height, rowStride,
                  QImage::Format_RGBA8888)
        .copy();
}

void NotificationImage::registerType()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<NotificationImage>();
        return true;
    }();
    Q_UNUSED(registered);
}

QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image)
{
    argument.beginStructure();
    // The field order is the wire format and must stay the same as in operator>>.
    argument << image.width << image.height << image.rowStride << image.hasAlpha
             << image.bitsPerSample << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha
        >> image.bitsPerSample >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}

} // namespace pagemoor

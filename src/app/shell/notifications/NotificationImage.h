#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QMetaType>

namespace pagemoor {

// An image as the desktop's notification service takes it in the
// "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels and the raw RGBA bytes (signature "(iiibiiay)").
struct NotificationImage
{
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;

    static NotificationImage from(const QImage &image);
    QImage toImage() const;
    // Makes the type known to the bus; safe to call more than once.
    static void registerType();
};

QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image);

} // namespace pagemoor

Q_DECLARE_METATYPE(pagemoor::NotificationImage)

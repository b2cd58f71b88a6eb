/*
 * Recolours images through one cache shared by all callers: the lookup and the store hold a mutex,
 * the painting between them does not.
 */
#include "app/controls/images/ImageTint.h"

#include "app/style/ColorHex.h"

#include <QCache>
#include <QMutex>
#include <QPainter>

namespace pagemoor {

namespace {

// Tints are small icons; a few hundred of them cover every screen.
constexpr int maxCachedTints = 256;

} // namespace

QImage tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    static QMutex mutex;
    static QCache<QString, QImage> cache(maxCachedTints);
    // cacheKey() changes when an image's pixels are modified, so an edited icon does not find its
    // old tint.
    const QString key = QString::number(image.cacheKey()) + u'/' + hexString(color);
    {
        QMutexLocker lock(&mutex);
        // The copy is made while the lock is held, so the entry cannot be evicted during it.
        if (QImage *hit = cache.object(key))
            return *hit;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(result.rect(), color);
    }
    QMutexLocker lock(&mutex);
    // Two threads may have painted the same tint meanwhile; the later insert replaces the earlier
    // entry. The cache owns the new image.
    cache.insert(key, new QImage(result));
    return result;
}

} // namespace pagemoor

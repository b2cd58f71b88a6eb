/*
 * Serves covers to QML from a process-wide store that all provider instances share. store() puts
 * an image in and returns its URL; release() by the last holder drops it. A mutex guards the
 * store, as Qt can request images from another thread.
 */
#include "app/librarysearch/QmlExploreCovers.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace pagemoor {

namespace {

struct Store
{
    QMutex mutex;
    QHash<QString, QImage> images;
    QHash<QString, int> holders;
    quint64 version = 0;
};

Store &covers()
{
    static Store store;
    return store;
}

} // namespace

QmlExploreCovers::QmlExploreCovers()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage QmlExploreCovers::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The URL ends in a version that is ignored here; it only makes each stored cover's URL new,
    // so QML does not reuse a cached older image.
    const QString fqid = QUrl::fromPercentEncoding(id.section(u'/', 0, 0).toUtf8());
    QImage image;
    {
        // Locked just for the lookup; scaling works on a copy.
        QMutexLocker lock(&covers().mutex);
        image = covers().images.value(fqid);
    }
    if (image.isNull())
        image = QImage(QStringLiteral(":/images/default-cover.png"));
    if (requestedSize.isValid() && !requestedSize.isEmpty() && !image.isNull())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

QString QmlExploreCovers::store(const QString &fqid, const QImage &image)
{
    if (image.isNull())
        return QString();
    QMutexLocker lock(&covers().mutex);
    covers().images.insert(fqid, image);
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(providerId), QString::fromLatin1(QUrl::toPercentEncoding(fqid)),
             QString::number(++covers().version));
}

void QmlExploreCovers::hold(const QString &fqid)
{
    QMutexLocker lock(&covers().mutex);
    ++covers().holders[fqid];
}

void QmlExploreCovers::release(const QString &fqid)
{
    QMutexLocker lock(&covers().mutex);
    const auto holder = covers().holders.find(fqid);
    if (holder == covers().holders.end())
        return;
    // With two holders the first release leaves 1 and keeps the image, the second removes it.
    if (--holder.value() > 0)
        return;
    covers().holders.erase(holder);
    covers().images.remove(fqid);
}

} // namespace pagemoor

/*
 * Answers requests for cover pictures by turning the id in the address into a catalogue entry,
 * then into its store file, then into a PNG. Lookups happen before the first suspension, while
 * decoding and encoding run on a pool thread. Finished pictures go into a cache shared with those
 * threads and guarded by its mutex.
 */
#include "tessellor/platform/local/CatalogueCoverPage.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/PlatformBackend.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace tessellor {

namespace {

// Ends in a slash so that what follows it is exactly the id: "/covers/abc" gives "abc".
const QLatin1String kCoversPath("/covers/");

PlatformPageResponse coverNotFound()
{
    PlatformPageResponse response;
    response.status = 404;
    response.contentType = "text/plain; charset=utf-8";
    response.body = "No cover";
    return response;
}

} // namespace

CatalogueCoverPage::CatalogueCoverPage(PlatformBackend &backend)
    : m_backend(backend)
{
}

QUrl CatalogueCoverPage::coverUrl(const CatalogueEntry &entry)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kPlatformPageScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(kCoversPath + entry.id);
    // A new version of the title is a new address: nothing kept of the old one is shown.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QString::number(entry.version));
    url.setQuery(query);
    return url;
}

bool CatalogueCoverPage::handles(const QUrl &url)
{
    return url.scheme() == QLatin1String(kPlatformPageScheme) && url.host() == QLatin1String(kHost);
}

// The version in the address is not read: the entry's current version picks the picture, so an old
// address gets the current cover.
QCoro::Task<PlatformPageResponse> CatalogueCoverPage::handle(PlatformPageRequest request)
{
    const QString path = request.url.path(QUrl::FullyDecoded);
    if (!handles(request.url) || !path.startsWith(kCoversPath))
        co_return coverNotFound();
    const QString id = path.mid(kCoversPath.size());
    // The id only ever reaches the database as a bound value.
    const auto entry = id.isEmpty() ? std::nullopt : m_backend.catalogue().find(id);
    const auto file = entry ? m_backend.catalogue().filePath(*entry) : std::nullopt;
    if (!file)
        co_return coverNotFound();
    // The separator keeps keys apart: without it, id "a" at version 12 and id "a1" at version 2
    // would both give "a12".
    const QString key = entry->id + QLatin1Char('\n') + QString::number(entry->version);
    // The job holds its own share of the cache, so it can finish even if this page is gone by
    // then.
    const auto cache = m_cache;
    {
        std::lock_guard lock(cache->mutex);
        // The picture is copied under the lock, because a later insert may evict and delete the
        // object behind this pointer.
        if (const QByteArray *kept = cache->pictures.object(key)) {
            PlatformPageResponse response;
            response.contentType = "image/png";
            response.body = *kept;
            co_return response;
        }
    }
    const QString filePath = *file;
    // Captures values only, never the page itself. Two requests for the same missing cover may
    // both make it; the later insert replaces the earlier.
    QFuture<QByteArray> making = QtConcurrent::run([filePath, key, cache]() -> QByteArray {
        QImage cover;
        try {
            cover = BookContent::open(filePath)->cover(kMaxSize);
        } catch (const std::exception &) {
            // An empty array stands for failure and is not kept, so the next request tries again.
            return {};
        }
        if (cover.isNull())
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!cover.save(&buffer, "PNG"))
            return {};
        // Locked only now, so that slow decoding holds up no other request.
        std::lock_guard lock(cache->mutex);
        if (png.size() <= kCacheBytes)
            cache->pictures.insert(key, new QByteArray(png), int(png.size()));
        return png;
    });
    const QByteArray png = co_await making;
    if (png.isEmpty())
        co_return coverNotFound();
    PlatformPageResponse response;
    response.contentType = "image/png";
    response.body = png;
    co_return response;
}

} // namespace tessellor

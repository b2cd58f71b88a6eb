/*
 * Serves book covers to QML by id. requestImageResponse() creates a response, which posts the
 * lookup to the GUI thread; there the book comes from the registry, the picture from the cache,
 * and deliver() hands it back. CoverRequest is shared by both sides and can outlive the response,
 * so late work finds a null pointer instead of a deleted object. A book has to be registered
 * before its cover is asked for, or the default cover is shown.
 */
#include "app/library/qml/QmlCoverImageProvider.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/library/views/CoverImageCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QUrl>

namespace pagemoor {

namespace {

// Weak, so that a registered book can still be freed; a request for it then gets the default
// cover. No lock guards the map, so its use stays on the GUI thread.
QHash<QString, std::weak_ptr<BookViewModel>> &registry()
{
    static QHash<QString, std::weak_ptr<BookViewModel>> books;
    return books;
}

class CoverResponse;

// What one request shares between the image thread, which makes, reads,
// cancels and deletes its response, and the GUI thread, which alone touches
// the cache and the books.
struct CoverRequest
{
    // Guards the three fields below and the response's m_image.
    QMutex mutex;
    CoverResponse *response = nullptr; // null once the response is gone
    CoverImageCache::Ticket ticket = 0;
    bool cancelled = false;
};

class CoverResponse : public QQuickImageResponse
{
public:
    CoverResponse(QPointer<CoverImageCache> cache, const QString &bookId, QSize size)
        : m_cache(cache), m_request(std::make_shared<CoverRequest>())
    {
        m_request->response = this;
        const std::shared_ptr<CoverRequest> request = m_request;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [request, cache, bookId, size] {
                {
                    // Released before the cache is asked: deliver() takes the same non-recursive
                    // mutex and can run inside request().
                    const QMutexLocker lock(&request->mutex);
                    if (request->cancelled || !request->response)
                        return;
                }
                const auto book = registry().value(bookId).lock();
                if (!book || !cache) {
                    deliver(request, QImage());
                    return;
                }
                // A cover in the cache is delivered before request() returns.
                const CoverImageCache::Ticket ticket = cache->request(
                    book, size, cache, [request](const QImage &image) { deliver(request, image); });
                const QMutexLocker lock(&request->mutex);
                // A cancel() that came before this line saw ticket 0 and posted nothing, so the
                // check below does its work.
                request->ticket = ticket;
                // Cancelled while the cache was asked: the ticket goes now.
                if (request->cancelled && ticket)
                    cache->cancel(ticket);
            },
            Qt::QueuedConnection);
    }

    ~CoverResponse() override
    {
        // Waits for a deliver() in progress, which holds the lock until its signal is sent.
        const QMutexLocker lock(&m_request->mutex);
        m_request->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        const QMutexLocker lock(&m_request->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    void cancel() override
    {
        CoverImageCache::Ticket ticket = 0;
        {
            const QMutexLocker lock(&m_request->mutex);
            m_request->cancelled = true;
            ticket = m_request->ticket;
        }
        if (!ticket)
            return;
        QPointer<CoverImageCache> cache = m_cache;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [cache, ticket] {
                if (cache)
                    cache->cancel(ticket);
            },
            Qt::QueuedConnection);
    }

private:
    // On the GUI thread: the picture goes to the response while it lives.
    static void deliver(const std::shared_ptr<CoverRequest> &request, const QImage &image)
    {
        // Loaded once, on the first delivery, and shared by later ones.
        static const QImage fallback(QStringLiteral(":/images/default-cover.png"));
        const QMutexLocker lock(&request->mutex);
        if (!request->response)
            return;
        request->response->m_image = image.isNull() ? fallback : image;
        emit request->response->finished();
    }

    QPointer<CoverImageCache> m_cache;
    std::shared_ptr<CoverRequest> m_request;
    QImage m_image;
};

} // namespace

QmlCoverImageProvider::QmlCoverImageProvider(CoverImageCache *cache) : m_cache(cache)
{
}

QmlCoverImageProvider::~QmlCoverImageProvider() = default;

void QmlCoverImageProvider::registerBook(const std::shared_ptr<BookViewModel> &book)
{
    if (book)
        registry().insert(book->id(), book);
}

QString QmlCoverImageProvider::coverSource(const QString &bookId)
{
    // Encoding keeps an id with a slash in one piece: "a/b" becomes "a%2Fb". One arg() call fills
    // both places in a single pass, so that "%2F" is not taken for a place marker.
    return QStringLiteral("image://%1/%2")
        .arg(QLatin1String(providerId), QString::fromLatin1(QUrl::toPercentEncoding(bookId)));
}

QQuickImageResponse *QmlCoverImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // A size with a missing side counts as none: 200 x 0 and -1 x -1 both give 440 x 564.
    const QSize size = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(440, 564);
    return new CoverResponse(m_cache, QUrl::fromPercentEncoding(id.toUtf8()), size);
}

} // namespace pagemoor

#include "app/library/qml/QmlCoverImageProvider.h"

#include "app/reader/BookViewModel.h"
#include "app/library/views/CoverImageCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QUrl>

namespace pagemoor {

namespace {

QHash<QString, std::weak_ptr<BookViewModel>> &registry()
{
    static QHash<QString, std::weak_ptr<BookViewModel>> books;
    return books;
}

class CoverResponse : public QQuickImageResponse
{
public:
    CoverResponse(QPointer<CoverImageCache> cache, const QString &bookId, QSize size) : m_cache(cache)
    {
        QPointer<CoverResponse> self(this);
        // The cache and the books live on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cache, bookId, size] {
                if (!self)
                    return;
                const auto book = registry().value(bookId).lock();
                if (!book || !cache) {
                    self->deliver(QImage());
                    return;
                }
                // A cover in the cache is delivered at once, and the response may be gone after that.
                const CoverImageCache::Ticket ticket = cache->request(book, size, self, [self](const QImage &image) {
                    if (self)
                        self->deliver(image);
                });
                if (self)
                    self->m_ticket = ticket;
            },
            Qt::QueuedConnection);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    void cancel() override
    {
        if (m_cache)
            m_cache->cancel(m_ticket);
    }

private:
    void deliver(const QImage &image)
    {
        static const QImage fallback(QStringLiteral(":/images/default-cover.png"));
        m_image = image.isNull() ? fallback : image;
        emit finished();
    }

    QPointer<CoverImageCache> m_cache;
    QImage m_image;
    CoverImageCache::Ticket m_ticket = 0;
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
    return QStringLiteral("image://%1/%2")
        .arg(QLatin1String(providerId), QString::fromLatin1(QUrl::toPercentEncoding(bookId)));
}

QQuickImageResponse *QmlCoverImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    const QSize size = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(440, 564);
    return new CoverResponse(m_cache, QUrl::fromPercentEncoding(id.toUtf8()), size);
}

} // namespace pagemoor

/*
 * Loads book covers, scales them to the size asked for and keeps the results in memory by book and
 * size. A request is answered at once from the cache or becomes a waiter under its key; the first
 * waiter starts the load, and later ones join it. The bytes are fetched by a coroutine, decoded on
 * a worker, and finish() then stores the image and serves the waiters. request() and cancel() must
 * run on the main thread.
 */
#include "app/library/views/CoverImageCache.h"

#include "app/config/clients/MainThread.h"
#include "app/bookmodel/BookViewModel.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroTask>

namespace pagemoor {

QString CoverImageCache::key(const QString &bookId, QSize size)
{
    return bookId + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
}

std::optional<QImage> CoverImageCache::cached(const QString &bookId, QSize size) const
{
    if (const QImage *image = m_images.object(key(bookId, size)))
        return *image;
    return std::nullopt;
}

QImage CoverImageCache::decode(const QByteArray &bytes, QSize size)
{
    if (bytes.isEmpty() || !size.isValid())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize original = reader.size();
    if (original.isValid()) {
        // A landscape cover keeps its proportions at the full width: 800x600 for a 120x180 slot
        // becomes 120x90. Portrait and square covers are scaled to exactly the requested size.
        if (original.width() > original.height()) {
            const int height = qMax(1, original.height() * size.width() / original.width());
            reader.setScaledSize(QSize(size.width(), height));
        } else {
            reader.setScaledSize(size);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CoverImageCache::Ticket CoverImageCache::request(const std::shared_ptr<BookViewModel> &book, QSize size,
                                                 QObject *receiver, Delivery delivery)
{
    assertMainThread("CoverImageCache::request");
    // Ticket 0 means there is nothing to cancel: the arguments were unusable, or the delivery has
    // already run inside this call.
    if (!book || !delivery)
        return 0;
    const QString id = book->id();
    const QString k = key(id, size);
    if (const QImage *image = m_images.object(k)) {
        delivery(*image);
        return 0;
    }
    const Ticket ticket = m_nextTicket++;
    m_ticketKeys.insert(ticket, k);
    // Read before the append, which creates the entry and would make each load look as if it were
    // running.
    const bool running = m_pending.contains(k);
    m_pending[k].append({ticket, receiver, std::move(delivery)});
    if (running)
        return ticket;
    QPointer<CoverImageCache> self(this);
    [](QPointer<CoverImageCache> self, std::shared_ptr<BookViewModel> book, QSize size, QString k) -> QCoro::Task<> {
        // The platform hands the bytes over on this thread; the pixels are made on a worker.
        const std::optional<BookCoverItem> item = co_await book->loadCover();
        QImage image;
        if (item && !item->pngData.isEmpty()) {
            const QByteArray bytes = item->pngData;
            // Named: a lambda made inside a co_await expression is destroyed twice by GCC 12.
            const auto decoding = [bytes, size] { return decode(bytes, size); };
            QFuture<QImage> future = QtConcurrent::run(decoding);
            image = co_await future;
        }
        if (self)
            self->finish(k, image);
    }(self, book, size, k);
    return ticket;
}

void CoverImageCache::finish(const QString &k, const QImage &image)
{
    // Taken out before any delivery runs, so a request made from a delivery doesn't join this
    // finished load.
    const QList<Waiter> waiters = m_pending.take(k);
    // A failed cover is not cached, so a later request tries again, yet its waiters still receive
    // the null image. The cost is in KiB, at least 1.
    if (!image.isNull())
        m_images.insert(k, new QImage(image), qMax(1, int(image.sizeInBytes() / 1024)));
    for (const Waiter &waiter : waiters) {
        if (!m_ticketKeys.remove(waiter.ticket))
            continue; // cancelled
        if (waiter.receiver)
            waiter.delivery(image);
    }
}

void CoverImageCache::cancel(Ticket ticket)
{
    assertMainThread("CoverImageCache::cancel");
    // Only the delivery is dropped; the load goes on and its image is still cached.
    m_ticketKeys.remove(ticket);
}

void CoverImageCache::clear()
{
    m_images.clear();
}

} // namespace pagemoor

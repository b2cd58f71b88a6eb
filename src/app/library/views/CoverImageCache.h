#pragma once

#include "app/config/dependencies/RootServiceKey.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

class BookViewModel;

// Book covers decoded at the size they are shown, off the GUI thread, and
// kept (about 64 MB of pixels, least recently used first out). A request is
// answered on the GUI thread through its callback, unless the request was
// cancelled first or its receiver is gone, so a cover that arrives after a
// card moved on to another book never lands on it. One decode runs per book
// and size however many cards ask. The composition root makes it and
// installs it in the container (CoverImageCacheKey); a view keeps the cache it
// was made with. GUI thread only.
class CoverImageCache : public QObject
{
    Q_OBJECT

public:
    using Ticket = quint64;
    using Delivery = std::function<void(const QImage &image)>;

    explicit CoverImageCache(QObject *parent = nullptr) : QObject(parent) {}

    // The decoded cover in the cache, without asking for it.
    std::optional<QImage> cached(const QString &bookId, QSize size) const;
    // Asks for the cover of `book` fitted into `size` (device pixels): a wide
    // cover keeps its proportions, any other fills the size. A null image
    // is delivered for a book without a cover or with bytes that are no
    // image. A cached cover is delivered before the call returns.
    Ticket request(const std::shared_ptr<BookViewModel> &book, QSize size, QObject *receiver, Delivery delivery);
    void cancel(Ticket ticket);

    // Decodes `bytes` fitted into `size` as request() does; any thread.
    static QImage decode(const QByteArray &bytes, QSize size);

    int pendingCount() const { return int(m_pending.size()); }
    void clear();

private:
    struct Waiter
    {
        Ticket ticket;
        QPointer<QObject> receiver;
        Delivery delivery;
    };
    static QString key(const QString &bookId, QSize size);
    void finish(const QString &key, const QImage &image);

    QCache<QString, QImage> m_images{64 * 1024};
    QHash<QString, QList<Waiter>> m_pending;
    QHash<Ticket, QString> m_ticketKeys;
    Ticket m_nextTicket = 1;
};

using CoverImageCacheKey = RootServiceKey<CoverImageCache>;

} // namespace pagemoor

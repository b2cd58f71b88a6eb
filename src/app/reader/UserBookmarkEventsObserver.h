// Follows the user bookmarks of a book: the book's bookmarks, as a
// collection, once on the turn after the observation starts and again after
// every change; restricted to the ranges of its filter (none: the whole
// book). A new filter restarts the observation on the next turn. GUI thread.
#pragma once

#include "base/Reactive.h"

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNBookmarkEventsDelegate.h"

#include <QList>
#include <QObject>

#include <memory>

namespace tessellor {
class BookAnnotations;
class QNBookmarkCollection;
class QNObserverConnection;
}

namespace pagemoor {

class UserBookmarkEventsObserver : public QObject, public tessellor::QNBookmarkEventsDelegate
{
    Q_OBJECT
public:
    UserBookmarkEventsObserver(std::shared_ptr<tessellor::BookAnnotations> book,
                               QList<tessellor::QNBookTextRange> filter = {}, QObject *parent = nullptr);
    ~UserBookmarkEventsObserver() override;

    // None until the book first reports its bookmarks.
    base::CurrentValueSubject<std::shared_ptr<tessellor::QNBookmarkCollection>> bookmarks { nullptr };

    const QList<tessellor::QNBookTextRange> &filter() const { return m_filter; }
    void setFilter(QList<tessellor::QNBookTextRange> filter);

    // A collection reported without one keeps the one before.
    void notifyChanged(const std::shared_ptr<tessellor::QNBookmarkCollection> &collection) override;

private:
    void observe();

    std::shared_ptr<tessellor::BookAnnotations> m_book;
    std::shared_ptr<tessellor::QNObserverConnection> m_connection;
    QList<tessellor::QNBookTextRange> m_filter;
};

} // namespace pagemoor

/*
 * Keeps an observation of a book's user bookmarks going and passes each non-null collection it is
 * given on to the bookmarks subject. The constructor goes through setFilter, so the first
 * observation starts from the event loop, as a restart does.
 */
#include "app/reader/UserBookmarkEventsObserver.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNObserverConnection.h"

#include <QPointer>
#include <QTimer>

namespace pagemoor {

UserBookmarkEventsObserver::UserBookmarkEventsObserver(std::shared_ptr<tessellor::BookAnnotations> book,
                                                       QList<tessellor::QNBookTextRange> filter, QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
{
    setFilter(std::move(filter));
}

UserBookmarkEventsObserver::~UserBookmarkEventsObserver()
{
    if (m_connection)
        m_connection->closeConnection();
}

void UserBookmarkEventsObserver::setFilter(QList<tessellor::QNBookTextRange> filter)
{
    m_filter = std::move(filter);
    QPointer<UserBookmarkEventsObserver> self(this);
    // Two filters set in one turn queue two calls of observe; both read the latest m_filter, and
    // the second closes the connection the first one opened.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->observe();
    });
}

void UserBookmarkEventsObserver::observe()
{
    if (m_connection)
        m_connection->closeConnection();
    m_connection = m_book ? m_book->observeUserBookmarks(m_filter, this) : nullptr;
}

void UserBookmarkEventsObserver::notifyChanged(const std::shared_ptr<tessellor::QNBookmarkCollection> &collection)
{
    if (collection)
        bookmarks.send(collection);
}

} // namespace pagemoor

/*
 * Turns the book's stored bookmarks into a sorted list and publishes it through itemsSubject, once
 * on construction and again after each change the observer reports. A change is only a signal:
 * reload reads the whole collection anew. Without annotations it publishes nullopt, which differs
 * from the empty list of a book with no bookmarks.
 */
#include "app/reader/navigation/BookmarksViewModel.h"

#include "app/reader/UserBookmarkEventsObserver.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QLocale>
#include <QPointer>

namespace pagemoor {

QString BookmarkViewModel::createdDate() const
{
    // The day is the local one: 23:30 UTC on 5 March 2024 reads 03/06/24 at UTC+1.
    return QLocale(QLocale::English).toString(marked.toLocalTime(), QStringLiteral("MM/dd/yy"));
}

QString BookmarkViewModel::createdTime() const
{
    return QLocale(QLocale::English).toString(marked.toLocalTime(), QStringLiteral("hh:mmAP"));
}

BookmarksViewModel::BookmarksViewModel(tessellor::ViewerBookViewController *bookView, QObject *parent)
    : QObject(parent)
    , m_bookView(bookView)
    , m_annotations(bookView ? bookView->annotations() : nullptr)
{
    reload();
    // Every later change of the book's bookmarks, through its observer.
    if (m_annotations) {
        m_observer = std::make_unique<UserBookmarkEventsObserver>(m_annotations);
        QPointer<BookmarksViewModel> self(this);
        // The constructor has already loaded the list, so the observer's first value is skipped.
        m_observer->bookmarks.publisher()
            .dropFirst()
            .sink([self](const std::shared_ptr<tessellor::QNBookmarkCollection> &collection) {
                if (self && collection)
                    self->reload();
            })
            .store(m_subscriptions);
    }
}

BookmarksViewModel::~BookmarksViewModel() = default;

void BookmarksViewModel::reload()
{
    if (!m_annotations) {
        itemsSubject.send(std::nullopt);
        return;
    }
    const auto collection = m_annotations->bookmarks();
    QList<BookmarkViewModel> items;
    for (const auto token : collection->sort(0, collection->tokens())) {
        const auto location = collection->getBookLocation(token);
        // A token without a location is left out, so the list can be shorter than the collection.
        if (!location)
            continue;
        BookmarkViewModel item { *location, token, collection, QString(), QString(), collection->getMarkedDate(token) };
        // If the book view is gone or the CFI does not parse, the bookmark is still listed, with
        // an empty label and title.
        if (m_bookView) {
            if (const auto at = tessellor::BookViewLocation::fromCfi(location->getCFI())) {
                item.pageLabel = m_bookView->pageLabel(*at);
                item.chapterTitle = m_bookView->chapterTitle(*at);
            }
        }
        items.append(item);
    }
    itemsSubject.send(items);
}

} // namespace pagemoor

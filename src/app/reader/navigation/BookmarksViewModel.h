#pragma once

#include "base/Reactive.h"

#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNBookmarkToken.h"
#include "tessellor/books/QNBookLocation.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace tessellor {
class BookAnnotations;
class ViewerBookViewController;
}

namespace pagemoor {

class UserBookmarkEventsObserver;

// One user bookmark of the open book.
struct BookmarkViewModel
{
    tessellor::QNBookLocation location;
    tessellor::QNBookmarkToken token;
    std::shared_ptr<tessellor::QNBookmarkCollection> collection;
    // The page label of the bookmark's place ("" in a book without labels).
    QString pageLabel;
    // The title of the chapter that holds the place ("" when none does).
    QString chapterTitle;
    // When the bookmark was made.
    QDateTime marked;
    // The date as "MM/dd/yy" and the time as "hh:mmAP" ("03/05/24", "03:07PM").
    QString createdDate() const;
    QString createdTime() const;
};

// The user bookmarks of the book shown in a book view, ordered by place,
// republished whenever they change. GUI thread only.
class BookmarksViewModel : public QObject
{
    Q_OBJECT
public:
    explicit BookmarksViewModel(tessellor::ViewerBookViewController *bookView, QObject *parent = nullptr);
    ~BookmarksViewModel() override;

    // None until the first list is read (and while nobody is signed in).
    base::CurrentValueSubject<std::optional<QList<BookmarkViewModel>>> itemsSubject { std::nullopt };

    void reload();

    // What tells the model of each change of the book's bookmarks.
    UserBookmarkEventsObserver *observer() const { return m_observer.get(); }

private:
    QPointer<tessellor::ViewerBookViewController> m_bookView;
    std::shared_ptr<tessellor::BookAnnotations> m_annotations;
    std::unique_ptr<UserBookmarkEventsObserver> m_observer;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

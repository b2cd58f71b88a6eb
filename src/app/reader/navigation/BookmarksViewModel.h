#pragma once

#include "base/Reactive.h"

#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNBookmarkToken.h"
#include "tessellor/books/QNBookLocation.h"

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

// One user bookmark of the open book.
struct BookmarkViewModel
{
    tessellor::QNBookLocation location;
    tessellor::QNBookmarkToken token;
    std::shared_ptr<tessellor::QNBookmarkCollection> collection;
    // The page label of the bookmark's place ("" in a book without labels).
    QString pageLabel;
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

private:
    QPointer<tessellor::ViewerBookViewController> m_bookView;
    std::shared_ptr<tessellor::BookAnnotations> m_annotations;
};

} // namespace pagemoor

#pragma once

#include "app/contents/TableOfContentsItemViewModel.h"
#include "base/Reactive.h"

#include <QObject>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class Book;
}

namespace pagemoor {

// The table of contents of one book as the reader window works with it. It
// loads the book's contents once, when it is made, and then publishes the
// root entry (whose children are the top-level entries) and a flat list of
// the entries down to the third level (the top level alone when the
// contents have no such levels). A failed or empty load publishes nothing.
// GUI thread only.
class TableOfContentsViewModel : public QObject
{
    Q_OBJECT
public:
    explicit TableOfContentsViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);

    const std::shared_ptr<tessellor::Book> book;

    // True while the load runs.
    base::Publisher<bool> isLoading() const { return _isLoading.publisher(); }
    // None until a load succeeds, then the root entry, sent before the flat list.
    base::Publisher<std::shared_ptr<TableOfContentsItemViewModel>> rootItemSubject() const
    {
        return _rootItemSubject.publisher();
    }
    base::Publisher<QList<std::shared_ptr<TableOfContentsItemViewModel>>> flattenedItemsSubject() const
    {
        return _flattenedItemsSubject.publisher();
    }
    std::shared_ptr<TableOfContentsItemViewModel> rootItem() const { return _rootItemSubject.value(); }

private:
    QCoro::Task<> load();

    base::CurrentValueSubject<bool> _isLoading { false };
    base::CurrentValueSubject<QList<std::shared_ptr<TableOfContentsItemViewModel>>> _flattenedItemsSubject { {} };
    base::CurrentValueSubject<std::shared_ptr<TableOfContentsItemViewModel>> _rootItemSubject { nullptr };
};

} // namespace pagemoor

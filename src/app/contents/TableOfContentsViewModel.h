#pragma once

#include "app/contents/TableOfContentsItemViewModel.h"
#include "base/Reactive.h"

#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class Book;
}

namespace pagemoor {

// The table of contents of one book as the reader window works with it. It
// loads the book's contents once, when it is made, and then publishes the
// root entry (whose children are the top-level entries) and a flat list of
// the same entries down to the third level. Every entry is made, with its
// place, on a worker: the tree arrives whole, and those who get it only
// read it. A failed or empty load publishes nothing. GUI thread only.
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
    // The user's recent searches of books' contents, as the user's data
    // store had them when the model was made (at most ten, most recent
    // first), and the ones offered of them; both the same list, empty
    // without a store.
    base::Publisher<QStringList> recentTOCSearches() const { return _recentTOCSearches.publisher(); }
    base::Publisher<QStringList> filteredRecentTOCSearches() const { return _filteredRecentTOCSearches.publisher(); }
    static constexpr qint32 recentTOCSearchesLimit = 10;

private:
    QCoro::Task<> load();

    base::CurrentValueSubject<bool> _isLoading { false };
    base::CurrentValueSubject<QList<std::shared_ptr<TableOfContentsItemViewModel>>> _flattenedItemsSubject { {} };
    base::CurrentValueSubject<std::shared_ptr<TableOfContentsItemViewModel>> _rootItemSubject { nullptr };
    base::CurrentValueSubject<QStringList> _filteredRecentTOCSearches { {} };
    base::CurrentValueSubject<QStringList> _recentTOCSearches { {} };
};

} // namespace pagemoor

#pragma once

#include "base/Reactive.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace tessellor {
class Book;
}

namespace pagemoor {

class TableOfContentsItemViewModel;

// One printed-page label and the place where that page begins.
using PageLabelPair = std::pair<QString, std::shared_ptr<tessellor::QNBookLocation>>;

// The printed-page labels that the contents panel shows and navigates by:
// the book's own labels merged with those of the contents entries, one per
// place, sorted by place. The contents coordinator starts the load and hands
// the contents tree to updatePageLabels once it arrived. It holds the book
// weakly and does nothing once the book is gone. GUI thread only.
class PageLabelsCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit PageLabelsCoordinator(const std::shared_ptr<tessellor::Book> &book, QObject *parent = nullptr);

    base::CurrentValueSubject<QList<PageLabelPair>> pageLabels { {} };

    QCoro::Task<> loadPageLabels();
    // The contents tree's root entry, or none; the last tree given is kept,
    // so the book's labels and the contents' labels merge in whichever order
    // they arrive.
    void updatePageLabels(const std::shared_ptr<TableOfContentsItemViewModel> &root);

    const QList<PageLabelPair> &pageLabelsFromLoad() const { return m_pageLabelsFromLoad; }

private:
    struct Entry
    {
        QString label;
        std::shared_ptr<tessellor::QNBookLocation> location;
        std::optional<QString> cfi;
    };
    void collect(const tessellor::QNTableOfContentsCollection &contents, tessellor::QNTableOfContentsToken token,
                 QList<Entry> &into) const;
    QList<Entry> mergeLabels(const QList<Entry> &collected) const;
    bool hasPageLabels();

    std::weak_ptr<tessellor::Book> m_book;
    std::optional<bool> m_hasPageLabels;
    QList<PageLabelPair> m_pageLabelsFromLoad;
    std::shared_ptr<TableOfContentsItemViewModel> m_root;
};

} // namespace pagemoor

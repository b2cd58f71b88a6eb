#pragma once

#include "app/figures/FigureCollection.h"
#include "app/figures/FiguresInTOCItem.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QList>

#include <memory>

namespace tessellor {
class Book;
class QNTableOfContentsCollection;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;
class FigureViewModel;

// Every figure of one book, as one list in the book's order (`items`) and
// grouped under the contents entries that hold them (`figuresByChapter`,
// other figure models made from the same tokens). Each time it becomes
// active it loads the book's figures and contents again; the grouping
// follows whenever both are there. A figure before every contents entry is
// in `items` only. GUI thread only.
class FigureListViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    using Figures = QList<std::shared_ptr<FigureViewModel>>;

    // `loadFigures` and `loadTableOfContents` read the book (throwing on failure,
    // null for none); by default the book's own.
    using FigureLoad = std::function<QCoro::Task<std::shared_ptr<FigureCollection>>()>;
    using ContentsLoad = std::function<QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>>()>;

    explicit FigureListViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);
    FigureListViewModel(std::shared_ptr<tessellor::Book> book, FigureLoad loadFigures, ContentsLoad loadTableOfContents,
                        QObject *parent = nullptr);
    ~FigureListViewModel() override;

    // The one list of a book's view model, made on first use and kept for the
    // model's life.
    static FigureListViewModel *of(BookViewModel &bookViewModel);

    base::Published<bool> isLoading{false};
    base::Published<Figures> items{{}};
    base::Published<QList<FiguresInTOCItem>> figuresByChapter{{}};
    base::Published<bool> isLoadingFigures{false};
    base::Published<bool> isLoadingTOC{false};
    base::Published<std::shared_ptr<FigureCollection>> figureCollection{nullptr};
    base::Published<std::shared_ptr<tessellor::QNTableOfContentsCollection>> tocItems{nullptr};

    const std::shared_ptr<tessellor::Book> book;

protected:
    virtual void groupFiguresByChapter(const std::shared_ptr<tessellor::QNTableOfContentsCollection> &tocCollection,
                                       const std::shared_ptr<FigureCollection> &collection);

private:
    void load();
    QCoro::Task<> loadTableOfContents();
    QCoro::Task<> loadFigures();

    FigureLoad m_loadFigures;
    ContentsLoad m_loadTableOfContents;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

/*
 * Loads a book's figures and table of contents and publishes the figures both as a flat list and
 * grouped by chapter. Activation calls load, which starts two independent coroutines; each
 * publishes its result and then lowers its own loading flag. Two combined subscriptions join them:
 * one derives isLoading from the flags, the other groups the figures once both results are there,
 * whichever came last. A load that throws is logged and leaves the earlier values standing.
 */
#include "app/figures/FigureListViewModel.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/MainThread.h"
#include "app/config/logging/Log.h"
#include "app/figures/FigureViewModel.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNCollectionUtil.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QPointer>

#include <spdlog/spdlog.h>

namespace pagemoor {

namespace {

// The object name under which of() finds the list again among the children of the book's view
// model.
constexpr const char *listName = "pagemoorFigureList";

// Makes the loader for a book's figures. It yields null without a book or without figures;
// otherwise it pairs the figures with the book, which is needed later to load their images.
FigureListViewModel::FigureLoad bookFigures(std::shared_ptr<tessellor::Book> book)
{
    return [book]() -> QCoro::Task<std::shared_ptr<FigureCollection>> {
        if (!book)
            co_return std::shared_ptr<FigureCollection>();
        std::shared_ptr<tessellor::QNFigureCollection> figures = co_await book->loadFigureCollection();
        if (!figures)
            co_return std::shared_ptr<FigureCollection>();
        co_return std::make_shared<BookFigureCollection>(book, figures);
    };
}

FigureListViewModel::ContentsLoad bookContents(std::shared_ptr<tessellor::Book> book)
{
    return [book]() -> QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> {
        if (!book)
            co_return std::shared_ptr<tessellor::QNTableOfContentsCollection>();
        co_return co_await book->loadTableOfContents();
    };
}

} // namespace

// The book is copied into each argument, not moved, because one call uses it three times and the
// order of evaluation is not fixed.
FigureListViewModel::FigureListViewModel(std::shared_ptr<tessellor::Book> theBook, QObject *parent)
    : FigureListViewModel(theBook, bookFigures(theBook), bookContents(theBook), parent)
{
}

FigureListViewModel::FigureListViewModel(std::shared_ptr<tessellor::Book> theBook, FigureLoad loadFigures,
                                         ContentsLoad loadTableOfContents, QObject *parent)
    : CombineViewModel(parent)
    , book(std::move(theBook))
    , m_loadFigures(std::move(loadFigures))
    , m_loadTableOfContents(std::move(loadTableOfContents))
{
    registerPublished(isLoading);
    registerPublished(items);
    registerPublished(figuresByChapter);
    registerPublished(isLoadingFigures);
    registerPublished(isLoadingTOC);
    registerPublished(figureCollection);
    registerPublished(tocItems);
    QPointer<FigureListViewModel> self(this);
    // Each activation loads both parts again.
    didBecomeActive()
        .sink([self](const base::Unit &) {
            if (self)
                self->load();
        })
        .store(m_subscriptions);
    base::combineLatest(isLoadingFigures.publisher(), isLoadingTOC.publisher())
        .sink([self](const std::tuple<bool, bool> &flags) {
            // Loading ends only when both parts are done: with the contents in and the figures
            // still out, false || true keeps it true.
            if (self)
                self->isLoading = std::get<0>(flags) || std::get<1>(flags);
        })
        .store(m_subscriptions);
    base::combineLatest(tocItems.publisher(), figureCollection.publisher())
        .receiveOnMain()
        .sink([self](const std::tuple<std::shared_ptr<tessellor::QNTableOfContentsCollection>,
                                      std::shared_ptr<FigureCollection>> &both) {
            // Either value may still be null when the other arrives, so grouping waits for the
            // pair.
            if (self && std::get<0>(both) && std::get<1>(both))
                self->groupFiguresByChapter(std::get<0>(both), std::get<1>(both));
        })
        .store(m_subscriptions);
}

FigureListViewModel::~FigureListViewModel() = default;

// Gives one list for each book view model, made on first request. As a child of that view model it
// is deleted with it, so callers must not delete it. Only direct children are searched.
FigureListViewModel *FigureListViewModel::of(BookViewModel &bookViewModel)
{
    if (auto *list = bookViewModel.findChild<FigureListViewModel *>(QString::fromLatin1(listName),
                                                                   Qt::FindDirectChildrenOnly))
        return list;
    auto *list = new FigureListViewModel(bookViewModel.book(), &bookViewModel);
    list->setObjectName(QString::fromLatin1(listName));
    return list;
}

void FigureListViewModel::load()
{
    // Both flags go up before either load starts. A load that finishes without suspending lowers
    // its flag inside the call, so raising it afterwards would leave it stuck, and raising them
    // one by one could let isLoading drop in between.
    isLoadingTOC = true;
    isLoadingFigures = true;
    loadTableOfContents();
    loadFigures();
}

QCoro::Task<> FigureListViewModel::loadTableOfContents()
{
    // The model may be destroyed while the load is awaited, so members are touched again only
    // after this pointer has been checked.
    QPointer<FigureListViewModel> self(this);
    std::shared_ptr<tessellor::QNTableOfContentsCollection> toc;
    bool failed = false;
    try {
        if (m_loadTableOfContents)
            toc = co_await m_loadTableOfContents();
    } catch (...) {
        // load drops the returned task, so an escaping exception would reach nobody and the
        // loading flag would stay up.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        Log::error().error("Load book table of contents failed");
    else if (toc)
        tocItems = toc;
    // Lowered last and on every outcome, so contents that did arrive are already published when
    // the flag falls. A failed or null result keeps the earlier contents.
    isLoadingTOC = false;
}

QCoro::Task<> FigureListViewModel::loadFigures()
{
    QPointer<FigureListViewModel> self(this);
    std::shared_ptr<FigureCollection> collection;
    bool failed = false;
    try {
        if (m_loadFigures)
            collection = co_await m_loadFigures();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        Log::error().error("Load book figures failed");
    } else if (collection) {
        // The list is filled locally and published in one step, so observers do not see it half
        // built.
        Figures figures;
        for (const tessellor::QNFigureToken token : collection->tokens()) {
            assertMainThread("FigureListViewModel::loadFigures");
            figures.append(std::make_shared<FigureViewModel>(collection, token));
        }
        figureCollection = collection;
        items = figures;
    } else {
        // A null collection is an answer, not a failure: the book has no figures to offer, and
        // earlier ones are cleared.
        figureCollection = std::shared_ptr<FigureCollection>();
        items = Figures{};
    }
    isLoadingFigures = false;
}

// Sorts the figures under the contents entries by their place in the book, which the grouping
// helper asks for through the callback. The figure models made here are new objects, separate from
// those in items for the same tokens, so the two lists must be matched by token and not by
// pointer.
void FigureListViewModel::groupFiguresByChapter(
    const std::shared_ptr<tessellor::QNTableOfContentsCollection> &tocCollection,
    const std::shared_ptr<FigureCollection> &collection)
{
    QList<FiguresInTOCItem> chapters;
    const auto groups = tessellor::QNCollectionUtil::groupFigures(
        *tocCollection, tocCollection->tokens(1),
        [collection](tessellor::QNFigureToken token) { return collection->bookLocation(token); }, collection->tokens());
    for (const auto &group : groups) {
        // Chapters without figures get no section: groups of 3, 0 and 2 figures give two chapters.
        if (group.figureTokens.isEmpty())
            continue;
        FiguresInTOCItem chapter;
        chapter.tocItem = std::make_shared<TableOfContentsItemViewModel>(tocCollection, group.tocToken);
        for (const tessellor::QNFigureToken token : group.figureTokens) {
            assertMainThread("FigureListViewModel::groupFiguresByChapter");
            chapter.figures.append(std::make_shared<FigureViewModel>(collection, token));
        }
        chapters.append(chapter);
    }
    // Replaces the former grouping as a whole, so a repeated load does not add chapters twice.
    figuresByChapter = chapters;
}

} // namespace pagemoor

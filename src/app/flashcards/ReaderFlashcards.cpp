/*
 * Assembles the flashcards of one reader window in a constructor and joins the parts by callbacks
 * and publishers. The panel coordinator comes first, because the second coordinator is given a
 * pointer to it; after that the reader's panels and selection menu receive hooks that call into
 * both. The book's figures are loaded asynchronously, grouped by contents entry, and reach the
 * panel through a subject that starts with an empty list. Callbacks reach the reader, the panels
 * and the book through QPointers, since they may run after those objects have gone.
 */
#include "app/flashcards/ReaderFlashcards.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/figures/FigureCollection.h"
#include "app/figures/FigureViewModel.h"
#include "app/flashcards/models/FlashcardDeckListViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/panel/FlashcardsCoordinator.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/highlights/ContextMenuCoordinator.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNFigureCollection.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/flashcards/Flashcards.h"
#include "tessellor/platform/UserService.h"

namespace pagemoor {

// A null reader is tolerated throughout: the pointers taken from it become null, and the links and
// hooks that depend on them are left unset or do nothing when called. Both link structs are moved
// into their coordinators, so a link has to be filled in before that move.
ReaderFlashcards::ReaderFlashcards(ReaderCoordinator *reader, QObject *parent) : QObject(parent)
{
    auto *panels = reader ? qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator()) : nullptr;
    BookViewModel *bookViewModel = reader ? reader->bookViewModel() : nullptr;
    const std::shared_ptr<tessellor::Book> book = bookViewModel ? bookViewModel->book() : nullptr;
    const auto userService = dependency<UserServiceKey>();
    QPointer<ReaderCoordinator> weakReader(reader);
    QPointer<BookPanelsCoordinator> weakPanels(panels);
    QPointer<BookViewModel> weakBook(bookViewModel);

    FlashcardPanelLinks links;
    links.bookViewModel = bookViewModel;
    links.flashcards = userService ? userService->flashcards() : nullptr;
    links.openFlashcardReview = [weakReader](std::shared_ptr<FlashcardDeckViewModel> deck) -> QCoro::Task<> {
        if (weakReader) {
            QCoro::Task<> opening = weakReader->openFlashcardReview(deck);
            co_await opening;
        }
    };
    links.closeFlashcardReview = [weakReader, weakBook]() -> QCoro::Task<> {
        ReaderWindowControlling *window = weakReader ? weakReader->windowController() : nullptr;
        if (window && weakBook) {
            QCoro::Task<> closing = window->closeFlashcardReview(weakBook);
            co_await closing;
        }
    };
    // Asked for at each call, not stored. The split view's window is preferred once that view is
    // loaded and sits in a window; otherwise the window controller's window is given, or null when
    // there is none.
    links.parentWindow = [weakPanels, weakReader]() -> QWidget * {
        if (weakPanels && weakPanels->splitviewVC()->isViewLoaded() && weakPanels->splitviewVC()->view()->window())
            return weakPanels->splitviewVC()->view()->window();
        ReaderWindowControlling *window = weakReader ? weakReader->windowController() : nullptr;
        return window ? window->window() : nullptr;
    };
    if (panels && panels->tocCoordinator())
        links.lastLocation = panels->tocCoordinator()->lastLocation.publisher();
    // Handed over before any figures are read. The panel sees an empty list until the load at the
    // end of this constructor sends the groups.
    links.figuresByChapter = m_figures.publisher();
    m_panel = new FlashcardPanelCoordinator(std::move(links), this);

    // False for a missing book and for a side-loaded one. It gates three things below: the figure
    // menu, the selection menu's card entries and the loading of figures.
    const bool cardsOfTheBook = book && !book->isSideLoaded();
    FlashcardsCoordinatorLinks bridge;
    bridge.bookViewModel = bookViewModel;
    bridge.flashcardPanelCoordinator = m_panel;
    bridge.showFlashcardsPanel = [weakPanels]() -> QCoro::Task<> {
        if (weakPanels) {
            QCoro::Task<> showing = weakPanels->showFlashcardsPanel();
            co_await showing;
        }
    };
    BookReaderDelegate *delegate = reader ? reader->bookReaderDelegate() : nullptr;
    if (delegate) {
        bridge.imageSelected = delegate->imageSelectedSubject.publisher().map(
            [](const std::tuple<BookLocation, QString, QString, tessellor::QNPopupMenuLocation> &click) {
                // The click carries its place as CFI text. If that text cannot be parsed, the
                // click is still passed on, with a location made from an empty Cfi, so the image
                // path and the other fields are not lost.
                const auto location = tessellor::QNBookLocation::fromText(std::get<0>(click).getCFI());
                return FlashcardsCoordinatorLinks::ImageClick(
                    location.value_or(tessellor::QNBookLocation(tessellor::Cfi())), std::get<1>(click),
                    std::get<2>(click), std::get<3>(click));
            });
    }
    // Reads the deck list model from m_panel, so the panel coordinator must already exist here.
    bridge.offersFigureMenu = cardsOfTheBook && m_panel->flashcardDeckListViewModel();
    // Whether the window can open a figure viewer is asked once, here. If it cannot,
    // openFigureViewer stays empty, so code that uses the link has to test it first.
    if (ReaderWindowControlling *window = reader ? reader->windowController() : nullptr;
        window && window->canOpenFigureViewer()) {
        QPointer<BookViewModel> model(bookViewModel);
        bridge.openFigureViewer = [window, model](const tessellor::QNBookLocation &location, const QString &path,
                                                  const QString &altText) {
            if (model)
                window->openFigureViewer(model, std::make_shared<const tessellor::QNBookLocation>(location), path, altText);
        };
    }
    m_coordinator = new FlashcardsCoordinator(std::move(bridge), this);
    m_coordinator->bindPendingImageRequests();

    if (panels) {
        QPointer<FlashcardPanelCoordinator> panel = m_panel;
        // Its figure menu, when it makes one, is the window's: the plain one stands back.
        panels->figureMenuGivenElsewhere = m_coordinator->figureContextMenuCoordinator() != nullptr;
        // These hooks are stored in the panels and may be called when the panel coordinator is
        // gone; the guarded pointer then yields a null tab.
        panels->flashcardsTab = [panel]() -> QWidget * { return panel ? panel->workbookFlashcardsVC()->view() : nullptr; };
        panels->flashcardsPanelWillShow = [panel] {
            if (!panel)
                return;
            // The panel goes back to its deck list each time it is about to show, and the decks
            // are loaded again if there is a list model.
            panel->showDeckList();
            if (FlashcardDeckListViewModel *model = panel->flashcardDeckListViewModel())
                model->loadDecks();
        };
    }
    // Create Flashcard in the selection menu, for the books that take cards.
    if (auto *menu = reader ? reader->findChild<ContextMenuCoordinator *>(QStringLiteral("selectionMenuCoordinator"))
                            : nullptr;
        menu && cardsOfTheBook && m_panel->flashcardDeckListViewModel()) {
        QPointer<FlashcardPanelCoordinator> panel = m_panel;
        QPointer<FlashcardsCoordinator> coordinator = m_coordinator;
        // The titles are collected at each call in the order of panel->decks, because
        // createFlashcard below takes an index into that same list.
        menu->flashcardDeckTitles = [panel] {
            QStringList titles;
            if (panel) {
                for (const auto &deck : panel->decks)
                    titles.append(deck->deck().title);
            }
            return titles;
        };
        menu->createFlashcard = [panel, coordinator](std::optional<int> index, const QString &text) {
            if (!coordinator)
                return;
            std::shared_ptr<FlashcardDeckViewModel> deck;
            // With three decks, index 2 picks the last one, while index 3 or no index leaves the
            // deck null. The text is passed on in either case, so the coordinator has to cope with
            // a null deck.
            if (panel && index && *index < panel->decks.size())
                deck = panel->decks.at(*index);
            coordinator->createFlashcard(deck, text);
        };
    }
    // The figure picker's groups, read once off the GUI thread.
    if (cardsOfTheBook && book->isDownloaded()) {
        QPointer<ReaderFlashcards> self(this);
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine's frame. Captures would live in the temporary lambda, which is destroyed
        // at the end of this statement while the load may still be suspended.
        [](QPointer<ReaderFlashcards> self, std::shared_ptr<tessellor::Book> book) -> QCoro::Task<> {
            QCoro::Task<QList<FiguresInTOCItem>> loading = loadFiguresByChapter(book);
            QList<FiguresInTOCItem> groups = co_await loading;
            // The window may have closed during the load, so self is tested after the await and
            // not before.
            if (self)
                self->m_figures.send(groups);
        }(self, book);
    }
}

ReaderFlashcards::~ReaderFlashcards()
{
    // The coordinator goes before the panel it was given a pointer to. Left to QObject's own
    // clean-up, both would be deleted only after m_figures, whose publisher the panel was handed.
    // A QPointer already cleared makes its delete a no-op.
    delete m_coordinator;
    delete m_panel;
}

// Static, so the coroutine depends on no ReaderFlashcards while suspended; its own shared pointer
// keeps the book alive. A null book, a standard exception from either load, or a missing
// collection all give an empty list, so callers cannot tell a failure from a book without figures.
QCoro::Task<QList<FiguresInTOCItem>> ReaderFlashcards::loadFiguresByChapter(std::shared_ptr<tessellor::Book> book)
{
    QList<FiguresInTOCItem> groups;
    if (!book)
        co_return groups;
    std::shared_ptr<tessellor::QNTableOfContentsCollection> toc;
    std::shared_ptr<tessellor::QNFigureCollection> figures;
    try {
        QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> contents = book->loadTableOfContents();
        toc = co_await contents;
        QCoro::Task<std::shared_ptr<tessellor::QNFigureCollection>> bookFigures = book->loadFigureCollection();
        figures = co_await bookFigures;
    } catch (const std::exception &) {
        co_return groups;
    }
    if (!toc || !figures)
        co_return groups;
    auto collection = std::make_shared<BookFigureCollection>(book, figures);
    const QList<tessellor::QNFigureToken> tokens = figures->tokens();
    const QList<tessellor::QNTableOfContentsToken> entries = toc->tokens(1);
    // Each figure under the last top-level entry that starts at or before it.
    QList<QList<tessellor::QNFigureToken>> grouped(entries.size());
    for (const tessellor::QNFigureToken figure : tokens) {
        const auto at = figures->getBookLocation(figure);
        // The scan does not stop at the first match, so the last entry that qualifies wins. With
        // entries starting at positions 1, 10 and 20, a figure at 12 sets owner to 0, then 1, and
        // the third entry is after it: owner stays 1. An entry without a location is passed over.
        qsizetype owner = -1;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const auto start = toc->getBookLocation(entries.at(i));
            if (start && at && start->compare(*at) != tessellor::QNBookLocation::after)
                owner = i;
        }
        // A figure before the first entry, or one without a location, goes to the first group so
        // that it can still be picked. With no entries at all, owner stays -1 and the figure is
        // left out.
        if (owner < 0 && !entries.isEmpty())
            owner = 0;
        if (owner >= 0)
            grouped[owner].append(figure);
    }
    // Entries without figures are skipped, so a group's index is not its entry's index: figure
    // counts of 2, 0 and 1 give two groups, the second for the third entry. Use tocItem to find
    // the entry.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (grouped.at(i).isEmpty())
            continue;
        FiguresInTOCItem group;
        group.tocItem = std::make_shared<TableOfContentsItemViewModel>(toc, entries.at(i));
        for (const tessellor::QNFigureToken figure : grouped.at(i))
            group.figures.append(std::make_shared<FigureViewModel>(collection, figure));
        groups.append(group);
    }
    co_return groups;
}

ReaderFlashcards *installFlashcards(ReaderCoordinator *reader)
{
    auto *panels = reader ? qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator()) : nullptr;
    // A non-null panels implies a non-null reader, which is why the brand can be read without
    // another test. The panels become the parent and delete the result.
    if (!panels || !reader->brand().flashcardsEnabled)
        return nullptr;
    PM_LOG(QStringLiteral("Creating the flashcards"));
    return new ReaderFlashcards(reader, panels);
}

} // namespace pagemoor

/*
 * Creates the SearchCoordinator of a reader window and ties it to the window's panels. The
 * optional library and figure callbacks are set first, then the panel is configured and started,
 * then the panels receive their search callbacks. The panels reach the coordinator through a
 * QPointer, so their callbacks do nothing once it has gone.
 */
#include "app/search/InBookSearch.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchViewController.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QPointer>

namespace pagemoor {

SearchCoordinator *installInBookSearch(BookPanelsCoordinator &panels, const ReaderPanelsContext &context)
{
    auto *search = new SearchCoordinator(&panels, context.tessellorBookVC, context.bookViewModel, context.bookState,
                                         context.bookReaderDelegate, &panels);
    // "Go to Library" on the no-results screen, while there is a library.
    if (ReaderWindowControlling *window = context.windowController; window && window->canSearchLibrary()) {
        search->searchLibrary = [window](const QString &text) {
            // Asked again when the button is used, because the answer may have changed since the
            // callback was installed.
            if (window->canSearchLibrary())
                window->searchLibrary(text);
        };
    }
    // A figure row opens its image in the window's figure viewer.
    if (ReaderWindowControlling *window = context.windowController; window && window->canOpenFigureViewer()) {
        QPointer<BookViewModel> model(context.bookViewModel);
        search->openFigure = [window, model](std::shared_ptr<const tessellor::QNBookLocation> location, QString path,
                                             QString altText) {
            // The viewer opens only while the book's model still exists.
            if (model)
                window->openFigureViewer(model, std::move(location), path, altText);
        };
    }
    search->configureSearchPanel();
    search->start();
    QPointer<SearchCoordinator> coordinator(search);
    panels.detailsPanelFactory = [coordinator](TrailingPanelType type) -> ViewController * {
        return coordinator && type == TrailingPanelType::search ? coordinator->searchViewController() : nullptr;
    };
    panels.offersDetailsPanel = [](TrailingPanelType type) { return type == TrailingPanelType::search; };
    panels.runSearch = [coordinator](const QString &text) {
        if (coordinator)
            coordinator->search(text);
    };
    panels.focusSearch = [coordinator] {
        if (coordinator)
            coordinator->focusSearchField();
    };
    // With the coordinator as context object, Qt drops this connection when the coordinator is
    // destroyed.
    QObject::connect(&panels, &BookPanelsCoordinator::detailsPanelShown, search, [coordinator](TrailingPanelType type) {
        if (coordinator && type == TrailingPanelType::search)
            coordinator->searchPanelShown();
    });
    // Comes last, so that panels reacting to the change find the factory and the offer already
    // set.
    panels.panelsChanged();
    return search;
}

} // namespace pagemoor

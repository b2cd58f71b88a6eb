/*
 * Connects the Drillwise feature to a reader's panels. It builds the view model and the
 * coordinator from the reader's context, then puts closures into the panels object that create the
 * panel, toggle it, switch the feature on or off and refresh it. The closures hold weak pointers,
 * so they do nothing for a coordinator that is gone. Factories that were set before are wrapped,
 * not lost. Binding the view model and announcing the change come last, when all hooks are in
 * place.
 */
#include "app/drillwise/Drillwise.h"

#include "app/account/UserViewModel.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/drillwise/DrillwiseGutterCardViewController.h"
#include "app/drillwise/DrillwisePanelViewController.h"
#include "app/margin/GutterViewController.h"
#include "app/reader/BookState.h"
#include "app/reader/BookViewController.h"
#include "app/reader/TrailingPanelType.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/ReaderCoordinator.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/QNContentPointOfInterestSet.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QTimer>

namespace pagemoor {

// Returns null, with the panels left as they were, when there is no book, the book is side-loaded
// or there is no user view model.
DrillwiseCoordinator *installDrillwise(BookPanelsCoordinator &panels, const ReaderPanelsContext &context,
                                       GutterViewController *gutter)
{
    BookViewModel *bookModel = context.bookViewModel;
    const auto book = bookModel ? bookModel->book() : nullptr;
    if (!book || book->isSideLoaded() || !context.userViewModel)
        return nullptr;
    // The callback below can run after the book view is gone, so it holds a weak pointer. A null
    // manifest passes on a null collection, which takes the place of the earlier one.
    QPointer<tessellor::ViewerBookViewController> bookVC = context.tessellorBookVC;
    DrillwiseViewModel::Reader reader {
        context.tessellorBookVC.data(), [bookVC](std::shared_ptr<const tessellor::QNDrillwiseManifest> manifest) {
            // The book view draws the sets' icons in the page.
            if (bookVC && bookVC->contentPointOfInterestSet())
                bookVC->contentPointOfInterestSet()->setDrillwiseEnrichmentCollection(
                    manifest ? manifest->getEnrichments() : nullptr);
        }
    };
    auto model = std::make_unique<DrillwiseViewModel>(book->id(), reader,
                                                      context.userViewModel->drillwiseIsEnabled().publisher(),
                                                      dependency<UserServiceKey>(),
                                                      dependency<AnonymousUserStorageEntityClient>());
    DrillwiseCoordinator::Context c;
    c.bookState = context.bookState;
    c.userStore = dependency<AnonymousUserStorageEntityClient>();
    c.readerCoordinator = context.readerCoordinator;
    c.bookPanelsCoordinator = &panels;
    c.bookReaderDelegate = context.bookReaderDelegate;
    c.gutterViewController = gutter;
    c.bookViewController = context.tessellorBookVC;
    // The nudge view belongs to the book menu; without a menu the coordinator gets no container
    // for it.
    c.nudgeContainer = context.bookMenuViewController ? context.bookMenuViewController->drillwiseNudgeView() : nullptr;
    c.learnMoreUrl = context.drillwiseLearnMoreUrl;
    // The context and the model are moved away here and must not be used below this line.
    auto *coordinator = new DrillwiseCoordinator(std::move(c), std::move(model), &panels);
    QPointer<DrillwiseCoordinator> weak(coordinator);
    QPointer<GutterViewController> weakGutter(gutter);

    // The earlier hooks are copied before they are replaced. Reading them from the panels inside
    // the new closures would make those call themselves.
    auto previous = panels.detailsPanelFactory;
    auto previousOffers = panels.offersDetailsPanel;
    panels.detailsPanelFactory = [weak, previous](TrailingPanelType type) -> ViewController * {
        // Other panel types go to the earlier factory, or give null if there was none.
        if (type != TrailingPanelType::drillwise)
            return previous ? previous(type) : nullptr;
        return weak ? weak->panelViewController() : nullptr;
    };
    panels.offersDetailsPanel = [previousOffers](TrailingPanelType type) {
        return type == TrailingPanelType::drillwise || (previousOffers && previousOffers(type));
    };
    QPointer<BookPanelsCoordinator> weakPanels(&panels);
    // Closes the panel if it is the one showing, otherwise opens it. The tests come first because
    // the coordinator, the panels or the value may not be there.
    panels.toggleDrillwisePanel = [weak, weakPanels]() -> QCoro::Task<> {
        if (!weak || !weakPanels || !weakPanels->hasDrillwiseValue())
            co_return;
        if (weakPanels->trailingPanelType() == TrailingPanelType::drillwise) {
            co_await weakPanels->setTrailingVC(TrailingPanelType::none, true, false, false);
            // The coordinator can be destroyed while the closing is awaited, so the pointer is
            // tested again before use.
            if (!weak)
                co_return;
            weak->drillwiseViewModel()->refreshEnrichmentStatus();
            weak->setPanelOpen(false);
            co_return;
        }
        // Opening needs both the book's Drillwise content and the master switch; without either
        // the toggle has no effect.
        if (weak->hasDrillwise().value() && weak->masterSwitchOn())
            co_await weak->showPanel(std::nullopt);
    };
    QPointer<ReaderCoordinator> readerCoordinator = context.readerCoordinator;
    // Runs for both directions. The gutter is told first, then the nudge and the card follow, and
    // only switching on goes as far as the delayed announcement.
    panels.setDrillwiseEnabled = [weak, weakGutter, readerCoordinator](bool enabled) {
        if (!weak)
            return;
        if (weakGutter)
            weakGutter->setDrillwiseEnabled(enabled);
        // The nudge has a further condition that the gutter does not: the publisher must not have
        // disabled the feature.
        if (enabled && weak->hasDrillwise().value() && !weak->disabledByPublisher().value())
            weak->installNudgeView();
        // The margin's help card while the questions show, until it is done for the book.
        if (weakGutter)
            weakGutter->setCard(enabled ? weak->showGutterCardIfNeeded() : nullptr);
        if (!enabled)
            return;
        // A second later, once the toolbar's button stands, the announcement at it.
        QTimer::singleShot(DrillwiseCoordinator::announcementDelayMs, weak, [weak, readerCoordinator] {
            // Both objects may have gone during the delay, and the button is looked up only now,
            // not when the timer starts.
            if (weak && readerCoordinator)
                weak->showAAPopoverIfNeeded(readerCoordinator->outlets().drillwiseButton);
        });
    };
    panels.refreshDrillwise = [weak]() -> QCoro::Task<> {
        if (weak)
            co_await weak->refresh();
    };
    // The gutter is optional; without one the panel hooks still work.
    if (gutter)
        gutter->setDrillwise(coordinator);
    // Whatever binding sets off at once already finds the hooks and the gutter connected.
    coordinator->bindViewModel();
    // Tells the panels that their offer has changed, which must follow the replacement of the two
    // panel hooks above.
    panels.panelsChanged();
    return coordinator;
}

} // namespace pagemoor

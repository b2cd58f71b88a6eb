/*
 * Decides whether a reader menu command is enabled and what its item says, and carries the command
 * out. The references to one reader come in through fillMenuReferences and attachCommands and go
 * with clearMenuReferences; while the reader, its panels or its navigation bar is missing,
 * validateMenuItem refuses every command. A shortcut calls perform, which first runs the same
 * validation on a throwaway item and then hands the work to the navigation or display commands,
 * the panels or the window controller. Panel changes are coroutines, so they hold QPointers across
 * their waits. Whether the contents panel shows is learnt from a publisher and not set by the
 * commands.
 */
#include "app/reader/commands/BookMenuViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/contents/TOCCoordinator.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/print/PrintCoordinator.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/reader/BookContainerViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/TessellorCoordinator.h"
#include "app/reader/commands/ReaderCommandAdapters.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/StageTrace.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace pagemoor {

namespace {

// Sets an item's title, keeping the key text after a tab.
void setTitle(QAction *item, const QString &title)
{
    // An item reading "Find", a tab and "Ctrl+F" that is given the title "Search" becomes
    // "Search", the tab and "Ctrl+F": mid(tab) starts at the tab itself. Without a tab the title
    // replaces the whole text.
    const QString text = item->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    item->setText(tab < 0 ? title : title + text.mid(tab));
}

// The text size the page shows: a book without a chosen size shows its own.
int shownTextSize(const tessellor::ViewerBookViewController *engine)
{
    // The view reports -1 while no size is chosen. The default size is then clamped to the view's
    // range, so with a range of 120 to 300 a default below 120 counts as 120. A chosen size is
    // returned as it is.
    const int size = engine->textSize();
    return size == -1 ? std::clamp(PreferencesDisplayCommands::actualTextSize, engine->minTextSize(), engine->maxTextSize())
                      : size;
}

} // namespace

BookMenuViewController::BookMenuViewController(QObject *parent)
    : ViewController(parent)
{
}

// Defined here, where the command adapters are included: destroying what a unique_ptr owns needs
// the complete type.
BookMenuViewController::~BookMenuViewController() = default;

// Takes the references that hang on the reader; the navigation and display commands come
// separately, through attachCommands. A null reader changes readerCoordinator alone, which is
// enough for hasReaderReferences to fail and the commands to be refused.
void BookMenuViewController::fillMenuReferences(ReaderCoordinator *reader)
{
    readerCoordinator = reader;
    if (!reader)
        return;
    // The cast gives null for an object of another type. The book container is then null too, and
    // bindTOCVisible ends the old subscription without starting a new one.
    bookPanelsCoordinator = qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator());
    readerViewModel = reader->readerViewModel();
    tessellorCoordinator = reader->tessellorCoordinator();
    bookContainerVC = bookPanelsCoordinator ? bookPanelsCoordinator->bookContainerVC() : nullptr;
    bindTOCVisible();
}

// Replaces both command adapters, whatever was attached before. A null argument leaves that side
// without commands, so a caller that wants to change one of them has to pass the other again.
void BookMenuViewController::attachCommands(BookNavBarCoordinator *navigationBar, PreferencesCoordinator *preferences)
{
    // The plain pointers are cleared before the adapters they point at are destroyed, so neither
    // is left pointing at a deleted object when its argument is null.
    navigation = nullptr;
    display = nullptr;
    m_navigationCommands.reset();
    m_displayCommands.reset();
    if (navigationBar) {
        m_navigationCommands = std::make_unique<NavBarNavigationCommands>(navigationBar);
        navigation = m_navigationCommands.get();
        navigationOwner = navigationBar;
    }
    if (preferences) {
        m_displayCommands = std::make_unique<PreferencesDisplayCommands>(preferences);
        display = m_displayCommands.get();
        displayOwner = preferences;
    }
}

// Undoes fillMenuReferences and attachCommands. Installed shortcuts stay on their widget, but
// perform refuses them from here on because validation finds no reader. readAloudCoordinator is
// not reset here; the read-aloud methods test the reader as well.
void BookMenuViewController::clearMenuReferences()
{
    // The subscription ends first, so that no late report can set m_tocVisible again after it is
    // put back to false below.
    m_subscriptions.clear();
    readerCoordinator = nullptr;
    bookPanelsCoordinator = nullptr;
    readerViewModel = nullptr;
    tessellorCoordinator = nullptr;
    bookContainerVC = nullptr;
    navigation = nullptr;
    navigationOwner = nullptr;
    display = nullptr;
    displayOwner = nullptr;
    m_navigationCommands.reset();
    m_displayCommands.reset();
    m_tocVisible = false;
}

void BookMenuViewController::bindTOCVisible()
{
    // One subscription: a later call replaces the earlier one.
    m_subscriptions.clear();
    if (!bookPanelsCoordinator)
        return;
    QPointer<BookMenuViewController> self(this);
    bookPanelsCoordinator->tocVisiblePublisher()
        .sink([self](const std::optional<bool> &visible) {
            // A report without a value says nothing about the panel, so the last known state
            // stays. This is what chooses the title of the contents item and the direction in
            // which showTOC toggles.
            if (self && visible)
                self->m_tocVisible = *visible;
        })
        .store(m_subscriptions);
}

// Answers false as well when the reader, its book model or the book is missing, so a caller that
// refuses side-loaded books does not refuse on that ground when there is no book to ask.
bool BookMenuViewController::isSideLoaded() const
{
    BookViewModel *model = readerCoordinator ? readerCoordinator->bookViewModel() : nullptr;
    return model && model->book() && model->book()->isSideLoaded();
}

// Compares the size the page shows, not the stored one, and strictly: at the maximum the command
// is disabled rather than left to do nothing.
bool BookMenuViewController::canIncreaseTextSize() const
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    return engine && engine->canResizeText() && shownTextSize(engine) < engine->maxTextSize();
}

bool BookMenuViewController::canDecreaseTextSize() const
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    // The shown size matters here: with a minimum of 50, a raw -1 for "no size chosen" would fail
    // 50 < -1 and disable the command in a book whose text can still be made smaller.
    return engine && engine->canResizeText() && engine->minTextSize() < shownTextSize(engine);
}

// Looks at the scale alone. validateMenuItem comes here only after it has found that the text
// cannot be resized, since resizing text goes before scaling the page.
bool BookMenuViewController::canZoomIn() const
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    return engine && engine->canScale() && engine->scale() < engine->maxScale();
}

bool BookMenuViewController::canZoomOut() const
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    return engine && engine->canScale() && engine->scale() > engine->minScale();
}

// One command serves two kinds of book: where text can be resized the text size changes, and only
// otherwise the page scale. The new value goes through the reader view model, not straight to the
// view, while the limits are read from the view.
void BookMenuViewController::increaseTextSizeOrZoom()
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    if (!engine)
        return;
    if (engine->canResizeText()) {
        // A tenth of the range, at least one step, within the range.
        const int step = std::max(1, (engine->maxTextSize() - engine->minTextSize()) / 10);
        // With a range of 50 to 200 the step is 150 / 10 = 15, so 190 becomes 205 and is clamped
        // to 200. With a range of 10 to 15 the integer division gives 0, and the lower bound of 1
        // keeps the command from standing still.
        readerViewModel->setTextSize(std::clamp(shownTextSize(engine) + step, engine->minTextSize(), engine->maxTextSize()));
    } else if (engine->canScale()) {
        // The scale is a double, so a tenth of its range does not round down to zero and needs no
        // smallest step: from 0.5 to 4.5 it is 0.4.
        const double step = (engine->maxScale() - engine->minScale()) / 10;
        readerViewModel->setScale(std::clamp(engine->scale() + step, engine->minScale(), engine->maxScale()));
    }
}

// The mirror of increaseTextSizeOrZoom, with the same steps. Since the step is the same both ways,
// one larger and one smaller return to the starting size unless a limit cut one of them short:
// from 190 in a range of 50 to 200, up gives 200 and down then gives 185.
void BookMenuViewController::decreaseTextSizeOrZoom()
{
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;
    if (!engine)
        return;
    if (engine->canResizeText()) {
        const int step = std::max(1, (engine->maxTextSize() - engine->minTextSize()) / 10);
        readerViewModel->setTextSize(std::clamp(shownTextSize(engine) - step, engine->minTextSize(), engine->maxTextSize()));
    } else if (engine->canScale()) {
        const double step = (engine->maxScale() - engine->minScale()) / 10;
        readerViewModel->setScale(std::clamp(engine->scale() - step, engine->minScale(), engine->maxScale()));
    }
}

// Asks for a command's state without a menu. The titles, checks and visibility that
// validateMenuItem sets land on a local item that is dropped on return, so no real menu item
// changes.
bool BookMenuViewController::validate(ReaderMenuAction action)
{
    QAction item;
    setReaderMenuAction(&item, action);
    return validateMenuItem(&item);
}

// False tells the caller that the menu was not filled, which is also the answer while there are no
// panels or no contents coordinator.
bool BookMenuViewController::populateTOCMenu(QMenu *menu)
{
    TOCCoordinator *contents = bookPanelsCoordinator ? bookPanelsCoordinator->tocCoordinator() : nullptr;
    return contents && contents->populateTOCMenu(menu);
}

// Returns whether the item is enabled, and on the way sets its title, check and visibility. The
// first switch holds commands that need only the reader references, the second those that also
// need the display references. An action found in neither ends at false, and perform will then not
// run it, so a new command needs a case here as well as there.
bool BookMenuViewController::validateMenuItem(QAction *item)
{
    // Read-aloud items are told apart by their own tag and go first, before the item is read as a
    // reader command.
    if (readAloudMenuItemTag(item))
        return validateReadAloudMenu(item);
    const ReaderMenuAction action = readerMenuAction(item);
    // From here on readerCoordinator and bookPanelsCoordinator are used without a test because of
    // this check. The reader view model, the book view and the commands are not covered by it and
    // are tested where they are used.
    if (!hasReaderReferences())
        return false;
    auto *bookVC = readerCoordinator->tessellorBookVC();
    const TrailingPanelType trailing = bookPanelsCoordinator->trailingPanelType();
    const bool marginExpanded = bookPanelsCoordinator->gutterExpanded();
    const bool sideLoaded = isSideLoaded();
    // These locals hide the members of the same names. The cases below mean the results of nav()
    // and displayCommands(), not the stored pointers.
    ReaderNavigationCommands *navigation = nav();
    ReaderDisplayCommands *display = displayCommands();
    auto *engine = readerViewModel ? readerViewModel->navigationProtocol() : nullptr;

    switch (action) {
    case ReaderMenuAction::showHelp:
        return readerCoordinator->helpAndOnboardingCoordinator() != nullptr;
    case ReaderMenuAction::printBook: {
        PrintCoordinator *print = readerCoordinator->printCoordinator();
        return print && print->canPrint.value();
    }
    case ReaderMenuAction::close:
        // The same two things closeBook needs before it asks for the close.
        return readerCoordinator->bookViewModel() && readerCoordinator->windowController();
    case ReaderMenuAction::showReaderPreferences:
        return display != nullptr;
    case ReaderMenuAction::gotoPage:
        return navigation && navigation->canGoToPage();
    case ReaderMenuAction::previousPage:
        // The title is written only when there is a page to turn to; a disabled item keeps the
        // text it had.
        if (bookVC && bookVC->hasPreviousPage()) {
            setTitle(item, tr("Previous Page"));
            return true;
        }
        return false;
    case ReaderMenuAction::nextPage:
        if (bookVC && bookVC->hasNextPage()) {
            setTitle(item, tr("Next Page"));
            return true;
        }
        return false;
    case ReaderMenuAction::backToPreviousPage:
        // Without navigation commands the book view's own history answers. perform falls back in
        // the same way, so the command that is enabled here is the one that runs.
        return navigation ? navigation->canGoBackToPreviousPage() : (bookVC && bookVC->canGoBack());
    case ReaderMenuAction::bookHome:
        return navigation && navigation->canGoHome();
    case ReaderMenuAction::bookEnd:
        return navigation && navigation->canGoEnd();
    // A panel that no subsystem gives yet has no item at all.
    case ReaderMenuAction::showTOC: {
        const bool exists = bookPanelsCoordinator->hasContentsPanel();
        item->setVisible(exists);
        setTitle(item, m_tocVisible ? tr("Close table of contents panel") : tr("Show table of contents panel"));
        return exists;
    }
    case ReaderMenuAction::showMarginNotes: {
        const bool exists = bookPanelsCoordinator->hasMargin();
        item->setVisible(exists);
        // In a side-loaded book the item stays visible but disabled, unlike the missing margin
        // above, which hides it.
        if (!exists || sideLoaded)
            return false;
        // Margin notes count as open only when no trailing panel is chosen. With the search panel
        // chosen and the margin expanded the title is "Show margin notes", and showMarginNotes
        // then takes its showing branch.
        setTitle(item, trailing == TrailingPanelType::none && marginExpanded ? tr("Close margin notes")
                                                                           : tr("Show margin notes"));
        return true;
    }
    case ReaderMenuAction::find: {
        const bool exists = bookPanelsCoordinator->hasDetailsPanel(TrailingPanelType::search);
        item->setVisible(exists);
        return exists;
    }
    case ReaderMenuAction::showSearchPanel: {
        const bool exists = bookPanelsCoordinator->hasDetailsPanel(TrailingPanelType::search);
        item->setVisible(exists);
        setTitle(item, trailing == TrailingPanelType::search ? tr("Close search panel") : tr("Show search panel"));
        return exists;
    }
    case ReaderMenuAction::showWorkbookPanel: {
        // As its toolbar button does, in a side-loaded book too: the panel
        // says there that the book's highlights and notes are unavailable.
        const bool exists = bookPanelsCoordinator->hasDetailsPanel(TrailingPanelType::workbook);
        item->setVisible(exists);
        if (!exists)
            return false;
        setTitle(item, trailing == TrailingPanelType::workbook ? tr("Close workbook panel") : tr("Show workbook panel"));
        return true;
    }
    case ReaderMenuAction::showDrillwisePanel: {
        // All three conditions decide visibility as well as the enabled state, so this item is
        // either there and usable or not there at all. The title is left alone while it is hidden.
        const bool shown = !sideLoaded && bookPanelsCoordinator->hasDrillwiseValue()
            && readerCoordinator->shouldNudgeForEachQuestion();
        item->setVisible(shown);
        if (shown)
            setTitle(item, trailing == TrailingPanelType::drillwise ? tr("Close Drillwise panel")
                                                                    : tr("Show Drillwise panel"));
        return shown;
    }
    case ReaderMenuAction::closePanels: {
        BookPanelsCoordinator &panels = *bookPanelsCoordinator;
        const bool contents = panels.hasContentsPanel();
        const bool margin = panels.hasMargin();
        // Asks about the panel chosen at this moment, while the visibility below asks whether the
        // reader has panels to close at all. A reader with a contents panel that is shut and
        // nothing else open thus shows the item disabled.
        const bool trailingShown = panels.hasDetailsPanel(trailing);
        item->setVisible(contents || margin || panels.hasDetailsPanel(TrailingPanelType::search)
                         || panels.hasDetailsPanel(TrailingPanelType::workbook)
                         || panels.hasDetailsPanel(TrailingPanelType::drillwise));
        return trailingShown || (contents && m_tocVisible) || (margin && marginExpanded);
    }
    case ReaderMenuAction::showCitations: {
        // A side-loaded book is cited nowhere, as its contents' row says.
        const bool exists = bool(bookPanelsCoordinator->showCitations);
        item->setVisible(exists);
        return exists && !sideLoaded;
    }
    case ReaderMenuAction::showCopyURL: {
        TOCCoordinator *contents = bookPanelsCoordinator->tocCoordinator();
        item->setVisible(contents != nullptr);
        // Visible wherever there is a contents coordinator, but enabled only for a book that is
        // not side-loaded and when that coordinator says a link can be shown.
        return contents && !sideLoaded && contents->canShowCopyURL();
    }
    case ReaderMenuAction::createBookmark:
        // perform calls addBookmark on the navigation commands without a test of its own and
        // relies on this one.
        return !sideLoaded && navigation;
    case ReaderMenuAction::toggleFullScreen: {
        QWidget *window = view()->window();
        setTitle(item, window && window->isFullScreen() ? tr("Exit Full Screen") : tr("Enter Full Screen"));
        return window != nullptr;
    }
    // Not a refusal: the actions without a case above go on to the display commands below.
    default:
        break;
    }

    // The display commands need the display preferences and the highlighters.
    if (!hasDisplayReferences())
        return false;
    switch (action) {
    case ReaderMenuAction::toggleFastHighlights: {
        HighlightersCoordinator *highlighters = readerCoordinator->highlightersCoordinator();
        if (!highlighters)
            return false;
        if (sideLoaded)
            return false;
        // Made checkable before the check is set, since only a checkable QAction can be checked.
        // The toggles below keep the same order.
        item->setCheckable(true);
        item->setChecked(readerViewModel && readerViewModel->bookFastHighlighting());
        return true;
    }
    case ReaderMenuAction::increaseTextSizeOrZoom:
        // Text size goes before page scale, in the same order as increaseTextSizeOrZoom, so the
        // title names what the command will do. It is set even when the limit is reached and the
        // item comes out disabled.
        if (engine && engine->canResizeText()) {
            setTitle(item, tr("Increase text size"));
            return canIncreaseTextSize();
        }
        if (engine && engine->canScale()) {
            setTitle(item, tr("Make page larger"));
            return canZoomIn();
        }
        return false;
    case ReaderMenuAction::decreaseTextSizeOrZoom:
        if (engine && engine->canResizeText()) {
            setTitle(item, tr("Decrease text size"));
            return canDecreaseTextSize();
        }
        if (engine && engine->canScale()) {
            setTitle(item, tr("Make page smaller"));
            return canZoomOut();
        }
        return false;
    case ReaderMenuAction::actualSize:
        return display && display->canActualSize();
    case ReaderMenuAction::toggleFitWidth: {
        const bool shown = engine && engine->canFitToWidth();
        item->setVisible(shown);
        item->setCheckable(true);
        // shown is false without a book view, and the && then keeps isFitToWidth from being called
        // on null. The check also clears when the item is hidden.
        item->setChecked(shown && engine->isFitToWidth());
        return shown && display;
    }
    case ReaderMenuAction::toggleFitHeight: {
        const bool shown = engine && engine->canFitToHeight();
        item->setVisible(shown);
        item->setCheckable(true);
        item->setChecked(shown && engine->isFitToHeight());
        return shown && display;
    }
    case ReaderMenuAction::toggleDoublePage: {
        // Three states in one optional: no value means double pages do not apply, and the item is
        // unchecked and disabled; false means unchecked but enabled; true means checked and
        // enabled.
        const auto on = display ? display->isDoublePageOn() : std::nullopt;
        item->setCheckable(true);
        item->setChecked(on.value_or(false));
        return on.has_value();
    }
    case ReaderMenuAction::toggleContinuousScrolling: {
        const bool shown = readerViewModel && readerViewModel->canBookContinuousScroll;
        item->setVisible(shown);
        item->setCheckable(true);
        // The check needs both the setting and a view that can scroll continuously now. With the
        // setting on and a view that cannot, the item is visible and unchecked.
        item->setChecked(shown && engine && engine->canSetContinuousScroll() && readerViewModel->bookContinuousScrolling());
        return shown && display;
    }
    case ReaderMenuAction::pageColorLight:
    case ReaderMenuAction::pageColorDark:
    case ReaderMenuAction::pageColorSepia:
    case ReaderMenuAction::pageColorCyan:
    case ReaderMenuAction::pageColorFollowAppearance: {
        // The mode is the action's distance from pageColorLight, so light itself is 0. The order
        // of the colour actions in the enum therefore has to match the numbers pageColor()
        // returns; perform counts in the same way for setPageColor, and moving one action would
        // shift both.
        const int mode = int(action) - int(ReaderMenuAction::pageColorLight);
        item->setCheckable(true);
        item->setChecked(display && display->hasPageColors() && display->pageColor() == mode);
        return display && display->hasPageColors();
    }
    default:
        return false;
    }
}

// Runs a command from its current state. Since validation has just passed, several cases below use
// the navigation commands, the display commands or the help coordinator without testing them;
// loosening a condition in validateMenuItem can turn one of these into a call on null. The panel
// commands return tasks that are dropped here: a QCoro task starts at once and runs on without its
// handle.
void BookMenuViewController::perform(ReaderMenuAction action)
{
    // A shortcut may come while the item is not enabled: the state decides now.
    if (!validate(action))
        return;
    // Logged after validation, so a refused shortcut leaves no line. The title is the default one,
    // not the one the menu may be showing, such as "Show search panel" while that panel is being
    // closed.
    PM_LOG(QStringLiteral("reader command: ") + defaultTitle(action));
    TESSELLOR_STAGE << "reader command: " << defaultTitle(action);
    QPointer<BookMenuViewController> self(this);
    ReaderNavigationCommands *navigation = nav();
    ReaderDisplayCommands *display = displayCommands();
    auto *bookVC = readerCoordinator ? readerCoordinator->tessellorBookVC() : nullptr;
    switch (action) {
    case ReaderMenuAction::previousPage:
    case ReaderMenuAction::nextPage:
        // The page navigator turns, as for a page key.
        if (bookContainerVC)
            bookContainerVC->turnPage(action == ReaderMenuAction::nextPage);
        break;
    case ReaderMenuAction::backToPreviousPage:
        if (navigation)
            navigation->backToPreviousPage();
        else if (bookVC)
            bookVC->back();
        break;
    case ReaderMenuAction::gotoPage:
        navigation->showGoToPage();
        break;
    case ReaderMenuAction::bookHome:
        navigation->bookHome();
        break;
    case ReaderMenuAction::bookEnd:
        navigation->bookEnd();
        break;
    case ReaderMenuAction::close:
        closeBook();
        break;
    case ReaderMenuAction::find:
        bookPanelsCoordinator->find();
        break;
    case ReaderMenuAction::showCitations:
        if (bookPanelsCoordinator->showCitations)
            bookPanelsCoordinator->showCitations();
        break;
    case ReaderMenuAction::showTOC:
        // Asks for the opposite of the last reported state. m_tocVisible itself changes when the
        // panel reports, so until then a second call asks for the same state again.
        setTOCPanelVisible(!m_tocVisible, true);
        break;
    case ReaderMenuAction::showCopyURL:
        if (TOCCoordinator *contents = bookPanelsCoordinator ? bookPanelsCoordinator->tocCoordinator() : nullptr)
            contents->showCopyURL();
        break;
    case ReaderMenuAction::showSearchPanel:
        bookPanelsCoordinator->toggleSearchPanel();
        break;
    case ReaderMenuAction::showWorkbookPanel:
        bookPanelsCoordinator->toggleWorkbookPanel();
        break;
    case ReaderMenuAction::showDrillwisePanel:
        // When this callback is set it takes over the whole toggle, and the switch below is not
        // reached.
        if (bookPanelsCoordinator->toggleDrillwisePanel) {
            bookPanelsCoordinator->toggleDrillwisePanel();
            break;
        }
        // Without the callback the trailing panel is toggled here: drillwise goes to none, and
        // another choice, such as search, goes to drillwise.
        bookPanelsCoordinator->setTrailingVC(bookPanelsCoordinator->trailingPanelType() == TrailingPanelType::drillwise
                                                 ? TrailingPanelType::none
                                                 : TrailingPanelType::drillwise,
                                             true, false, false);
        break;
    case ReaderMenuAction::showMarginNotes:
        showMarginNotes();
        break;
    case ReaderMenuAction::closePanels:
        closePanels();
        break;
    case ReaderMenuAction::showHelp:
        readerCoordinator->helpAndOnboardingCoordinator()->showHelp();
        break;
    case ReaderMenuAction::printBook:
        // The print page gets the reader's window, or null when there is no window controller.
        if (PrintCoordinator *print = readerCoordinator->printCoordinator())
            print->showPrintPage(readerCoordinator->windowController() ? readerCoordinator->windowController()->window()
                                                                       : nullptr);
        break;
    case ReaderMenuAction::increaseTextSizeOrZoom:
        increaseTextSizeOrZoom();
        break;
    case ReaderMenuAction::decreaseTextSizeOrZoom:
        decreaseTextSizeOrZoom();
        break;
    case ReaderMenuAction::actualSize:
        display->actualSize();
        break;
    case ReaderMenuAction::toggleFitWidth:
        display->toggleFitToWidth();
        break;
    case ReaderMenuAction::toggleFitHeight:
        display->toggleFitToHeight();
        break;
    case ReaderMenuAction::toggleDoublePage:
        display->toggleDoublePage();
        break;
    case ReaderMenuAction::toggleContinuousScrolling:
        display->toggleContinuousScrolling();
        break;
    case ReaderMenuAction::pageColorLight:
    case ReaderMenuAction::pageColorDark:
    case ReaderMenuAction::pageColorSepia:
    case ReaderMenuAction::pageColorCyan:
    case ReaderMenuAction::pageColorFollowAppearance:
        display->setPageColor(int(action) - int(ReaderMenuAction::pageColorLight));
        break;
    case ReaderMenuAction::createBookmark:
        if (bookVC)
            bookVC->clearTextSelection();
        navigation->addBookmark();
        break;
    case ReaderMenuAction::showReaderPreferences:
        display->showReaderPreferences(view()->window());
        break;
    case ReaderMenuAction::toggleFastHighlights:
        toggleFastHighlights();
        break;
    case ReaderMenuAction::toggleFullScreen:
        // The state is read from the window and not remembered, so leaving full screen by other
        // means does not put the toggle out of step.
        if (QWidget *window = view()->window()) {
            if (window->isFullScreen())
                window->showNormal();
            else
                window->showFullScreen();
        }
        break;
    default:
        break;
    }
}

// Sends the opposite of the current setting and stores nothing itself. Without a reader view model
// there is no setting to invert, and true is sent. Validation does not look at the highlighters'
// book view, so an enabled item still does nothing while that is missing.
void BookMenuViewController::toggleFastHighlights()
{
    HighlightersCoordinator *highlighters = readerCoordinator ? readerCoordinator->highlightersCoordinator() : nullptr;
    if (!highlighters || !highlighters->tessellorBookVC || isSideLoaded())
        return;
    // The reader stores and applies the new value.
    highlighters->fastHighlightingIsOn.send(readerViewModel ? !readerViewModel->bookFastHighlighting() : true);
}

// The close is asked of the window controller by book, as the coordinator for opening books does
// it. Without a book or a controller nothing happens.
void BookMenuViewController::closeBook()
{
    if (!readerCoordinator)
        return;
    BookViewModel *model = readerCoordinator->bookViewModel();
    ReaderWindowControlling *windows = readerCoordinator->windowController();
    if (model && windows)
        windows->close(model);
}

QCoro::Task<> BookMenuViewController::setTOCPanelVisible(bool visible, bool animate)
{
    QPointer<BookPanelsCoordinator> panels = bookPanelsCoordinator;
    if (!panels)
        co_return;
    // Nothing is used after the wait, so it does not matter here whether the panels outlive the
    // movement.
    co_await panels->splitviewVC()->splitView()->setIndexPanelVisible(visible, animate);
}

// Shows the margin, or closes it when it is already what the reader sees: no trailing panel chosen
// and the margin expanded. In other states the trailing choice is set to none, so with the search
// panel chosen the first use moves away from it and does not collapse the margin.
QCoro::Task<> BookMenuViewController::showMarginNotes()
{
    QPointer<BookPanelsCoordinator> panels = bookPanelsCoordinator;
    if (!panels)
        co_return;
    // Held weakly for the branch that waits on the split view; neither branch uses a pointer once
    // its wait is over.
    QPointer<BasicSplitView> split = panels->splitviewVC()->splitView();
    if (panels->trailingPanelType() == TrailingPanelType::none && split->gutterExpanded.value())
        co_await split->toggleGutterExpanded();
    else
        co_await panels->setTrailingVC(TrailingPanelType::none, true, true, true);
}

// Closes the trailing side first, then the contents panel, each step waiting for the one before.
// Windows can close during a wait, so the split view and this controller are tested again before
// they are used.
QCoro::Task<> BookMenuViewController::closePanels()
{
    QPointer<BookMenuViewController> self(this);
    QPointer<BookPanelsCoordinator> panels = bookPanelsCoordinator;
    if (!panels)
        co_return;
    QPointer<BasicSplitView> split = panels->splitviewVC()->splitView();
    // With no trailing panel chosen and the margin expanded, collapsing the margin is all the
    // trailing side needs.
    if (panels->trailingPanelType() == TrailingPanelType::none && split->gutterExpanded.value()) {
        co_await split->toggleGutterExpanded();
    } else {
        co_await panels->setTrailingVC(TrailingPanelType::none, true, false, false);
        // The margin may be expanded once the trailing panel is gone. toggleGutterExpanded only
        // flips the state, so it has to be read first: called on a collapsed margin it would open
        // it.
        if (split && split->gutterExpanded.value())
            co_await split->toggleGutterExpanded();
    }
    // setTOCPanelVisible is a member coroutine and reads bookPanelsCoordinator, so it must not be
    // called once this controller has been destroyed during the waits above.
    if (self)
        co_await self->setTOCPanelVisible(false, true);
}

// The titles before any state is known, used for the shortcut actions and the log. Where a title
// depends on state this is one of its forms, and validateMenuItem writes the fitting one on a menu
// item: "Increase text size" becomes "Make page larger" in a book that only scales. An action
// without a title gives an empty string.
QString BookMenuViewController::defaultTitle(ReaderMenuAction action)
{
    switch (action) {
    case ReaderMenuAction::printBook: return tr("Print…");
    case ReaderMenuAction::previousPage: return tr("Previous Page");
    case ReaderMenuAction::nextPage: return tr("Next Page");
    case ReaderMenuAction::backToPreviousPage: return tr("Back");
    case ReaderMenuAction::gotoPage: return tr("Go to Page…");
    case ReaderMenuAction::bookHome: return tr("Beginning of Book");
    case ReaderMenuAction::bookEnd: return tr("End of Book");
    case ReaderMenuAction::close: return tr("Close Book");
    case ReaderMenuAction::find: return tr("Find in Book");
    case ReaderMenuAction::showTOC: return tr("Show table of contents panel");
    case ReaderMenuAction::showSearchPanel: return tr("Show search panel");
    case ReaderMenuAction::showWorkbookPanel: return tr("Show workbook panel");
    case ReaderMenuAction::showDrillwisePanel: return tr("Show Drillwise panel");
    case ReaderMenuAction::showMarginNotes: return tr("Show margin notes");
    case ReaderMenuAction::closePanels: return tr("Close Panels");
    case ReaderMenuAction::increaseTextSizeOrZoom: return tr("Increase text size");
    case ReaderMenuAction::decreaseTextSizeOrZoom: return tr("Decrease text size");
    case ReaderMenuAction::actualSize: return tr("Actual Size");
    case ReaderMenuAction::toggleFitWidth: return tr("Fit Width");
    case ReaderMenuAction::toggleFitHeight: return tr("Fit Height");
    case ReaderMenuAction::toggleDoublePage: return tr("Double Page");
    case ReaderMenuAction::toggleContinuousScrolling: return tr("Continuous Scrolling");
    case ReaderMenuAction::toggleFastHighlights: return tr("Fast Highlighting");
    case ReaderMenuAction::showCitations: return tr("Cite…");
    case ReaderMenuAction::showCopyURL: return tr("Copy Link…");
    case ReaderMenuAction::createBookmark: return tr("Add Bookmark");
    case ReaderMenuAction::showReaderPreferences: return tr("Reader Preferences…");
    case ReaderMenuAction::showHelp: return tr("Reader Help");
    case ReaderMenuAction::toggleFullScreen: return tr("Enter Full Screen");
    case ReaderMenuAction::pageColorLight: return tr("Light");
    case ReaderMenuAction::pageColorDark: return tr("Dark");
    case ReaderMenuAction::pageColorSepia: return tr("Sepia");
    case ReaderMenuAction::pageColorCyan: return tr("Cyan");
    case ReaderMenuAction::pageColorFollowAppearance: return tr("Follow Appearance");
    default: return QString();
    }
}

// One table for two readers: installShortcuts takes the keys with a modifier, and F11, while
// pageKeyAction takes the plain page keys. Both look at the first combination of a sequence only,
// so a key of two strokes would be cut to its first. Keys should stay unique across actions, as Qt
// does not trigger an action whose shortcut is ambiguous. Actions without keys, such as close or
// the page colours, return an empty list.
QList<QKeySequence> BookMenuViewController::defaultKeys(ReaderMenuAction action)
{
    using K = QKeySequence;
    switch (action) {
    case ReaderMenuAction::printBook: return { K(Qt::CTRL | Qt::Key_P) };
    case ReaderMenuAction::previousPage: return { K(Qt::Key_Left), K(Qt::Key_PageUp) };
    case ReaderMenuAction::nextPage: return { K(Qt::Key_Right), K(Qt::Key_PageDown), K(Qt::Key_Space) };
    case ReaderMenuAction::backToPreviousPage: return { K(Qt::ALT | Qt::Key_Left), K(Qt::CTRL | Qt::Key_BracketLeft) };
    case ReaderMenuAction::gotoPage: return { K(Qt::CTRL | Qt::Key_G) };
    case ReaderMenuAction::bookHome: return { K(Qt::Key_Home) };
    case ReaderMenuAction::bookEnd: return { K(Qt::Key_End) };
    case ReaderMenuAction::find: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_F) };
    case ReaderMenuAction::showTOC: return { K(Qt::CTRL | Qt::ALT | Qt::Key_T) };
    case ReaderMenuAction::showSearchPanel: return { K(Qt::CTRL | Qt::ALT | Qt::Key_F) };
    case ReaderMenuAction::showWorkbookPanel: return { K(Qt::CTRL | Qt::ALT | Qt::Key_W) };
    case ReaderMenuAction::showMarginNotes: return { K(Qt::CTRL | Qt::ALT | Qt::Key_M) };
    case ReaderMenuAction::closePanels: return { K(Qt::CTRL | Qt::ALT | Qt::Key_C) };
    case ReaderMenuAction::increaseTextSizeOrZoom:
        // On a US keyboard plus is Shift with the equals key, so the enlarging command is also
        // reached from that key with and without Shift.
        return { K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal) };
    case ReaderMenuAction::decreaseTextSizeOrZoom: return { K(Qt::CTRL | Qt::Key_Minus) };
    case ReaderMenuAction::actualSize: return { K(Qt::CTRL | Qt::Key_0) };
    // The display switches, from the reader and from its Reader Preferences.
    case ReaderMenuAction::toggleFitWidth: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_W) };
    case ReaderMenuAction::toggleFitHeight: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_H) };
    case ReaderMenuAction::toggleDoublePage: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_D) };
    case ReaderMenuAction::toggleContinuousScrolling: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_S) };
    case ReaderMenuAction::toggleFastHighlights: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_I) };
    case ReaderMenuAction::createBookmark: return { K(Qt::CTRL | Qt::Key_D) };
    case ReaderMenuAction::showReaderPreferences: return { K(Qt::CTRL | Qt::SHIFT | Qt::Key_P) };
    case ReaderMenuAction::toggleFullScreen: return { K(Qt::Key_F11) };
    default: return {};
    }
}

// Finds the page command of a plain key, or none. Space gives nextPage and Home gives bookHome,
// while Alt+Left gives none here: it belongs to backToPreviousPage, which is a shortcut. It only
// names the action and leaves running it to the caller.
ReaderMenuAction BookMenuViewController::pageKeyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out because Qt sets it for keys of the numeric pad; Page Down
    // there should turn the page too. Another modifier, such as Shift, ends the search.
    if (modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return ReaderMenuAction::none;
    for (const ReaderMenuAction action :
         { ReaderMenuAction::previousPage, ReaderMenuAction::nextPage, ReaderMenuAction::bookHome, ReaderMenuAction::bookEnd }) {
        for (const QKeySequence &sequence : defaultKeys(action)) {
            const QKeyCombination combination = sequence[0];
            // Keys with a modifier are passed over, so if one is added to these four actions it
            // will not match when pressed plain.
            if (combination.keyboardModifiers() == Qt::NoModifier && int(combination.key()) == key)
                return action;
        }
    }
    return ReaderMenuAction::none;
}

// Adds one hidden-from-menus QAction to the target for each command that has a usable key. It
// works once: after the first call has filled m_shortcutActions, a later call returns at once,
// even for another widget.
void BookMenuViewController::installShortcuts(QWidget *target)
{
    if (!target || !m_shortcutActions.isEmpty())
        return;
    QPointer<BookMenuViewController> self(this);
    // Walks the enum by number, from the value after none to pageColorFollowAppearance. An action
    // numbered beyond that last one would get no shortcut, whatever defaultKeys says.
    for (int raw = int(ReaderMenuAction::none) + 1; raw <= int(ReaderMenuAction::pageColorFollowAppearance); ++raw) {
        const auto action = ReaderMenuAction(raw);
        QList<QKeySequence> keys;
        // Plain keys (arrows, pages, space, home, end) belong to whatever has
        // the focus (a list, a field); the book container turns pages with them.
        for (const QKeySequence &key : defaultKeys(action)) {
            const auto combination = key[0];
            // F11 is let through though it has no modifier. backToPreviousPage keeps both its
            // keys, while nextPage loses its three and is skipped below.
            if (combination.keyboardModifiers() != Qt::NoModifier || combination.key() == Qt::Key_F11)
                keys.append(key);
        }
        if (keys.isEmpty())
            continue;
        // The target is the parent and deletes the action, which may thus outlive this controller.
        auto *shortcut = new QAction(defaultTitle(action), target);
        shortcut->setObjectName(QStringLiteral("readerShortcut%1").arg(raw));
        setReaderMenuAction(shortcut, action);
        shortcut->setShortcuts(keys);
        // The keys work while the focus is in the target or one of its child widgets, so they stay
        // with the reader being used.
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Having this controller as the connection's context ends the connection when it is
        // destroyed. The action is not disabled as the reader's state changes; perform checks that
        // at each press.
        connect(shortcut, &QAction::triggered, this, [self, action] {
            if (self)
                self->perform(action);
        });
        target->addAction(shortcut);
        m_shortcutActions.append(shortcut);
    }
}

void BookMenuViewController::handleReadAloudMenu(QAction *item)
{
    if (item && readerCoordinator && readAloudCoordinator)
        readAloudCoordinator->handleReadAloudMenu(item);
}

// Asks for the display references as well, so read-aloud items are disabled until the whole reader
// is wired up, even if the read-aloud coordinator is already there.
bool BookMenuViewController::validateReadAloudMenu(QAction *item)
{
    return hasReaderReferences() && hasDisplayReferences() && readAloudCoordinator
        && readAloudCoordinator->validateReadAloudMenuItem(item);
}

// The base check that the others build on. The navigation bar is asked of the reader, so the
// reader is tested first.
bool BookMenuViewController::hasReaderReferences() const
{
    return readerCoordinator && bookPanelsCoordinator && readerCoordinator->bookNavBarCoordinator();
}

// Adds the display commands and the highlighters. hasReaderReferences has to come first, as it is
// what allows readerCoordinator to be used at the end of the line.
bool BookMenuViewController::hasDisplayReferences() const
{
    return hasReaderReferences() && displayCommands() && readerCoordinator->highlightersCoordinator();
}

// The strictest of the three checks: it also wants a book model. validateMenuItem does not use it
// and tests the book model itself where a command needs one.
bool BookMenuViewController::validatesBookItems() const
{
    return hasDisplayReferences() && readerCoordinator->bookViewModel();
}

} // namespace pagemoor

#pragma once

#include "app/reader/BookReaderDelegate.h"
#include "app/reader/TrailingPanelType.h"
#include "base/Reactive.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class QNLink;
class ViewerBookViewController;
}

namespace pagemoor {

class HighlightItem;
class UserViewModel;

class BookContainerViewController;
class BookState;
class BookViewController;
class BookViewModel;
class ReaderCoordinator;
class ReaderViewModel;
class ReaderWindowControlling;

// What the reader coordinator hands the panels of its window when it makes them.
struct ReaderPanelsContext
{
    std::shared_ptr<BookState> bookState;
    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<BookViewModel> bookViewModel;
    QPointer<ReaderViewModel> readerViewModel;
    QPointer<UserViewModel> userViewModel;
    QPointer<ReaderCoordinator> readerCoordinator;
    QPointer<BookReaderDelegate> bookReaderDelegate;
    ReaderWindowControlling *windowController = nullptr;
    QPointer<BookViewController> bookMenuViewController;
    std::optional<QUrl> drillwiseLearnMoreUrl;
    bool showABNTCitation = false;
};

// The frame of one reader window around the book view: the book container,
// the side panels and their coordinators. The reader coordinator makes it
// through a ReaderLayoutFactory, starts it, embeds it, and tears it down.
class ReaderPanels : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<> start(QSize windowSize, QString appTitleAndVersion, bool flashcardsEnabled) = 0;
    // Puts the panels' view into `containerView` of the window's content.
    virtual void embedSplitView(BookViewController *host, QWidget *containerView) = 0;
    virtual void tearDown() = 0;

    virtual BookContainerViewController *bookContainerVC() = 0;
    virtual std::shared_ptr<BookState> bookState() const = 0;
    virtual TrailingPanelType trailingPanelType() const = 0;
    virtual base::Publisher<bool> hasDrillwise() const = 0;
    virtual bool hasDrillwiseValue() const = 0;
    // The book's page labels: (label text, its location).
    virtual base::Publisher<QList<std::pair<QString, OptionalLocation>>> pageLabels() const = 0;

    virtual QCoro::Task<> setTrailingVC(TrailingPanelType to, bool animate, bool showGutterAfter,
                                        bool shouldFocusDisclosureButton) = 0;
    virtual QCoro::Task<> onOpenBook(std::shared_ptr<tessellor::QNLink> link, OptionalLocation location,
                                     std::optional<QString> searchQuery, std::optional<TrailingPanelType> panelType) = 0;
    virtual QCoro::Task<> toggleDrillwiseQuestions() = 0;
    // Ends at once the hold a panel change put on the page's size (a change
    // made as the window sets up its panels, without animation).
    virtual void endPanelResizeNow() {}
    // Resizes a side panel by a step from the book container's sizers:
    // `leftDivider` names the divider at the left edge of the book, `moveLeft`
    // moves it towards the window's left edge. True when a width changed.
    virtual QCoro::Task<bool> adjustPanelWidth(bool leftDivider, bool moveLeft, double by)
    {
        Q_UNUSED(leftDivider);
        Q_UNUSED(moveLeft);
        Q_UNUSED(by);
        co_return false;
    }
    // Closes the contents panel when the window got too narrow for both panels.
    virtual QCoro::Task<> closeIndexPanelIfTooNarrow() { co_return; }
    // Opens the margin with the note editor of a highlight, its card level
    // with `yPosition` of the page; `madeForTheNote` when the highlight was
    // made to take this note (left empty, the highlight goes). False when
    // the window has no margin that shows the page's notes.
    virtual QCoro::Task<bool> openNoteEditor(std::shared_ptr<HighlightItem> item, bool madeForTheNote, double yPosition)
    {
        Q_UNUSED(item);
        Q_UNUSED(madeForTheNote);
        Q_UNUSED(yPosition);
        co_return false;
    }
    // Shows the margin with the note of a highlight in view; false when the
    // window has no margin that shows the page's notes.
    virtual QCoro::Task<bool> showNoteInMargin(std::shared_ptr<HighlightItem> item)
    {
        Q_UNUSED(item);
        co_return false;
    }
    virtual void setAccessibilityRolesHidden(bool hidden) { Q_UNUSED(hidden); }
    // The ground beside the book and the side panels' frames take the
    // reader's dark or light look (a dark page or the dark appearance).
    virtual void setSurfacesDark(bool dark) { Q_UNUSED(dark); }
};

// The reader window's toolbar buttons, as the panels and the reader see them.
class ReaderToolbar : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setUpButtons() = 0;
    virtual void bindPanelState() = 0;
    virtual void updateTOCButton(bool visible) = 0;
    // The search, workbook and practice-question buttons take the normal look.
    virtual void resetTrailingPanelButtons() = 0;
    // The button of `panel` takes the active look.
    virtual void setTrailingPanelButtonActive(TrailingPanelType panel) = 0;
    virtual void updateDrillwiseButton(bool enabled) = 0;
    // Shows the buttons of the panels that have a subsystem behind them.
    virtual void showPanelButtons() {}
    virtual void popupsWillClose() = 0;
    // The buttons' icons take the colours of the reader's dark or light look.
    virtual void setSurfacesDark(bool dark) { Q_UNUSED(dark); }

    // Shows the Reader Preferences sheet on its Display tab, anchored at the
    // button; set by the reader once its display preferences exist.
    std::function<void(QWidget *anchor)> showReaderPreferences;
    // Opens the account's page; set by the reader when the window management
    // can (the More Options popup has no account row without it).
    std::function<void()> showMyAccount;
    // Shows the help sheet; set by the reader once its help exists.
    std::function<void()> showBookHelp;
    // The brand names a feedback survey: the More popup offers Feedback.
    bool feedbackEnabled = false;
    // Whether printing is possible now, and why not; and the print command
    // (the More Options popup has no print row without it).
    std::function<std::pair<bool, QString>()> printState;
    std::function<void()> showPrintPage;
    // Opens read aloud (the More Options popup's row); set by the reader
    // once its read aloud exists, the row absent until then.
    std::function<void()> showReadAloud;
};

// The "More book options" popup's owner, made by the reader coordinator.
class MoreOptionsMenu : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// The reader features overlay: callouts over the window that explain the
// reader's controls, shown by the reader's overview.
class ReaderFeaturesOverlay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Rebuilds every callout for the controls the window shows now.
    virtual void configure(ReaderCoordinator *readerCoordinator, bool hasDrillwise, bool showAccountEnabled,
                           bool hasGutter) = 0;
    virtual QWidget *overlayView() = 0;
    // Once the view is on the screen: the keyboard goes to its Close button.
    virtual void viewDidAppear() = 0;
};

// How a reader window makes the parts of its frame that live in the layout
// subsystem (which builds on the reader, not the other way round).
struct ReaderLayoutFactory
{
    std::function<std::unique_ptr<ReaderPanels>(const ReaderPanelsContext &)> makePanels;
    std::function<std::unique_ptr<MoreOptionsMenu>()> makeMoreOptionsMenu;
    std::function<std::unique_ptr<ReaderToolbar>(ReaderCoordinator *)> makeToolbar;
    std::function<std::unique_ptr<ReaderFeaturesOverlay>()> makeFeaturesOverlay;
};

} // namespace pagemoor

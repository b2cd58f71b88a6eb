#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"
#include "app/reader/commands/ReaderMenuAction.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QKeySequence>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

class QMenu;

namespace pagemoor {

class BookContainerViewController;
class BookNavBarCoordinator;
class PreferencesCoordinator;
class BookPanelsCoordinator;
class ReadAloudCoordinator;
class ReaderCoordinator;
class ReaderViewModel;
class TessellorCoordinator;

// What the reader's display commands ask of the display preferences.
class ReaderDisplayCommands
{
public:
    virtual ~ReaderDisplayCommands() = default;
    virtual void toggleFitToWidth() = 0;
    virtual void toggleFitToHeight() = 0;
    virtual void toggleDoublePage() = 0;
    // On or off; none when the book cannot show two pages.
    virtual std::optional<bool> isDoublePageOn() const = 0;
    virtual void toggleContinuousScrolling() = 0;
    // The text size or zoom the book opened with.
    virtual void actualSize() = 0;
    virtual bool canActualSize() const = 0;
    // Page colour 0 light, 1 dark, 2 sepia, 3 cyan, 4 following the appearance.
    virtual void setPageColor(int mode) = 0;
    virtual int pageColor() const = 0;
    virtual bool hasPageColors() const = 0;
    virtual void showReaderPreferences(QWidget *parentWindow) = 0;
};

// What the reader's commands ask of the navigation bar (page turns go to the
// page navigator, through the book container).
class ReaderNavigationCommands
{
public:
    virtual ~ReaderNavigationCommands() = default;
    virtual void backToPreviousPage() = 0;
    virtual bool canGoBackToPreviousPage() const = 0;
    virtual void showGoToPage() = 0;
    // Whether the book has pages to go to by their labels.
    virtual bool canGoToPage() const = 0;
    // The slider to its start or its end (the reader goes there).
    virtual void bookHome() = 0;
    virtual void bookEnd() = 0;
    virtual bool canGoHome() const = 0;
    virtual bool canGoEnd() const = 0;
    virtual void addBookmark() = 0;
};

// The receiver of the reader's menu commands: the main menu's reader items
// and the reader's own keyboard shortcuts come here for the reader in front.
// It holds weak references to the reader's coordinators and view models,
// filled by the reader coordinator once they exist; a command whose
// reference is gone does nothing, and validation disables its item.
class BookMenuViewController : public ViewController, public ReadAloudMenuTarget
{
    Q_OBJECT
public:
    explicit BookMenuViewController(QObject *parent = nullptr);
    ~BookMenuViewController() override;

    QPointer<ReaderCoordinator> readerCoordinator;
    QPointer<BookPanelsCoordinator> bookPanelsCoordinator;
    QPointer<ReaderViewModel> readerViewModel;
    QPointer<TessellorCoordinator> tessellorCoordinator;
    QPointer<BookContainerViewController> bookContainerVC;
    // The window's read aloud, once it exists.
    QPointer<ReadAloudCoordinator> readAloudCoordinator;
    // Set by the navigation bar and the display preferences when they exist.
    ReaderNavigationCommands *navigation = nullptr;
    QPointer<QObject> navigationOwner;
    ReaderDisplayCommands *display = nullptr;
    QPointer<QObject> displayOwner;

    // Fills the references from the reader coordinator; clears them.
    void fillMenuReferences(ReaderCoordinator *reader);
    void clearMenuReferences();
    // The page commands go through the navigation bar, the display commands
    // through the display preferences, from now on.
    void attachCommands(BookNavBarCoordinator *navigationBar, PreferencesCoordinator *preferences);
    void bindTOCVisible();
    bool tocVisible() const { return m_tocVisible; }

    // Sets the item's title, visibility and check mark for the reader's
    // state; true when it is enabled.
    virtual bool validateMenuItem(QAction *item);
    // Fills the Go menu's contents submenu with the book's top-level entries;
    // false while the book has none (or its contents did not arrive yet).
    bool populateTOCMenu(QMenu *menu);
    bool validate(ReaderMenuAction action);
    // Carries out the command (nothing when it is not enabled now).
    void perform(ReaderMenuAction action);
    // The read-aloud menu, through the window's read-aloud coordinator.
    void handleReadAloudMenu(QAction *item) override;
    bool validateReadAloudMenu(QAction *item) override;

    bool canIncreaseTextSize() const;
    bool canDecreaseTextSize() const;
    bool canZoomIn() const;
    bool canZoomOut() const;
    void increaseTextSizeOrZoom();
    void decreaseTextSizeOrZoom();
    QCoro::Task<> setTOCPanelVisible(bool visible, bool animate);
    QCoro::Task<> showMarginNotes();
    QCoro::Task<> closePanels();
    virtual void closeBook();
    // Switches the book's fast highlighting (not for side-loaded books).
    void toggleFastHighlights();

    // The keyboard shortcuts of the reader's commands (those with a
    // modifier or a function key), acting while the keyboard is inside `view`.
    void installShortcuts(QWidget *view);
    const QList<QAction *> &shortcutActions() const { return m_shortcutActions; }
    // The default title and keys of a command's menu item.
    static QString defaultTitle(ReaderMenuAction action);
    static QList<QKeySequence> defaultKeys(ReaderMenuAction action);
    // The page command a plain key (no modifier but the keypad's) stands for
    // in the book: previous or next page, start or end of the book; none for
    // any other key. The book container turns pages with these.
    static ReaderMenuAction pageKeyAction(int key, Qt::KeyboardModifiers modifiers);

    // Whether the Book menu's items may act on this reader's book: its
    // display preferences and highlighters exist, and its book.
    bool validatesBookItems() const;

private:
    bool isSideLoaded() const;
    // The reader, its panels and its navigation bar exist: every item needs them.
    bool hasReaderReferences() const;
    // Its display preferences and highlighters too: the display and read-aloud items need them.
    bool hasDisplayReferences() const;
    ReaderNavigationCommands *nav() const { return navigationOwner ? navigation : nullptr; }
    ReaderDisplayCommands *displayCommands() const { return displayOwner ? display : nullptr; }

    base::CancellableSet m_subscriptions;
    bool m_tocVisible = false;
    QList<QAction *> m_shortcutActions;
    std::unique_ptr<ReaderNavigationCommands> m_navigationCommands;
    std::unique_ptr<ReaderDisplayCommands> m_displayCommands;
};

} // namespace pagemoor

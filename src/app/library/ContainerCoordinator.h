#pragma once

#include "app/library/LibraryViewModel_V2.h"
#include "app/library/LibraryWebViewController.h"
#include "app/views/accessibility/RotorHandler.h"
#include "app/views/dragdrop/DragAndDropDelegate.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QLabel>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

class QStackedWidget;

namespace pagemoor {

class BookViewModel;
class LibraryCoordinator;
class LibraryWebViewController;
class LibrarySearchPages;
class ProgressIndicatorViewController;
class UserState;
enum class PreferedSearchResults : quint8;

// The library window's root: a column beside the pages (empty here; the
// home screen's root puts its sidebar there), the page area (one page per
// tab) and the full-window overlay. The library views give it their shelves;
// a tab without a page names itself until a page comes for it. Book files
// dropped anywhere on it are imported through the window.
class LibraryRootViewController : public ViewController, public DragAndDropDelegate
{
    Q_OBJECT

public:
    explicit LibraryRootViewController(QObject *parent = nullptr);

    QWidget *mainView();
    // The column beside the page area; hidden while it holds nothing.
    QWidget *sideView();
    QWidget *overlayView();
    // With a title: the overlay with its two lines over the whole window and
    // its busy indicator running (not started again while it runs); none
    // hides both.
    void showOverlay(const std::optional<QString> &title, const QString &subtitle = QString());
    bool isOverlayShowing() const;
    ProgressIndicatorViewController *progressIndicatorVC();
    // Whether `kind` has a page to show: the shelves, the explore page
    // while `showExplore` is set, and the Search page when the root has its
    // searches. The library's own root has no home page.
    virtual bool hasPage(Tab::Kind kind) const;
    // Titles the window and shows the page of `tab`; the explore page comes
    // from `showExplore`.
    virtual void select(const Tab &tab);
    virtual void search(const QString &text, PreferedSearchResults scope);
    // The Search page and its searches, when this root has them; else the
    // library coordinator's maker gives them.
    virtual LibrarySearchPages *searchPages() { return nullptr; }
    // Called once the container has given the root its coordinator and
    // loaded its view: the place beside the pages is filled.
    virtual void placeSidebar() {}
    virtual void selectPreviousFavoriteAfterRemoval();
    // The Favorites shelf forgets its selected card (a book was chosen elsewhere).
    void clearFavoritesSelection();
    // The library views: the shelves of My Library and Favorites in the
    // widget build, or in the QML build while `preferQml` is on (read from
    // the setting "Library/PreferQml" when the root is made).
    void setLibraryCoordinator(LibraryCoordinator *coordinator) { m_libraryCoordinator = coordinator; }
    LibraryCoordinator *libraryCoordinator() const { return m_libraryCoordinator; }
    bool preferQml() const { return m_preferQml; }
    void setPreferQml(bool prefer) { m_preferQml = prefer; }
    // The shelf of My Library or Favorites once it was shown, else null.
    ViewController *shelf(Tab::Kind kind) const;
    // The page in the page area now; null while a tab without a page names itself.
    ViewController *shownPage() const { return m_shownPage; }
    // Makes `page` the one page shown in the page area (a child of the root).
    void placePage(ViewController *page);
    // The signed-in user's flags the shelves keep (their onboarding cards),
    // made with the first shelf unless one was given before.
    UserState *userState();
    void setUserState(UserState *state);
    // Drops the book files and drags while a panel lies over the library.
    void setDragAndDropDisabled(bool disabled);
    // Puts the keyboard in the page shown now (a shelf's selected card).
    virtual void focusShownShelf();

    bool canOpenFiles() const override;
    void openFiles(const QList<QUrl> &files) override;

    std::function<void(const Tab &)> showExplore;

protected:
    QWidget *loadView() override;
    void setWindowTitle(const QString &title);

private:
    QPointer<QWidget> m_sideView;
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_overlay;
    QPointer<QLabel> m_overlayTitle;
    QPointer<QLabel> m_overlaySubtitle;
    QPointer<QWidget> m_progressView;
    QPointer<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<QLabel> m_placeholder;
    QPointer<ViewController> m_shownPage;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<ViewController> m_myLibraryShelf;
    QPointer<ViewController> m_favoritesShelf;
    QPointer<UserState> m_userState;
    bool m_preferQml = false;
};

// A book's information panel as the container coordinator drives it: the
// widget build's tabbed panel or the QML build's holder.
class InfoPanelViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;
    virtual void populate(const std::shared_ptr<BookViewModel> &book, quint8 tab) = 0;
    // A second request for the book already shown only selects the tab.
    virtual void selectTab(quint8 tab) = 0;
    // The panel takes the focus and is announced.
    virtual void focusPanel() = 0;
    virtual QString titleText() const = 0;

    // The main window's screen-reader navigation lists; the panel offers its
    // controls to their current group (none without a handler).
    void setRotorHandlerDelegate(RotorHandler *handler) { m_rotorHandlerDelegate = handler; }
    RotorHandler *rotorHandlerDelegate() const { return m_rotorHandlerDelegate; }
    virtual void registerRotorItems() {}

protected:
    QPointer<RotorHandler> m_rotorHandlerDelegate;
};

// Decides what stands in the library window's content area: the root view
// controller (placed once), the page of the selected tab, the explore web
// page, and the side panels that slide in over the library.
class ContainerCoordinator
{
public:
    static constexpr int kPanelSlide = 420;

    explicit ContainerCoordinator(LibraryCoordinator *coordinator);
    ~ContainerCoordinator();

    void start();
    void clearViewControllers();
    void placeLibraryInMainVC();
    void bindSelectedTab();
    void showExplore(ViewController *parentViewController, QWidget *parentView);
    QCoro::Task<> presentInfoPanel(ViewController *panel);
    void closeInfoPanel();
    void showUpdatingOverlay();
    void hideUpdatingOverlay();
    QCoro::Task<> showInfoPanel(std::shared_ptr<BookViewModel> book, quint8 tab);
    QCoro::Task<> updateInfoPanel(std::shared_ptr<BookViewModel> book, quint8 tab);
    void search(const QString &text, PreferedSearchResults scope);
    // The library can show the results of a search.
    bool canSearch() const;
    void selectPreviousFavoriteAfterRemoval();
    // The next visit of the explore tab builds a fresh page.
    void dropExplorePage();

    LibraryRootViewController *topViewController() const { return m_topViewController; }
    InfoPanelViewController *viewPanelViewController() const { return m_viewPanelViewController; }
    LibraryWebViewController *exploreViewController() const { return m_exploreViewController; }
    QWidget *infoPanelView() const { return m_infoPanelView; }

private:
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<LibraryRootViewController> m_topViewController;
    QPointer<InfoPanelViewController> m_viewPanelViewController;
    QPointer<LibraryWebViewController> m_exploreViewController;
    QPointer<ViewController> m_infoPanelViewController;
    QPointer<QWidget> m_infoPanelView;
    // Escape behind the panel closes it.
    QPointer<QObject> m_panelEscape;
    std::shared_ptr<BookViewModel> m_bookViewModel;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

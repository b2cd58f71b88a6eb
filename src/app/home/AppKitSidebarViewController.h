#pragma once

#include "app/home/SidebarRowButton.h"
#include <QLabel>
#include <QScrollArea>
#include "app/home/SidebarButtons.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>


namespace pagemoor {

class LibraryCoordinator;

// The library window's sidebar in its widget build: the application's icon
// and the brand's name at the top; the page rows (Home, Search, the
// catalogue while the account has one, and under "My Shelves" My Library and
// Favorites), which scroll when the window is low; and the service rows
// (the store where one is offered, My Account where the brand shows it,
// Help, Feedback, Sign Out). A page row chooses its page through the
// library model's selected tab and shows itself selected while its page is
// the one chosen, whoever chose it. A row that takes the keyboard comes
// into sight. Main thread only.
class AppKitSidebarViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 220;
    static constexpr int headerHeight = 75;
    // How long after configure() the Home row takes the keyboard, unless
    // the person moved it meanwhile.
    static constexpr int initialFocusDelayMs = 1500;

    explicit AppKitSidebarViewController(QObject *parent = nullptr);
    ~AppKitSidebarViewController() override;

    // May be called again: the earlier bindings end.
    void configure(LibraryCoordinator *libraryCoordinator, const QString &title, LibraryViewModel_V2 *libraryViewModel,
                   bool showAccount, const QString &exploreName);
    void focusHomeButton();

    SidebarRowButton *homeButton() const { return m_homeButton; }
    SidebarRowButton *searchButton() const { return m_searchButton; }
    SidebarRowButton *exploreButton() const { return m_exploreButton; }
    SidebarRowButton *myLibraryButton() const { return m_myLibraryButton; }
    SidebarRowButton *favoritesButton() const { return m_favoritesButton; }
    SidebarRowButton *serviceButton(SidebarButtons button) const;
    // The page rows and service rows shown, top to bottom.
    QList<SidebarRowButton *> shownRows() const;
    SidebarRowButton *selectedButton() const { return m_selectedButton; }
    QScrollArea *buttonsScrollView() const { return m_buttonsScrollView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *shelfsLabel() const { return m_shelfsLabel; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Logs where the rows stand in the window when that changed (a session
    // driven by the pointer reads it).
    void logRows();
    SidebarRowButton *rowFor(const Tab &tab) const;
    void bindSelectedTab();
    void bindButtons();
    void updateExploreButton(bool hasExplore);
    void scrollToControl(QWidget *control);
    void applyColors();

    QPointer<QWidget> m_theView;
    QPointer<QLabel> m_appIconView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QScrollArea> m_buttonsScrollView;
    QPointer<QWidget> m_buttonsView;
    QPointer<SidebarRowButton> m_homeButton;
    QPointer<SidebarRowButton> m_searchButton;
    QPointer<SidebarRowButton> m_exploreButton;
    QPointer<QLabel> m_shelfsLabel;
    QPointer<SidebarRowButton> m_myLibraryButton;
    QPointer<SidebarRowButton> m_favoritesButton;
    QPointer<SidebarRowButton> m_storeButton;
    QPointer<QWidget> m_storeDividerLine;
    QPointer<SidebarRowButton> m_myAccountButton;
    QPointer<SidebarRowButton> m_helpButton;
    QPointer<SidebarRowButton> m_feedbackButton;
    QPointer<QWidget> m_dividerLine;
    QPointer<SidebarRowButton> m_signOutButton;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<LibraryViewModel_V2> m_libraryViewModel;
    QPointer<SidebarRowButton> m_selectedButton;
    QString m_exploreName = QStringLiteral("Explore");
    QString m_loggedRows;
    bool m_rowsLogPending = false;
    base::CancellableSet m_subscriptions;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace pagemoor

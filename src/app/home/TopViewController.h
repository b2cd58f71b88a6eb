#pragma once

#include "app/home/AppKitSidebarViewController.h"
#include "app/home/HomeViewController.h"
#include "app/librarysearch/LibrarySearchCoordinator.h"
#include "app/library/ContainerCoordinator.h"

#include <QPointer>

namespace pagemoor {

class KeyboardFocusHost;
class QmlHome;
class QmlHomePage;
class QmlSidebar;

// The library window's root once a person is signed in: the sidebar in its
// column, a one-point line, and the page area, where Home (the first page),
// the Search page of the library's search, My Library, Favorites and the
// catalogue page take turns, each made the first time it is chosen and
// kept. The library model's selected tab decides the page; every choice
// titles the window and leaves no book selected. The widget build is
// shown; the QML build of the sidebar, Home, the shelves and the Search page
// takes over when its switch is on: the setting "Home/PreferQml" or the
// environment variable PAGEMOOR_HOME_QML=1, read when the root is made.
class TopViewController : public LibraryRootViewController
{
    Q_OBJECT

public:
    static bool preferQmlSetting();

    TopViewController(LibraryCoordinator &libraryCoordinator, QObject *parent = nullptr);
    ~TopViewController() override;

    bool preferSwiftUI() const { return m_preferSwiftUI; }
    // Chooses the build before the root is placed.
    void setPreferSwiftUI(bool prefer);

    bool hasPage(Tab::Kind kind) const override;
    void select(const Tab &tab) override;
    LibrarySearchPages *searchPages() override;
    void placeSidebar() override;
    void focusShownShelf() override;

    LibrarySearchCoordinator *librarySearchCoordinator() const { return m_librarySearchCoordinator; }
    AppKitSidebarViewController *appKitSidebarVC() const { return m_appKitSidebarVC; }
    HomeViewController *homeVC() const { return m_homeVC; }
    // The QML build's sidebar and Home, once made.
    QmlHomePage *qmlSidebarPage() const;
    QmlHomePage *qmlHomePage() const;
    QmlHome *qmlHome() const;
    QWidget *dividerLine() const { return m_dividerLine; }

private:
    void showHome();
    void followFocus();
    // Where the keyboard goes in a QML root, for the same log.
    void followQmlFocus(QmlHomePage *page);
    void logQmlFocus(KeyboardFocusHost *host);

    QPointer<LibrarySearchCoordinator> m_librarySearchCoordinator;
    QPointer<AppKitSidebarViewController> m_appKitSidebarVC;
    QPointer<HomeViewController> m_homeVC;
    QPointer<QWidget> m_dividerLine;
    QPointer<QmlSidebar> m_qmlSidebar;
    QPointer<QmlHomePage> m_qmlSidebarPage;
    QPointer<QmlHome> m_qmlHome;
    QPointer<QmlHomePage> m_qmlHomePage;
    // What the log named last as having the keyboard (a widget or a QML control).
    QPointer<QObject> m_lastFocusLogged;
    bool m_preferSwiftUI = false;
    bool m_followingFocus = false;
};

} // namespace pagemoor

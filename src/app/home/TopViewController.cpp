/*
 * Runs the library window's sidebar and its Home and Search pages, and leaves the other tabs to
 * LibraryRootViewController. The m_preferSwiftUI flag chooses between a QML and a widget build for
 * both sidebar and Home; pages are made when first needed and kept for later. select() routes a
 * tab to showHome(), the search coordinator or the base class, and focusShownShelf() hands the
 * keyboard to the page that is shown. Focus moves are logged along two paths, one for widgets and
 * one for controls inside a QML host, which share m_lastFocusLogged.
 */
#include "app/home/TopViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/home/AppKitSidebarViewController.h"
#include "app/home/HomeIcons.h"
#include "app/home/HomeViewController.h"
#include "app/home/QmlHome.h"
#include "app/home/RecentActivityViewController.h"
#include "app/home/SidebarRowButton.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/views/LibraryColors.h"
#include "app/librarysearch/LibrarySearchCoordinator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include "app/controls/focus/KeyboardFocusHost.h"
#include <QApplication>
#include <QLayout>
#include <QSettings>
#include <QTimer>

namespace pagemoor {

// The environment variable can switch QML on but not off: with 1 the answer is true, while 0 or no
// value falls through to the stored setting, which defaults to false.
bool TopViewController::preferQmlSetting()
{
    if (qEnvironmentVariableIntValue("PAGEMOOR_HOME_QML") == 1)
        return true;
    return QSettings().value(QStringLiteral("Home/PreferQml"), false).toBool();
}

TopViewController::TopViewController(LibraryCoordinator &libraryCoordinator, QObject *parent)
    : LibraryRootViewController(parent)
{
    setLibraryCoordinator(&libraryCoordinator);
    // Has to exist before setPreferSwiftUI() below, which dereferences it when QML is preferred.
    m_librarySearchCoordinator = new LibrarySearchCoordinator(libraryCoordinator, userState(), this);
    setPreferSwiftUI(preferQmlSetting());
}

TopViewController::~TopViewController()
{
    // The QML pages go before the objects they read.
    delete m_qmlHomePage;
    delete m_qmlSidebarPage;
}

QmlHomePage *TopViewController::qmlSidebarPage() const
{
    return m_qmlSidebarPage;
}

QmlHomePage *TopViewController::qmlHomePage() const
{
    return m_qmlHomePage;
}

QmlHome *TopViewController::qmlHome() const
{
    return m_qmlHome;
}

void TopViewController::followFocus()
{
    // Where the keyboard goes in the library, for the log of a session driven by keys alone.
    QPointer<TopViewController> self(this);
    connect(qApp, &QApplication::focusChanged, this, [self](QWidget *, QWidget *now) {
        // isViewLoaded() is asked before view(), so a focus change elsewhere in the application
        // does not bring the view into being.
        if (!self || !now || !self->isViewLoaded() || !self->view()->isAncestorOf(now))
            return;
        // A QML root names its own control (followQmlFocus()).
        if (auto *host = qobject_cast<KeyboardFocusHost *>(now)) {
            // Waits for the next turn of the event loop, so that the QML side can settle on its
            // active item, then checks that host and focus are still there.
            QTimer::singleShot(0, self, [self, host = QPointer<KeyboardFocusHost>(host)] {
                if (self && host && host->hasFocus())
                    self->logQmlFocus(host);
            });
            return;
        }
        // Remembering the widget also makes a return to the same QML control count as new:
        // control, sidebar row, same control gives three log lines.
        self->m_lastFocusLogged = now;
        QString name = now->accessibleName();
        // The name falls back from the accessible name to a button's text and then to the object
        // name.
        if (auto *button = qobject_cast<QAbstractButton *>(now); name.isEmpty() && button)
            name = button->text();
        if (name.isEmpty())
            name = now->objectName();
        if (qobject_cast<SidebarRowButton *>(now))
            name = QStringLiteral("sidebar ") + static_cast<SidebarRowButton *>(now)->text();
        PM_LOG(QStringLiteral("library focus: ") + name);
    });
}

// Moves between controls inside one QML host leave the application's focus widget unchanged, so
// followFocus() does not see them; the window's active item is watched instead. It is called once
// for each page, right after the page is made.
void TopViewController::followQmlFocus(QmlHomePage *page)
{
    KeyboardFocusHost *host = page ? page->quickWidget() : nullptr;
    if (!host)
        return;
    QPointer<KeyboardFocusHost> watched(host);
    connect(host->quickWindow(), &QQuickWindow::activeFocusItemChanged, this, [this, watched] {
        if (watched && watched->hasFocus())
            logQmlFocus(watched);
    });
}

void TopViewController::logQmlFocus(KeyboardFocusHost *host)
{
    QQuickItem *item = host->quickWindow()->activeFocusItem();
    // Each control once as the keyboard comes to it.
    if (!item || item == m_lastFocusLogged)
        return;
    // Set before the name is looked up, so a control without any name is not searched again on the
    // next report.
    m_lastFocusLogged = item;
    // The control's own name for the log, else what assistive technology reads.
    QString name;
    // Climbs from the focused item towards the root until a name turns up, so an unnamed inner
    // item is logged under its nearest named ancestor.
    for (QQuickItem *at = item; at && name.isEmpty(); at = at->parentItem()) {
        name = at->property("focusName").toString();
        if (name.isEmpty()) {
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(at))
                name = accessible->text(QAccessible::Name);
        }
    }
    if (!name.isEmpty())
        PM_LOG(QStringLiteral("library focus: ") + name);
}

void TopViewController::setPreferSwiftUI(bool prefer)
{
    m_preferSwiftUI = prefer;
    // One switch for the whole window: the shelves and the Search page go with it.
    if (prefer) {
        setPreferQml(true);
        m_librarySearchCoordinator->setPreferQml(true);
    }
}

// Home and Search are answered here because select() shows them itself; the base class knows about
// the rest.
bool TopViewController::hasPage(Tab::Kind kind) const
{
    if (kind == Tab::Kind::home || kind == Tab::Kind::search)
        return true;
    return LibraryRootViewController::hasPage(kind);
}

LibrarySearchPages *TopViewController::searchPages()
{
    return m_librarySearchCoordinator;
}

void TopViewController::placeSidebar()
{
    QWidget *side = sideView();
    // The children are taken out of the layout and hidden, not deleted, so the sidebar and divider
    // can be put back below. Without a library model the method stops after this and the side
    // stays empty.
    for (QWidget *child : side->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        side->layout()->removeWidget(child);
        child->hide();
    }
    LibraryCoordinator *coordinator = libraryCoordinator();
    LibraryViewModel_V2 *model = coordinator ? coordinator->libraryViewModel() : nullptr;
    if (!model)
        return;
    const LibraryBrand &brand = coordinator->brand();
    const QString exploreName = brand.exploreName.isEmpty() ? QStringLiteral("Explore") : brand.exploreName;
    const QString appBrand = brand.brand.isEmpty() ? QStringLiteral("Pagemoor") : brand.brand;
    if (m_preferSwiftUI) {
        // The QML build's sidebar, made once.
        if (!m_qmlSidebarPage) {
            // The sidebar object comes first because the page is built around it; the page's view
            // is then handed back to it as its host.
            m_qmlSidebar = new QmlSidebar(coordinator, this);
            m_qmlSidebarPage = new QmlHomePage(QStringLiteral("SidebarView.qml"), QStringLiteral("sidebar"), m_qmlSidebar, this);
            addChildViewController(m_qmlSidebarPage);
            m_qmlSidebarPage->view()->setFixedWidth(AppKitSidebarViewController::sidebarWidth);
            m_qmlSidebarPage->view()->setObjectName(QStringLiteral("qmlSidebarHost"));
            m_qmlSidebar->setHostWidget(m_qmlSidebarPage->view());
            followQmlFocus(m_qmlSidebarPage);
        }
        side->layout()->addWidget(m_qmlSidebarPage->view());
        m_qmlSidebarPage->view()->show();
    } else {
        if (!m_appKitSidebarVC) {
            m_appKitSidebarVC = new AppKitSidebarViewController(this);
            addChildViewController(m_appKitSidebarVC);
        }
        // The widget sidebar is configured on each call, so it takes up changed brand names,
        // whereas the QML one is set up when it is made.
        m_appKitSidebarVC->configure(coordinator, appBrand, model, brand.showAccountEnabled, exploreName);
        side->layout()->addWidget(m_appKitSidebarVC->view());
        m_appKitSidebarVC->view()->show();
    }
    if (!m_dividerLine) {
        m_dividerLine = new QWidget(side);
        m_dividerLine->setObjectName(QStringLiteral("libraryDividerLine"));
        m_dividerLine->setFixedWidth(1);
        m_dividerLine->setAutoFillBackground(true);
        m_dividerLine->setFocusPolicy(Qt::NoFocus);
        QPointer<QWidget> line = m_dividerLine;
        librarycolors::followAppearance(line, [line] {
            if (line)
                librarycolors::setColors(line, homeicons::dividerColor(), Qt::black);
        });
    }
    // Added after the sidebar's view, and again on each call, since the loop above took it out as
    // well; this order keeps it behind the sidebar in the layout.
    side->layout()->addWidget(m_dividerLine);
    m_dividerLine->show();
    side->show();
    // This method can run more than once, and a second connection would log each focus move twice.
    if (!m_followingFocus) {
        m_followingFocus = true;
        followFocus();
    }
}

void TopViewController::select(const Tab &tab)
{
    view();
    // The book selection is dropped on any change of page, including a choice of the tab already
    // shown.
    if (LibraryCoordinator *coordinator = libraryCoordinator())
        coordinator->clearSelectedBooks();
    if (tab.kind == Tab::Kind::home) {
        setWindowTitle(tab.title());
        showHome();
    } else if (tab.kind == Tab::Kind::search) {
        setWindowTitle(tab.title());
        // The search is started before its page is fetched and placed.
        m_librarySearchCoordinator->start();
        placePage(m_librarySearchCoordinator->searchPage());
    } else {
        // My Library fetches the favourites again each time it shows.
        if (tab.kind == Tab::Kind::myLibrary && libraryCoordinator() && libraryCoordinator()->libraryViewModel())
            libraryCoordinator()->libraryViewModel()->refreshFavorites.send();
        LibraryRootViewController::select(tab);
    }
    PM_LOG(QStringLiteral("library page shown: ") + tab.title());
}

void TopViewController::showHome()
{
    LibraryCoordinator *coordinator = libraryCoordinator();
    LibraryViewModel_V2 *model = coordinator ? coordinator->libraryViewModel() : nullptr;
    if (!model)
        return;
    if (m_preferSwiftUI) {
        // The QML build's Home, made once; its books ordered anew each time it shows.
        if (!m_qmlHomePage) {
            m_qmlHome = new QmlHome(coordinator, userState(), this);
            m_qmlHomePage = new QmlHomePage(QStringLiteral("HomeView.qml"), QStringLiteral("home"), m_qmlHome, this);
            m_qmlHomePage->view()->setObjectName(QStringLiteral("qmlHomeHost"));
            m_qmlHome->setHostWidget(m_qmlHomePage->view());
            followQmlFocus(m_qmlHomePage);
        }
        // The QML Home is refreshed here on every showing. The widget Home needs no such call, as
        // its recent section sorts itself again on its Show event.
        m_qmlHome->refresh();
        placePage(m_qmlHomePage);
        return;
    }
    if (!m_homeVC) {
        const LibraryBrand &brand = coordinator->brand();
        m_homeVC = new HomeViewController(this);
        // The order matters: the recent section needs the coordinator before setupSubscriptions(),
        // which skips the book list without one.
        m_homeVC->recentActivityVC()->setLibraryCoordinator(coordinator);
        m_homeVC->configure(coordinator, model, userState(), brand.brand, coordinator->drillwiseEnabled(),
                            brand.exploreName.isEmpty() ? QStringLiteral("Explore") : brand.exploreName);
        m_homeVC->recentActivityVC()->setupSubscriptions();
    }
    placePage(m_homeVC);
}

void TopViewController::focusShownShelf()
{
    if (m_qmlHomePage && shownPage() == m_qmlHomePage) {
        // The first recent book's primary button, else the page's first control.
        auto name = m_qmlHomePage->focusControl(QStringLiteral("recentPrimary0"));
        // Without that control, for instance when there are no recent books, the host takes the
        // focus first and then its first control; with an empty chain the focus stays on the host.
        if (!name) {
            m_qmlHomePage->quickWidget()->setFocus(Qt::TabFocusReason);
            if (const QList<QQuickItem *> chain = m_qmlHomePage->quickWidget()->focusChain(); !chain.isEmpty()) {
                chain.first()->forceActiveFocus(Qt::TabFocusReason);
                name = QString();
            }
        }
        PM_LOG(QStringLiteral("library page takes the keyboard: ") + name.value_or(QString()));
        return;
    }
    // The keyboard goes to the page's books, as on a shelf.
    if (m_homeVC && shownPage() == m_homeVC) {
        m_homeVC->focusFirstBook();
        // Read after the call above, so the log names the widget that really got the keyboard, or
        // nothing when there is none.
        QWidget *focus = QApplication::focusWidget();
        PM_LOG(QStringLiteral("library page takes the keyboard: ")
               + (focus ? (focus->accessibleName().isEmpty() ? focus->objectName() : focus->accessibleName()) : QString()));
        return;
    }
    LibraryRootViewController::focusShownShelf();
}

} // namespace pagemoor

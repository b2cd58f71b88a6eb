// The library window's root in its QML build, on the real window with
// clicks and keys: the sidebar chooses the pages (the catalogue's row
// coming and going with the catalogue) and runs its service rows; Home
// shows its welcome card until closed, the books read last with their
// progress and the blocks the library calls for, whose controls act; the
// keys walk the sidebar's rows and Window > Library puts them on the first
// recent book. Screenshots in light and dark.
#include "HomeFixture.h"

#include "app/bookmodel/ReadingActivity.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/home/QmlHome.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "support/TestArtifacts.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

class HomeQmlTest : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // No scrolling animation: a control scrolled to is where it stays.
        AccessibilitySettings::instance().setReduceMotion(true);
    }
    void TearDown() override
    {
        HomeFixture::TearDown();
        AccessibilitySettings::instance().setReduceMotion(false);
    }

    bool startQml(LibraryBrand brand = defaultBrand())
    {
        m_rootFactory = [](LibraryCoordinator &coordinator, QObject *parent) -> LibraryRootViewController * {
            auto *root = new TopViewController(coordinator, parent);
            root->setPreferSwiftUI(true);
            return root;
        };
        return start(brand, QSize(1300, 1000)) && testsupport::waitFor([&] { return sidebarRoot() && homeRoot(); }, 10000);
    }

    QQuickItem *sidebarRoot() const
    {
        return root() && root()->qmlSidebarPage() ? root()->qmlSidebarPage()->rootItem() : nullptr;
    }
    QQuickItem *homeRoot() const
    {
        return root() && root()->qmlHomePage() ? root()->qmlHomePage()->rootItem() : nullptr;
    }
    // The items named `name` under `root`, shown or not, those a Repeater made among them.
    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
    {
        for (QQuickItem *child : root->childItems()) {
            if (child->objectName() == name)
                found << child;
            collect(child, name, found);
        }
    }
    static QList<QQuickItem *> items(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> found;
        if (root)
            collect(root, name, found);
        return found;
    }
    static QQuickItem *item(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> found = items(root, name);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The feature block's button of that title.
    QQuickItem *blockButton(const QString &title) const
    {
        for (QQuickItem *button : items(homeRoot(), QStringLiteral("featureCardButton")))
            if (button->property("toolTip").toString() == title && button->isVisible())
                return button;
        return nullptr;
    }
    // A click in the middle of `target`, scrolled into sight first.
    static void click(QQuickItem *target)
    {
        ASSERT_TRUE(target);
        auto *host = KeyboardFocusHost::hostOf(target);
        ASSERT_TRUE(host);
        for (QQuickItem *at = target->parentItem(); at; at = at->parentItem()) {
            if (at->objectName() == QLatin1String("homeScroll")) {
                const QPointF inContent = target->mapToItem(at->property("contentItem").value<QQuickItem *>(), QPointF());
                at->setProperty("contentY", qMax(0.0, inContent.y() - 100));
                QCoreApplication::processEvents();
            }
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return target->isVisible(); }, 3000));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(host, Qt::LeftButton, {}, centre.toPoint());
    }
    static QString nameOf(QQuickItem *focus)
    {
        for (QQuickItem *at = focus; at; at = at->parentItem()) {
            const QString name = at->property("focusName").toString();
            if (!name.isEmpty())
                return name;
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(at);
                accessible && !accessible->text(QAccessible::Name).isEmpty())
                return accessible->text(QAccessible::Name);
        }
        return QString();
    }
    void save(const QString &name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_window->grab().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }
    Tab selectedTab() const { return m_coordinator->libraryViewModel()->selectedTab().value(); }
};

} // namespace

TEST_F(HomeQmlTest, TheSidebarChoosesThePagesAndRunsItsServiceRows)
{
    ASSERT_TRUE(startQml());
    QQuickItem *side = sidebarRoot();
    // No catalogue yet: no row for it; Home is chosen.
    EXPECT_FALSE(item(side, QStringLiteral("sidebarRow_explore"))->isVisible());
    EXPECT_TRUE(item(side, QStringLiteral("sidebarRow_home"))->property("selected").toBool());
    // The store is not offered: no row, and the line under its place stands over My Account.
    EXPECT_FALSE(item(side, QStringLiteral("sidebarService_Store")));
    EXPECT_TRUE(item(side, QStringLiteral("sidebarService_My Account")));

    // Each page row chooses its page, whose row then shows itself chosen.
    for (const auto &[row, tab] : {std::pair{QStringLiteral("myLibrary"), Tab::myLibrary()},
                                   std::pair{QStringLiteral("favorites"), Tab::favorites()},
                                   std::pair{QStringLiteral("search"), Tab::search()},
                                   std::pair{QStringLiteral("home"), Tab::home()}}) {
        click(item(side, QStringLiteral("sidebarRow_") + row));
        ASSERT_TRUE(testsupport::waitFor([&, tab = tab] { return selectedTab() == tab; }, 5000)) << row.toStdString();
        ASSERT_TRUE(testsupport::waitFor([&, row = row] {
            return item(side, QStringLiteral("sidebarRow_") + row)->property("selected").toBool();
        }, 3000)) << row.toStdString();
    }
    EXPECT_EQ(root()->shownPage(), root()->qmlHomePage());
    // The catalogue comes: its row stands between Search and the shelves, and chooses its page.
    m_hasExplore.send(true);
    QQuickItem *explore = item(side, QStringLiteral("sidebarRow_explore"));
    // (The column places the row at its next layout.)
    QQuickItem *search = item(side, QStringLiteral("sidebarRow_search"));
    ASSERT_TRUE(testsupport::waitFor([&] { return explore->isVisible() && explore->y() > search->y(); }, 3000))
        << explore->y() << " " << search->y();
    EXPECT_LT(explore->y(), item(side, QStringLiteral("sidebarRow_myLibrary"))->y());
    click(explore);
    ASSERT_TRUE(testsupport::waitFor([&] { return selectedTab() == Tab::explore(QStringLiteral("Explore")); }, 5000));
    save(QStringLiteral("qml-sidebar-explore"));

    // The service rows: Help opens the help page, Feedback the survey, Sign Out asks first.
    click(item(side, QStringLiteral("sidebarService_Help")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://help.example/"))); }, 5000));
    click(item(side, QStringLiteral("sidebarService_Feedback")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.feedbackSurveys == 1; }, 5000));
    click(item(side, QStringLiteral("sidebarService_Sign Out")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    EXPECT_EQ(m_ui.questions.front().question, QStringLiteral("Are you sure you want to Sign Out?"));
    ASSERT_TRUE(m_ui.answer(false, QStringLiteral("Sign Out")));
    EXPECT_TRUE(m_host.signedOut.isEmpty());
}

TEST_F(HomeQmlTest, TheFeedbackRowShowsOnlyWhereTheBrandNamesASurvey)
{
    LibraryBrand brand = defaultBrand();
    brand.feedbackEnabled = false;
    ASSERT_TRUE(startQml(brand));
    QQuickItem *side = sidebarRoot();
    EXPECT_TRUE(item(side, QStringLiteral("sidebarService_Help")));
    EXPECT_FALSE(item(side, QStringLiteral("sidebarService_Feedback")));
    EXPECT_TRUE(item(side, QStringLiteral("sidebarService_Sign Out")));
}

TEST_F(HomeQmlTest, HomeShowsTheBlocksTheLibraryCallsForAndTheirControlsAct)
{
    LibraryBrand brand = defaultBrand();
    brand.shopNowEnabled = true;
    ASSERT_TRUE(startQml(brand));
    QmlHome *home = root()->qmlHome();
    QQuickItem *page = homeRoot();
    ASSERT_TRUE(testsupport::waitFor([&] { return home->recentModel().rowCount() == 2; }, 5000));
    EXPECT_EQ(home->blockNames(), (QStringList{QStringLiteral("welcome card"), QStringLiteral("recent activity"),
                                               QStringLiteral("Enhance Your Experience"), QStringLiteral("store banner"),
                                               QStringLiteral("Read & Study")}));
    EXPECT_TRUE(item(page, QStringLiteral("homeWelcome"))->isVisible());
    // The two store books, in the cloud: Download Book; "View All Books" waits for a third.
    QQuickItem *first = item(page, QStringLiteral("recentPrimary0"));
    ASSERT_TRUE(first && item(page, QStringLiteral("recentPrimary1")));
    EXPECT_EQ(first->property("title").toString(), QStringLiteral("Download Book"));
    EXPECT_FALSE(item(page, QStringLiteral("viewAllBooks"))->isVisible());
    // The store's banner names the platform's own store.
    QQuickItem *banner = item(page, QStringLiteral("homeBanner"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->property("header").toString(), QStringLiteral("Save up to 80% with eTextbooks from Quenlow"));

    // Read: A a while ago at a quarter, B since at two thirds: B comes first with its progress.
    ReadingActivity().record(QStringLiteral("book-a"), 0.25, 1000);
    ReadingActivity().record(QStringLiteral("book-b"), 0.666, 2000);
    home->refresh();
    ASSERT_TRUE(testsupport::waitFor([&] { return home->recentModel().book(0)->id() == QLatin1String("book-b"); }, 3000));
    const QList<QQuickItem *> progress = items(page, QStringLiteral("recentProgress"));
    QStringList shown;
    for (QQuickItem *text : progress)
        shown << text->property("text").toString();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("25% read"), QStringLiteral("67% read")}));
    save(QStringLiteral("qml-home-light"));

    // The library's blocks: Search, then Favorites; Favorites chooses its page.
    ASSERT_TRUE(blockButton(QStringLiteral("Search")));
    click(blockButton(QStringLiteral("Favorites")));
    ASSERT_TRUE(testsupport::waitFor([&] { return selectedTab() == Tab::favorites(); }, 5000));
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());
    // A reading-help block opens its article; the banner opens the store.
    click(blockButton(QStringLiteral("Study Your Way")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://help.example/notes"))); }, 5000));
    click(item(banner, QStringLiteral("button")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://store.example/"))); }, 5000));

    // Download Book on B starts its download: the button ends on Continue Reading, which opens it.
    QQuickItem *primary = item(page, QStringLiteral("recentPrimary0"));
    click(primary);
    ASSERT_TRUE(testsupport::waitFor([&] {
        primary = item(page, QStringLiteral("recentPrimary0"));
        return primary->property("title").toString() == QLatin1String("Continue Reading") && primary->isEnabled();
    }, 20000)) << primary->property("title").toString().toStdString();
    const int opened = int(m_host.opened.size());
    click(primary);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() > opened; }, 5000));
    EXPECT_EQ(m_host.opened.last(), QStringLiteral("book-b"));

    // The welcome card's close button takes it away, for good.
    click(item(item(page, QStringLiteral("homeWelcome")), QStringLiteral("onBoardingClose")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !item(page, QStringLiteral("homeWelcome"))->isVisible(); }, 3000));
    EXPECT_FALSE(home->blockNames().contains(QStringLiteral("welcome card")));
    stop();
    ASSERT_TRUE(startQml(brand));
    EXPECT_FALSE(root()->qmlHome()->showWelcome());
}

TEST_F(HomeQmlTest, TheKeysWalkTheSidebarAndWindowLibraryPutsThemOnTheFirstRecentBook)
{
    ASSERT_TRUE(startQml());
    KeyboardFocusHost *side = root()->qmlSidebarPage()->quickWidget();
    QStringList rows;
    for (QQuickItem *control : side->focusChain())
        rows << nameOf(control);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("sidebar Home"), QStringLiteral("sidebar Search"),
                                 QStringLiteral("sidebar My Library"), QStringLiteral("sidebar Favorites"),
                                 QStringLiteral("sidebar My Account"), QStringLiteral("sidebar Help"),
                                 QStringLiteral("sidebar Feedback"), QStringLiteral("sidebar Sign Out")}));
    // Tab from the Home row goes down the rows; Return chooses the one it is on.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    side->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return nameOf(side->quickWindow()->activeFocusItem()) == QLatin1String("sidebar Home"); }, 3000));
    QTest::keyClick(side, Qt::Key_Tab);
    QTest::keyClick(side, Qt::Key_Tab);
    ASSERT_EQ(nameOf(side->quickWindow()->activeFocusItem()), QStringLiteral("sidebar My Library"));
    QTest::keyClick(side, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return selectedTab() == Tab::myLibrary(); }, 5000));
    save(QStringLiteral("qml-sidebar-focus"));
    // Back on Home, Window > Library gives the first recent book's primary button the keyboard.
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());
    ASSERT_TRUE(testsupport::waitFor([&] { return root()->shownPage() == root()->qmlHomePage(); }, 5000));
    root()->focusShownShelf();
    KeyboardFocusHost *home = root()->qmlHomePage()->quickWidget();
    ASSERT_TRUE(testsupport::waitFor([&] {
        QQuickItem *focus = home->quickWindow()->activeFocusItem();
        return home->hasFocus() && focus && item(homeRoot(), QStringLiteral("recentPrimary0"))->isAncestorOf(focus);
    }, 3000));
    EXPECT_EQ(nameOf(home->quickWindow()->activeFocusItem()), QStringLiteral("Download Book"));
}

TEST_F(HomeQmlTest, HomeAndTheSidebarInLightAndDark)
{
    m_hasExplore.send(true);
    ASSERT_TRUE(startQml());
    ASSERT_TRUE(testsupport::waitFor([&] { return root()->qmlHome()->recentModel().rowCount() == 2; }, 5000));
    EXPECT_EQ(root()->qmlHome()->bannerKind(), QStringLiteral("explore"));
    QColor before;
    for (const bool dark : {false, true}) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
        // The QML takes the appearance's colours: the sidebar's ground changes with it.
        if (dark) {
            ASSERT_TRUE(testsupport::waitFor([&] { return sidebarRoot()->property("color").value<QColor>() != before; }, 3000));
        }
        before = sidebarRoot()->property("color").value<QColor>();
        save(dark ? QStringLiteral("qml-home-dark") : QStringLiteral("qml-home-explore-light"));
    }
    AppearanceService::instance().setChosenAppearance(Appearance::system);
}

// With the keyboard on the welcome card's "View FAQs", its focus ring rings
// the button alone: none of it reaches the card's close button, in light and
// in dark.
TEST_F(HomeQmlTest, TheWelcomeCardsFocusRingRingsItsButtonAloneInLightAndDark)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(startQml());
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QQuickItem *button = item(homeRoot(), QStringLiteral("onBoardingButton"));
    QQuickItem *close = item(homeRoot(), QStringLiteral("onBoardingClose"));
    ASSERT_TRUE(button && close);
    ASSERT_TRUE(testsupport::waitFor([&] { return button->isVisible() && close->isVisible(); }, 5000));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
        ASSERT_TRUE(root()->qmlHomePage()->focusControl(QStringLiteral("onBoardingButton")));
        ASSERT_TRUE(testsupport::waitFor([&] { return button->property("isButtonFocused").toBool(); }, 3000));
        QQuickItem *ring = item(button, QStringLiteral("focusRing"));
        ASSERT_TRUE(ring);
        ASSERT_TRUE(testsupport::waitFor([&] { return ring->property("border").value<QObject *>()->property("width").toReal() == 3; }, 3000));
        QCoreApplication::processEvents();
        const QImage shot = m_window->grab().toImage();
        shot.save(testsupport::artifactPath(dark ? QStringLiteral("qml-welcome-focus-dark.png")
                                                 : QStringLiteral("qml-welcome-focus-light.png")));
        // The ring lies around the button, a few pixels out at most, and
        // none of its colour is over the close button.
        const QRectF around = button->mapRectToScene(QRectF(-4, -4, button->width() + 8, button->height() + 8));
        const QRectF ringArea = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        EXPECT_TRUE(around.contains(ringArea)) << ringArea.x() << "," << ringArea.y() << " " << ringArea.width() << "x"
                                               << ringArea.height();
        const QColor ringColour = ring->property("border").value<QObject *>()->property("color").value<QColor>();
        auto *host = KeyboardFocusHost::hostOf(button);
        ASSERT_TRUE(host);
        const QRect closeArea = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()))
                                    .toAlignedRect()
                                    .translated(host->mapTo(m_window.get(), QPoint(0, 0)))
                              & shot.rect();
        int ringPixels = 0;
        for (int y = closeArea.top(); y <= closeArea.bottom(); ++y) {
            for (int x = closeArea.left(); x <= closeArea.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - ringColour.red()) + qAbs(c.green() - ringColour.green())
                        + qAbs(c.blue() - ringColour.blue()) <= 24)
                    ++ringPixels;
            }
        }
        EXPECT_EQ(ringPixels, 0) << "of the ring's colour over the close button";
    }
    AppearanceService::instance().setChosenAppearance(Appearance::system);
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
}

// The library's widget build over the real library coordinator and the local
// platform: a card's primary action downloads and opens its book, and the
// book information panel shows its details and tabs, the accessibility
// claims page of a local service (measured to its height, offline state and
// retry), and closes by keyboard with the focus back on its card; while it is
// open its controls form the screen-reader navigation lists' own group, which
// a person walks through the lists' popup (Ctrl+Alt+U).
#include "LibraryFixture.h"
#include "LibraryViewsFixture.h"
#include "PageServer.h"

#include "app/config/clients/LocationsClient.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/views/AccessibilityClaimsViewController.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookCardView.h"
#include "app/library/views/BookDetailsViewController.h"
#include "app/library/views/BookListViewController.h"
#include "app/library/views/ViewPanelViewController.h"
#include "app/shell/windows/MainViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/views/accessibility/RotorHandler.h"
#include "app/views/accessibility/RotorPopup.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>
#include <QEnterEvent>
#include <QWebEngineView>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

const char *const kClaimsPage = R"HTML(<!doctype html><html><body style="margin:0">
<div id="a11y-panel-container"></div>
<script>
  const root = document.getElementById('a11y-panel-container').attachShadow({mode: 'open'});
  root.innerHTML = '<div class="a11y-panel" style="height: 900px; background: #eaf7fc">'
      + '<h2>Accessibility claims</h2><p id="q">' + location.search + '</p></div>';
</script></body></html>)HTML";

// Each test runs against a started library window with its "My library" shelf already filled. The
// parts depend on one another in order: the page server gives the port, the port goes into the
// overridden LocationsClient, and the library starts inside that override. TearDown undoes this in
// reverse.
class LibraryPanelTest : public LibraryFixture
{
protected:
    // An ASSERT that fails here ends SetUp, and GoogleTest then skips the test body but still runs
    // TearDown. The bodies can therefore use m_shelf without a null check.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        ASSERT_TRUE(m_server.port() > 0);
        m_server.pages.insert(QStringLiteral("/a11y-panel/claims"), kClaimsPage);
        // The scope is kept in a member because the override must outlast SetUp: the addresses are
        // asked for later, when a test opens the panel.
        m_scope = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            LocationsClient locations;
            // The port is known once the server listens, so the address is built at run time. The
            // lambda below captures it by value, because its coroutine reads the text through the
            // closure after this local is gone.
            const QString base = QStringLiteral("http://127.0.0.1:%1/a11y-panel/claims").arg(m_server.port());
            locations.getAccessibilityPanelBaseUrl = [base]() -> LocationsClient::Result { co_return base; };
            locations.getOnlineUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://read.example.org/"); };
            values.set<LocationsClient>(locations);
        });
        LibraryViewModel_V2 &model = makeModel();
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.shopNowEnabled = true;
        // The theme name comes back in the claims request, where the panel test looks for
        // theme=forest.
        brand.brandColorTheme = QStringLiteral("forest");
        brand.sideLoadedBooksFolder = sideLoadedDir();
        // This must follow the scope above, so that the library finds the local addresses from its
        // first lookup.
        ASSERT_TRUE(m_library.start(model, brand, m_ui.ui(), QSize(1200, 860)));
        m_window->activateWindow();
        // Qt gives keyboard focus to widgets of an active window, and the tests check hasFocus()
        // throughout, so they can't begin before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // The tab is chosen before its shelf is fetched, and the cast below yields null if the
        // shelf is of another class.
        model.setSelectedTab(Tab::myLibrary());
        auto *root = m_coordinator->containerCoordinator()->topViewController();
        m_shelf = qobject_cast<BookListViewController *>(root->shelf(Tab::Kind::myLibrary));
        ASSERT_TRUE(m_shelf);
        // The grid fills while the event loop runs. Waiting for cardAt(1) keeps the tests from
        // searching a grid that has no cards yet.
        ASSERT_TRUE(testsupport::waitFor([&] { return m_shelf->grid()->cardAt(1) != nullptr; }, 5000));
    }

    // The library stops while the override is still in place, so whatever it runs on the way down
    // sees the same LocationsClient. The base fixture goes last because it was set up first.
    void TearDown() override
    {
        m_library.stop();
        m_scope.reset();
        LibraryFixture::TearDown();
    }

    // Looks through the cards the grid reports as visible, so a book without such a card gives
    // nullptr. Cards with no book are skipped. The pointer is borrowed from the grid and must not
    // be deleted.
    BookCardView *card(const QString &id)
    {
        for (BookCardView *card : m_shelf->grid()->visibleCards())
            if (card->book() && card->book()->id() == id)
                return card;
        return nullptr;
    }

    // Asks the coordinator afresh on each call and gives nullptr when there is no controller of
    // this class. That is why the waits test panel() before they call panel()->panel(), the
    // controller's own widget.
    ViewPanelViewController *panel()
    {
        return qobject_cast<ViewPanelViewController *>(
            m_coordinator->containerCoordinator()->viewPanelViewController());
    }

    // Opens the card's options menu with the mouse and picks a row.
    void pickMenuRow(BookCardView *card, const QString &row)
    {
        // The ASSERTs in this helper return from the helper alone. A caller carries on after a
        // failure here and then stops at its own wait for the panel.
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        BookOptionsMenuCoordinator *menu = m_coordinator->bookOptionsMenuCoordinator();
        // The popup appears asynchronously and popup() can be null until then, so both its
        // existence and its visibility are awaited.
        ASSERT_TRUE(testsupport::waitFor([&] { return menu->popup() && menu->popup()->isVisible(); }, 5000));
        QPushButton *button = nullptr;
        // Rows are matched by their exact text. If two had the same text, the later one would be
        // taken.
        for (QPushButton *candidate : menu->rows())
            if (candidate->text() == row)
                button = candidate;
        // On failure the message lists the titles the menu did offer, which tells a renamed row
        // from an empty menu.
        ASSERT_TRUE(button) << row.toStdString() << " in " << menu->rowTitles().join(", ").toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Without a window manager the closed popup leaves no window active.
        m_window->activateWindow();
        // The panel's focus checks rely on this: a click that leaves the window inactive would
        // make hasFocus() false for every widget in it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Members are destroyed in reverse order, so the library goes before the scope and the scope
    // before the server whose port it names.
    PageServer m_server;
    std::unique_ptr<DependencyScope> m_scope;
    RecordedUi m_ui;
    LibraryWindow m_library;
    // These are references into m_library, which keeps the ownership. They show whatever start()
    // and stop() leave there, and they need m_library to be declared above them.
    std::unique_ptr<LibraryCoordinator> &m_coordinator = m_library.coordinator;
    std::unique_ptr<QMainWindow> &m_window = m_library.window;
    FakeWindowHost &m_host = m_library.host;
    // Borrowed from the container's view controller. SetUp fills it and it is of no use once the
    // library has stopped.
    BookListViewController *m_shelf = nullptr;
};

} // namespace

// Follows one card through both meanings of its primary action: the same click on the cover
// downloads while the title reads "Download Book" and opens once it reads "Open book".
TEST_F(LibraryPanelTest, ACardsCoverDownloadsItsBookAndThenOpensIt)
{
    setOnline(true);
    BookCardView *bookCard = card(QStringLiteral("book-a"));
    ASSERT_TRUE(bookCard);
    ASSERT_EQ(bookCard->primaryActionTitle().first, QStringLiteral("Download Book"));
    // coverRect() is in the card's own coordinates, so its centre can be passed directly as the
    // click position.
    QTest::mouseClick(bookCard, Qt::LeftButton, {}, bookCard->coverRect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bookCard->primaryActionTitle().first == QLatin1String("Open book"); },
                                20000));
    // The prefix with its trailing space is 31 characters long. Cutting there leaves the rest of
    // the name out of the comparison.
    EXPECT_EQ(bookCard->accessibleName().left(31), QStringLiteral("Book card for downloaded book: "));
    // The download opened the book; a click on the cover opens it again.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.contains(QStringLiteral("book-a")); }, 5000));
    // The list already contains "book-a" from the download, so contains() could not show a second
    // opening. The count is remembered and must grow.
    const int opened = int(m_host.opened.size());
    QTest::mouseClick(bookCard, Qt::LeftButton, {}, bookCard->coverRect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() > opened; }, 5000));
    EXPECT_EQ(m_host.opened.last(), QStringLiteral("book-a"));
}

// One long walk through the panel's life, in which later steps rely on earlier ones: the tooltip
// checks at the start and end form a pair, and so do the network checks on the claims tab.
TEST_F(LibraryPanelTest, ThePanelShowsDetailsAndClaimsAndClosesByKeyboard)
{
    setOnline(true);
    BookCardView *bookCard = card(QStringLiteral("book-b"));
    ASSERT_TRUE(bookCard);
    pickMenuRow(bookCard, QStringLiteral("Book Details"));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel() && panel()->panel()->isVisible(); }, 5000));
    // The pointer is used to the end of the test, even after the panel has closed, so closing must
    // hide the panel and not destroy its controller.
    ViewPanelViewController *info = panel();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_window->isActiveWindow() && info->coverButton()->hasFocus(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(info->selectedTab(), 0);
    EXPECT_EQ(info->tabBar()->accessibleName(), QStringLiteral("Tab bar, 2 tabs"));
    // Indexes start at 0 but the spoken positions start at 1: button 0 reads "Tab 1 of 2".
    EXPECT_EQ(info->tabButtons()[0]->toolTip(), QStringLiteral("Tab 1 of 2, selected"));
    EXPECT_EQ(info->tabButtons()[1]->toolTip(), QStringLiteral("Tab 2 of 2, not selected"));
    BookDetailsViewController *details = info->detailsTab();
    EXPECT_EQ(details->rowValue(QStringLiteral("Format")), QStringLiteral("ePub"));
    EXPECT_EQ(details->rowValue(QStringLiteral("FQID")), QStringLiteral("book-b"));
    // The online address comes from a coroutine, so this row can be filled later than the format
    // and FQID rows, which are checked at once.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return details->rowValue(QStringLiteral("URL")) == QStringLiteral("https://read.example.org/books/book-b");
    }, 5000));
    // In the cloud: no update check, no removal.
    EXPECT_FALSE(details->removeButton()->isVisible());
    EXPECT_FALSE(details->checkForUpdatesButton()->isVisible());
    // The pointer on the cover grows it by 6 points over 0.2 s, and back;
    // under Reduce Motion the size changes at once.
    const QSizeF resting = info->coverShownSize();
    // The events are built by hand and sent directly, so the result does not depend on where the
    // real pointer is. Both local positions are (5, 5), and the third is the global one.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), info->coverButton()->mapToGlobal(QPointF(5, 5)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(info->coverButton(), &enter);
    // sendEvent returns after the handler has run but before the event loop turns, so an animated
    // size must still equal the resting one here.
    EXPECT_EQ(info->coverShownSize(), resting) << "it grows, it does not jump";
    ASSERT_TRUE(testsupport::waitFor([&] { return info->coverShownSize() == resting + QSizeF(6, 6); }, 3000));
    QApplication::sendEvent(info->coverButton(), &leave);
    ASSERT_TRUE(testsupport::waitFor([&] { return info->coverShownSize() == resting; }, 3000));
    // With Reduce Motion on, the new size is checked straight after sendEvent, with no wait. An
    // animation of any length would fail here.
    AccessibilitySettings::instance().setReduceMotion(true);
    QApplication::sendEvent(info->coverButton(), &enter);
    EXPECT_EQ(info->coverShownSize(), resting + QSizeF(6, 6));
    QApplication::sendEvent(info->coverButton(), &leave);
    EXPECT_EQ(info->coverShownSize(), resting);
    // The settings object is shared by the whole process, so the flag is put back before other
    // checks and tests run.
    AccessibilitySettings::instance().setReduceMotion(false);
    // While the panel is open the cards keep their tooltips to themselves.
    EXPECT_TRUE(bookCard->toolTipAt(bookCard->coverRect().center()).isEmpty());
    EXPECT_TRUE(bookCard->toolTipAt(bookCard->titleRect().center()).isEmpty());
    LibraryViewsFixture::save(m_window.get(), QStringLiteral("details-light"));

    // The accessibility tab by a click: the service's page, as tall as its panel.
    QTest::mouseClick(info->tabButtons()[1], Qt::LeftButton);
    EXPECT_EQ(info->selectedTab(), 1);
    EXPECT_EQ(info->tabButtons()[1]->toolTip(), QStringLiteral("Tab 2 of 2, selected"));
    AccessibilityClaimsViewController *claims = info->claimsTab();
    ASSERT_EQ(info->currentTab(), claims);
    // The first page of the process waits for the web engine to start: on a
    // machine far busier than its cores that alone can take most of a minute.
    ASSERT_TRUE(testsupport::waitFor([&] { return claims->webViewHeight() >= 900; }, 60000));
    // At least 980 plus the header's height: the scrolled content has to grow with the measured
    // page, or its lower part could not be reached.
    EXPECT_GE(info->docViewHeight(), 900 + 80 + ViewPanelViewController::headerWithTabs);
    // The three parameters have three sources: fqid from the book, mode from the light appearance
    // at this moment, and theme from the brand given in SetUp.
    const QUrl requested = claims->requestedAddress();
    EXPECT_EQ(QUrlQuery(requested).queryItemValue(QStringLiteral("fqid")), QStringLiteral("book-b"));
    EXPECT_EQ(QUrlQuery(requested).queryItemValue(QStringLiteral("mode")), QStringLiteral("light"));
    EXPECT_EQ(QUrlQuery(requested).queryItemValue(QStringLiteral("theme")), QStringLiteral("forest"))
        << "the page wears the brand's colours";
    // The checking lasts while the claims tab is on show. The end of the test reads the same flag
    // as false after closing.
    EXPECT_TRUE(claims->isCheckingNetwork());
    // webViewHeight() is the height the controller holds, while this is the widget's real height,
    // which the layout may apply a little later.
    ASSERT_TRUE(testsupport::waitFor([&] { return claims->webView()->height() >= 900; }, 5000));
    LibraryViewsFixture::save(m_window.get(), QStringLiteral("claims-light"));

    // Offline: the heading and the retry; back online, the page returns by itself.
    setOnline(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return claims->unavailableHeader()->isVisible(); }, 5000));
    EXPECT_TRUE(claims->retryButton()->isVisible());
    // The appearance changes while the page is away, so the address used after the return must
    // carry mode=dark, not the light one first requested.
    LibraryViewsFixture::setDark(true);
    LibraryViewsFixture::save(m_window.get(), QStringLiteral("claims-offline-dark"));
    setOnline(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return !claims->unavailableHeader()->isVisible(); }, 5000));
    // The header can vanish before the new address is in place, so the two are awaited separately.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return QUrlQuery(claims->requestedAddress()).queryItemValue(QStringLiteral("mode")) == QLatin1String("dark");
    }, 5000));

    // Back to Details by the keyboard, then Escape: the panel goes, the card's button has the focus.
    QTest::mouseClick(info->tabButtons()[0], Qt::LeftButton);
    EXPECT_EQ(info->currentTab(), info->detailsTab());
    LibraryViewsFixture::save(m_window.get(), QStringLiteral("details-dark"));
    // Back to light before the test ends, since setDark() is static and not tied to this fixture's
    // window.
    LibraryViewsFixture::setDark(false);
    // The click on the tab may have moved the focus, so the keyboard walk starts from a known
    // control.
    info->coverButton()->setFocus();
    QTest::keyClick(info->coverButton(), Qt::Key_Tab);
    EXPECT_TRUE(info->closeButton()->hasFocus());
    QTest::keyClick(info->closeButton(), Qt::Key_Backtab);
    EXPECT_TRUE(info->coverButton()->hasFocus());
    QTest::keyClick(info->coverButton(), Qt::Key_Escape);
    // infoPanelShowing is the coordinator's own state. Once it turns false, the panel must already
    // be hidden, which is checked without a wait.
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_coordinator->infoPanelShowing.value(); }, 5000));
    EXPECT_FALSE(info->panel()->isVisible());
    // The focus returns to the menu button, the control the panel was opened from. On failure the
    // message names the widget that has the focus and tells whether the window is active.
    ASSERT_TRUE(testsupport::waitFor([&] { return bookCard->menuButton()->hasFocus(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + QApplication::focusWidget()->property("text").toString().toStdString() : "none") << " "
        << m_window->isActiveWindow();
    // The hidden tab checks the network no more.
    EXPECT_FALSE(claims->isCheckingNetwork());
    // The same point on the cover had no tooltip while the panel was open, so this shows that
    // closing the panel brings it back.
    EXPECT_FALSE(bookCard->toolTipAt(bookCard->coverRect().center()).isEmpty());
}

// Here the book is downloaded through its view model, not by a click, because the test is about
// removal and needs the book on the device first.
TEST_F(LibraryPanelTest, RemoveFromDeviceInThePanelAsksFirst)
{
    setOnline(true);
    auto book = m_coordinator->bookViewModel(QStringLiteral("book-a"));
    ASSERT_TRUE(book);
    await(book->downloadAsset());
    // The download has returned by now, but the state is still awaited, since the panel's removal
    // and update buttons depend on it.
    ASSERT_TRUE(testsupport::waitFor([&] { return book->downloadState.value() == DownloadState::bookOnDevice(); }, 20000));
    BookCardView *bookCard = card(QStringLiteral("book-a"));
    ASSERT_TRUE(bookCard);
    pickMenuRow(bookCard, QStringLiteral("Book Details"));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel() && panel()->panel()->isVisible(); }, 5000));
    BookDetailsViewController *details = panel()->detailsTab();
    ASSERT_TRUE(details->removeButton()->isVisible());
    EXPECT_TRUE(details->checkForUpdatesButton()->isVisible());
    QTest::mouseClick(details->removeButton(), Qt::LeftButton);
    // The panel closes, then the question; the book stays until the answer.
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_coordinator->infoPanelShowing.value(); }, 5000));
    // RecordedUi stores the question instead of showing a dialog, so the test can look at the
    // state between asking and answering.
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    EXPECT_EQ(m_ui.questions.front().title, QStringLiteral("Remove book from device"));
    // Read before the answer on purpose: a removal that started with the click would show up here.
    EXPECT_EQ(book->downloadState.value(), DownloadState::bookOnDevice());
    ASSERT_TRUE(m_ui.answer(true));
    ASSERT_TRUE(testsupport::waitFor([&] { return book->downloadState.value() == DownloadState::bookInCloud(); }, 5000));
    // The card from before the removal is still in use, and its title must have followed the state
    // back to the cloud.
    EXPECT_EQ(bookCard->primaryActionTitle().first, QStringLiteral("Download Book"));
}

// Watches the number of rotor layers: 1 for the window alone, 2 with the panel open, and 1 again
// after each close.
TEST_F(LibraryPanelTest, TheOpenPanelIsARotorGroupOfItsOwn)
{
    RotorHandler *rotors = m_library.main->rotorHandler();
    rotors->setupRotors(m_window.get());
    ASSERT_EQ(rotors->layerCount(), 1);
    // Turns widgets into the labels the lists would show, so that a comparison covers both the
    // wording and the order.
    auto labels = [](const QList<QWidget *> &views) {
        QStringList result;
        for (QWidget *view : views)
            result.append(RotorHandler::labelOf(view));
        return result;
    };

    pickMenuRow(card(QStringLiteral("book-b")), QStringLiteral("Book Details"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->infoPanelShowing.value() && panel()->panel()->isVisible(); },
                                5000));
    ViewPanelViewController *info = panel();
    ASSERT_EQ(rotors->layerCount(), 2);
    RotorItemGroup *group = rotors->topLayer();
    EXPECT_EQ(info->rotorLabel(), QStringLiteral("Book Information"));
    // The order counts: the panel's own heading comes before the book's title, and the popup test
    // steps through them in that order.
    EXPECT_EQ(labels(group->headingItems()), (QStringList{QStringLiteral("Book Information"), info->titleText()}));
    EXPECT_TRUE(group->buttonItems().contains(info->closeButton()));
    EXPECT_TRUE(group->buttonItems().contains(info->coverButton()));

    ASSERT_TRUE(testsupport::waitFor([&] { return m_window->isActiveWindow() && info->coverButton()->hasFocus(); }, 5000));

    // Escape closes the panel: the root group alone is left, without its controls.
    QTest::keyClick(info->coverButton(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_coordinator->infoPanelShowing.value(); }, 5000));
    EXPECT_EQ(rotors->layerCount(), 1);
    // topLayer() is asked again here because the group fetched earlier belonged to the panel, and
    // a different one is on top now.
    EXPECT_FALSE(rotors->topLayer()->headingItems().contains(info->panel()));
    EXPECT_FALSE(rotors->topLayer()->buttonItems().contains(info->closeButton()));

    // Opened again: one group again, not a second one on top.
    pickMenuRow(card(QStringLiteral("book-a")), QStringLiteral("Book Details"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->infoPanelShowing.value() && panel()->panel()->isVisible(); },
                                5000));
    // If closing had left the first group behind, this would be 3.
    ASSERT_EQ(rotors->layerCount(), 2);
    EXPECT_EQ(labels(rotors->topLayer()->headingItems()),
              (QStringList{QStringLiteral("Book Information"), panel()->titleText()}));
    // This time the close button is used instead of Escape, so both ways of closing are seen to
    // take the group away.
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_coordinator->infoPanelShowing.value(); }, 5000));
    EXPECT_EQ(rotors->layerCount(), 1);
}

// The lists' popup over the library window: a key typed where the focus is.
class RotorPopupKeys
{
public:
    // The window is borrowed and serves as the root of the search for popups, so it must outlive
    // this object.
    explicit RotorPopupKeys(QWidget *window) : m_window(window) {}

    // Looks up the focus widget at each press, so successive keys follow the focus into the popup
    // and back out. With no focus widget the test is marked failed and no key is sent.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "no widget has the keyboard focus";
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

    // Ctrl+Alt+U where the focus is; the popup that opens.
    RotorPopup *open()
    {
        press(Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
        RotorPopup *shown = nullptr;
        const bool opened = testsupport::waitFor([&] {
            // Visibility alone is not enough: keys sent before the filter field has the focus
            // would go to the widget underneath. A popup that is closing but not yet deleted is
            // passed over because it is hidden.
            for (RotorPopup *popup : m_window->findChildren<RotorPopup *>())
                if (popup->isVisible() && popup->filterField()->hasFocus())
                    shown = popup;
            return shown != nullptr;
        }, 5000);
        // Gives nullptr when nothing opens within five seconds, so callers check the result before
        // using it.
        return opened ? shown : nullptr;
    }

    // count() includes hidden items too, so the filter check below holds only if the popup takes
    // unmatched rows out of its list.
    static QStringList rows(RotorPopup *popup)
    {
        QStringList result;
        for (int i = 0; i < popup->list()->count(); ++i)
            result.append(popup->list()->item(i)->text());
        return result;
    }

private:
    QWidget *m_window;
};

// Opens the popup three times, for the panel's headings, for its buttons, and after the panel has
// closed. Each opening sends its shortcut to the widget that the step before left focused.
TEST_F(LibraryPanelTest, TheRotorPopupWalksTheOpenPanelAndForgetsItOnceClosed)
{
    // What the main view controller does for its window when its view loads.
    m_library.main->rotorHandler()->setupRotors(m_window.get());
    RotorPopupKeys keys(m_window.get());

    pickMenuRow(card(QStringLiteral("book-b")), QStringLiteral("Book Details"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->infoPanelShowing.value() && panel()->panel()->isVisible(); },
                                5000));
    ViewPanelViewController *info = panel();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_window->isActiveWindow() && info->coverButton()->hasFocus(); }, 5000));
    const QString title = info->titleText();
    ASSERT_FALSE(title.isEmpty());
    auto *titleLabel = info->panel()->findChild<QLabel *>(QStringLiteral("viewPanelTitle"));
    ASSERT_TRUE(titleLabel);

    // Headings first: the panel and its book's title. Down, Return: the title has the focus.
    QPointer<RotorPopup> popup = keys.open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(RotorPopupKeys::rows(popup), (QStringList{QStringLiteral("Book Information"), title}));
    // What the screen shows: the popup over the panel.
    QCoreApplication::processEvents();
    // The window's rectangle in global coordinates. Window id 0 below grabs from the screen
    // itself, so a popup that is a window of its own is in the picture.
    const QRect frame(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    EXPECT_TRUE(m_window->screen()
                    ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    .save(testsupport::artifactPath(QStringLiteral("rotor-popup-over-panel.png"))));
    // The first row is current when the popup opens, so one Down moves from "Book Information" to
    // the title.
    RotorPopupKeys::press(Qt::Key_Down);
    RotorPopupKeys::press(Qt::Key_Return);
    // The QPointer turns null when the popup is deleted, so this waits for its destruction and not
    // merely for it to hide.
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup; }, 5000));
    EXPECT_TRUE(testsupport::waitFor([&] { return titleLabel->hasFocus(); }, 5000));
    EXPECT_TRUE(m_coordinator->infoPanelShowing.value());

    // The buttons list, filtered to the close button: chosen, it has the focus.
    popup = keys.open();
    ASSERT_TRUE(popup);
    // Each opening starts at the headings, index 0, so three steps to the right reach the buttons
    // at index 3.
    for (int i = 0; i < 3; ++i)
        RotorPopupKeys::press(Qt::Key_Right);
    EXPECT_EQ(popup->rotorIndex(), 3);
    EXPECT_TRUE(RotorPopupKeys::rows(popup).contains(QStringLiteral("Close Panel")));
    EXPECT_EQ(RotorPopupKeys::rows(popup).size(), 2) << "the cover and the close button";
    // Lower-case "clo" has to find "Close Panel", so the match ignores case. With one row left,
    // Return picks it without a Down first.
    QTest::keyClicks(popup->filterField(), QStringLiteral("clo"));
    EXPECT_EQ(RotorPopupKeys::rows(popup), QStringList{QStringLiteral("Close Panel")});
    RotorPopupKeys::press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup; }, 5000));
    EXPECT_TRUE(testsupport::waitFor([&] { return info->closeButton()->hasFocus(); }, 5000));

    // Escape closes the panel; the lists no longer offer its controls.
    RotorPopupKeys::press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_coordinator->infoPanelShowing.value(); }, 5000));
    popup = keys.open();
    ASSERT_TRUE(popup);
    // With the panel gone the root group has no headings, yet the popup must still open and show
    // an empty list.
    EXPECT_EQ(RotorPopupKeys::rows(popup), QStringList{}) << "headings";
    for (int i = 0; i < 3; ++i)
        RotorPopupKeys::press(Qt::Key_Right);
    EXPECT_EQ(RotorPopupKeys::rows(popup), QStringList{}) << "buttons";
    // Here Escape closes the popup itself with nothing chosen, where before it closed the panel.
    RotorPopupKeys::press(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitFor([&] { return !popup; }, 5000));
}

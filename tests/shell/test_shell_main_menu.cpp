// The library window's main view controller: the library commands of a real
// menu bar, validated as the menus open (titles, shown, enabled, checked),
// with and without a library coordinator; screens embedded one at a time;
// links handed over by other programs.
#include "../config/ConfigTestSupport.h"
#include "SheetTesting.h"

#include "app/config/logging/LoggerSetup.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/menus/LibraryMenuTarget.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/windows/WindowController.h"
#include "app/style/AppearanceService.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"
#include "tessellor/platform/local/TessellorNetworkMonitor.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A library coordinator that answers as told and records the commands it gets.
class FakeLibraryCoordinator : public QObject, public LibraryMenuTarget
{
public:
    // The book of the open information panel. When set, it goes before the selected one.
    std::optional<LibraryMenuBook> info;
    std::optional<LibraryMenuBook> selected;
    // Without a title the item goes back to "Download Book" and is hidden.
    std::optional<QString> downloadTitle;
    std::optional<QString> favoritesTitle;
    // The answer for whichever book is asked about; the fake does not look at the book.
    bool removable = false;
    bool searchable = true;
    // One entry per command, in the order received, with the arguments written into the text.
    // Flags appear as 1 or 0, so a comparison with a list checks order, arguments and number of
    // calls at once.
    QStringList calls;

    std::optional<LibraryMenuBook> bookInfoBookViewModel() const override { return info; }
    std::optional<LibraryMenuBook> selectedBookViewModel() const override { return selected; }
    void searchLibrary(const QString &text, quint8 scope) override
    {
        // The scope is written as a number: Find, which passes no text, leaves "search '' 0".
        calls << QStringLiteral("search '%1' %2").arg(text).arg(scope);
    }
    bool canSearchLibrary() const override { return searchable; }
    void downloadOrOpenSelectedBook() override { calls << "downloadOrOpen"; }
    std::optional<QString> downloadOrOpenMenuTitle() const override { return downloadTitle; }
    // A QCoro task starts running when it is called, so the entry is recorded even if the caller
    // does not await the task.
    QCoro::Task<> showSelectedBookDetails() override
    {
        calls << "details";
        co_return;
    }
    QCoro::Task<> showSelectedBookAccessibilityClaims() override
    {
        calls << "claims";
        co_return;
    }
    void toggleFavorite(const std::optional<LibraryMenuBook> &book) override
    {
        // "none" makes a call without a book visible in the list instead of dereferencing an empty
        // optional.
        calls << "favorite " + (book ? book->book->id() : QStringLiteral("none"));
    }
    std::optional<QString>
    favoritesMenuTitle(const std::optional<LibraryMenuBook> &book) const override
    {
        // As with no book at hand there is no title, favoritesTitle has an effect only together
        // with info or selected.
        return book ? favoritesTitle : std::nullopt;
    }
    void checkForBookUpdate(const std::optional<LibraryMenuBook> &book, bool showErrors) override
    {
        calls
            << QStringLiteral("update %1 %2").arg(book ? book->book->id() : "none").arg(showErrors);
    }
    bool canRemoveFromDevice(const std::optional<LibraryMenuBook> &) const override
    {
        return removable;
    }
    void removeFromDeviceOnMainActor(const LibraryMenuBook &book) override
    {
        calls << "remove " + book.book->id();
    }
    // The entry tells whether a widget to focus came along. The tests expect the plain "update
    // library", so a call with a widget would not match.
    void updateLibrary(QWidget *focus) override { calls << (focus ? "update library with focus" : "update library"); }
    void openMyAccount() override { calls << "my account"; }
    void confirmSignOut() override { calls << "confirm sign out"; }
    void hideInfoPanel(bool clearBook, bool restoreFocus) override
    {
        // "hide panel 1 1" means that the book is cleared and the focus restored.
        calls << QStringLiteral("hide panel %1 %2").arg(clearBook).arg(restoreFocus);
    }
    QCoro::Task<> openStoreInBrowser(bool mainPage) override
    {
        calls << QStringLiteral("store %1").arg(mainPage);
        co_return;
    }
    QCoro::Task<> showSupportArticlesInBrowser() override
    {
        calls << "support articles";
        co_return;
    }
    QCoro::Task<> showEmailSupportInBrowser() override
    {
        calls << "email support";
        co_return;
    }
    QCoro::Task<> showAccessibilityCommitmentInBrowser() override
    {
        calls << "accessibility commitment";
        co_return;
    }
};

// Builds a book from a record with just its id and the two flags the menu depends on. isEBook
// belongs to the menu's view of the book, not to the record, and is false for an online resource.
LibraryMenuBook makeBook(const QString &id, bool downloaded, bool sideLoaded, bool isEBook = true)
{
    tessellor::BookRecord record;
    record.id = id;
    record.isDownloaded = downloaded;
    record.isSideLoaded = sideLoaded;
    return LibraryMenuBook { tessellor::Book::get(record), isEBook };
}

// A plain googletest fixture without the platform behind it. The session, the settings and the
// appearance outlive a test, so a test that changes them has to put them back.
class ShellMainMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the controller is made and unset after it is destroyed, so it holds for the
        // controller's whole life.
        qputenv(ShellEnvironment::testSessionVariable, "1");
        m_controller = std::make_unique<WindowController>();
        m_controller->attachToDelegate();
        m_controller->window()->resize(900, 600);
        m_controller->window()->show();
        // The menus are opened by clicking at positions in the bar, which needs a window that is
        // really laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    }

    void TearDown() override
    {
        m_controller.reset();
        qunsetenv(ShellEnvironment::testSessionVariable);
        // Choosing the confirm-on-quit item stores its state, which would otherwise carry over
        // into the next test.
        QSettings().remove(QStringLiteral("ConfirmOnQuit"));
    }

    QMenuBar *menuBar() const { return m_controller->window()->menuBar(); }
    QMenu *menu(const char *name) const
    {
        // Menus are found by object name, not by their title; an unknown name gives null.
        return menuBar()->findChild<QMenu *>(QLatin1String(name));
    }
    QAction *item(MainMenuAction action) const { return m_controller->mainMenu()->item(action); }

    // Opens a menu of the bar with a click, as a person does, and closes it again.
    void openAndClose(QMenu *menu)
    {
        // Clicks the middle of the menu's title in the bar. Opening it this way is what makes the
        // menu validate its items, so tests call this to bring them up to date before reading
        // them.
        QTest::mouseClick(menuBar(), Qt::LeftButton, {},
                          menuBar()->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return menu->isVisible(); }, 3000));
        menu->grab().save(
            testsupport::artifactPath(QStringLiteral("shell-menu-%1.png").arg(menu->objectName())));
        // Escape closes the menu without choosing anything, so no command is recorded.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(testsupport::waitFor([&] { return !menu->isVisible(); }, 3000));
    }

    // Opens the menu and chooses the item with a click.
    void choose(QMenu *menu, QAction *action)
    {
        QTest::mouseClick(menuBar(), Qt::LeftButton, {},
                          menuBar()->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return menu->isVisible(); }, 3000));
        // Checked after opening, as that is when the state is decided. A click on a disabled item
        // would do nothing, and the test would fail later with a less clear message.
        ASSERT_TRUE(action->isEnabled() && action->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_TRUE(testsupport::waitFor([&] { return !menu->isVisible(); }, 3000));
    }

    // Declared before the controller, so it exists when attachToDelegate() runs and is destroyed
    // after the controller.
    AppDelegate m_delegate;
    std::unique_ptr<WindowController> m_controller;
};

struct ItemState
{
    bool enabled;
    bool visible;
    QString text;
};

// A copy of the state as the last validation left it; reading it does not validate the item.
ItemState stateOf(const QAction *action)
{
    return { action->isEnabled(), action->isVisible(), action->text() };
}

// Toggles the switch twice and ends where it began. Each time the window controller and the stored
// setting are compared, so the two cannot drift apart unnoticed.
TEST_F(ShellMainMenu, WithoutALibraryEveryLibraryCommandIsOffButConfirmOnQuitFollowsItsSwitch)
{
    openAndClose(menu("bookMenu"));
    // Find is in the Edit menu and the others are in the Book menu, so both have to be opened to
    // be validated.
    openAndClose(menu("editMenu"));
    for (MainMenuAction action :
         { MainMenuAction::find, MainMenuAction::downloadOrOpenBook, MainMenuAction::bookDetails,
           MainMenuAction::bookAccessibilityClaims, MainMenuAction::toggleFavorites,
           MainMenuAction::checkForBookUpdate, MainMenuAction::removeDownload }) {
        SCOPED_TRACE(int(action));
        EXPECT_FALSE(item(action)->isEnabled());
    }

    // Nobody is signed in, yet the confirm-on-quit switch is there and shows its state.
    QMenu *app = menu("applicationMenu");
    QAction *confirm = item(MainMenuAction::toggleConfirmOnQuit);
    openAndClose(app);
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_TRUE(confirm->isChecked());
    EXPECT_TRUE(m_controller->confirmOnApplicationClose());
    choose(app, confirm);
    EXPECT_FALSE(m_controller->confirmOnApplicationClose());
    EXPECT_FALSE(QSettings().value("ConfirmOnQuit").toBool());
    // The check mark is compared after the menu has opened again, as a person would see it.
    openAndClose(app);
    EXPECT_FALSE(confirm->isChecked());
    choose(app, confirm);
    EXPECT_TRUE(m_controller->confirmOnApplicationClose());
    EXPECT_TRUE(QSettings().value("ConfirmOnQuit").toBool());
    openAndClose(app);
    EXPECT_TRUE(confirm->isChecked());
}

TEST_F(ShellMainMenu, AccountStoreHelpAndAppearanceCommandsShowOnlyWithSomethingBehindThem)
{
    // Support mail is the one command switched off here, so that its item is hidden can only come
    // from the brand's configuration.
    auto config = std::make_shared<MockAppConfiguration>();
    config->values().appearanceEnabled = true;
    config->values().helpEnableSupportEmail = false;
    config->values().shopNowEnabled = true;
    config->values().showAccountEnabled = true;
    tessellor::TessellorSession::configure(config, false);
    auto &session = tessellor::TessellorSession::shared();
    // The session is shared by the whole process, so its own monitor is kept and put back at the
    // end.
    const auto sessionNetwork = session.networkMonitor();
    auto network = std::make_shared<tessellor::TessellorNetworkMonitor>();
    // Online by force, so Update Library does not depend on the network of the machine running the
    // tests.
    network->setForcedOnline(true);
    session.setNetworkMonitor(network);
    QMenu *app = menu("applicationMenu");
    QMenu *file = menu("fileMenu");
    QMenu *help = menu("helpMenu");
    // Reads the item anew on each call, so one helper serves before and after the menus change.
    const auto state = [&](MainMenuAction action) { return stateOf(item(action)); };

    // Signed out, no library: the account and store items are hidden, the
    // others off; the appearance is the brand's to offer.
    openAndClose(app);
    openAndClose(file);
    openAndClose(help);
    EXPECT_FALSE(state(MainMenuAction::myAccount).visible);
    EXPECT_FALSE(state(MainMenuAction::shop).visible);
    EXPECT_FALSE(state(MainMenuAction::signOut).enabled);
    EXPECT_FALSE(state(MainMenuAction::updateBookList).enabled);
    EXPECT_FALSE(state(MainMenuAction::supportArticles).enabled);
    EXPECT_FALSE(state(MainMenuAction::accessibilityCommitment).enabled);
    EXPECT_FALSE(state(MainMenuAction::emailSupport).visible) << "the brand offers no support mail";
    EXPECT_TRUE(state(MainMenuAction::appearanceSupported).visible);

    // Signed in with the library running: each command reaches it.
    session.setUser(std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("reader")));
    // The user is set first, then the coordinator starts to listen, and only then is the sign-in
    // announced, so the coordinator is there to hear it.
    m_controller->appCoordinator()->bindViewModel();
    Q_EMIT session.userEvents().userDidSignIn();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_controller->appCoordinator()->signedIn().value(); }, 5000));
    FakeLibraryCoordinator library;
    // The view controller keeps a pointer to this local object, so it is taken out again before
    // the test ends.
    m_controller->mainViewController()->setLibraryCoordinator(&library);
    choose(app, item(MainMenuAction::myAccount));
    choose(file, item(MainMenuAction::shop));
    choose(file, item(MainMenuAction::updateBookList));
    choose(help, item(MainMenuAction::supportArticles));
    choose(help, item(MainMenuAction::accessibilityCommitment));
    choose(app, item(MainMenuAction::signOut));
    // Six choices leave seven entries, because the information panel is hidden between the account
    // and the store. "store 0" asks for something other than the store's main page.
    EXPECT_EQ(library.calls, QStringList({ "my account", "hide panel 1 1", "store 0", "update library",
                                           "support articles", "accessibility commitment", "confirm sign out" }));

    // Offline, Update Library asks; Retry asks again while offline and updates once online.
    library.calls.clear();
    network->setForcedOnline(false);
    choose(file, item(MainMenuAction::updateBookList));
    QWidget *sheet = waitForSheet(m_controller->window());
    ASSERT_NE(sheet, nullptr);
    auto *question = sheet->findChild<AskQuestionViewController *>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->headerLabel()->text(), QStringLiteral("You are offline"));
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    // Waits until the first sheet is no longer the attached one; otherwise the next waitForSheet()
    // could return it again and pass for the repeated question.
    ASSERT_TRUE(testsupport::waitFor([&] { return WindowSheets::attachedSheet(m_controller->window()) != sheet; }, 3000));
    sheet = waitForSheet(m_controller->window());
    ASSERT_NE(sheet, nullptr) << "asked again while still offline";
    // Back online while the second question is open, so that the answer to it leads to the update.
    network->setForcedOnline(true);
    question = sheet->findChild<AskQuestionViewController *>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    // The update follows some time after the click, as the sheet has to be answered first.
    ASSERT_TRUE(testsupport::waitFor([&] { return library.calls.contains("update library"); }, 3000));

    // The appearance: chosen, stored and told; its item checked alone.
    QSignalSpy told(m_controller.get(), &WindowController::appearanceChangedByUser);
    // Validates directly instead of opening the menu, which is enough to refresh the state of each
    // item.
    m_controller->mainMenu()->validate();
    // trigger() does nothing on a disabled action, so this is made sure of first.
    ASSERT_TRUE(item(MainMenuAction::selectDarkAppearance)->isEnabled());
    item(MainMenuAction::selectDarkAppearance)->trigger();
    EXPECT_EQ(told.count(), 1);
    // The choice is stored as a number: 2 for dark, and 0 for automatic further down.
    EXPECT_EQ(QSettings().value(QStringLiteral("Appearance")).toInt(), 2);
    EXPECT_EQ(AppearanceService::instance().chosenAppearance(), Appearance::dark);
    m_controller->mainMenu()->validate();
    EXPECT_TRUE(item(MainMenuAction::selectDarkAppearance)->isChecked());
    EXPECT_FALSE(item(MainMenuAction::selectLightAppearance)->isChecked());
    EXPECT_FALSE(item(MainMenuAction::selectAutoAppearance)->isChecked());
    // Going back to automatic resets the shared appearance service for the tests that follow and
    // shows the check mark moving.
    item(MainMenuAction::selectAutoAppearance)->trigger();
    EXPECT_EQ(QSettings().value(QStringLiteral("Appearance")).toInt(), 0);
    m_controller->mainMenu()->validate();
    EXPECT_TRUE(item(MainMenuAction::selectAutoAppearance)->isChecked());
    EXPECT_FALSE(item(MainMenuAction::selectDarkAppearance)->isChecked());

    // Undoes the shared state: first the pointer to the local fake, then the user, the network
    // monitor and the stored appearance.
    m_controller->mainViewController()->setLibraryCoordinator(nullptr);
    session.setUser(nullptr);
    session.setNetworkMonitor(sessionNetwork);
    QSettings().remove(QStringLiteral("Appearance"));
}

TEST_F(ShellMainMenu, LibraryCommandsFollowTheBookAtHand)
{
    FakeLibraryCoordinator library;
    m_controller->mainViewController()->setLibraryCoordinator(&library);
    // The four books differ in whether they are downloaded, whether they are side-loaded and
    // whether they are e-books, which are the facts the table below depends on.
    const auto sideLoaded = makeBook("side-1", true, true);
    const auto licensedOnDevice = makeBook("lic-1", true, false);
    const auto licensedNotDownloaded = makeBook("lic-2", false, false);
    const auto onlineResource = makeBook("web-1", false, false, false);

    struct Case
    {
        const char *name;
        std::optional<LibraryMenuBook> info, selected;
        std::optional<QString> downloadTitle, favoritesTitle;
        bool removable;
        // The expected state of each item once the Book menu has been opened with this case's
        // answers.
        ItemState download, details, claims, favorites, update, remove;
    };
    // With no book, Book Details and the favorites item stay visible but off, while the others are
    // hidden. A side-loaded book can be removed although removable is false, but has no claims and
    // no update. An update needs a licensed book that is on the device, so "lic-2" has none. An
    // online resource offers only the favorites. In the last case claims and update are on, which
    // the selected side-loaded book would have turned off.
    const Case cases[] = {
        { "no book",
          {},
          {},
          {},
          {},
          false,
          { false, false, "Download Book" },
          { false, true, "Book Details" },
          { false, false, "Accessibility Claims" },
          { false, true, "Add to Favorites" },
          { false, false, "Check for Book Update" },
          { false, false, "Remove Download" } },
        { "side-loaded book",
          {},
          sideLoaded,
          "Open book",
          "Remove from Favorites",
          false,
          { true, true, "Open book" },
          { true, true, "Book Details" },
          { false, false, "Accessibility Claims" },
          { true, true, "Remove from Favorites" },
          { false, false, "Check for Book Update" },
          { true, true, "Remove Download" } },
        { "licensed book on the device",
          {},
          licensedOnDevice,
          "Open book",
          "Add to Favorites",
          true,
          { true, true, "Open book" },
          { true, true, "Book Details" },
          { true, true, "Accessibility Claims" },
          { true, true, "Add to Favorites" },
          { true, true, "Check for Book Update" },
          { true, true, "Remove Download" } },
        { "licensed book not downloaded",
          {},
          licensedNotDownloaded,
          "Download Book",
          "Add to Favorites",
          false,
          { true, true, "Download Book" },
          { true, true, "Book Details" },
          { true, true, "Accessibility Claims" },
          { true, true, "Add to Favorites" },
          { false, false, "Check for Book Update" },
          { false, false, "Remove Download" } },
        { "online resource",
          {},
          onlineResource,
          {},
          "Add to Favorites",
          false,
          { false, false, "Download Book" },
          { false, true, "Book Details" },
          { false, false, "Accessibility Claims" },
          { true, true, "Add to Favorites" },
          { false, false, "Check for Book Update" },
          { false, false, "Remove Download" } },
        { "the open information panel wins over the selection",
          licensedOnDevice,
          sideLoaded,
          "Open book",
          "Add to Favorites",
          true,
          { true, true, "Open book" },
          { true, true, "Book Details" },
          { true, true, "Accessibility Claims" },
          { true, true, "Add to Favorites" },
          { true, true, "Check for Book Update" },
          { true, true, "Remove Download" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All answers are in place before the menu opens, as that is when it asks for them.
        library.info = c.info;
        library.selected = c.selected;
        library.downloadTitle = c.downloadTitle;
        library.favoritesTitle = c.favoritesTitle;
        library.removable = c.removable;
        openAndClose(menu("bookMenu"));
        const std::pair<MainMenuAction, ItemState> expected[] = {
            { MainMenuAction::downloadOrOpenBook, c.download },
            { MainMenuAction::bookDetails, c.details },
            { MainMenuAction::bookAccessibilityClaims, c.claims },
            { MainMenuAction::toggleFavorites, c.favorites },
            { MainMenuAction::checkForBookUpdate, c.update },
            { MainMenuAction::removeDownload, c.remove },
        };
        for (const auto &[action, state] : expected) {
            // Names the item in a failure message by its expected text, inside the trace of the
            // case.
            SCOPED_TRACE(state.text.toStdString());
            const ItemState actual = stateOf(item(action));
            EXPECT_EQ(actual.enabled, state.enabled);
            EXPECT_EQ(actual.visible, state.visible);
            EXPECT_EQ(actual.text, state.text);
        }
        openAndClose(menu("editMenu"));
        // Find depends on the library and not on a book, so it is on in each case, the one without
        // a book included.
        EXPECT_TRUE(item(MainMenuAction::find)->isEnabled());
    }
    // With another page in front of the library (a book's tab) its commands wait.
    m_controller->mainViewController()->view()->hide();
    // The coordinator is still set and the last case's book is still at hand, so the hidden view
    // is the only reason for the items to be off.
    openAndClose(menu("bookMenu"));
    EXPECT_FALSE(item(MainMenuAction::bookDetails)->isEnabled());
    EXPECT_FALSE(item(MainMenuAction::toggleFavorites)->isEnabled());
    openAndClose(menu("editMenu"));
    EXPECT_FALSE(item(MainMenuAction::find)->isEnabled());
    // Shown again, or the checks that follow would find Find off for this reason instead of their
    // own.
    m_controller->mainViewController()->view()->show();
    // A library that cannot show search results offers no Find.
    library.searchable = false;
    openAndClose(menu("editMenu"));
    EXPECT_FALSE(item(MainMenuAction::find)->isEnabled());
    library.searchable = true;
    // Its shortcut asks again: Ctrl+F after the library lost its search page does nothing.
    openAndClose(menu("editMenu"));
    // The item has to be on when the shortcut comes. The library loses its search only after the
    // menu was validated and no menu is opened in between, so the item still claims to be usable.
    ASSERT_TRUE(item(MainMenuAction::find)->isEnabled());
    library.searchable = false;
    m_controller->window()->activateWindow();
    // Shortcuts work only in the active window, so without this the key press could be lost and
    // the test would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_controller->window()));
    QTest::keySequence(m_controller->window(), QKeySequence::Find);
    // The key press itself has validated the item again and turned it off.
    EXPECT_FALSE(item(MainMenuAction::find)->isEnabled());
    EXPECT_FALSE(library.calls.contains("search '' 0"));
    library.searchable = true;

    // Chosen items reach the coordinator; the removal comes one turn later.
    library.info.reset();
    // The panel's book was cleared just before, so the selected one is the book at hand for all
    // the commands below.
    library.selected = licensedOnDevice;
    library.downloadTitle = "Open book";
    library.favoritesTitle = "Add to Favorites";
    library.removable = true;
    choose(menu("editMenu"), item(MainMenuAction::find));
    choose(menu("bookMenu"), item(MainMenuAction::toggleFavorites));
    choose(menu("bookMenu"), item(MainMenuAction::checkForBookUpdate));
    choose(menu("bookMenu"), item(MainMenuAction::bookDetails));
    choose(menu("bookMenu"), item(MainMenuAction::removeDownload));
    // The removal has to arrive before the whole list is compared.
    EXPECT_TRUE(testsupport::waitFor([&] { return library.calls.contains("remove lic-1"); }, 3000));
    // The list was never cleared in this test, so this also shows that opening the menus and the
    // refused shortcut sent no command. The last 1 of "update lic-1 1" asks for errors to be
    // shown.
    EXPECT_EQ(library.calls,
              QStringList({ "search '' 0", "favorite lic-1", "update lic-1 1", "details",
                            "remove lic-1" }));

    // The coordinator going away turns the commands off again.
    m_controller->mainViewController()->setLibraryCoordinator(nullptr);
    openAndClose(menu("bookMenu"));
    EXPECT_FALSE(item(MainMenuAction::bookDetails)->isEnabled());
}

// A screen for embedding, optionally kept smaller than its container.
class SizedScreen : public ViewController
{
public:
    // The size is how much the view falls short of a 900 by 600 container; the default leaves the
    // view without a limit.
    explicit SizedScreen(QSize shortBy = {}) : m_shortBy(shortBy) { }
    QSize m_shortBy;

protected:
    QWidget *loadView() override
    {
        auto *view = new QWidget;
        // Tied to the size of the parent in the test below: a shortfall of 2 by 0 gives a view of
        // at most 898 by 600 pixels.
        if (m_shortBy.width() > 0 || m_shortBy.height() > 0)
            view->setMaximumSize(900 - m_shortBy.width(), 600 - m_shortBy.height());
        return view;
    }
};

TEST_F(ShellMainMenu, ScreensAreEmbeddedOneAtATimeAndALargeSizeMismatchIsLogged)
{
    ViewController parent;
    // A fixed size, so that the shortfalls below are exact numbers of pixels.
    parent.view()->setFixedSize(900, 600);
    parent.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.view()));

    SizedScreen first;
    SizedScreen second;
    myPresent(&first, &parent, parent.view());
    myPresent(&second, &parent, parent.view());
    // The second screen has replaced the first one completely: it is the only child, and the first
    // has lost both its parent controller and its place in the parent's view.
    EXPECT_EQ(parent.childViewControllers().size(), 1);
    EXPECT_TRUE(parent.hasChild(&second));
    EXPECT_EQ(first.parentViewController(), nullptr);
    EXPECT_NE(first.view()->parentWidget(), parent.view());
    // The same screen again removes nothing.
    myPresent(&second, &parent, parent.view());
    // Presenting a screen that is already there must not take it for the old one and remove it.
    EXPECT_EQ(parent.childViewControllers().size(), 1);
    EXPECT_EQ(second.view()->parentWidget(), parent.view());
    EXPECT_TRUE(second.view()->isVisible());

    struct Case
    {
        QSize shortBy;
        bool logged;
    };
    // One pixel missing in both directions, 899 by 599, is tolerated. Two pixels in either
    // direction alone are logged.
    for (const Case &c :
         { Case { { 1, 1 }, false }, Case { { 2, 0 }, true }, Case { { 0, 2 }, true } }) {
        SCOPED_TRACE(c.shortBy.width() * 10 + c.shortBy.height());
        // A new capture for each case, so a line from an earlier one is not counted again.
        LogCapture log(LoggerSetup::appLogger());
        SizedScreen smaller(c.shortBy);
        myPresent(&smaller, &parent, parent.view());
        const bool logged
            = log.lines().filter("⚠️ myPresent: Size mismatch after layout").size() == 1;
        EXPECT_EQ(logged, c.logged) << log.lines().join('\n').toStdString();
        // Takes the smaller screen out of the parent before it is destroyed at the end of this
        // round. The result was worked out above, so this call has no influence on it.
        myPresent(&second, &parent, parent.view());
    }
}

TEST_F(ShellMainMenu, GetUrlEventsHandOverOnlyRealLinks)
{
    QSignalSpy received(m_controller.get(), &WindowController::filesReceived);
    MainViewController *main = m_controller->mainViewController();
    // An empty text, words without a scheme, an address with a malformed host and a relative path:
    // none of them is a complete link.
    for (const char *text : { "", "not a link", "http://[broken", "relative/path" }) {
        SCOPED_TRACE(text);
        LogCapture log(LoggerSetup::appLogger());
        main->handleGetURLEvent(QString::fromUtf8(text));
        // Nothing is handed over: a fixed time, as it proves something does not happen.
        testsupport::wait(20);
        EXPECT_EQ(received.count(), 0);
        // A refused text does not leave the usual line in the log either.
        EXPECT_TRUE(log.lines().filter("handleGetURLEvent").isEmpty());
    }
    LogCapture log(LoggerSetup::appLogger());
    main->handleGetURLEvent(QStringLiteral("fqk://library"));
    // wait() sees only signals sent after it begins, so the link is handed over after
    // handleGetURLEvent() has returned, not within it.
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.first().first().value<QList<QUrl>>(),
              QList<QUrl>({ QUrl("fqk://library") }));
    EXPECT_EQ(log.lines().filter("handleGetURLEvent").size(), 1);

    // Without a window controller the event is dropped.
    main->setWindowController(nullptr);
    main->handleGetURLEvent(QStringLiteral("fqk://library"));
    // Nothing is handed over: a fixed time, as it proves something does not happen.
    testsupport::wait(20);
    // Still the one link from before.
    EXPECT_EQ(received.count(), 1);
    // Put back so that the controller is taken down in the state it was built in.
    main->setWindowController(m_controller.get());
}

// Contrasts two ways in: a documents request sends all its files in one signal, while openFiles()
// sends one signal per file.
TEST_F(ShellMainMenu, OpenDocumentsRequestsOpenTheirFilesInOneGoInOrder)
{
    QSignalSpy received(m_controller.get(), &WindowController::filesReceived);
    LogCapture log(LoggerSetup::appLogger());
    m_delegate.handleOpenDocumentsEvent({});
    testsupport::wait(50); // nothing is opened: a fixed time, as it proves something does not happen
    EXPECT_EQ(received.count(), 0) << "an empty list opens nothing";

    // The names are not in alphabetical order and one has a space, so sorted or badly converted
    // paths would show.
    m_delegate.handleOpenDocumentsEvent({ "/books/b.epub", "/books/a.epub", "/books/c d.epub" });
    ASSERT_TRUE(testsupport::waitFor([&] { return received.count() == 1; }, 3000));
    const QList<QUrl> expected { QUrl::fromLocalFile("/books/b.epub"),
                                 QUrl::fromLocalFile("/books/a.epub"),
                                 QUrl::fromLocalFile("/books/c d.epub") };
    EXPECT_EQ(received.first().first().value<QList<QUrl>>(), expected);
    // Anchored at both ends, so the longer line that begins with the same word is not counted
    // here.
    EXPECT_EQ(log.lines().filter(QRegularExpression("^handleGetURLEvent$")).size(), 2);
    EXPECT_EQ(log.lines()
                  .filter("handleGetURLEvent - calling open for [file:///books/b.epub, "
                          "file:///books/a.epub, file:///books/c d.epub]")
                  .size(),
              1);

    // Files opened one by one each start a request of their own.
    received.clear();
    // The files need not exist: each path is handed on as it is, the missing one too, so three
    // signals are expected.
    m_delegate.openFiles({ "/books/x.epub", "/books/y.epub", "/no/such/file.epub" });
    EXPECT_TRUE(testsupport::waitFor([&] { return received.count() == 3; }, 3000));
    EXPECT_EQ(log.lines().filter("application openFile ").size(), 3);
    EXPECT_TRUE(m_delegate.openFile("/no/such/file.epub")) << "answered yes before opening";
}

// Uses four entry points in a row without returning to the event loop in between, so a road with
// more delay than another would show as a changed order.
TEST_F(ShellMainMenu, OpenRequestsReachTheWindowControllerInTheOrderTheyWereMadeWhateverTheirRoad)
{
    // Requests of one turn, each on a road of its own: none overtakes one
    // made before it, so the files of a launch and of the requests after it
    // are imported, and their books open, in the order they were asked for.
    QSignalSpy received(m_controller.get(), &WindowController::filesReceived);
    m_delegate.handleOpenDocumentsEvent({ "/books/first.epub" });
    m_delegate.openFile("/books/second.epub");
    m_delegate.openUrls({ QUrl::fromLocalFile("/books/third.epub") });
    m_delegate.receiveHandedOver({ QUrl::fromLocalFile("/books/fourth.epub") });
    // The four requests must stay four signals; files merged into one would fail here.
    ASSERT_TRUE(testsupport::waitFor([&] { return received.count() == 4; }, 3000));
    QStringList order;
    // value(0) gives an empty URL for an empty list, so a request that lost its file shows as an
    // empty name in the comparison.
    for (const QList<QVariant> &arguments : std::as_const(received))
        order << arguments.first().value<QList<QUrl>>().value(0).fileName();
    EXPECT_EQ(order, QStringList({ "first.epub", "second.epub", "third.epub", "fourth.epub" }));
}

} // namespace

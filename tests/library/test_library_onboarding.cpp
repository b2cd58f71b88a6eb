// The shelves' onboarding cards in both builds, on real widgets and real QML
// with real input: the card over a shelf of books on a first visit, its
// button's help page (web pages only), closing it for good for that user and
// shelf (read back after a restart of the store), the header that follows
// the card's height, and the keyboard's way to the card's buttons.
#include "LibraryViewsFixture.h"

#include "app/account/UserState.h"
#include "app/config/clients/LocationsClient.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/help/OnBoardingViewController.h"
#include "app/views/basic/BasicView.h"
#include "app/library/LibraryUi.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/library/qml/QmlShelfViewController.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookListViewController.h"
#include "app/library/views/LibraryViews.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "support/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVBoxLayout>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// The tests look these names up in the store itself through UserStores::flag(), past UserState. A
// key renamed in the application therefore fails here, even if UserState still reads back what it
// wrote.
const QString kLibraryKey = QStringLiteral("UserHasSeen11_0_LibraryOnboarding");
const QString kFavoritesKey = QStringLiteral("UserHasSeen11_0_FavoritesOnboarding");
// The escaped space is deliberate. The address goes to the shelf as encoded text and comes back as
// a QUrl, so an escape that is lost or doubled on the way (%2520) no longer compares equal.
const QUrl kLibraryHelp(QStringLiteral("https://help.example.org/library?topic=my%20library"));

// Two people's stores in one real database, which can be closed and opened
// again as a restart of the application would.
class UserStores
{
public:
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow. The fatal check sits in open(), a void function, and there it
    // ends open() alone.
    UserStores()
    {
        EXPECT_TRUE(m_dir.isValid());
        open();
    }

    // Opens the same file again, so whatever is read afterwards has come from the disk. A
    // UserState made earlier is not refreshed by this; the tests drop theirs first and make a new
    // one with stateOf().
    void restart()
    {
        // The database is closed explicitly because the pointer is shared: dropping this reference
        // alone would not end its use if someone else still held one.
        m_database->close();
        m_database.reset();
        open();
    }

    // A person is a child of the root with their name, made on first use. Asking about somebody
    // new therefore gives an empty store, and two names never meet in one.
    std::shared_ptr<tessellor::StorageEntity> user(const QString &name) const
    {
        return m_database ? m_database->root()->getOrCreateChild(name) : nullptr;
    }

    bool flag(const QString &name, const QString &key) const { return user(name)->getBool(key); }

    // The closures hold the name by value and look the person up on each call, so a client made
    // before restart() reaches the reopened database afterwards. They also hold `this`, so a
    // client must not be used after its UserStores is gone. Members not set here keep the client's
    // defaults.
    AnonymousUserStorageEntityClient client(const QString &name)
    {
        AnonymousUserStorageEntityClient c;
        c.getBool = [this, name](const QString key) { return user(name)->getBool(key); };
        // A write the store refuses fails the test here, at its cause, and not later as a flag
        // that is puzzlingly unset.
        c.setBool = [this, name](bool value, const QString key) { EXPECT_TRUE(user(name)->setBool(value, key)); };
        c.getText = [this, name](const QString key) { return user(name)->getText(key); };
        c.hasAttribute = [this, name](const QString key) { return user(name)->hasAttribute(key); };
        c.find = [this, name](const QString path) { return user(name)->find(path); };
        c.getOrCreateChild = [this, name](const QString child) { return user(name)->getOrCreateChild(child); };
        return c;
    }

    // The person's state as the library window makes it: read from their store.
    std::unique_ptr<UserState> stateOf(const QString &name)
    {
        const AnonymousUserStorageEntityClient store = client(name);
        // The override is a local of this function and covers the construction of the state, so
        // that its first values are read from this person's store.
        DependencyScope scope([&](DependencyValues &values) { values.set<AnonymousUserStorageEntityClient>(store); });
        auto state = std::make_unique<UserState>();
        // The scope above ends on return, while the flag is written much later, when the card is
        // closed. The state is given the store directly for that.
        state->overrideStore = store;
        return state;
    }

private:
    void open()
    {
        // The file name is fixed within the temporary directory; that is what lets restart() find
        // the earlier data.
        m_database = tessellor::StorageDatabase::open(m_dir.filePath(QStringLiteral("store.sqlite")),
                                                      tessellor::StorageDatabase::UpgradePolicy::perform);
        ASSERT_TRUE(m_database);
    }

    // Declared before the database on purpose: members are destroyed in reverse order, so the
    // database is released before the directory is deleted around its file.
    QTemporaryDir m_dir;
    std::shared_ptr<tessellor::StorageDatabase> m_database;
};

// The platform's answer for an address, taken by value into the request.
LocationsClient::Result answer(std::optional<QString> address)
{
    co_return address;
}

// The stores, the coordinator and the list of opened addresses last for a whole test, while
// showShelf() replaces the window and the shelf each time. A test can thus carry one person's
// flags and books through several visits.
class ShelfOnboardingTest : public LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        // Qt takes the graphics API only before the first QQuickWindow is made, so this comes
        // ahead of the base fixture. The software renderer lets the QML shelf draw without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        LibraryViewsFixture::SetUp();
        setDark(false);
        // These settings are shared by the whole process, so they are set here and not taken as an
        // earlier test left them.
        AccessibilitySettings::instance().setReduceMotion(false);
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.shopNowEnabled = true;
        LibraryUi ui = LibraryUi::live();
        // Replaces the browser: an address that gets through the coordinator ends in m_opened,
        // which the tests count and compare. The other actions, apart from the announcements, stay
        // those of live().
        ui.openURL = [this](const QUrl &url) { m_opened << url; };
        ui.announce = [](const QString &) {};
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, ui);
    }

    void TearDown() override
    {
        // The shelf was made with a bare pointer to the coordinator, so the window goes first and
        // the coordinator after it.
        closeWindow();
        m_coordinator.reset();
        // One test turns Reduce Motion on and leaves it on; without this line it would carry over
        // into whatever test runs next in the process.
        AccessibilitySettings::instance().setReduceMotion(false);
        LibraryViewsFixture::TearDown();
    }

    void closeWindow()
    {
        m_window.reset();
        // The pointer does not own the shelf and would dangle once the window is gone.
        m_shelf = nullptr;
    }

    // A library window with a field before the shelf, showing the shelf of
    // `kind` in the chosen build, made with the help addresses of the platform.
    ViewController *showShelf(Tab::Kind kind, bool qml, UserState *state)
    {
        // One window at a time. Cards, shelves and QML items that a test fetched from the previous
        // window are invalid from here on and have to be fetched again.
        closeWindow();
        // The help address is copied when the shelf is shown, so a test that wants another one
        // must change m_libraryHelp before it calls showShelf(). The scope lasts until this
        // function returns, which covers the making of the shelf.
        DependencyScope scope([help = m_libraryHelp](DependencyValues &values) {
            LocationsClient locations;
            // This lambda has a capture, so it must not be a coroutine itself: captures live in
            // the closure and not in the coroutine's frame, and could be gone when the task
            // resumes. answer() takes the text as a parameter, which the frame copies. The lambdas
            // below capture nothing and may use co_return directly.
            locations.getLibrarySupportUrl = [help] { return answer(help); };
            locations.getFavoritesSupportUrl = []() -> LocationsClient::Result {
                // A local file and not a web address, so that a click on the Favorites card's
                // button can show that it is turned away.
                co_return QStringLiteral("file:///etc/passwd");
            };
            locations.getStoreMainUrl = []() -> LocationsClient::Result { co_return std::nullopt; };
            locations.getStoreToolbarUrl = []() -> LocationsClient::Result { co_return std::nullopt; };
            values.set<LocationsClient>(locations);
        });
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Qt's default Tab order follows the order in which widgets are made. Making the field
        // before the shelf is what puts one Tab press between it and the shelf.
        m_before = new QLineEdit(m_window.get());
        layout->addWidget(m_before);
        m_shelf = LibraryViews::makeShelf(kind, m_coordinator.get(), qml, m_window.get(), state);
        layout->addWidget(m_shelf->view(), 1);
        m_window->resize(1200, 860);
        m_window->show();
        m_window->activateWindow();
        // Keyboard focus is only given inside the active window, so the tests that press Tab
        // depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return m_shelf;
    }

    // Each of these two gives null when the other build is showing, so a test calls the one that
    // matches the `qml` argument it gave showShelf().
    BookListViewController *widgets() const { return qobject_cast<BookListViewController *>(m_shelf); }
    QmlShelfViewController *qml() const { return qobject_cast<QmlShelfViewController *>(m_shelf); }

    // The widget shelf's card, shown and measured.
    OnBoardingViewController *shownCard()
    {
        BookListViewController *shelf = widgets();
        // The card is made only when it is first needed, so onBoardingVC() is tested before the
        // view is asked whether it is visible. A timeout gives null, which callers must assert on.
        if (!testsupport::waitFor([&] { return shelf->onBoardingVC() && shelf->onboardingView()->isVisible(); }, 3000))
            return nullptr;
        OnBoardingViewController *card = shelf->onBoardingVC();
        // A visible card may not have measured itself yet. Callers read the height out of the
        // optional straight away, so they must not get the card before there is one.
        if (!testsupport::waitFor([&] { return card->calculatedHeight.value().has_value(); }, 3000))
            return nullptr;
        return card;
    }

    // Where the header stands from the top of the shelf.
    int headerTop() const
    {
        // This is where the label really stands after layout. It can trail the shelf's own
        // headerLabelTop(), so the tests wait for this value.
        return widgets()->headerLabel()->mapTo(m_shelf->view(), QPoint(0, 0)).y();
    }

    QQuickItem *quickItem(const char *name) const
    {
        // Finds an item by its objectName and gives null if there is none. The root object is
        // itself null until the QML has loaded, so callers wait for it after each showShelf().
        return qml()->quickWidget()->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    QPoint centreOf(QQuickItem *item) const
    {
        // Scene coordinates serve as widget coordinates, because the scene fills the QQuickWidget
        // from its top left corner. An unscaled item of 40 by 20 at (100, 50) is clicked at (120,
        // 60).
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void saveQuick(const QString &name)
    {
        // Lets pending changes, such as a switch to dark, reach the scene before the picture is
        // taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(qml()->quickWidget()->grabFramebuffer().save(testsupport::artifactPath(name + ".png")));
    }

    // The order of these members matters when they are destroyed, last to first: the window goes
    // before the coordinator, and the coordinator before the list its openURL writes to.
    UserStores m_stores;
    QList<QUrl> m_opened;
    std::unique_ptr<LibraryCoordinator> m_coordinator;
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_before = nullptr;
    ViewController *m_shelf = nullptr;
    // What the platform names as the library's help page.
    std::optional<QString> m_libraryHelp = kLibraryHelp.toString(QUrl::FullyEncoded);
};

} // namespace

// One long visit, in which each part needs what the part before left behind: the help page, the
// closing, the restart, then the other shelf and another person.
TEST_F(ShelfOnboardingTest, WidgetsTheFirstVisitShowsTheCardUntilThePersonClosesIt)
{
    auto ann = m_stores.stateOf(QStringLiteral("ann"));
    // Sent before the shelf exists; the shelf finds the list when it is made, because the
    // coordinator keeps the last one.
    m_coordinator->unfilteredBooklist.send(books(6));
    showShelf(Tab::Kind::myLibrary, false, ann.get());
    OnBoardingViewController *card = shownCard();
    ASSERT_TRUE(card);
    BookListViewController *shelf = widgets();
    EXPECT_EQ(card->welcomeLabel()->text(), QStringLiteral("Quickly Access Your Content"));
    EXPECT_EQ(card->faqButton()->text(), QStringLiteral("Learn More"));
    EXPECT_EQ(card->faqButton()->toolTip(), QStringLiteral("Go to our library help page in your browser"));
    EXPECT_EQ(card->borderSize(), 0);
    // The header follows the card's height, 36 below it, and the grid stands below.
    const int height = int(std::ceil(*card->calculatedHeight.value()));
    // The shelf uses whole pixels and rounds up, so the card is not cut off: a measured 120.4
    // becomes 121, and the header then stands at 121 + 36 = 157.
    ASSERT_TRUE(testsupport::waitFor([&] { return shelf->onBoardingHeight() == height; }, 3000));
    EXPECT_EQ(shelf->headerLabelTop(), height + 36);
    EXPECT_TRUE(testsupport::waitFor([&] { return headerTop() == height + 36; }, 3000)) << headerTop();
    EXPECT_EQ(shelf->onboardingView()->height(), height);
    // Card, header and grid are all mapped to the shelf's view, so the comparisons hold wherever
    // the shelf lies in the window.
    EXPECT_LT(card->view()->mapTo(shelf->view(), QPoint(0, card->view()->height())).y(), headerTop());
    EXPECT_GT(shelf->grid()->mapTo(shelf->view(), QPoint(0, 0)).y(), headerTop());
    save(m_window.get(), QStringLiteral("widgets-card-light"));
    setDark(true);
    save(m_window.get(), QStringLiteral("widgets-card-dark"));
    setDark(false);

    // The button opens the shelf's help page and leaves the card.
    QTest::mouseClick(card->faqButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 1; }, 5000));
    EXPECT_EQ(m_opened[0], kLibraryHelp);
    EXPECT_TRUE(shelf->onboardingView()->isVisible());

    // Closing keeps the My Library flag only, and the header moves up.
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shelf->onboardingView()->isVisible(); }, 5000));
    // Read from the store and not from Ann's state, which proves that closing wrote the flag
    // through and under the key of this shelf alone.
    EXPECT_TRUE(m_stores.flag(QStringLiteral("ann"), kLibraryKey));
    EXPECT_FALSE(m_stores.flag(QStringLiteral("ann"), kFavoritesKey));
    // With no card the header falls back to its plain margin of 24. Moving there may be animated,
    // hence the wait for both values.
    ASSERT_TRUE(testsupport::waitFor([&] { return headerTop() == 24 && shelf->headerLabelTop() == 24; }, 3000));
    save(m_window.get(), QStringLiteral("widgets-card-closed"));

    // After a restart the card stays closed for her, on this shelf only.
    closeWindow();
    // The old state goes before the restart, so the flag checked below can only come from the
    // file.
    ann.reset();
    m_stores.restart();
    ann = m_stores.stateOf(QStringLiteral("ann"));
    EXPECT_TRUE(ann->hasUserSeen11_0_LibraryOnBoarding.value());
    showShelf(Tab::Kind::myLibrary, false, ann.get());
    EXPECT_TRUE(widgets()->isShowingGrid());
    EXPECT_FALSE(widgets()->onboardingView()->isVisible());
    EXPECT_EQ(widgets()->onBoardingVC(), nullptr) << "a card never shown is never made";
    EXPECT_EQ(headerTop(), 24);

    // Ann closed the card on My Library only, so her Favorites flag is still unset and the other
    // card is due.
    m_coordinator->favoritesBooklist.send(books(2, QStringLiteral("fav")));
    showShelf(Tab::Kind::favorites, false, ann.get());
    card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->welcomeLabel()->text(), QStringLiteral("Organize Your Content for Quick Access"));
    EXPECT_EQ(card->faqButton()->text(), QStringLiteral("View FAQs"));
    // A help address that is no web page opens nothing.
    m_opened.clear();
    QTest::mouseClick(card->faqButton(), Qt::LeftButton);
    // That nothing opens cannot be waited for, so this is a fixed time. It is longer than a double
    // click, so an action held back that long would still be caught: with an interval of 400 ms it
    // waits 600 ms.
    testsupport::wait(QApplication::doubleClickInterval() + 200);
    EXPECT_TRUE(m_opened.isEmpty());

    // Someone else at the same computer has a store of their own and sees the card.
    auto bob = m_stores.stateOf(QStringLiteral("bob"));
    showShelf(Tab::Kind::myLibrary, false, bob.get());
    ASSERT_TRUE(shownCard());
    // Seeing the card sets nothing; the flag is written when the card is closed.
    EXPECT_FALSE(m_stores.flag(QStringLiteral("bob"), kLibraryKey));
}

// Most checks here follow a send() without waiting, so they also require the shelf to react within
// that call and not in a later turn of the event loop.
TEST_F(ShelfOnboardingTest, WidgetsTheCardsPlaceFollowsTheShelfAndTheSettings)
{
    auto ann = m_stores.stateOf(QStringLiteral("ann"));
    // An empty shelf shows no card, whatever the flags.
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList());
    showShelf(Tab::Kind::myLibrary, false, ann.get());
    BookListViewController *shelf = widgets();
    EXPECT_FALSE(shelf->isShowingGrid());
    EXPECT_FALSE(shelf->onboardingView()->isVisible());
    // The height kept while no card shows. It has no part in the header's place, which stays at 24
    // and not at 212 + 36.
    EXPECT_EQ(shelf->onBoardingHeight(), 212);
    EXPECT_EQ(shelf->headerLabelTop(), 24);

    // Books arrive: the card, 146 high until it measures itself.
    m_coordinator->unfilteredBooklist.send(books(3));
    EXPECT_TRUE(shelf->onboardingView()->isVisible());
    EXPECT_EQ(shelf->onBoardingHeight(), 146);
    // 146 + 36 = 182: the provisional height goes through the same sum as a measured one.
    EXPECT_EQ(shelf->headerLabelTop(), 182);
    OnBoardingViewController *card = shownCard();
    ASSERT_TRUE(card);
    // Published by hand in place of a real measurement, so the result is exact: 120 + 36 = 156.
    card->calculatedHeight.send(120.0);
    EXPECT_EQ(shelf->onBoardingHeight(), 120);
    EXPECT_EQ(shelf->headerLabelTop(), 156);

    // The shelf empties: the card goes at once; a height published now changes nothing.
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList());
    EXPECT_FALSE(shelf->onboardingView()->isVisible());
    EXPECT_EQ(shelf->headerLabelTop(), 24);
    // If the shelf still followed the hidden card, the header would jump to 300 + 36 = 336.
    card->calculatedHeight.send(300.0);
    EXPECT_EQ(shelf->onBoardingHeight(), 212);
    EXPECT_EQ(shelf->headerLabelTop(), 24);

    // With Reduce Motion the header is at the top as soon as the card is closed.
    m_coordinator->unfilteredBooklist.send(books(3));
    // The card is not fetched again: the click below uses the earlier pointer, so it counts on the
    // shelf keeping one card while it hides and shows it.
    ASSERT_TRUE(shownCard());
    // Changed after the card has appeared, so the setting must be read when the card closes and
    // not when the shelf is made.
    AccessibilitySettings::instance().setReduceMotion(true);
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shelf->onboardingView()->isVisible(); }, 5000));
    // No wait here, unlike the first test: without motion the header has to be in place by the
    // time the card is hidden.
    EXPECT_EQ(shelf->headerLabelTop(), 24);
    EXPECT_TRUE(ann->hasUserSeen11_0_LibraryOnBoarding.value());

    // Without a user state the card shows, and closing it keeps nothing.
    showShelf(Tab::Kind::favorites, false, nullptr);
    // This time the books come after the shelf, so the card has to appear on their arrival.
    m_coordinator->favoritesBooklist.send(books(2, QStringLiteral("fav")));
    card = shownCard();
    ASSERT_TRUE(card);
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !widgets()->onboardingView()->isVisible(); }, 5000));
    EXPECT_FALSE(m_stores.flag(QStringLiteral("ann"), kFavoritesKey));
}

// The expected order is the field, Learn More, the close button and then the store button, one Tab
// press apart.
TEST_F(ShelfOnboardingTest, WidgetsTabReachesTheCardsButtonsBeforeTheShelf)
{
    auto ann = m_stores.stateOf(QStringLiteral("ann"));
    m_coordinator->unfilteredBooklist.send(books(4));
    showShelf(Tab::Kind::myLibrary, false, ann.get());
    OnBoardingViewController *card = shownCard();
    ASSERT_TRUE(card);
    BookListViewController *shelf = widgets();
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->faqButton()->hasFocus(); }, 2000));
    // Sent to whichever widget has the focus, as a real key press would be, so a wrong stop on the
    // way is not skipped over.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->closeButton()->hasFocus(); }, 2000));
    // Its focus ring, drawn in full.
    EXPECT_TRUE(testsupport::waitFor([&] {
        // The ring may still be growing when the button gets the focus, so the surrounding wait
        // repeats this search until a visible ring has its full width.
        for (auto *ring : card->innerView()->findChildren<FocusRingOverlay *>())
            if (ring->isVisible() && ring->ringWidth() >= FocusRingOverlay::fullWidth)
                return true;
        return false;
    }, 2000));
    save(m_window.get(), QStringLiteral("widgets-card-close-focused"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(testsupport::waitFor([&] { return shelf->storeButton()->hasFocus(); }, 2000));
    // Back to the close button, and Space closes the card; the keyboard stays in the shelf.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->closeButton()->hasFocus(); }, 2000));
    QTest::keyClick(card->closeButton(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shelf->onboardingView()->isVisible(); }, 5000));
    EXPECT_TRUE(m_stores.flag(QStringLiteral("ann"), kLibraryKey));
    // Closing hides the button that had the focus. The focus has to move to something else inside
    // the shelf and not back to the field before it.
    EXPECT_TRUE(shelf->view()->isAncestorOf(QApplication::focusWidget()));
}

// The widget test's visit again on the QML scene. Input goes to the one QQuickWidget, so clicks
// need an item's position, and focus inside the scene is read from the items' own property.
TEST_F(ShelfOnboardingTest, QmlTheFirstVisitShowsTheCardUntilThePersonClosesIt)
{
    auto ann = m_stores.stateOf(QStringLiteral("ann"));
    m_coordinator->unfilteredBooklist.send(books(6));
    showShelf(Tab::Kind::myLibrary, true, ann.get());
    ASSERT_TRUE(qml());
    ASSERT_TRUE(testsupport::waitFor([&] { return qml()->quickWidget()->rootObject() != nullptr; }, 5000));
    // Each QML error becomes a failure of its own without ending the test, so all of them are
    // listed.
    for (const auto &error : qml()->quickWidget()->errors())
        ADD_FAILURE() << error.toString().toStdString();
    QQuickItem *card = quickItem("onboarding");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->property("title").toString(), QStringLiteral("Quickly Access Your Content"));
    EXPECT_EQ(card->property("buttonTitle").toString(), QStringLiteral("Learn More"));
    EXPECT_EQ(card->property("iconName").toString(), QStringLiteral("book_icon_new"));
    QQuickItem *heading = quickItem("heading");
    EXPECT_LT(card->mapToScene(QPointF(0, card->height())).y(), heading->mapToScene(QPointF(0, 0)).y());
    saveQuick(QStringLiteral("qml-card-light"));
    setDark(true);
    saveQuick(QStringLiteral("qml-card-dark"));
    setDark(false);

    QQuickWidget *quick = qml()->quickWidget();
    QQuickItem *primary = quickItem("onBoardingButton");
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(primary));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 1; }, 5000));
    EXPECT_EQ(m_opened[0], kLibraryHelp);
    EXPECT_TRUE(card->isVisible()) << "the help page leaves the card";

    // The keyboard: Tab brings it to the grid, whose cards follow the card's
    // buttons, so Shift-Tab reaches them; Return on the close button closes it.
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    // Seen from outside, the scene is a single widget. This shows only that the focus has entered
    // it; the checks of isButtonFocused tell which item has it.
    ASSERT_TRUE(testsupport::waitFor([&] { return quick->hasFocus(); }, 2000));
    QQuickItem *close = quickItem("onBoardingClose");
    QTest::keyClick(quick, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return close->property("isButtonFocused").toBool(); }, 2000))
        << quick->quickWindow()->activeFocusItem();
    QTest::keyClick(quick, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return primary->property("isButtonFocused").toBool(); }, 2000));
    QTest::keyClick(quick, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return close->property("isButtonFocused").toBool(); }, 2000));
    saveQuick(QStringLiteral("qml-card-close-focused"));
    QTest::keyClick(quick, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return !card->isVisible(); }, 3000));
    EXPECT_TRUE(m_stores.flag(QStringLiteral("ann"), kLibraryKey));
    EXPECT_FALSE(m_stores.flag(QStringLiteral("ann"), kFavoritesKey));
    saveQuick(QStringLiteral("qml-card-closed"));

    // After a restart: closed on My Library, still there on Favorites, where a click closes it.
    closeWindow();
    ann.reset();
    m_stores.restart();
    ann = m_stores.stateOf(QStringLiteral("ann"));
    showShelf(Tab::Kind::myLibrary, true, ann.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return qml()->quickWidget()->rootObject() != nullptr; }, 5000));
    EXPECT_FALSE(quickItem("onboarding")->isVisible());
    m_coordinator->favoritesBooklist.send(books(2, QStringLiteral("fav")));
    showShelf(Tab::Kind::favorites, true, ann.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return qml()->quickWidget()->rootObject() != nullptr; }, 5000));
    // The earlier pointer belonged to the scene of a window that is now closed.
    card = quickItem("onboarding");
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->property("title").toString(), QStringLiteral("Organize Your Content for Quick Access"));
    QTest::mouseClick(qml()->quickWidget(), Qt::LeftButton, {}, centreOf(quickItem("onBoardingClose")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !card->isVisible(); }, 3000));
    EXPECT_TRUE(m_stores.flag(QStringLiteral("ann"), kFavoritesKey));

    // An empty shelf shows no card.
    auto bob = m_stores.stateOf(QStringLiteral("bob"));
    // Bob has closed nothing, so only the empty list can be hiding his card. With Ann, whose flags
    // are both set by now, the check would prove nothing.
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList());
    showShelf(Tab::Kind::myLibrary, true, bob.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return qml()->quickWidget()->rootObject() != nullptr; }, 5000));
    EXPECT_FALSE(quickItem("onboarding")->isVisible());
    m_coordinator->unfilteredBooklist.send(books(1));
    // The same scene must react to the new list; the QML build is given time for it, where the
    // widget shelf is checked at once.
    EXPECT_TRUE(testsupport::waitFor([&] { return quickItem("onboarding")->isVisible(); }, 3000));
}

TEST_F(ShelfOnboardingTest, LearnMoreWithoutALibraryHelpAddressOpensTheSupportPagesHome)
{
    // The platform names no help page for the library: the card's button
    // still leads somewhere, in both builds.
    m_libraryHelp = std::nullopt;
    for (const bool useQml : {false, true}) {
        // Names the build in a failure message, since both rounds run the same lines.
        SCOPED_TRACE(useQml ? "qml" : "widgets");
        // A person for each build, so that nothing stored in the first round can affect the
        // second.
        auto ann = m_stores.stateOf(useQml ? QStringLiteral("ann-qml") : QStringLiteral("ann"));
        m_coordinator->unfilteredBooklist.send(books(3));
        showShelf(Tab::Kind::myLibrary, useQml, ann.get());
        // Without this the address from the first round would satisfy the wait for one opened page
        // before the second click had done anything.
        m_opened.clear();
        if (useQml) {
            ASSERT_TRUE(testsupport::waitFor([&] { return qml()->quickWidget()->rootObject() != nullptr; }, 5000));
            QQuickItem *primary = nullptr;
            // The item can exist before it is shown, so the wait looks it up anew each time and
            // ends once it is visible and can be clicked. The assignment inside the condition
            // leaves it in `primary` for the click.
            ASSERT_TRUE(testsupport::waitFor([&] { return (primary = quickItem("onBoardingButton")) && primary->isVisible(); },
                                             5000));
            QTest::mouseClick(qml()->quickWidget(), Qt::LeftButton, {}, centreOf(primary));
        } else {
            OnBoardingViewController *card = shownCard();
            ASSERT_TRUE(card);
            EXPECT_EQ(card->faqButton()->text(), QStringLiteral("Learn More"));
            QTest::mouseClick(card->faqButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 1; }, 5000));
        // Compared with the coordinator's own fallback, so the test holds that the fallback is
        // used without repeating its address.
        EXPECT_EQ(m_opened[0], LibraryCoordinator::supportHomeFallbackUrl());
    }
}

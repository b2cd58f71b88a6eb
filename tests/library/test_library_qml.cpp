// The QML build of the library's views on real QQuickWidgets with real
// input: a shelf of 500 books scrolled and resized, cards in each download
// state and their covers' primary action, a card's options menu, the empty
// shelf's and the toolbar's buttons, and the information panel that asks
// before removing a download and heads the navigation lists while open.
#include "LibraryFixture.h"
#include "LibraryViewsFixture.h"

#include "app/config/clients/LocationsClient.h"
#include "app/library/ContainerCoordinator.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/library/qml/QmlBookInfo.h"
#include "app/library/qml/QmlBookOptions.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/library/views/CoverImageCache.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/library/qml/QmlShelfViewController.h"
#include "app/library/views/LibraryViews.h"
#include "app/views/accessibility/RotorHandler.h"
#include "app/style/AccessibilitySettings.h"
#include "support/Waits.h"

#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// Fixture that hosts a QML view in a plain top-level window and finds the view's items by
// objectName or property, so that tests can read their state and aim mouse and key events at them.
// Tests hand their books to the coordinator's unfilteredBooklist first and then call showShelf,
// which returns once the QML root exists. Cards and covers arrive later still, so tests wait for
// them before touching them.
class LibraryQmlTest : public LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        // Qt wants the graphics API chosen before the first QQuickWindow is constructed, so this
        // precedes the making of any view. The software renderer needs no GPU, and its output can
        // be grabbed for the pixel check and the saved pictures.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        LibraryViewsFixture::SetUp();
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.shopNowEnabled = true;
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, m_ui.ui());
        m_window = std::make_unique<QWidget>();
        // The layout's constructor installs it on the window, which then owns it. That is why the
        // result of new is not kept here.
        new QVBoxLayout(m_window.get());
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_window->resize(1200, 900);
    }

    void TearDown() override
    {
        // The window goes first because the views in it were made with a raw pointer to the
        // coordinator, which must still exist while they are destroyed. The base fixture's own
        // teardown comes last.
        m_window.reset();
        m_coordinator.reset();
        LibraryViewsFixture::TearDown();
    }

    // Makes the QML build of the shelf as a child of m_window, shows it and waits for the root
    // object, which child() dereferences without a check. It uses EXPECT rather than ASSERT
    // because a GoogleTest ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    QmlShelfViewController *showShelf(Tab::Kind kind = Tab::Kind::myLibrary)
    {
        ViewController *made = LibraryViews::makeShelf(kind, m_coordinator.get(), true, m_window.get());
        auto *shelf = qobject_cast<QmlShelfViewController *>(made);
        EXPECT_TRUE(shelf);
        m_window->layout()->addWidget(shelf->view());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(testsupport::waitFor([&] { return shelf->quickWidget()->rootObject() != nullptr; }, 5000));
        return shelf;
    }

    static QQuickItem *child(QQuickWidget *quick, const char *name)
    {
        return quick->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    // The cards the grid holds in sight (a reused card out of sight is hidden).
    static QList<QQuickItem *> cards(QQuickWidget *quick)
    {
        QList<QQuickItem *> result;
        // A Flickable's delegates are visual children of its contentItem. Other items can live
        // there too, such as a highlight, so the cardLabel property is what marks a child as a
        // card.
        auto *content = child(quick, "grid")->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *item : content->childItems())
            if (item->property("cardLabel").isValid() && item->isVisible())
                result << item;
        return result;
    }

    // Finds a card by its row property, because the order of the child items need not match the
    // rows once cards are reused. It returns nullptr while the row has no visible card. Callers
    // therefore wait for a row first, and look it up again after scrolling instead of keeping the
    // pointer.
    static QQuickItem *card(QQuickWidget *quick, int row)
    {
        for (QQuickItem *item : cards(quick))
            if (item->property("row").toInt() == row)
                return item;
        return nullptr;
    }

    static int cardCount(QQuickWidget *quick) { return int(cards(quick).size()); }

    // True once every cover in sight has its picture (the view's items, not its QObject children).
    static bool coversReady(QQuickItem *item)
    {
        // A visible cover whose status is not 1 ends the walk with false, and so does one without
        // a status property, since an invalid QVariant reads as 0. Covers out of sight are passed
        // over, so they cannot hold the wait up. A tree without covers counts as ready.
        if (item->objectName() == QLatin1String("coverImage") && item->isVisible()
            && item->property("status").toInt() != 1)
            return false;
        for (QQuickItem *child : item->childItems())
            if (!coversReady(child))
                return false;
        return true;
    }

    // What the QML view shows (a grab of the widget leaves out its images).
    static void saveQuick(QQuickWidget *quick, const QString &name)
    {
        // Lets events that are already posted run before the grab, so that a change made just
        // before, such as the switch to dark, can reach the picture. Only the saving is checked;
        // the picture itself is compared with nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(quick->grabFramebuffer().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }

    // Gives the item's centre in scene coordinates, which in a QQuickWidget are the widget's own,
    // so the result can go straight to QTest's mouse functions. An item of 110 by 146 whose corner
    // lies at (100, 200) in the scene gives (155, 273).
    static QPoint centreOf(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Records what the coordinator asks of the user interface: opened addresses and questions. It
    // is declared before the coordinator, which is built on it, because members are destroyed in
    // reverse order and it has to outlive the coordinator.
    RecordedUi m_ui;
    std::unique_ptr<LibraryCoordinator> m_coordinator;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

TEST_F(LibraryQmlTest, TheSwitchChoosesTheBuild)
{
    EXPECT_FALSE(LibraryViews::preferQmlSetting());
    // The setting is read afresh on each call, so the new value shows at once. It is removed again
    // below so that later tests find the default, which is false.
    QSettings().setValue(QStringLiteral("Library/PreferQml"), true);
    EXPECT_TRUE(LibraryViews::preferQmlSetting());
    QSettings().remove(QStringLiteral("Library/PreferQml"));
    auto *widgets = LibraryViews::makeShelf(Tab::Kind::favorites, m_coordinator.get(), false, m_window.get());
    EXPECT_FALSE(qobject_cast<QmlShelfViewController *>(widgets));
    // The setting is off by now, yet true still yields a QML panel: the factories go by their
    // argument, and the setting is only what a caller may choose to pass.
    EXPECT_TRUE(LibraryViews::isQmlPanel(LibraryViews::makeInfoPanel(m_coordinator.get(), true, m_window.get())));
    EXPECT_FALSE(LibraryViews::isQmlPanel(LibraryViews::makeInfoPanel(m_coordinator.get(), false, m_window.get())));
}

TEST_F(LibraryQmlTest, AQmlShelfOf500BooksScrollsAndResizesWithFewCards)
{
    m_coordinator->unfilteredBooklist.send(books(500));
    QmlShelfViewController *shelf = showShelf();
    QQuickWidget *quick = shelf->quickWidget();
    QQuickItem *grid = child(quick, "grid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("count").toInt(), 500);
    EXPECT_EQ(child(quick, "heading")->property("text").toString(), QStringLiteral("My Library"));
    EXPECT_EQ(child(quick, "titleCount")->property("text").toString(), QStringLiteral("500 Titles"));
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 0) != nullptr; }, 5000));
    // The first cover arrives, decoded for its size.
    ASSERT_TRUE(testsupport::waitFor([&] {
        // The card is looked up anew in each round. Sampling the painted pixel at the cover's
        // centre proves that the picture reached the screen, which a ready status alone would not.
        QQuickItem *cover = card(quick, 0)->findChild<QQuickItem *>(QStringLiteral("cover"));
        const QPoint at = centreOf(cover);
        return near(quick->grabFramebuffer().pixelColor(at), QColor("crimson"));
    }, 10000));
    saveQuick(quick, QStringLiteral("shelf-light"));

    // Down to the last row by the keyboard; the grid keeps few cards alive.
    const int columns = int(grid->width() / grid->property("cellWidth").toReal());
    ASSERT_GT(columns, 1);
    // Key events go to the item with active focus, so without this the Down presses would not move
    // the grid's current index.
    grid->forceActiveFocus();
    int most = 0;
    // Stops when one more step down would pass the last book. With 5 columns the index goes 0, 5,
    // 10 and so on to 495, where 495 + 5 is no longer below 500, after 99 presses. The cap of 600
    // lies above what any column count needs and only bounds the loop.
    for (int i = 0; i < 600 && grid->property("currentIndex").toInt() + columns < 500; ++i) {
        const int before = grid->property("currentIndex").toInt();
        QTest::keyClick(quick, Qt::Key_Down);
        ASSERT_EQ(grid->property("currentIndex").toInt(), before + columns);
        // The highest count is taken at every step and not just at the end, since cards could pile
        // up in the middle of the scroll and be gone again at the bottom.
        most = std::max(most, cardCount(quick));
    }
    QTest::keyClick(quick, Qt::Key_Right);
    // The view may still be moving after the last key press, so reaching the end is waited for and
    // not read at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->property("atYEnd").toBool(); }, 5000));
    ASSERT_TRUE(grid->property("atYEnd").toBool());
    EXPECT_LE(most, 40);
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 499) != nullptr; }, 5000));

    // Narrower: fewer columns.
    const qreal wideCell = grid->property("cellWidth").toReal();
    // The wide column count is fixed here, before the resize. The wait below computes the count
    // again from the live width and cell width, because both may change with the window.
    const int wideColumns = int(grid->width() / wideCell);
    m_window->resize(640, 900);
    ASSERT_TRUE(testsupport::waitFor([&] { return int(grid->width() / grid->property("cellWidth").toReal()) < wideColumns; },
                                5000));
    // The grid is still near its last rows, where row 0 has no card. positionViewAtBeginning is a
    // method of the QML type, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 0) != nullptr; }, 5000));
    m_window->resize(1200, 900);
    setDark(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 1) != nullptr && coversReady(quick->rootObject()); }, 5000));
    saveQuick(quick, QStringLiteral("shelf-dark"));
}

TEST_F(LibraryQmlTest, QmlCardsShowTheDownloadStatesAndTheirCoversAct)
{
    const QString path = epub(QStringLiteral("qmlstates"), "seagreen");
    auto cloud = book(QStringLiteral("q-cloud"), QStringLiteral("In the Cloud"), false, QString(), 2);
    auto downloading = book(QStringLiteral("q-downloading"), QStringLiteral("Coming Down"), false);
    auto device = book(QStringLiteral("q-device"), QStringLiteral("On This Device"), true, path, 3);
    downloading->downloadState = DownloadState::downloading(0.45f);
    QStringList openRequests;
    // Takes the place of really opening a book: the cover's action ends in this callback, which
    // notes the id. The list is captured by reference and lives until the test ends.
    device->onOpenBookRequest = [&](BookViewModel *book) { openRequests << book->id(); };
    // The order in the list gives the rows used below: 0 is the book in the cloud, 1 the one
    // coming down, 2 the one on the device.
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList{cloud, downloading, device});
    QmlShelfViewController *shelf = showShelf();
    QQuickWidget *quick = shelf->quickWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 2) != nullptr; }, 5000));
    EXPECT_EQ(card(quick, 0)->property("cardLabel").toString(), QStringLiteral("Book card for In the Cloud"));
    EXPECT_EQ(card(quick, 1)->property("downloadState").toString(), QStringLiteral("downloading"));
    EXPECT_EQ(card(quick, 2)->property("cardLabel").toString(),
              QStringLiteral("Book card for downloaded book: On This Device"));
    // The edition number becomes an ordinal: the 3 given to book() above reads "3rd Edition" on
    // the card.
    EXPECT_EQ(card(quick, 2)->property("edition").toString(), QStringLiteral("3rd Edition"));

    // A click on the cover of the book on the device opens it.
    QQuickItem *deviceCover = card(quick, 2)->findChild<QQuickItem *>(QStringLiteral("cover"));
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(deviceCover));
    ASSERT_TRUE(testsupport::waitFor([&] { return openRequests.size() == 1; }, 5000));
    // Return on a focused cover does the same.
    deviceCover->forceActiveFocus();
    QTest::keyClick(quick, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return openRequests.size() == 2; }, 5000));
    // Tab goes from the cover to its options button.
    QTest::keyClick(quick, Qt::Key_Tab);
    EXPECT_TRUE(card(quick, 2)->findChild<QQuickItem *>(QStringLiteral("menuButton"))->hasActiveFocus());
    // The state follows the book.
    downloading->downloadState = DownloadState::bookOnDevice();
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 1)->property("downloadState").toString() == QLatin1String("device"); },
                                5000));
    downloading->downloadState = DownloadState::downloading(0.45f);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return card(quick, 1)->property("downloadState").toString() == QLatin1String("downloading");
    }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return coversReady(quick->rootObject()); }, 5000));
    saveQuick(quick, QStringLiteral("states-light"));
    setDark(true);
    saveQuick(quick, QStringLiteral("states-dark"));
}

TEST_F(LibraryQmlTest, TheEmptyShelfAndTheStoreButtonActAsTheWidgetBuildsDo)
{
    // The addresses are replaced before the shelf is made, and the scope lasts to the end of the
    // test, so it covers the clicks as well. Each result is a coroutine that may finish after the
    // click has returned, hence the waits below. The lambdas capture nothing, so their coroutines
    // refer to no closure that could be gone.
    DependencyScope scope([](DependencyValues &values) {
        LocationsClient locations;
        locations.getLibrarySupportUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://help.example.org/library"); };
        locations.getStoreMainUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://store.example.org/"); };
        locations.getStoreToolbarUrl = []() -> LocationsClient::Result { co_return QStringLiteral("javascript:alert(1)"); };
        values.set<LocationsClient>(locations);
    });
    QmlShelfViewController *shelf = showShelf();
    QQuickWidget *quick = shelf->quickWidget();
    QQuickItem *empty = child(quick, "nullLibrary");
    // No book list was sent in this test, so the shelf stands empty: the notice shows in place of
    // the books and the title count is hidden.
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_FALSE(child(quick, "titleCount")->isVisible());
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(child(quick, "nullTopButton")));
    // The wait is for an exact count, which rises by one with each click, so the entry checked
    // next belongs to the click just made.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.size() == 1; }, 5000));
    EXPECT_EQ(m_ui.opened[0], QUrl(QStringLiteral("https://help.example.org/library")));
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(child(quick, "nullBottomButton")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.size() == 2; }, 5000));
    EXPECT_EQ(m_ui.opened[1], QUrl(QStringLiteral("https://store.example.org/")));
    // The toolbar's Store: a store address that is no web page falls back to the store's home page.
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(child(quick, "storeButton")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.size() == 3; }, 5000));
    EXPECT_EQ(m_ui.opened[2], LibraryCoordinator::storeFallbackUrl());
    saveQuick(quick, QStringLiteral("empty-light"));
    setDark(true);
    saveQuick(quick, QStringLiteral("empty-dark"));
}

TEST_F(LibraryQmlTest, TheQmlOptionsMenuListsTheBooksActionsFollowsItAndGivesTheFocusBack)
{
    auto device = book(QStringLiteral("q-menu-device"), QStringLiteral("On This Device"), true,
                       epub(QStringLiteral("qmlmenu"), "darkorange"));
    auto downloading = book(QStringLiteral("q-menu-downloading"), QStringLiteral("Coming Down"), false);
    downloading->downloadState = DownloadState::downloading(0.3f);
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList{device, downloading});
    QmlShelfViewController *shelf = showShelf();
    QQuickWidget *quick = shelf->quickWidget();
    // One options object serves the whole shelf. The same pointer is used for both cards below,
    // and its book() tells whose menu is open.
    QmlBookOptions *options = shelf->shelf()->options();
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 1) != nullptr; }, 5000));
    QStringList favouriteRequests;
    // The menu does not alter the book itself in this test's view: the choice goes out as a
    // notification carrying the book's id, and this observer collects the ids.
    auto requests = m_notifications
                        .publisher(QString::fromLatin1(notification::addBookToFavorites))
                        .sink([&](const QVariant &id) { favouriteRequests << id.toString(); });
    // The menu's rows lie in the window's popup layer, beside the shelf's items.
    std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child, name))
                return found;
        return nullptr;
    };
    // Looks the row up afresh on each use: row("primary") searches the whole window for an item
    // named "row:primary". It gives nullptr while there is no such row, which is why the waits
    // test the pointer before using it.
    auto row = [&](const char *key) {
        return find(quick->quickWindow()->contentItem(), QStringLiteral("row:") + QLatin1String(key));
    };
    auto menuButton = [&](int index) { return card(quick, index)->findChild<QQuickItem *>(QStringLiteral("menuButton")); };

    // A click on the three dots opens the menu with the book's actions.
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(menuButton(0)));
    // The menu can report itself open before its rows exist or are visible, so all three
    // conditions are awaited. On failure the message tells which of them was missing.
    ASSERT_TRUE(testsupport::waitFor([&] { return options->isOpen() && row("primary") && row("primary")->isVisible(); }, 5000))
        << options->isOpen() << " " << (row("primary") != nullptr) << " " << options->titles().join(",").toStdString();
    EXPECT_EQ(options->titles(), (QStringList{QStringLiteral("Open book"), QStringLiteral("Book Details"),
                                              QStringLiteral("Add to Favorites"), QStringLiteral("Check for Book Updates"),
                                              QStringLiteral("View Accessibility Claims"),
                                              QStringLiteral("Remove from Device")}));
    // Opening puts the focus on the first row. The Down presses count from there, so they may not
    // be sent earlier.
    ASSERT_TRUE(testsupport::waitFor([&] { return row("primary")->hasActiveFocus(); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return coversReady(quick->rootObject()); }, 5000));
    saveQuick(quick, QStringLiteral("options-menu-light"));
    // Down twice and Return: the book goes to Favorites; the menu has closed first.
    QTest::keyClick(quick, Qt::Key_Down);
    QTest::keyClick(quick, Qt::Key_Down);
    EXPECT_TRUE(row("favorite")->hasActiveFocus());
    QTest::keyClick(quick, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return favouriteRequests.size() == 1; }, 5000));
    EXPECT_EQ(favouriteRequests.first(), QStringLiteral("q-menu-device"));
    // Read without a wait, so the menu must already be closed by the time the request has been
    // seen.
    EXPECT_FALSE(options->isOpen());
    ASSERT_TRUE(testsupport::waitFor([&] { return menuButton(0)->hasActiveFocus(); }, 5000)) << "the focus is back on the three dots";

    // Return on the three dots opens it again; Escape closes it.
    QTest::keyClick(quick, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return options->isOpen(); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return row("primary") && row("primary")->hasActiveFocus(); }, 5000));
    QTest::keyClick(quick, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !options->isOpen() && menuButton(0)->hasActiveFocus(); }, 5000));

    // A download's menu follows it: Cancel Download, then at 100 % Open book and Remove from Device.
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(menuButton(1)));
    ASSERT_TRUE(testsupport::waitFor([&] { return options->isOpen() && options->book() == downloading; }, 5000));
    EXPECT_EQ(options->titles().first(), QStringLiteral("Cancel Download"));
    EXPECT_FALSE(options->titles().contains(QStringLiteral("Remove from Device")));
    // The state is still a downloading one, but at full progress the menu treats the book as
    // present: at 0.3 its first title was "Cancel Download", at 1.0 it is "Open book". The menu
    // stays open meanwhile, so its titles have to change in place.
    downloading->downloadState = DownloadState::downloading(1.0f);
    ASSERT_TRUE(testsupport::waitFor([&] { return options->titles().contains(QStringLiteral("Remove from Device")); }, 5000));
    EXPECT_EQ(options->titles().first(), QStringLiteral("Open book"));
    setDark(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return row("remove") && row("remove")->isVisible(); }, 5000));
    saveQuick(quick, QStringLiteral("options-menu-dark"));
    // A click beside the menu closes it.
    QTest::mouseClick(quick, Qt::LeftButton, {}, QPoint(quick->width() - 20, quick->height() - 20));
    ASSERT_TRUE(testsupport::waitFor([&] { return !options->isOpen(); }, 5000));
}

TEST_F(LibraryQmlTest, TheQmlPanelAsksBeforeRemovingADownloadAndClosesBesideItself)
{
    auto device = book(QStringLiteral("q-panel"), QStringLiteral("On This Device"), true,
                       epub(QStringLiteral("qmlpanel"), "royalblue"), 2);
    InfoPanelViewController *made = LibraryViews::makeInfoPanel(m_coordinator.get(), true, m_window.get());
    // The factory returns the general panel type. The cast reaches the QML build's holder with its
    // quick widget, and gives null if the other build was made.
    auto *holder = qobject_cast<PanelHolderViewController *>(made);
    ASSERT_TRUE(holder);
    holder->populate(device, 0);
    m_window->layout()->addWidget(holder->view());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QQuickWidget *quick = holder->quickWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return quick->rootObject() != nullptr; }, 5000));
    EXPECT_EQ(holder->titleText(), QStringLiteral("On This Device"));
    QQuickItem *remove = quick->rootObject()->findChild<QQuickItem *>(QStringLiteral("infoRemove"));
    ASSERT_TRUE(remove);
    ASSERT_TRUE(testsupport::waitFor([&] { return remove->isVisible() && coversReady(quick->rootObject()); }, 5000));
    saveQuick(quick, QStringLiteral("panel-light"));
    setDark(true);
    saveQuick(quick, QStringLiteral("panel-dark"));
    // The panel was put straight into the window and not opened from a shelf, so the flag is set
    // by hand. Each later check that it is false then shows that the panel's own action cleared
    // it.
    m_coordinator->infoPanelShowing = true;
    QTest::mouseClick(quick, Qt::LeftButton, {}, centreOf(remove));
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    EXPECT_EQ(m_ui.questions.front().title, QStringLiteral("Remove book from device"));
    // Asking the question already closes the panel, before any answer is given.
    EXPECT_FALSE(m_coordinator->infoPanelShowing.value());
    // Declining must leave the download alone, so the state below is still the one for a book on
    // the device.
    ASSERT_TRUE(m_ui.answer(false));
    EXPECT_EQ(device->downloadState.value(), DownloadState::bookOnDevice());
    // Focus in the panel; Escape closes it.
    m_coordinator->infoPanelShowing = true;
    holder->focusPanel();
    QQuickItem *cover = quick->rootObject()->findChild<QQuickItem *>(QStringLiteral("infoCover"));
    // Escape is handled through the focused item, so the key is sent only after the focus has
    // arrived on the cover.
    ASSERT_TRUE(testsupport::waitFor([&] { return cover->hasActiveFocus(); }, 5000));
    QTest::keyClick(quick, Qt::Key_Escape);
    EXPECT_FALSE(m_coordinator->infoPanelShowing.value());
    // A click beside the panel closes it.
    m_coordinator->infoPanelShowing = true;
    // The point lies within the panel's quick widget but outside the box that holds the
    // information, and the view takes a click there as a wish to close.
    QTest::mouseClick(quick, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(m_coordinator->infoPanelShowing.value());
}

TEST_F(LibraryQmlTest, TheQmlPanelsBoxHeadsTheNavigationListsGroup)
{
    auto device = book(QStringLiteral("q-rotor"), QStringLiteral("Listed"), true,
                       epub(QStringLiteral("qmlrotor"), "teal"), 0);
    InfoPanelViewController *made = LibraryViews::makeInfoPanel(m_coordinator.get(), true, m_window.get());
    auto *holder = qobject_cast<PanelHolderViewController *>(made);
    ASSERT_TRUE(holder);
    holder->registerRotorItems(); // without a handler it does nothing
    RotorHandler rotors;
    rotors.setupRotors(nullptr);
    auto *stale = new QLabel(QStringLiteral("Stale"), m_window.get());
    // The same label goes into the root group and, after the push, into the second group. The
    // checks below can thus tell which of the two was emptied.
    rotors.addHeadingItem(stale);
    rotors.pushRotorItemGroup();
    rotors.addHeadingItem(stale);
    holder->setRotorHandlerDelegate(&rotors);
    holder->populate(device, 0);
    holder->registerRotorItems();
    // Still two groups: registering fills the group on top and does not push one of its own, so
    // whoever opens the panel has to push first.
    ASSERT_EQ(rotors.layerCount(), 2);
    const QList<QWidget *> headings = rotors.items({RotorHandler::Kind::heading, {}}, {});
    ASSERT_EQ(headings.size(), 1) << "the group was emptied first";
    EXPECT_EQ(headings.front(), holder->outerBox());
    EXPECT_EQ(RotorHandler::labelOf(headings.front()), QStringLiteral("Book Information"));
    // Back at the root the label is still listed, which shows that registering the panel emptied
    // only the top group.
    rotors.popRotorItemsToRoot();
    EXPECT_EQ(rotors.topLayer()->headingItems(), QList<QWidget *>{stale});
}

TEST_F(LibraryQmlTest, TheCoverProviderLeavesTheCacheToTheGuiThreadWhateverThreadAsks)
{
    CoverImageCache cache;
    QmlCoverImageProvider provider(&cache);
    const auto covered = book(QStringLiteral("threaded"), QStringLiteral("A Threaded Book"), true,
                              epub(QStringLiteral("threaded"), "#336699"));
    QmlCoverImageProvider::registerBook(covered);
    // The image thread of the QML engine: responses are made, cancelled and
    // deleted there; the cache is the GUI thread's alone.
    QThread imageThread;
    imageThread.start();
    // It has no parent, as moveToThread requires, and serves only as the address for work that is
    // to run on the image thread.
    QObject onImageThread;
    onImageThread.moveToThread(&imageThread);
    // Runs the work on the image thread and blocks the GUI thread until it is done, which is why
    // the lambdas may capture locals by reference. Calling it from the image thread would
    // deadlock. So would work that waits for the GUI thread, hence requesting, cancelling and
    // deleting a response must not do so.
    const auto there = [&](const std::function<void()> &work) {
        QMetaObject::invokeMethod(&onImageThread, work, Qt::BlockingQueuedConnection);
    };
    // A section index of -1 takes the text after the last slash, which is the id the engine would
    // hand to the provider out of the source address.
    const QString id = QmlCoverImageProvider::coverSource(covered->id()).section(QLatin1Char('/'), -1);

    // A request that is answered: the picture arrives, made on the GUI thread.
    QQuickImageResponse *answered = nullptr;
    // Atomic because the GUI thread reads it while another thread may set it: with a direct
    // connection the lambda runs in whichever thread emits finished.
    std::atomic_bool finished = false;
    there([&] {
        answered = provider.requestImageResponse(id, QSize(110, 146));
        QObject::connect(answered, &QQuickImageResponse::finished, answered, [&] { finished = true; },
                         Qt::DirectConnection);
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.load(); }, 10000));
    there([&] {
        // textureFactory hands over a new object that the caller owns, so it is deleted here,
        // apart from the response and on the same thread.
        QQuickTextureFactory *texture = answered->textureFactory();
        EXPECT_TRUE(texture && texture->textureSize().width() > 0);
        delete texture;
        delete answered;
    });

    // A request cancelled on the image thread at once, then dropped there.
    QQuickImageResponse *cancelled = nullptr;
    there([&] {
        // No book was registered under this id, so the request also covers an id the provider
        // cannot resolve.
        cancelled = provider.requestImageResponse(QmlCoverImageProvider::coverSource(QStringLiteral("nobody")).section(
                                                      QLatin1Char('/'), -1),
                                                  QSize(110, 146));
        cancelled->cancel();
    });
    testsupport::wait(50); // proves that the cancelled request's answer lands nowhere
    there([&] { delete cancelled; });
    // Request, cancel and delete happen in one blocking call. The GUI thread stands still
    // throughout, so anything posted to it runs only after the response is gone and must cope with
    // that.
    there([&] {
        auto *late = provider.requestImageResponse(id, QSize(60, 80));
        late->cancel();
        delete late;
    });
    // The GUI thread's work for the dropped responses runs without them.
    testsupport::wait(50);
    // A QThread must have finished before it is destroyed. Once it has stopped, the helper object
    // that lived on it can be destroyed from the GUI thread.
    imageThread.quit();
    ASSERT_TRUE(imageThread.wait(5000));
}

TEST_F(LibraryQmlTest, QmlRingsShowForKeyboardFocusOnlyWithKeyboardAccessAndMotionFollowsReduceMotion)
{
    AccessibilitySettings &settings = AccessibilitySettings::instance();
    // The settings are one instance shared by the whole process, so the test sets both switches
    // itself and does not rely on what an earlier test left.
    settings.setFullKeyboardAccessEnabled(true);
    settings.setReduceMotion(false);
    m_coordinator->unfilteredBooklist.send(books(3));
    QmlShelfViewController *shelf = showShelf();
    QQuickWidget *quick = shelf->quickWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return card(quick, 0) != nullptr; }, 5000));
    QQuickItem *cover = card(quick, 0)->findChild<QQuickItem *>(QStringLiteral("cover"));
    QQuickItem *menuButton = card(quick, 0)->findChild<QQuickItem *>(QStringLiteral("menuButton"));
    // The zoom is applied to this inner item, so its scale is the one to read; the cover around it
    // keeps its own.
    QQuickItem *body = cover->findChild<QQuickItem *>(QStringLiteral("coverBody"));
    ASSERT_TRUE(cover && menuButton && body);

    // Keyboard focus with full keyboard access: the cover's ring, then the button's.
    cover->forceActiveFocus();
    EXPECT_TRUE(cover->property("showsFocus").toBool());
    QTest::keyClick(quick, Qt::Key_Tab);
    ASSERT_TRUE(menuButton->hasActiveFocus());
    EXPECT_TRUE(menuButton->property("showsFocus").toBool());
    EXPECT_FALSE(cover->property("showsFocus").toBool());
    saveQuick(quick, QStringLiteral("ring-on-menu-button"));
    // Without it, focus is there but no ring.
    settings.setFullKeyboardAccessEnabled(false);
    EXPECT_TRUE(menuButton->hasActiveFocus());
    EXPECT_FALSE(menuButton->property("showsFocus").toBool());
    cover->forceActiveFocus();
    EXPECT_FALSE(cover->property("showsFocus").toBool());
    settings.setFullKeyboardAccessEnabled(true);

    // The pointer on the cover zooms it to 106 %, unless motion is to be reduced.
    QTest::mouseMove(quick, centreOf(cover));
    // Only the end of the animation satisfies this, since a scale on the way, such as 1.03, does
    // not compare equal to 1.06.
    ASSERT_TRUE(testsupport::waitFor([&] { return qFuzzyCompare(body->scale(), 1.06); }, 3000));
    // Taking the pointer away returns the cover to its size. It also makes the next move onto the
    // cover a fresh entry, which the check with reduced motion needs.
    QTest::mouseMove(quick, QPoint(quick->width() - 5, quick->height() - 5));
    ASSERT_TRUE(testsupport::waitFor([&] { return qFuzzyCompare(body->scale(), 1.0); }, 3000));
    settings.setReduceMotion(true);
    EXPECT_TRUE(cover->property("reduceMotion").toBool());
    QTest::mouseMove(quick, centreOf(cover));
    // A fixed time is needed here, because waiting for a scale of 1.0 would succeed at once,
    // before a zoom had any chance to begin.
    testsupport::wait(300); // proves that the cover keeps its size
    EXPECT_TRUE(qFuzzyCompare(body->scale(), 1.0));
    settings.setReduceMotion(false);
}

TEST_F(LibraryQmlTest, KindBadgesNameTheBooksKindsEBookFirstAndEachOnce)
{
    // The badge row is loaded on its own, without a shelf. It takes its data from the kinds
    // property set below, so no object is passed for the context name.
    QQuickWidget *quick = makeLibraryQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/library/ResourceKindView.qml")),
                                                 QStringLiteral("unused"), nullptr, m_window.get());
    m_window->layout()->addWidget(quick);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(quick->rootObject());
    // The badges in their order along the row, by their texts.
    const auto badges = [&] {
        QList<QQuickItem *> items;
        for (QQuickItem *item : quick->rootObject()->childItems()) {
            if (item->objectName() == QLatin1String("kindBadge") && item->isVisible())
                items << item;
        }
        // Child items come in their stacking order, which need not be the order on screen, so the
        // badges are sorted by x before their texts are read.
        std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
        QStringList texts;
        for (QQuickItem *item : items) {
            for (QQuickItem *inner : item->childItems()) {
                // Having both a text and a font property marks the label inside a badge, so other
                // inner items add nothing to the list.
                if (inner->property("text").isValid() && inner->metaObject()->indexOfProperty("font") >= 0)
                    texts << inner->property("text").toString();
            }
        }
        return texts;
    };
    const QString eBook = QStringLiteral("eBook");
    const QString accessCode = QStringLiteral("Access Code");
    // Each case pairs the kinds set with the badges expected: the eBook moves to the front
    // although it was given second, a kind given twice shows once, and no kinds show no badge.
    const struct
    {
        QStringList kinds;
        QStringList shown;
    } cases[] = {
        {{accessCode, eBook}, {eBook, accessCode}},
        {{eBook, eBook}, {eBook}},
        {{accessCode}, {accessCode}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        // The same view serves every case in turn, so badges of the case before must also
        // disappear. The row may rebuild after the property is set, hence the wait.
        quick->rootObject()->setProperty("kinds", c.kinds);
        EXPECT_TRUE(testsupport::waitFor([&] { return badges() == c.shown; }, 3000))
            << c.kinds.join(u',').toStdString() << " shows " << badges().join(u',').toStdString();
    }
}

// The library's coordinator over the local platform: the library placed in
// the window, book lists and their notices, opening and downloading, removal
// from the device, the update check, pages in the browser and the import
// summary.
#include "LibraryFixture.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/library/ContainerCoordinator.h"
#include "app/shell/windows/MainViewController.h"
#include "tessellor/platform/local/AccountStore.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// True only when the file opened and the whole byte count was accepted, so a short write counts as
// a failure. WriteOnly truncates a file that exists already, and the QFile closes it on return.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class LibraryCoordinatorTest : public LibraryFixture
{
protected:
    // The window has to be exposed before a test runs: isVisible() is false for any widget whose
    // window is not shown, and several tests rely on it. The fatal assertion here keeps the test
    // body from running without a window.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_window = std::make_unique<QMainWindow>();
        m_main = new MainViewController(m_window.get());
        // QMainWindow takes ownership of its central widget, so the view goes with m_window and
        // must not be deleted separately.
        m_window->setCentralWidget(m_main->view());
        m_window->resize(1000, 700);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Takes things down in reverse order of use. The coordinator holds plain pointers to the main
    // view controller and to the model, so it goes while the window and the base fixture are still
    // there.
    void TearDown() override
    {
        m_coordinator.reset();
        m_window.reset();
        LibraryFixture::TearDown();
    }

    // Builds and starts the coordinator, then returns only when it has settled. Everything it
    // works with is handed over before its own start() runs. The waits use EXPECT, since a
    // function that returns a value cannot use ASSERT; after a timeout the test is marked failed
    // but carries on.
    LibraryCoordinator &start()
    {
        LibraryViewModel_V2 &model = makeModel();
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.urlScheme = QStringLiteral("fqk");
        brand.exploreName = QStringLiteral("Explore");
        brand.sideLoadedBooksFolder = sideLoadedDir();
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, m_ui.ui());
        m_coordinator->setMainViewController(m_main);
        m_coordinator->setWindowHost(&m_host);
        m_coordinator->setLibraryViewModel(&model);
        m_coordinator->setUserState(m_userState);
        m_coordinator->start();
        // Three separate waits, each with its own limit: the book list has a value, the root view
        // controller exists, and the first update is over. Afterwards a test can dereference the
        // list and the controller, and anything it sees updating is its own doing.
        EXPECT_TRUE(testsupport::waitFor([&] { return m_coordinator->unfilteredBooklist.value().has_value(); }, 5000));
        EXPECT_TRUE(testsupport::waitFor([&] { return m_coordinator->containerCoordinator()
                                                  && m_coordinator->containerCoordinator()->topViewController(); },
                                    5000));
        EXPECT_TRUE(testsupport::waitFor([&] { return !model.isUpdating.value(); }, 5000));
        return *m_coordinator;
    }

    // Needs start() first, since m_coordinator is null until then.
    std::shared_ptr<BookViewModel> book(const QString &id) { return m_coordinator->bookViewModel(id); }

    std::unique_ptr<QMainWindow> m_window;
    MainViewController *m_main = nullptr;
    FakeWindowHost m_host;
    RecordedUi m_ui;
    // Shared with the coordinator, so a test can read back what was stored there, such as opened
    // books and the times of update checks.
    std::shared_ptr<MemoryUserState> m_userState = std::make_shared<MemoryUserState>();
    // Declared last, so that even without the explicit reset in TearDown it would be destroyed
    // before the window, host and UI recorder it was given.
    std::unique_ptr<LibraryCoordinator> m_coordinator;
};

} // namespace

TEST_F(LibraryCoordinatorTest, StartPlacesTheLibraryKeepsTheListsAndReopensBooksOnce)
{
    LibraryCoordinator &coordinator = start();
    // The cast selects the LibraryMenuTarget part of the coordinator, whose address need not be
    // that of the whole object.
    EXPECT_EQ(m_main->libraryCoordinator(), static_cast<LibraryMenuTarget *>(&coordinator));
    EXPECT_EQ(coordinator.unfilteredBooklist.value()->size(), 2u);
    // The open-books history is handed over once, a second later.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.reopened.size() == 1; }, 5000));
    EXPECT_EQ(m_host.reopened[0], 2);
    // The two books of the first load are not announced as new; only later arrivals are.
    EXPECT_TRUE(m_ui.notices.isEmpty());
    // The root shows the selected page.
    auto *top = coordinator.containerCoordinator()->topViewController();
    EXPECT_TRUE(top->view()->isVisible());
    m_model->setSelectedTab(Tab::favorites());
    // There is no wait after the tab is selected, so the shelf has to exist, with its header
    // visible, by the time setSelectedTab returns.
    ASSERT_TRUE(top->shelf(Tab::Kind::favorites));
    auto *title = top->shelf(Tab::Kind::favorites)->view()->findChild<QLabel *>(QStringLiteral("shelfHeader"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Favorites"));
    EXPECT_TRUE(title->isVisible());

    // One new book later: a "New Book Available" notice that offers the download.
    AccountStore(backend().database()).grantLicence(m_account.id, QStringLiteral("book-new"));
    // The licence was written straight into the platform's database, so the library learns of the
    // third book only through this update.
    coordinator.updateLibrary();
    // Checked without a wait: the overlay must be up as soon as updateLibrary returns, and line by
    // line the test then follows it until it goes away.
    EXPECT_TRUE(top->isOverlayShowing());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.notices.size() >= 2; }, 5000));
    // Looked up by title because the order of the notices is not part of the contract. The
    // iterator is used up before the next wait, as a notice that arrives while events run could
    // invalidate it.
    const auto newBook = std::find_if(m_ui.notices.begin(), m_ui.notices.end(),
                                      [](const auto &n) { return n.title == QLatin1String("New Book Available"); });
    ASSERT_NE(newBook, m_ui.notices.end());
    EXPECT_EQ(newBook->category, MyNotificationCategories::downloadBook);
    EXPECT_EQ(newBook->fqid, QStringLiteral("book-new"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !top->isOverlayShowing(); }, 5000));
    const auto complete = std::find_if(m_ui.notices.begin(), m_ui.notices.end(),
                                       [](const auto &n) { return n.title == QLatin1String("Library Update Complete"); });
    EXPECT_NE(complete, m_ui.notices.end());
    // Still one: the update in between must not hand over the open-books history a second time.
    EXPECT_EQ(m_host.reopened.size(), 1);

    coordinator.stop();
    // Stopping has to withdraw the coordinator from the main view controller, which would
    // otherwise keep a pointer to an object about to be destroyed.
    EXPECT_EQ(m_main->libraryCoordinator(), nullptr);
}

TEST_F(LibraryCoordinatorTest, AFailedUserUpdateIsReportedAndNotCalledComplete)
{
    LibraryCoordinator &coordinator = start();
    // Goes offline only after start(), so the first load has succeeded and the error below can
    // come only from the update requested here.
    setOnline(false);
    coordinator.startLibraryUpdate();
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.errors.isEmpty(); }, 5000));
    EXPECT_EQ(m_ui.errors[0].first, QStringLiteral("Please connect to a network and try again."));
    // The overlay has to go away after a failure as well, or the library would stay covered.
    ASSERT_TRUE(testsupport::waitFor([&] { return !coordinator.containerCoordinator()->topViewController()->isOverlayShowing(); }, 5000));
    testsupport::wait(100); // proves no completion notice follows
    for (const auto &notice : m_ui.notices)
        EXPECT_NE(notice.title, QStringLiteral("Library Update Complete"));
}

TEST_F(LibraryCoordinatorTest, PrimaryActionAsksOfflineDownloadsOnlineAndOpensOnTheDevice)
{
    LibraryCoordinator &coordinator = start();
    const auto bookA = book(QStringLiteral("book-a"));
    ASSERT_TRUE(bookA);

    setOnline(false);
    // The await ends once the question has been put, not once it is answered. The answers given
    // below carry the action on, which is why their effects are waited for.
    await(coordinator.openOrDownload(bookA));
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_EQ(m_ui.questions.front().title, QStringLiteral("You are offline"));
    // "Retry" while still offline asks again.
    ASSERT_TRUE(m_ui.answer(true, QStringLiteral("You are offline")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.questions.size() == 1; }, 5000));
    // The network returns while the second question is still open, so this time the same "Retry"
    // answer leads to the download.
    setOnline(true);
    ASSERT_TRUE(m_ui.answer(true, QStringLiteral("You are offline")));
    // The download runs and the book opens when it is on the device.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.contains(QStringLiteral("book-a")); }, 5000));
    EXPECT_TRUE(bookA->book()->isDownloaded());
    // The completion notice has a wait of its own, since it need not have arrived by the time the
    // host is asked to open the book.
    ASSERT_TRUE(testsupport::waitFor([&] {
        return std::any_of(m_ui.notices.begin(), m_ui.notices.end(), [](const auto &n) {
            return n.title == QLatin1String("Book download completed") && n.details.contains(QLatin1String("downloaded"));
        });
    }, 5000));
    EXPECT_TRUE(std::any_of(m_ui.announcements.begin(), m_ui.announcements.end(),
                            [](const QString &a) { return a.startsWith(QLatin1String("Downloading, ")); }));
    // Requested but not opened yet by the person.
    EXPECT_TRUE(m_userState->openedBooks.contains(QStringLiteral("book-a")));
    // The menu titles follow the state.
    coordinator.setSelectedBook(bookA);
    EXPECT_EQ(coordinator.downloadOrOpenMenuTitle(), QStringLiteral("Open book"));
    EXPECT_TRUE(LibraryCoordinator::canRemoveFromDevice(bookA));
    // The boundary of the title: at 0.999 the download can still be cancelled, while a fraction of
    // 1.0 counts as finished and offers "Open book", although the state is still a downloading
    // one.
    EXPECT_EQ(LibraryCoordinator::primaryActionTitle(DownloadState::downloading(0.999f)), QStringLiteral("Cancel Download"));
    EXPECT_EQ(LibraryCoordinator::primaryActionTitle(DownloadState::downloading(1.0f)), QStringLiteral("Open book"));
}

TEST_F(LibraryCoordinatorTest, ADownloadGoesOnWhenTheLibraryWindowCloses)
{
    LibraryCoordinator &coordinator = start();
    const auto bookB = book(QStringLiteral("book-b"));
    ASSERT_TRUE(bookB);
    // Slowed, so that the download is still running when the window closes (a
    // copy that ends before it is awaited ends the download at once).
    library().setDownloadRateLimit(20000);
    // Not awaited on purpose: the call has to start the download before it returns, as the next
    // check looks at once, and the test must go on to close the window meanwhile.
    bookB->openOrDownload();
    // On failure the message gives the first error, if there is one, and whether the book is on
    // the device already, which tells a download that never started from one that ended too early.
    ASSERT_TRUE(bookB->isDownloadRunning()) << (m_ui.errors.isEmpty() ? QString() : m_ui.errors[0].second).toStdString()
                                            << bookB->book()->isDownloaded();
    coordinator.stop();
    m_window->close();
    // Allows 30 seconds instead of the usual 5, because the rate limit above makes the copy slow.
    // The test's own shared pointer keeps the view model alive throughout.
    ASSERT_TRUE(testsupport::waitFor([&] { return !bookB->isDownloadRunning(); }, 30000));
    EXPECT_TRUE(bookB->book()->isDownloaded());
    EXPECT_EQ(bookB->downloadState.value(), DownloadState::bookOnDevice());
}

TEST_F(LibraryCoordinatorTest, RemoveFromDeviceAsksClosesTheBooksWindowsAndDeletesTheCopy)
{
    LibraryCoordinator &coordinator = start();
    const auto bookA = book(QStringLiteral("book-a"));
    // Downloads through the view model, not through the coordinator's primary action, so that no
    // question has been asked before the removal asks its own.
    await(bookA->downloadAsset());
    coordinator.removeFromDevice(bookA);
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_EQ(m_ui.questions.front().question,
              QStringLiteral("Are you sure you want to remove %1 from your device?  It will still be available for "
                             "download from your library.")
                  .arg(bookA->displayTitle()));
    // "Cancel" leaves it.
    ASSERT_TRUE(m_ui.answer(false));
    EXPECT_TRUE(bookA->book()->isDownloaded());
    coordinator.removeFromDevice(bookA);
    ASSERT_TRUE(m_ui.answer(true, QStringLiteral("Remove book from device")));
    // The removal goes on after the answer, so the state is waited for instead of read at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return !bookA->book()->isDownloaded(); }, 5000));
    EXPECT_TRUE(m_host.closed.contains(QStringLiteral("book-a")));
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookInCloud());
    EXPECT_TRUE(m_ui.announcements.contains(QStringLiteral("Book %1 removed from device").arg(bookA->displayTitle())));
    // Looks at the disk as well as at the model's state. Only this book was downloaded, so the
    // folder must hold no file at all.
    EXPECT_TRUE(QDir(deviceDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryCoordinatorTest, ACopyThatCannotBeRemovedStaysTheBooksAndIsReportedNotAnnounced)
{
    LibraryCoordinator &coordinator = start();
    const auto bookA = book(QStringLiteral("book-a"));
    await(bookA->downloadAsset());
    // The copy's place holds something the removal cannot take away.
    const QStringList copies = QDir(deviceDir()).entryList(QDir::Files);
    // Exactly one file, so the first entry is certain to be the copy of book-a.
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(deviceDir()).filePath(copies.first());
    // Swaps the copy for a directory of the same name with a file inside. Removing a file does not
    // work on a directory, and a plain directory removal refuses one that is not empty, so the
    // deletion fails without any change of permissions.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir().mkpath(copy));
    ASSERT_TRUE(writeFile(QDir(copy).filePath(QStringLiteral("keep")), "x"));
    int removedNotices = 0;
    // The connection has no context object and captures a local by reference, so it is cut by hand
    // below before the counter goes out of scope.
    const auto connection = QObject::connect(&m_notifications, &NotificationCenter::notified,
                                             [&](const QString &name, const QVariant &) {
                                                 if (name == QLatin1String(notification::bookRemovedFromDevice))
                                                     ++removedNotices;
                                             });
    coordinator.removeFromDevice(bookA);
    ASSERT_TRUE(m_ui.answer(true, QStringLiteral("Remove book from device")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.errors.isEmpty(); }, 5000));
    QObject::disconnect(connection);
    EXPECT_EQ(m_ui.errors.first().first, QStringLiteral("Remove book from device"));
    // A failed deletion must leave the state as it was: if the book were shown as in the cloud,
    // the model would no longer match what is on the disk.
    EXPECT_TRUE(bookA->book()->isDownloaded());
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookOnDevice());
    EXPECT_EQ(removedNotices, 0);
    EXPECT_FALSE(m_ui.announcements.contains(QStringLiteral("Book %1 removed from device").arg(bookA->displayTitle())));
}

// Checks the order of preference without the fixture: these coordinators get a brand only, with no
// window, and are never started.
TEST(LibraryBrandTheme, TheLibrarysOwnThemeElseTheBrandsElseOcean)
{
    // The configuration belongs to the whole process, so it is kept here and put back at the end.
    // All checks in between are EXPECT, so a failed one does not skip the restoring.
    const auto before = tessellor::TessellorSession::appConfig();
    auto config = std::make_shared<MockAppConfiguration>();
    config->values().brandColorTheme = QStringLiteral("heather");
    tessellor::TessellorSession::configure(config, false);
    LibraryBrand brand;
    EXPECT_EQ(LibraryCoordinator(brand).brandColorTheme(), QStringLiteral("heather"));
    brand.brandColorTheme = QStringLiteral("forest");
    EXPECT_EQ(LibraryCoordinator(brand).brandColorTheme(), QStringLiteral("forest"));
    // The session shares this object, so the change counts without another configure call. With
    // the configured theme empty and a fresh brand without one, the fixed "ocean" is left.
    config->values().brandColorTheme.clear();
    EXPECT_EQ(LibraryCoordinator(LibraryBrand()).brandColorTheme(), QStringLiteral("ocean"));
    tessellor::TessellorSession::configure(before, false);
}

TEST_F(LibraryCoordinatorTest, NothingLeadsToAPageTheLibraryCannotShow)
{
    LibraryCoordinator &coordinator = start();
    LibraryRootViewController *root = coordinator.containerCoordinator()->topViewController();
    QLabel *pageTitle = root->view()->findChild<QLabel *>(QStringLiteral("libraryPageTitle"));
    ASSERT_NE(pageTitle, nullptr);
    // Asks for the selected tab, the visible shelf and the hidden page title together, since the
    // selection alone could be right while another page is on screen.
    const auto onMyLibrary = [&] {
        return coordinator.libraryViewModel()->selectedTab().value().kind == Tab::Kind::myLibrary
            && root->shelf(Tab::Kind::myLibrary) && root->shelf(Tab::Kind::myLibrary)->view()->isVisible()
            && !pageTitle->isVisible();
    };
    ASSERT_TRUE(testsupport::waitFor(onMyLibrary, 5000));
    // No search results page yet: Find is off, and a search (from a link) leaves the shelf as it is.
    EXPECT_FALSE(coordinator.canSearchLibrary());
    coordinator.searchLibrary(QStringLiteral("meadow"), PreferedSearchResults::content);
    testsupport::wait(50); // proves that no page replaces the shelf
    EXPECT_TRUE(onMyLibrary());
    // A page chosen without a page behind it leads back to My Library.
    coordinator.libraryViewModel()->setSelectedTab(Tab::favorites());
    // Favorites was chosen just before, so this also shows that the way back leads to My Library
    // and not to the page selected last.
    coordinator.libraryViewModel()->setSelectedTab(Tab::search());
    EXPECT_TRUE(testsupport::waitFor(onMyLibrary, 5000));
    coordinator.libraryViewModel()->setSelectedTab(Tab::home());
    EXPECT_TRUE(testsupport::waitFor(onMyLibrary, 5000));
    // A page chosen right after one without a page stays chosen.
    coordinator.libraryViewModel()->setSelectedTab(Tab::home());
    // Chosen before events run again, so the return queued for the home tab is still pending. It
    // has to find that the selection has moved on, and then do nothing.
    coordinator.libraryViewModel()->setSelectedTab(Tab::favorites());
    const auto onFavorites = [&] {
        return root->shelf(Tab::Kind::favorites) && root->shelf(Tab::Kind::favorites)->view()->isVisible();
    };
    ASSERT_TRUE(testsupport::waitFor(onFavorites, 5000));
    testsupport::wait(50); // proves that the way back to My Library, queued for the first, leaves it
    EXPECT_EQ(coordinator.libraryViewModel()->selectedTab().value().kind, Tab::Kind::favorites);
    EXPECT_TRUE(onFavorites());
}

TEST_F(LibraryCoordinatorTest, UpdateCheckReportsOfflineUpToDateAndReplacesANewerVersion)
{
    LibraryCoordinator &coordinator = start();
    const auto bookA = book(QStringLiteral("book-a"));
    await(bookA->downloadAsset());

    // Offline: a message only for the person's own check, and no time recorded.
    setOnline(false);
    // The two calls differ only in the flag, and together they must produce a single error: one of
    // the checks stays silent.
    coordinator.checkForBookUpdate(bookA, false);
    coordinator.checkForBookUpdate(bookA, true);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.errors.size() == 1; }, 5000));
    EXPECT_EQ(m_ui.errors[0].second,
              QStringLiteral("You need to be online to check for updates. Please connect to a network and try again"));
    EXPECT_FALSE(m_userState->lastChecks.contains(QStringLiteral("book-a")));
    setOnline(true);

    // Up to date.
    coordinator.checkForBookUpdate(bookA, false);
    coordinator.checkForBookUpdate(bookA, true);
    // The count goes from 1 to 2, not 3, so the silent check adds no message when the book is up
    // to date either.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.errors.size() == 2; }, 5000));
    EXPECT_EQ(m_ui.errors[1].second, QStringLiteral("No book update available at this time."));
    // Both online checks were recorded, the silent one included, and neither of the two offline
    // ones: 0 + 2.
    EXPECT_EQ(m_userState->checks, 2);

    // The platform gets a newer version: the question, then the book is replaced and reopened.
    addCatalogueBook(QStringLiteral("book-a"), BookGenerator::Sample::nestedContents, true);
    // Even the check that reports no errors asks about a newer version, and nothing is replaced
    // before the answer.
    coordinator.checkForBookUpdate(bookA, false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    EXPECT_EQ(m_ui.questions.front().title, QStringLiteral("New Version Available"));
    ASSERT_TRUE(m_ui.answer(true));
    // The first download did not go through the host, so an entry for book-a can come only from
    // the reopening after the update.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.contains(QStringLiteral("book-a")); }, 5000));
    EXPECT_TRUE(m_host.closed.contains(QStringLiteral("book-a")));
    EXPECT_TRUE(bookA->book()->isDownloaded());
    EXPECT_FALSE(library().isDownloading(QStringLiteral("book-a")));
    // Shows that the copy on the device is now the newer version, not the old one opened again.
    EXPECT_FALSE(await(library().versionCheck(QStringLiteral("book-a"))).remoteIsNewer);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return std::any_of(m_ui.notices.begin(), m_ui.notices.end(),
                           [](const auto &n) { return n.details.contains(QLatin1String("successfully updated")); });
    }, 5000));
    EXPECT_TRUE(coordinator.pendingBookUpdates().isEmpty());
}

TEST_F(LibraryCoordinatorTest, PagesOpenOnlyWebAddressesAndFallBackToFixedPages)
{
    LibraryCoordinator &coordinator = start();
    // One answer of the locations client and the page that must open for it; an empty optional
    // means the client has no address.
    struct Case
    {
        std::optional<QString> address;
        QUrl expected;
    };
    // Only the first has a web address. The others have none at all, a file or javascript scheme,
    // or text without any scheme, and each must end at the fixed support page.
    const QList<Case> cases{
        {QStringLiteral("https://help.example.org/start"), QUrl(QStringLiteral("https://help.example.org/start"))},
        {std::nullopt, LibraryCoordinator::supportHomeFallbackUrl()},
        {QStringLiteral("file:///etc/passwd"), LibraryCoordinator::supportHomeFallbackUrl()},
        {QStringLiteral("javascript:alert(1)"), LibraryCoordinator::supportHomeFallbackUrl()},
        {QStringLiteral("not a url"), LibraryCoordinator::supportHomeFallbackUrl()},
    };
    for (const Case &test : cases) {
        m_ui.opened.clear();
        // The await sits inside the second function so that the replaced client is in force until
        // the help page has been handled. The coroutine also reads its captured address from that
        // client's closure, which must outlive it.
        withDependencies(
            [&](DependencyValues &values) {
                LocationsClient locations;
                locations.getSupportUrl = [address = test.address]() -> QCoro::Task<std::optional<QString>> {
                    co_return address;
                };
                values.set<LocationsClient>(locations);
            },
            [&] { await(coordinator.showHelpInBrowser()); });
        ASSERT_EQ(m_ui.opened.size(), 1) << test.address.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(m_ui.opened[0], test.expected);
    }
    // Every fixed page is a web page.
    for (const QUrl &url : {LibraryCoordinator::storeFallbackUrl(), LibraryCoordinator::supportRequestFallbackUrl(),
                            LibraryCoordinator::accessibilityStatementFallbackUrl(), LibraryCoordinator::accountPageUrl()})
        EXPECT_TRUE(LibraryUi::isWebAddress(url)) << url.toString().toStdString();
}

TEST_F(LibraryCoordinatorTest, ImportOpensTheOneNewBookOrSummarisesWithoutTouchingOlderFiles)
{
    LibraryCoordinator &coordinator = start();
    const QString folder = sideLoadedDir();
    ASSERT_TRUE(BookGenerator::writeEpub(QDir(folder).filePath(QStringLiteral("One.epub")),
                                         BookGenerator::Sample::nestedContents));
    // The scan has to finish first: postSideLoading is given file names only, and the book to open
    // must be in the library by then.
    await(library().scanForSideLoadedBooks());
    // A single new book with no failures is opened directly, with no summary.
    coordinator.postSideLoading({QStringLiteral("One.epub")}, {});
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() == 1; }, 5000));
    EXPECT_TRUE(m_host.opened[0].startsWith(QLatin1String("sideloaded-")));
    EXPECT_TRUE(m_ui.questions.empty());

    // A new book, a file that is no book, one that was not found (its reason
    // beside its name), and an older file that is no book.
    ASSERT_TRUE(BookGenerator::writeEpub(QDir(folder).filePath(QStringLiteral("Two.epub")),
                                         BookGenerator::Sample::figuresAndMath));
    // Both get the same content that is no book, but only Broken.epub is named in the call below.
    // Older.EPUB thus counts as an earlier failure, and its capital extension is recognised too.
    for (const QString &name : {QStringLiteral("Broken.epub"), QStringLiteral("Older.EPUB")}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a book");
    }
    await(library().scanForSideLoadedBooks());
    // The expected counts follow from this call: Two.epub is the 1 success; Broken.epub and
    // Gone.epub are the 2 failures; One.epub is the 1 earlier success and Older.EPUB the 1 earlier
    // failure. Reasons are matched to the missing files by position.
    coordinator.postSideLoading({QStringLiteral("Two.epub"), QStringLiteral("Broken.epub")},
                                {QStringLiteral("Gone.epub")}, {QStringLiteral("not found")});
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    // A copy, so the texts stay readable whatever happens to the list of questions afterwards.
    const RecordedUi::Question summary = m_ui.questions.front();
    EXPECT_EQ(summary.title, QStringLiteral("Import Book"));
    EXPECT_TRUE(summary.question.startsWith(QLatin1String("Successfully imported 1:\n'")));
    EXPECT_TRUE(summary.question.contains(QLatin1String("' - 'Two.epub'\n")));
    EXPECT_TRUE(summary.question.contains(QLatin1String("Failed importing 2:\n'Broken.epub'\n'Gone.epub' - not found\n")));
    EXPECT_TRUE(summary.question.contains(QLatin1String("Previous successful imports 1:\n")));
    EXPECT_TRUE(summary.question.contains(QLatin1String("Previous failed imports 1:\n")));
    // The summary names every file: there are no more details to copy.
    EXPECT_EQ(summary.falseChoice, QStringLiteral("Copy"));
    ASSERT_TRUE(m_ui.answer(false));
    EXPECT_TRUE(m_ui.clipboard.contains(QLatin1String("'One.epub'")));
    EXPECT_TRUE(m_ui.clipboard.contains(QLatin1String("'Older.EPUB'")));
    // The file of this import that is no book is gone; the older one stays.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Broken.epub"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Older.EPUB"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Two.epub"))));

    // Many at once: the summary names the first few of each kind and counts
    // the others; books handed over that the library held already are said
    // to be so, not imported.
    m_ui.questions.clear();
    QStringList many;
    // Two more than the summary names for each kind, which is where the "and 2 more" expected
    // below comes from.
    for (int i = 1; i <= LibraryCoordinator::summaryEntries + 2; ++i) {
        const QString name = QStringLiteral("Many %1.epub").arg(i);
        testsupport::EpubWriter writer;
        // Each book has its own title and identifier, so the files are distinct books and not
        // copies of one.
        writer.setTitle(QStringLiteral("Many %1").arg(i)).setIdentifier(QStringLiteral("urn:many:%1").arg(i)).addSections(1);
        ASSERT_TRUE(writer.write(QDir(folder).filePath(name)));
        many << name;
    }
    await(library().scanForSideLoadedBooks());
    coordinator.postSideLoading(many, {}, {}, {QStringLiteral("One.epub"), QStringLiteral("Two.epub")});
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    const QString text = m_ui.questions.front().question;
    // The header counts all the new books, including those the list below it leaves out.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Successfully imported %1:\n'").arg(many.size()))) << text.toStdString();
    for (int i = 0; i < many.size(); ++i)
        EXPECT_EQ(text.contains(QStringLiteral("' - '%1'\n").arg(many[i])), i < LibraryCoordinator::summaryEntries)
            << many[i].toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("and 2 more\n")));
    EXPECT_EQ(m_ui.questions.front().falseChoice, QStringLiteral("Copy details to clipboard"));
    EXPECT_TRUE(text.contains(QLatin1String("Already in your library, not imported again 2:\n'")));
    EXPECT_TRUE(text.contains(QLatin1String("' - 'One.epub'\n'"))) << text.toStdString();
    // One.epub and Two.epub are in the library from before, but the last argument already lists
    // them as not imported again, so they must not appear among the earlier imports as well.
    EXPECT_FALSE(text.contains(QLatin1String("Previous successful imports 2:"))) << "they are counted once";
    EXPECT_FALSE(text.endsWith(QLatin1Char(':'))) << "every header is followed by names";
    ASSERT_TRUE(m_ui.answer(false));
    // The clipboard gets the names the summary left out, so here every file has to be found.
    for (const QString &name : many)
        EXPECT_TRUE(m_ui.clipboard.contains(name)) << name.toStdString();
    m_ui.questions.clear();

    // A name from outside never leads out of the folder.
    const QString outside = scratch(QStringLiteral("outside.epub"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Closed by hand because the object stays in scope; otherwise the byte could still sit in its
    // buffer when the import runs.
    file.close();
    coordinator.postSideLoading({QStringLiteral("../outside.epub")}, {});
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.questions.size() == 1; }, 5000));
    // This file is no book either, and such a file named in an import is deleted, as Broken.epub
    // was above. Here the name points out of the folder, so the file has to survive.
    EXPECT_TRUE(QFile::exists(outside));
}

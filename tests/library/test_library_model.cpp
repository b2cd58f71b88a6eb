// The library model over the local platform: the account's books and their
// order, Favorites, the library update online and offline, downloads with
// progress and cancelling, removal from the device, and book links.
#include "LibraryFixture.h"

#include "app/account/UserViewModel.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/library/LibraryUserState.h"
#include "app/library/ShelfViewModel.h"
#include "app/reader/BookState.h"
#include "app/reader/TessellorCoordinator.h"
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/local/AccountStore.h"
#include "support/Waits.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>

#include <qcoro/qcorotimer.h>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

class LibraryModelTest : public LibraryFixture
{
protected:
    // Activates the model and waits for the first list.
    LibraryViewModel_V2 &activeModel()
    {
        LibraryViewModel_V2 &model = makeModel();
        model.setActive(true);
        EXPECT_TRUE(testsupport::waitFor([&] { return model.booksInLicenseSubject.value().has_value(); }, 5000));
        EXPECT_TRUE(testsupport::waitFor([&] { return !model.isUpdating.value(); }, 5000));
        return model;
    }

    std::shared_ptr<BookViewModel> book(LibraryViewModel_V2 &model, const QString &id)
    {
        return model.bookMap().value(id);
    }

    std::shared_ptr<QNLink> link(const QString &text)
    {
        static LinkFactory factory({QStringLiteral("fqk")}, {}, [](const QString &) { return false; });
        return factory.createLink(text);
    }

    QStringList deviceFiles() const
    {
        return QDir(deviceDir()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST_F(LibraryModelTest, ListsTheAccountsBooksMostRecentlyUsedFirstWithOneModelPerBook)
{
    LibraryViewModel_V2 &model = makeModel();
    // Nothing is loaded before the library is active.
    EXPECT_EQ(model.selectedTab().value(), Tab::home());
    EXPECT_FALSE(model.haveBooks.value());
    EXPECT_FALSE(model.myLibraryBooks.value().has_value());

    model.setActive(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return model.booksInLicenseSubject.value().has_value(); }, 5000));
    // The activation found the library in need of an update and ran one.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_licenseUpdates == 1 && !model.isUpdating.value(); }, 5000))
        << m_licenseUpdates << " " << model.isUpdating.value() << " " << library().isValid();
    EXPECT_TRUE(library().isValid());
    EXPECT_EQ(ids(model.booksInLicenseSubject.value()).size(), 2);
    EXPECT_TRUE(model.haveBooks.value());
    EXPECT_EQ(ids(model.myLibraryBooks.value()), ids(model.booksInLicenseSubject.value()));
    const auto first = book(model, QStringLiteral("book-b"));
    ASSERT_TRUE(first);

    // Activity on a book reloads the list with that book first, reusing its model.
    int bookMapUpdates = 0;
    const auto connection = QObject::connect(&m_notifications, &NotificationCenter::notified,
                                             [&](const QString &name, const QVariant &) {
                                                 bookMapUpdates += name == QLatin1String(notification::bookMapDidUpdate);
                                             });
    library().noteBookActivity(QStringLiteral("book-b"));
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(model.booksInLicenseSubject.value()).value(0) == QLatin1String("book-b"); }, 5000));
    library().noteBookActivity(QStringLiteral("book-a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(model.booksInLicenseSubject.value()).value(0) == QLatin1String("book-a"); }, 5000));
    EXPECT_EQ(bookMapUpdates, 2);
    QObject::disconnect(connection);
    EXPECT_EQ(model.booksInLicenseSubject.value()->at(1), first);

    // The shelves are made when their page is chosen, once.
    EXPECT_FALSE(model.hasMyLibraryShelfViewModel());
    model.setSelectedTab(Tab::myLibrary());
    ASSERT_TRUE(model.hasMyLibraryShelfViewModel());
    ShelfViewModel *shelf = &model.myLibraryShelfViewModel();
    model.setSelectedTab(Tab::myLibrary());
    EXPECT_EQ(&model.myLibraryShelfViewModel(), shelf);
    EXPECT_EQ(shelf->books.value()->size(), 2u);
    EXPECT_EQ(shelf->config().title, QStringLiteral("My Library"));
    EXPECT_FALSE(model.hasFavoritesShelfViewModel());
    model.setSelectedTab(Tab::explore(QStringLiteral("Explore")));
    EXPECT_FALSE(model.hasFavoritesShelfViewModel());
}

TEST_F(LibraryModelTest, FavoritesAreAddedAndRemovedThroughTheirNotificationsWithANoticeEach)
{
    LibraryViewModel_V2 &model = activeModel();
    QList<LibraryViewModel_V2::FavoritesNotice> notices;
    auto subscription = model.favoritesNotifications.publisher().sink(
        [&](const LibraryViewModel_V2::FavoritesNotice &notice) { notices << notice; });
    QSignalSpy categoryChanges(&library(), &LibraryService::bookListCategoryChanged);

    // Two posts within 300 ms count once.
    auto &center = m_notifications;
    center.post(QString::fromLatin1(notification::addBookToFavorites), QStringLiteral("book-a"));
    center.post(QString::fromLatin1(notification::addBookToFavorites), QStringLiteral("book-a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(model.favoriteBooks.value()) == QStringList{QStringLiteral("book-a")}; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return notices.size() == 1; }, 5000));
    EXPECT_EQ(notices[0].category, MyNotificationCategories::favoriteAdded);
    EXPECT_EQ(notices[0].book->id(), QStringLiteral("book-a"));
    EXPECT_TRUE(notices[0].title.contains(book(model, QStringLiteral("book-a"))->displayTitle()));
    EXPECT_TRUE(book(model, QStringLiteral("book-a"))->isFavorite.value());
    EXPECT_EQ(categoryChanges.count(), 1);

    // A text object only: anything else is ignored. The posts come more than
    // 300 ms apart: the spacing is the input, so a fixed time.
    testsupport::wait(350);
    center.post(QString::fromLatin1(notification::removeBookFromFavorites), QVariant(42));
    center.post(QString::fromLatin1(notification::removeBookFromFavorites), QStringLiteral("book-a"));
    testsupport::wait(350); // the spacing is the input
    center.post(QString::fromLatin1(notification::removeBookFromFavorites), QStringLiteral("book-a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return notices.size() == 2; }, 5000));
    EXPECT_EQ(notices[1].category, MyNotificationCategories::bookTextMsg);
    ASSERT_TRUE(testsupport::waitFor([&] { return model.favoriteBooks.value() && model.favoriteBooks.value()->empty(); }, 5000));
    EXPECT_FALSE(book(model, QStringLiteral("book-a"))->isFavorite.value());
    EXPECT_EQ(categoryChanges.count(), 2);
}

TEST_F(LibraryModelTest, UpdateRefreshesOnlineAndFailsOfflineWithTheNetworkMessage)
{
    LibraryViewModel_V2 &model = activeModel();
    QList<ErrorMessage> errors;
    auto subscription = model.errorsSubject.publisher().sink([&](const ErrorMessage &error) { errors << error; });
    const int updatesBefore = m_licenseUpdates;

    // A new licence shows after the update.
    AccountStore(backend().database()).grantLicence(m_account.id, QStringLiteral("book-new"));
    QList<bool> running;
    auto runningSubscription = model.isUpdating.publisher().sink([&](const bool &value) { running << value; });
    model.runUpdate();
    ASSERT_TRUE(testsupport::waitFor([&] { return ids(model.booksInLicenseSubject.value()).contains(QStringLiteral("book-new")); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !model.isUpdating.value() && m_licenseUpdates > updatesBefore; }, 5000));
    EXPECT_TRUE(running.contains(true));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(library().isValid());

    // Offline the update fails and says why; it is no longer running.
    setOnline(false);
    const int failedBefore = m_licenseUpdates;
    model.runUpdate();
    ASSERT_TRUE(testsupport::waitFor([&] { return !errors.isEmpty(); }, 5000));
    EXPECT_EQ(errors.first().title, QStringLiteral("Please connect to a network and try again."));
    EXPECT_TRUE(errors.first().description.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return !model.isUpdating.value() && m_licenseUpdates == failedBefore + 1; }, 5000));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(LibraryModelTest, DownloadShowsItsProgressAndEndsOnTheDevice)
{
    LibraryViewModel_V2 &model = activeModel();
    const auto bookA = book(model, QStringLiteral("book-a"));
    ASSERT_TRUE(bookA);
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookInCloud());
    QList<std::optional<DownloadState>> states;
    auto subscription = bookA->downloadState.publisher().sink([&](const auto &state) { states << state; });
    std::shared_ptr<BookViewModel> downloaded;
    auto doneSubscription = model.bookDownloaded.publisher().sink([&](const auto &book) { downloaded = book; });
    QStringList requested;
    const auto connection = QObject::connect(&m_notifications, &NotificationCenter::notified,
                                             [&](const QString &name, const QVariant &) { requested << name; });

    await(bookA->downloadAsset());
    QObject::disconnect(connection);
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookOnDevice());
    EXPECT_TRUE(bookA->book()->isDownloaded());
    EXPECT_EQ(downloaded, bookA);
    EXPECT_TRUE(requested.contains(QString::fromLatin1(notification::bookDownloadWasRequested)));
    // Progress went up while the download ran.
    QList<float> fractions;
    for (const auto &state : states)
        if (state && state->isDownloading())
            fractions << state->progress;
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(deviceFiles(), QStringList{QStringLiteral("book-a.epub")});

    // Opening it now asks for the book to be opened.
    bookA->openOrDownload();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_openRequests == QStringList{QStringLiteral("book-a")}; }, 5000));
}

TEST_F(LibraryModelTest, CancelledAndFailedDownloadsLeaveNoBookBehindAndAFailureIsToldOnce)
{
    LibraryViewModel_V2 &model = activeModel();
    QList<ErrorMessage> errors;
    auto subscription = model.errorsSubject.publisher().sink([&](const ErrorMessage &error) { errors << error; });
    const auto bookA = book(model, QStringLiteral("book-a"));
    int cancelled = 0;
    const auto connection = QObject::connect(&m_notifications, &NotificationCenter::notified,
                                             [&](const QString &name, const QVariant &object) {
                                                 if (name == QLatin1String(notification::bookDownloadCanceled)
                                                     && object.value<std::shared_ptr<Book>>() == bookA->book())
                                                     ++cancelled;
                                             });

    // The primary action starts the download; pressed again it stops it. The
    // copy is slowed, so that it is still running at the second press: a copy
    // that ends before it is awaited ends the download within the first press,
    // and the book opens.
    library().setDownloadRateLimit(20000);
    bookA->openOrDownload();
    ASSERT_TRUE(bookA->isDownloadRunning()) << "opened " << m_openRequests.join(u' ').toStdString();
    EXPECT_TRUE(bookA->downloadState.value()->isDownloading());
    bookA->openOrDownload();
    ASSERT_TRUE(testsupport::waitFor([&] { return !bookA->isDownloadRunning(); }, 5000));
    library().setDownloadRateLimit(0);
    QObject::disconnect(connection);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookInCloud());
    EXPECT_FALSE(bookA->book()->isDownloaded());
    EXPECT_TRUE(deviceFiles().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(m_openRequests.isEmpty());

    // A damaged store file fails the download: one message, nothing on the device.
    const QString store = *backend().catalogue().filePath(*backend().catalogue().find(QStringLiteral("book-b")));
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(10);
    file.write("damaged");
    file.close();
    const auto bookB = book(model, QStringLiteral("book-b"));
    await(bookB->downloadAsset());
    ASSERT_TRUE(testsupport::waitFor([&] { return !errors.isEmpty(); }, 5000));
    testsupport::wait(100); // proves no second message follows
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().title, QStringLiteral("Download of \u201c%1\u201d Failed").arg(bookB->displayTitle()));
    EXPECT_EQ(bookB->downloadState.value(), DownloadState::bookInCloud());
    EXPECT_TRUE(deviceFiles().isEmpty());
}

TEST_F(LibraryModelTest, RemovingFromTheDeviceDeletesTheCopyAndTellsTheApplication)
{
    LibraryViewModel_V2 &model = activeModel();
    const auto bookA = book(model, QStringLiteral("book-a"));
    await(bookA->downloadAsset());
    ASSERT_EQ(deviceFiles().size(), 1);
    std::shared_ptr<Book> removed;
    const auto connection = QObject::connect(&m_notifications, &NotificationCenter::notified,
                                             [&](const QString &name, const QVariant &object) {
                                                 if (name == QLatin1String(notification::bookRemovedFromDevice))
                                                     removed = object.value<std::shared_ptr<Book>>();
                                             });
    await(bookA->removeFromDevice());
    QObject::disconnect(connection);
    EXPECT_EQ(removed, bookA->book());
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookInCloud());
    EXPECT_FALSE(bookA->book()->isDownloaded());
    EXPECT_TRUE(deviceFiles().isEmpty());
}

TEST_F(LibraryModelTest, BookLinksOpenDownloadOrReportTheirBook)
{
    LibraryViewModel_V2 &model = makeModel();
    QList<ErrorMessage> errors;
    auto subscription = model.errorsSubject.publisher().sink([&](const ErrorMessage &error) { errors << error; });
    int questions = 0;
    bool answer = false;
    // A link that arrives before the chain is installed waits for it and for activation.
    m_links.send(link(QStringLiteral("fqk://book-a")));
    model.setUpLinkPipeline([&] {
        ++questions;
        return base::just(answer);
    });
    testsupport::wait(50); // proves nothing happens while the library is inactive
    EXPECT_EQ(questions, 0);
    model.setActive(true);
    // book-a is not on the device: the question is asked; "No" ends the link.
    ASSERT_TRUE(testsupport::waitFor([&] { return questions == 1; }, 5000));
    testsupport::wait(50); // proves that nothing opens after the "No"
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_TRUE(errors.isEmpty());

    // "Yes" while offline: the offline message, nothing opens.
    answer = true;
    setOnline(false);
    m_links.send(link(QStringLiteral("fqk://book-a")));
    ASSERT_TRUE(testsupport::waitFor([&] { return errors.size() == 1; }, 5000));
    EXPECT_EQ(errors[0].title,
              QStringLiteral("Download failed.\nNo internet connection.\nPlease connect to a network and try again."));
    EXPECT_TRUE(m_openRequests.isEmpty());

    // "Yes" online: downloaded, then opened at the link.
    setOnline(true);
    m_links.send(link(QStringLiteral("fqk://book-a")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_openRequests.size() == 1; }, 5000));
    EXPECT_EQ(m_openRequests[0], QStringLiteral("book-a fqk://book-a"));
    EXPECT_TRUE(model.bookMap().value(QStringLiteral("book-a"))->book()->isDownloaded());
    // Downloaded now: the next link opens without a question.
    const int asked = questions;
    m_links.send(link(QStringLiteral("fqk://book-a")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_openRequests.size() == 2; }, 5000));
    EXPECT_EQ(questions, asked);

    // A book the account does not hold: one update, then the message.
    m_links.send(link(QStringLiteral("fqk://book-new")));
    ASSERT_TRUE(testsupport::waitFor([&] { return errors.size() == 2; }, 5000));
    EXPECT_EQ(errors[1].title, QStringLiteral("Book Not Available"));
    EXPECT_EQ(m_openRequests.size(), 2);

    // A search link hands its terms to the library search.
    m_links.send(link(QStringLiteral("fqk://library/search?terms=biology")));
    ASSERT_TRUE(testsupport::waitFor([&] { return model.libraryTerms.value() == QLatin1String("biology"); }, 5000));

    // After the chain is cancelled (sign-out), links do nothing.
    model.cancelLinkPipelines();
    m_links.send(link(QStringLiteral("fqk://book-a")));
    testsupport::wait(100); // proves that nothing opens
    EXPECT_EQ(m_openRequests.size(), 2);
}

TEST_F(LibraryModelTest, ALinkToABookLicensedOnlyAfterTheUpdateOpensAfterIt)
{
    LibraryViewModel_V2 &model = makeModel();
    model.setUpLinkPipeline([] { return base::just(true); });
    model.setActive(true);
    AccountStore(backend().database()).grantLicence(m_account.id, QStringLiteral("book-new"));
    m_links.send(link(QStringLiteral("fqk://book-new")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_openRequests.size() == 1; }, 10000));
    EXPECT_EQ(m_openRequests[0], QStringLiteral("book-new fqk://book-new"));
}

namespace {

// The same, over a session whose application store is open (the user
// state's flags and stamps live there).
class LibraryModelWithStoreTest : public LibraryModelTest
{
protected:
    void SetUp() override
    {
        tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), false);
        LibraryModelTest::SetUp();
    }
};

} // namespace

TEST_F(LibraryModelWithStoreTest, TheUserViewModelKeepsTheAccountsLibraryUntilItSignsOut)
{
    UserViewModel user(TessellorSession::shared());
    ASSERT_TRUE(testsupport::waitFor([&] { return user.signedIn().value(); }, 5000));
    LibraryViewModel_V2 *library = LibraryViewModel_V2::forUser(&user);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(LibraryViewModel_V2::forUser(&user), library) << "one library for the signed-in account";
    // A licence change asks for the explore flag again, and stores the answer.
    const auto store = dependency<AnonymousUserStorageEntityClient>();
    const QString flag = QString::fromLatin1(UserViewModel::hasExploreKey);
    ASSERT_TRUE(testsupport::waitFor([&] { return store.hasAttribute(flag); }, 5000)) << "asked at sign-in";
    store.removeAttribute(flag);
    library->onLicenseUpdated();
    EXPECT_TRUE(testsupport::waitFor([&] { return store.hasAttribute(flag); }, 5000));
    // The link chains' owner answers the link that was handed over.
    library->onDidHandleLink();
    EXPECT_EQ(user.links().value(), nullptr);

    // Signing out drops it; the next account gets a library of its own.
    QPointer<LibraryViewModel_V2> dropped(library);
    await(users().signOut());
    ASSERT_TRUE(testsupport::waitFor([&] { return !dropped; }, 5000));
    signIn(m_account);
    ASSERT_TRUE(testsupport::waitFor([&] { return user.signedIn().value(); }, 5000));
    LibraryViewModel_V2 *next = LibraryViewModel_V2::forUser(&user);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(LibraryViewModel_V2::forUser(&user), next);
}

TEST_F(LibraryModelWithStoreTest, TheLibrarysUpdateCheckStampIsWhereTheReaderReadsIt)
{
    const QString fqid = QStringLiteral("book-a");
    BookState state(fqid);
    EXPECT_EQ(state.lastCheckForUpdatedBook(), 0);
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    LibraryUserState().setLastCheckForUpdatedBook(fqid);
    EXPECT_GE(state.lastCheckForUpdatedBook(), before - 1);
    EXPECT_DOUBLE_EQ(state.lastCheckForUpdatedBook(), LibraryUserState().lastCheckForUpdatedBook(fqid));
}

namespace {

// The platform's library with a removal that takes its time, noting when
// each removal ends and each download begins.
class SlowRemovalLibrary : public LocalLibraryService
{
public:
    using LocalLibraryService::LocalLibraryService;

    QCoro::Task<void> deleteFromDevice(QString fqid) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        co_await LocalLibraryService::deleteFromDevice(fqid);
        steps << QStringLiteral("removed ") + fqid;
    }
    QCoro::Task<void> download(QString fqid, ProgressHandler progress = {}) override
    {
        steps << QStringLiteral("download ") + fqid;
        co_await LocalLibraryService::download(fqid, std::move(progress));
    }

    QStringList steps;
};

} // namespace

TEST_F(LibraryModelTest, DownloadingADamagedBookAgainWaitsForTheRemovalAndNeedsNoWindow)
{
    LibraryViewModel_V2 &model = activeModel();
    const auto bookA = book(model, QStringLiteral("book-a"));
    await(bookA->downloadAsset());
    ASSERT_TRUE(bookA->book()->isDownloaded());
    auto slow = std::make_shared<SlowRemovalLibrary>(
        backend(), users(), m_network, TessellorSession::shared().userEvents(), TessellorSession::shared().assetEvents(),
        [this] { return sideLoadedDir(); });
    DependencyScope scope([&](DependencyValues &values) { values.set<LibraryServiceKey>(slow); });
    m_openRequests.clear();
    // The question is answered after the book's window has gone: no reader to ask.
    await(TessellorCoordinator::redownload(bookA.get(), nullptr));
    EXPECT_EQ(slow->steps, QStringList({ "removed book-a", "download book-a" }));
    EXPECT_TRUE(bookA->book()->isDownloaded());
    EXPECT_EQ(m_openRequests, QStringList({ "book-a" })) << "opened again through the library";

    // A copy that cannot be removed is not fetched again, nor opened.
    const QString copy = QDir(deviceDir()).filePath(deviceFiles().first());
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/stuck")));
    slow->steps.clear();
    m_openRequests.clear();
    await(TessellorCoordinator::redownload(bookA.get(), nullptr));
    EXPECT_TRUE(slow->steps.isEmpty()) << qPrintable(slow->steps.join(", "));
    EXPECT_TRUE(m_openRequests.isEmpty());
    EXPECT_EQ(bookA->downloadState.value(), DownloadState::bookOnDevice());
}

// The library window's root with its sidebar and Home over the local
// platform: an account with two store books, the library coordinator
// started in a shown window with the home screen's root, a window host
// that records what it is asked, and sheets and pages recorded.
#pragma once

#include "../library/LibraryFixture.h"

#include "app/account/UserState.h"
#include "app/config/clients/LocationsClient.h"
#include "app/home/TopViewController.h"
#include "app/library/ContainerCoordinator.h"
#include "config/UserStores.h"

namespace pagemoor::testing {

// Each request lands in a plain member that a test reads back. The two coroutines contain no
// co_await, so they finish without ever suspending.
class RecordingHomeHost : public FakeWindowHost
{
public:
    QCoro::Task<> openFeedbackSurvey() override
    {
        ++feedbackSurveys;
        co_return;
    }
    QCoro::Task<> openDroppedFiles(QList<QUrl> urls) override
    {
        // One entry is added per URL, so the list's size counts the files handed over. A URL that
        // is not a local file adds an empty string, since toLocalFile() returns that.
        for (const QUrl &url : urls)
            dropped << url.toLocalFile();
        co_return;
    }
    bool setWindowTitle(const QString &title) override
    {
        // Each call appends, even a repeated title, so titles.last() is the title the window has
        // now.
        titles << title;
        return true;
    }
    int feedbackSurveys = 0;
    QStringList dropped;
    QStringList titles;
};

// SetUp() prepares only the stores. A test calls start() itself, so it can choose the brand, the
// size or m_rootFactory first, and may call stop() and start() again to play a restart.
class HomeFixture : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_userStores = std::make_unique<UserStores>(m_dir.path());
        // A failed assertion leaves SetUp() here with m_stores still null, which TearDown() copes
        // with.
        ASSERT_TRUE(m_userStores->isOpen());
        m_stores = m_userStores->install();
    }

    void TearDown() override
    {
        // The library goes first, while the stores it may be using are still installed. A test
        // that has already called stop() loses nothing, as resetting an empty pointer does
        // nothing.
        stop();
        m_stores.reset();
        LibraryFixture::TearDown();
    }

    // The library started in a shown window, its root placed.
    bool start(LibraryBrand brand = defaultBrand(), QSize size = QSize(1200, 900))
    {
        m_window = std::make_unique<QMainWindow>();
        m_main = new MainViewController(m_window.get());
        m_window->setCentralWidget(m_main->view());
        m_window->resize(size);
        m_window->show();
        // The window must really be on screen before the library starts, because tests check
        // visibility, focus and clicks on real widgets.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        // A model that is already there is kept. After stop() m_model is empty, so a restart goes
        // through makeModel().
        LibraryViewModel_V2 &model = m_model ? *m_model : makeModel();
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, m_ui.ui());
        m_coordinator->setRootFactory(m_rootFactory ? m_rootFactory
                                                    : [](LibraryCoordinator &coordinator, QObject *parent)
                                                          -> LibraryRootViewController * {
                                                        return new TopViewController(coordinator, parent);
                                                    });
        // The view, host and model are all handed over before start(), which sets the library
        // going.
        m_coordinator->setMainViewController(m_main);
        m_coordinator->setWindowHost(&m_host);
        m_coordinator->setLibraryViewModel(&model);
        m_coordinator->start();
        // The waits run one after the other, so a failing start can take up to ten seconds here.
        // root() casts to TopViewController, so a root from m_rootFactory must be one for this to
        // return true.
        return testsupport::waitFor([&] { return m_coordinator->unfilteredBooklist.value().has_value(); }, 5000)
            && testsupport::waitFor([&] { return root() != nullptr; }, 5000);
    }

    // As the application ends: the library, its window and its model go.
    void stop()
    {
        // The coordinator goes first because it was given plain pointers to the view and the
        // model. The stores and m_dir stay, so a second start() finds what the first one saved,
        // such as a closed welcome card.
        m_coordinator.reset();
        m_window.reset();
        m_model.reset();
    }

    static LibraryBrand defaultBrand()
    {
        // shopNowEnabled is not set here; tests that need the store row or banner turn it on in
        // their own copy.
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.exploreName = QStringLiteral("Explore");
        brand.showAccountEnabled = true;
        brand.feedbackEnabled = true;
        return brand;
    }

    TopViewController *root() const
    {
        // Gives null before start() and after stop(), so it can be polled while the library comes
        // up.
        ContainerCoordinator *container = m_coordinator ? m_coordinator->containerCoordinator() : nullptr;
        return container ? qobject_cast<TopViewController *>(container->topViewController()) : nullptr;
    }

    // The locations client's addresses, by operation name.
    static LocationsClient locations(const QHash<QString, QString> &addresses)
    {
        LocationsClient client;
        // Both lambdas copy what they capture, so the client does not depend on the caller's
        // table. A name missing from the table yields nullopt rather than an empty address.
        const auto address = [addresses](const QString &name) {
            return [addresses, name]() -> QCoro::Task<std::optional<QString>> {
                if (addresses.contains(name))
                    co_return addresses.value(name);
                co_return std::nullopt;
            };
        };
        client.getPagemoorFeaturesSupportUrl = address(QStringLiteral("features"));
        client.getReadAloudSupportUrl = address(QStringLiteral("readAloud"));
        client.getMarginNotesSupportUrl = address(QStringLiteral("marginNotes"));
        client.getReaderPrefsSupportUrl = address(QStringLiteral("readerPrefs"));
        client.getDrillwiseProductUrl = address(QStringLiteral("drillwise"));
        client.getSupportUrl = address(QStringLiteral("support"));
        client.getStoreMainUrl = address(QStringLiteral("storeMain"));
        client.getStoreToolbarUrl = address(QStringLiteral("storeToolbar"));
        return client;
    }

    // The root the library is made with (the widget build's unless set).
    std::function<LibraryRootViewController *(LibraryCoordinator &, QObject *)> m_rootFactory;
    std::unique_ptr<QMainWindow> m_window;
    MainViewController *m_main = nullptr;
    RecordingHomeHost m_host;
    RecordedUi m_ui;
    std::unique_ptr<LibraryCoordinator> m_coordinator;
    std::unique_ptr<UserStores> m_userStores;
    // Declared after m_userStores, so it is destroyed before the stores it was installed from.
    std::unique_ptr<DependencyScope> m_stores;
    // Belongs to the fixture and is untouched by stop(), so restarts see the same addresses.
    // "storeMain" is not in the table, so getStoreMainUrl yields nullopt, while "storeToolbar"
    // gives the store's address.
    DependencyScope m_pages{[](DependencyValues &values) {
        values.set<LocationsClient>(locations({{QStringLiteral("features"), QStringLiteral("https://help.example/features")},
                                               {QStringLiteral("readAloud"), QStringLiteral("https://help.example/read-aloud")},
                                               {QStringLiteral("marginNotes"), QStringLiteral("https://help.example/notes")},
                                               {QStringLiteral("readerPrefs"), QStringLiteral("https://help.example/prefs")},
                                               {QStringLiteral("drillwise"), QStringLiteral("https://drill.example/")},
                                               {QStringLiteral("support"), QStringLiteral("https://help.example/")},
                                               {QStringLiteral("storeToolbar"), QStringLiteral("https://store.example/")}}));
    }};
};

} // namespace pagemoor::testing

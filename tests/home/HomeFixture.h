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
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

namespace pagemoor::testing {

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
        for (const QUrl &url : urls)
            dropped << url.toLocalFile();
        co_return;
    }
    bool setWindowTitle(const QString &title) override
    {
        titles << title;
        return true;
    }
    int feedbackSurveys = 0;
    QStringList dropped;
    QStringList titles;
};

// A user's store over an entity of a real database: every operation of the
// live client, so that what one part writes another reads back.
template<class Client> Client storeOver(std::function<std::shared_ptr<tessellor::StorageEntity>()> entity)
{
    Client c;
    c.getBool = [entity](const QString key) { return entity()->getBool(key); };
    c.setBool = [entity](bool value, const QString key) { entity()->setBool(value, key); };
    c.getInt = [entity](const QString key) { return entity()->getInt(key); };
    c.setInt = [entity](qint64 value, const QString key) { entity()->setInt(value, key); };
    c.getText = [entity](const QString key) { return entity()->getText(key); };
    c.setText = [entity](const QString value, const QString key) { entity()->setText(value, key); };
    c.getFloat = [entity](const QString key) { return entity()->getFloat(key); };
    c.setFloat = [entity](double value, const QString key) { entity()->setFloat(value, key); };
    c.find = [entity](const QString path) { return entity()->find(path); };
    c.removeChild = [entity](const QString name) { entity()->removeChild(name); };
    c.removeAttribute = [entity](const QString key) { entity()->removeAttribute(key); };
    c.hasAttribute = [entity](const QString key) { return entity()->hasAttribute(key); };
    c.getOrCreateChild = [entity](const QString name) { return entity()->getOrCreateChild(name); };
    c.clearStorageEntity = [entity]() { entity()->clearStorageEntity(); };
    return c;
}

class HomeFixture : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_store = tessellor::StorageDatabase::open(m_dir.filePath(QStringLiteral("users.sqlite")),
                                                   tessellor::StorageDatabase::UpgradePolicy::perform);
        ASSERT_TRUE(m_store);
        const auto store = m_store;
        m_stores.emplace([store](DependencyValues &values) {
            values.set<AnonymousUserStorageEntityClient>(storeOver<AnonymousUserStorageEntityClient>(
                [store] { return store->root()->getOrCreateChild(QStringLiteral("anonymous")); }));
            values.set<QuenlowUserStorageEntityClient>(storeOver<QuenlowUserStorageEntityClient>(
                [store] { return store->root()->getOrCreateChild(QStringLiteral("reader")); }));
        });
    }

    void TearDown() override
    {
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
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        LibraryViewModel_V2 &model = m_model ? *m_model : makeModel();
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, m_ui.ui());
        m_coordinator->setRootFactory([](LibraryCoordinator &coordinator, QObject *parent) -> LibraryRootViewController * {
            return new TopViewController(coordinator, parent);
        });
        m_coordinator->setMainViewController(m_main);
        m_coordinator->setWindowHost(&m_host);
        m_coordinator->setLibraryViewModel(&model);
        m_coordinator->start();
        return testsupport::waitFor([&] { return m_coordinator->unfilteredBooklist.value().has_value(); }, 5000)
            && testsupport::waitFor([&] { return root() != nullptr; }, 5000);
    }

    // As the application ends: the library, its window and its model go.
    void stop()
    {
        m_coordinator.reset();
        m_window.reset();
        m_model.reset();
    }

    static LibraryBrand defaultBrand()
    {
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.exploreName = QStringLiteral("Explore");
        brand.showAccountEnabled = true;
        return brand;
    }

    TopViewController *root() const
    {
        ContainerCoordinator *container = m_coordinator ? m_coordinator->containerCoordinator() : nullptr;
        return container ? qobject_cast<TopViewController *>(container->topViewController()) : nullptr;
    }

    // The locations client's addresses, by operation name.
    static LocationsClient locations(const QHash<QString, QString> &addresses)
    {
        LocationsClient client;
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

    std::unique_ptr<QMainWindow> m_window;
    MainViewController *m_main = nullptr;
    RecordingHomeHost m_host;
    RecordedUi m_ui;
    std::unique_ptr<LibraryCoordinator> m_coordinator;
    std::shared_ptr<tessellor::StorageDatabase> m_store;
    std::optional<DependencyScope> m_stores;
    DependencyScope m_pages{[](DependencyValues &values) {
        values.set<LocationsClient>(locations({{QStringLiteral("features"), QStringLiteral("https://help.example/features")},
                                               {QStringLiteral("marginNotes"), QStringLiteral("https://help.example/notes")},
                                               {QStringLiteral("readerPrefs"), QStringLiteral("https://help.example/prefs")},
                                               {QStringLiteral("drillwise"), QStringLiteral("https://drill.example/")},
                                               {QStringLiteral("support"), QStringLiteral("https://help.example/")},
                                               {QStringLiteral("storeToolbar"), QStringLiteral("https://store.example/")}}));
    }};
};

} // namespace pagemoor::testing

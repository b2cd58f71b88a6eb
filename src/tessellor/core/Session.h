#pragma once

#include "tessellor/core/QNBrandKeyEnum.h"
#include "tessellor/core/TessellorError.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {

class AppConfig;
class LibraryService;
class NetworkMonitor;
class Platform;
class QNAppAnalytics;
class QNAssetEventsMonitor;
class QNLink;
class QNNetworkLocations;
class QNUserEventsMonitor;
class StorageDatabase;
class StorageEntity;
class User;
class UserService;

// The framework's running session: the application's store, the signed-in
// user, the platform's services and the web addresses. There is always one
// (TessellorSession::shared()); TessellorSession::configure() gives it its
// configuration and opens its store. Called on the GUI thread only.
class Session : public QObject
{
    Q_OBJECT

public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // The application's root entity, or null while the store is not open
    // (not configured yet, or it failed: see storageError()).
    std::shared_ptr<StorageEntity> appStorage() const;
    // Why the store is not open, when it failed to open.
    std::optional<TessellorError> storageError() const { return m_storageError; }
    std::shared_ptr<StorageDatabase> storageDatabase() const { return m_database; }

    // The signed-in user, or null. The platform sets it on sign-in and clears
    // it on sign-out.
    std::shared_ptr<User> user() const { return m_user; }
    void setUser(std::shared_ptr<User> user);
    // The id of this installation's anonymous user: made once, kept in the
    // store; empty while the store is not open.
    QString anonymousUserGuid();

    // The web addresses of the configured service target, or none before
    // the session is configured. May throw TessellorError.
    QCoro::Task<std::shared_ptr<QNNetworkLocations>> getLocations();
    // Addresses used where the settings hold none; set by the platform.
    void setDefaultLocations(const QHash<QString, QString> &defaults);

    // The configuration's analytics sink, or null.
    QNAppAnalytics *analytics() const;
    // The configured brand's key; the platform's own before configuration.
    QNBrandKeyEnum brand() const;

    // The link for one of the application's own addresses (book, library,
    // search, sign-in links and the configured hosts), or null for any other
    // text. The platform installs the parser.
    std::shared_ptr<QNLink> createLink(const QString &text) const;
    using LinkParser = std::function<std::shared_ptr<QNLink>(const QString &)>;
    void setLinkParser(LinkParser parser) { m_linkParser = std::move(parser); }

    // The platform installed into this session (by the composition root), or
    // null. It is kept until the next install: the services below use it.
    std::shared_ptr<Platform> platform() const { return m_platform; }
    void setPlatform(std::shared_ptr<Platform> platform) { m_platform = std::move(platform); }

    // The platform's services, installed by the platform.
    std::shared_ptr<UserService> userService() const { return m_userService; }
    void setUserService(std::shared_ptr<UserService> service);
    std::shared_ptr<LibraryService> libraryService() const { return m_libraryService; }
    void setLibraryService(std::shared_ptr<LibraryService> service);
    std::shared_ptr<NetworkMonitor> networkMonitor() const { return m_networkMonitor; }
    void setNetworkMonitor(std::shared_ptr<NetworkMonitor> monitor);

    // The account's events and those of books' files on the device: the
    // platform's services emit them, the application listens.
    QNUserEventsMonitor &userEvents() const { return *m_userEvents; }
    QNAssetEventsMonitor &assetEvents() const { return *m_assetEvents; }

    // What the application tells the framework about its life.
    void applicationStartup();
    void applicationDidBecomeFrontmost();
    void applicationWillResignFrontmost();
    void applicationWillResignActive();
    // Syncs the store to disk; calling it again is harmless.
    void applicationShutdown();
    // Drops caches that reload on demand.
    void applicationMemoryPressure();

Q_SIGNALS:
    void userChanged();
    void appStorageChanged();
    void startedUp();
    void frontmostChanged(bool frontmost);
    void willResignActive();
    void shuttingDown();
    void memoryPressure();

private:
    friend class TessellorSession;
    // Replaces the store (closing the old one) and records why it failed.
    void attachStorage(std::shared_ptr<StorageDatabase> database, std::optional<TessellorError> error);
    void setAppConfig(std::shared_ptr<AppConfig> config) { m_appConfig = std::move(config); }

    std::shared_ptr<AppConfig> m_appConfig;
    std::shared_ptr<StorageDatabase> m_database;
    std::optional<TessellorError> m_storageError;
    std::shared_ptr<User> m_user;
    // Before the services: they go first.
    std::shared_ptr<Platform> m_platform;
    std::shared_ptr<UserService> m_userService;
    std::shared_ptr<LibraryService> m_libraryService;
    std::shared_ptr<NetworkMonitor> m_networkMonitor;
    std::unique_ptr<QNUserEventsMonitor> m_userEvents;
    std::unique_ptr<QNAssetEventsMonitor> m_assetEvents;
    QHash<QString, QString> m_defaultLocations;
    LinkParser m_linkParser;
    QString m_anonymousUserGuid;
    bool m_started = false;
    bool m_shutDown = false;
};

} // namespace tessellor

/*
 * Holds what the framework shares at run time; the configuration, the store and the platform's
 * services are handed in from outside. Until they arrive the getters answer null, an empty id or a
 * default brand instead of failing. setUser() and attachStorage() change the state first and emit
 * afterwards, so a directly connected slot already reads the new value. The application's life
 * calls turn into signals, and at shutdown and under memory pressure they also reach the store.
 */
#include "tessellor/core/Session.h"

#include "tessellor/core/AppConfig.h"
#include "tessellor/core/QNAssetEventsMonitor.h"
#include "tessellor/core/QNNetworkLocations.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/User.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QUuid>

Q_LOGGING_CATEGORY(lcTessellorSession, "tessellor.session")

namespace tessellor {

namespace {

// Root attribute holding this installation's anonymous user id.
const QString anonymousGuidKey = QStringLiteral("TessellorAnonymousUserGuid");

// Q_ASSERT_X is compiled out of release builds, so this stops a wrong thread in debug builds only;
// before a QCoreApplication exists, every thread passes.
inline void assertGuiThread()
{
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "Session", "the session is used on the GUI thread only");
}

} // namespace

// The monitors get no parent because the unique_ptrs own them. They exist from here on, as
// userEvents() and assetEvents() dereference them unchecked.
Session::Session(QObject *parent)
    : QObject(parent)
    , m_userEvents(std::make_unique<QNUserEventsMonitor>())
    , m_assetEvents(std::make_unique<QNAssetEventsMonitor>())
{
}

// Closes the store even when other holders of its shared pointer outlive the session.
Session::~Session()
{
    if (m_database)
        m_database->close();
}

std::shared_ptr<StorageEntity> Session::appStorage() const
{
    assertGuiThread();
    return m_database ? m_database->root() : nullptr;
}

QNBrandKeyEnum Session::brand() const
{
    return m_appConfig ? brandKeyFor(m_appConfig->getAppBrand()) : QNBrandKeyEnum::pagemoor;
}

std::shared_ptr<QNLink> Session::createLink(const QString &text) const
{
    assertGuiThread();
    return m_linkParser ? m_linkParser(text) : nullptr;
}

// Compares pointers, not accounts: a new User object for the same account still emits
// userChanged().
void Session::setUser(std::shared_ptr<User> user)
{
    assertGuiThread();
    if (user == m_user)
        return;
    m_user = std::move(user);
    Q_EMIT userChanged();
}

QString Session::anonymousUserGuid()
{
    assertGuiThread();
    if (!m_anonymousUserGuid.isEmpty())
        return m_anonymousUserGuid;
    // Without a store nothing is remembered, so a call made after the store opens can still find
    // the stored id.
    const auto root = appStorage();
    if (!root)
        return {};
    QString guid = root->getText(anonymousGuidKey);
    if (guid.isEmpty()) {
        guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!root->setText(guid, anonymousGuidKey))
            qCWarning(lcTessellorSession) << "The anonymous user id could not be stored; it lasts this run only.";
    }
    m_anonymousUserGuid = guid;
    return guid;
}

QCoro::Task<std::shared_ptr<QNNetworkLocations>> Session::getLocations()
{
    assertGuiThread();
    if (!m_appConfig)
        co_return std::shared_ptr<QNNetworkLocations>();
    co_return std::make_shared<QNNetworkLocations>(m_appConfig->getServiceTarget(), m_defaultLocations);
}

void Session::setDefaultLocations(const QHash<QString, QString> &defaults)
{
    assertGuiThread();
    m_defaultLocations = defaults;
}

QNAppAnalytics *Session::analytics() const
{
    return m_appConfig ? m_appConfig->getAppAnalytics() : nullptr;
}

void Session::setUserService(std::shared_ptr<UserService> service)
{
    assertGuiThread();
    m_userService = std::move(service);
}

void Session::setLibraryService(std::shared_ptr<LibraryService> service)
{
    assertGuiThread();
    m_libraryService = std::move(service);
}

void Session::setNetworkMonitor(std::shared_ptr<NetworkMonitor> monitor)
{
    assertGuiThread();
    m_networkMonitor = std::move(monitor);
}

void Session::applicationStartup()
{
    assertGuiThread();
    if (m_started)
        return;
    // The two flags swap here and in applicationShutdown(), so a session that was shut down can
    // start and shut down again.
    m_started = true;
    m_shutDown = false;
    Q_EMIT startedUp();
}

void Session::applicationDidBecomeFrontmost()
{
    assertGuiThread();
    Q_EMIT frontmostChanged(true);
}

void Session::applicationWillResignFrontmost()
{
    assertGuiThread();
    Q_EMIT frontmostChanged(false);
}

void Session::applicationWillResignActive()
{
    assertGuiThread();
    Q_EMIT willResignActive();
}

void Session::applicationShutdown()
{
    assertGuiThread();
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_started = false;
    // Emitted before the checkpoint, so what directly connected slots write is synced with it.
    Q_EMIT shuttingDown();
    // The store stays open for writes made while windows close; this only
    // makes sure everything so far is on disk.
    if (m_database)
        m_database->checkpoint();
}

void Session::applicationMemoryPressure()
{
    assertGuiThread();
    if (m_database)
        m_database->releaseMemory();
    Q_EMIT memoryPressure();
}

void Session::attachStorage(std::shared_ptr<StorageDatabase> database, std::optional<TessellorError> error)
{
    if (m_database && m_database != database)
        m_database->close();
    m_database = std::move(database);
    m_storageError = std::move(error);
    // The cached id belongs to the old store; the next anonymousUserGuid() reads or makes one in
    // the new store.
    m_anonymousUserGuid.clear();
    Q_EMIT appStorageChanged();
}

} // namespace tessellor

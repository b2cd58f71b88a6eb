/*
 * Sets up the one Session of the process and the store behind it. configure() hands the
 * configuration to the session, works out the store's folder, detaches the previous store and
 * opens the new one. Either the database or the error then goes to the session, so a failed open
 * does not stop the application. The configuration and the folder override live in globals(),
 * apart from the session.
 */
#include "tessellor/core/TessellorSession.h"

#include "tessellor/core/AppConfig.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/TessellorError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(lcTessellorSession)

namespace tessellor {

namespace {

// config is null until configure() has run; an empty storageDirectory means that no override is
// set.
struct Globals {
    std::shared_ptr<AppConfig> config;
    QString storageDirectory;
};

Globals &globals()
{
    static Globals g;
    return g;
}

inline void assertGuiThread()
{
    // Passes while no application object exists, as there is no GUI thread to compare with yet.
    // Q_ASSERT_X is compiled out of release builds.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "TessellorSession", "the session is used on the GUI thread only");
}

} // namespace

QString TessellorSession::version()
{
    return QStringLiteral("1.0.0");
}

void TessellorSession::configure(std::shared_ptr<AppConfig> config, bool performUpgrade)
{
    assertGuiThread();
    Session &session = shared();
    globals().config = config;
    session.setAppConfig(config);
    if (config)
        config->setTessellorVersion(version());

    const QString directory = storageDirectory();
    std::shared_ptr<StorageDatabase> database;
    std::optional<TessellorError> error;
    if (directory.isEmpty()) {
        error = TessellorError::storageUnavailable(QStringLiteral("There is no folder for application data."));
    } else {
        // The old store must be closed before the file is opened again.
        session.attachStorage(nullptr, std::nullopt);
        try {
            database = StorageDatabase::open(QDir(directory).filePath(storageFileName()),
                                             performUpgrade ? StorageDatabase::UpgradePolicy::perform
                                                            : StorageDatabase::UpgradePolicy::refuse);
        } catch (const TessellorError &e) {
            // Kept instead of rethrown: database stays null, and the session is given the reason
            // below.
            error = e;
        }
    }
    // Logged before the call below moves the error away.
    if (error)
        qCCritical(lcTessellorSession).noquote() << "The store is not available:" << error->debugDescription();
    session.attachStorage(std::move(database), std::move(error));
}

Session &TessellorSession::shared()
{
    // Never destroyed: parts of the application may still reach it while
    // static objects are torn down.
    static Session *session = new Session;
    return *session;
}

std::shared_ptr<AppConfig> TessellorSession::appConfig()
{
    assertGuiThread();
    return globals().config;
}

// Worked out anew on each call. The result is empty when the platform names no data folder, which
// configure() reports as storageUnavailable.
QString TessellorSession::storageDirectory()
{
    if (!globals().storageDirectory.isEmpty())
        return globals().storageDirectory;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("tessellor"));
}

// An empty directory takes the override away again.
void TessellorSession::setStorageDirectory(const QString &directory)
{
    globals().storageDirectory = directory;
}

QString TessellorSession::storageFileName()
{
    return QStringLiteral("storage.sqlite");
}

} // namespace tessellor

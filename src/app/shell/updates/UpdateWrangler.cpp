/*
 * Chooses the feed for software updates, creates the updater that reads it, and starts checks on
 * request or in the background. setup() has to run first: it picks either the version service or a
 * plain appcast, and leaves no updater when the address or key is unusable. The updater calls back
 * through the delegate, which reads the current feed from m_upgradeServer, so each check stores
 * its address there before starting. Progress goes to the log and, when one is open, to a debug
 * text view.
 */
#include "app/shell/updates/UpdateWrangler.h"

#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/config/settings/BundleInfo.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/updates/UpdateSignature.h"
#include "app/shell/updates/UpdateVersions.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>

namespace pagemoor {

namespace {

// `base` and `path` with exactly one "/" between them.
QString joinPath(QString base, QString path)
{
    // Slashes are trimmed from both sides, so "base/" and "/path" give "base/path", as do "base"
    // and "path".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return base + QLatin1Char('/') + path;
}

} // namespace

UpdateWrangler::UpdateWrangler(QObject *parent) : QObject(parent)
{
    m_serverAppIdentifier = BundleInfo::main().serverAppIdentifier.value_or(QString());
}

UpdateWrangler::~UpdateWrangler() = default;

QString UpdateWrangler::bundleName()
{
    const auto name = BundleInfo::main().name;
    return name ? *name : QStringLiteral("Quenlow Pagemoor");
}

QString UpdateWrangler::bundleShortVersion()
{
    const auto version = BundleInfo::main().shortVersion;
    return version ? *version : QStringLiteral("8.1");
}

// Only the stored text "1" selects the development server; a value held as a number or a boolean
// does not. sync() picks up changes another process made to the settings.
bool UpdateWrangler::loginServerIsDevelopment()
{
    QSettings settings;
    settings.sync();
    const QVariant value = settings.value(QStringLiteral("QNLoginServer"));
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("1");
}

// translate() returns its source text when there is no translation, so getting the key back means
// that no locale is known, and generateUserAgent() then leaves that part out.
QString UpdateWrangler::userAgentLocale()
{
    const QString text = QCoreApplication::translate("UpdateWrangler", "CurrentUserAgentLocale");
    return text == QLatin1String("CurrentUserAgentLocale") ? QString() : text;
}

QString UpdateWrangler::osVersion()
{
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(" (")
        + QSysInfo::prettyProductName() + QLatin1Char(')');
}

// Held as a QPointer, so it turns null by itself when the view is destroyed.
QPointer<QPlainTextEdit> &UpdateWrangler::debugLogTextView()
{
    static QPointer<QPlainTextEdit> view;
    return view;
}

// The append is queued on the application object, so the view is touched in that object's thread
// and after the caller has returned. The view is looked up only then; with none open the message
// is dropped.
void UpdateWrangler::appendToDebugLog(const QString &message)
{
    QTimer::singleShot(0, qApp, [message] {
        if (QPlainTextEdit *view = debugLogTextView())
            view->setPlainText(view->toPlainText() + message + QLatin1Char('\n'));
    });
}

QString UpdateWrangler::generateUserAgent(const QString &locale, const QString &osVersion, const QString &appID,
                                          const QString &appVersion)
{
    const QString localePart = locale.isEmpty() ? QString() : QStringLiteral("; ") + locale;
    // All four values go into one arg() call, so a "%1" inside a value is not replaced in turn.
    const QString agent = QStringLiteral("%1/%2 (Linux/%3%4)").arg(appID, appVersion, osVersion, localePart)
        + QLatin1Char(' ') + QLatin1String(SoftwareUpdater::productToken) + QStringLiteral("/1.0");
    PM_LOG(QStringLiteral("userAgent: ") + agent);
    return agent;
}

SoftwareUpdater::Order UpdateWrangler::compareForService(const QString &running, const QString &item)
{
    const bool none = running == QLatin1String("1.0") || item == QLatin1String("1.0");
    // The logged result says whether the "1.0" rule applied, not how the versions compare.
    appendToDebugLog(QStringLiteral("SWComparator versionA: ") + running + QStringLiteral(" versionB: ") + item
                     + QStringLiteral(" result: ") + (none ? QStringLiteral("true") : QStringLiteral("false")));
    if (none)
        return SoftwareUpdater::Order::same;
    // The service's answer is an update only when it is newer: never an older one.
    const int order = compareVersions(running, item);
    return order < 0 ? SoftwareUpdater::Order::ascending
                     : order == 0 ? SoftwareUpdater::Order::same : SoftwareUpdater::Order::descending;
}

// Builds the callbacks given to the updater. Those that need this object hold it through a
// QPointer and fall back to an empty result once it is gone; the others use only static functions.
SoftwareUpdater::Delegate UpdateWrangler::makeDelegate()
{
    QPointer<UpdateWrangler> self(this);
    SoftwareUpdater::Delegate delegate;
    delegate.feedURLString = [self] {
        // Read at each call, so an address stored by setUpdaterValues() takes effect without a new
        // delegate.
        const QString server = self ? self->m_upgradeServer : QString();
        appendToDebugLog(QStringLiteral("feedURLString: ") + server);
        return server;
    };
    delegate.versionComparator = [self]() -> SoftwareUpdater::Comparator {
        // A plain or nightly appcast is compared by the updater's own rules.
        if (!self || self->m_usingGenericAppcast)
            return {};
        return &UpdateWrangler::compareForService;
    };
    delegate.didFinishLoadingAppcast = [](const QList<AppcastItem> &items) {
        if (items.isEmpty()) {
            appendToDebugLog(QStringLiteral("No appcast found"));
            return;
        }
        appendToDebugLog(QStringLiteral("Found %1 updates:").arg(items.size()));
        for (const AppcastItem &item : items)
            appendToDebugLog(item.shownVersion() + QLatin1Char(' ')
                             + (item.dateText.isEmpty() ? QStringLiteral("unknown date") : item.dateText));
    };
    delegate.didFindValidUpdate = [](const AppcastItem &item) {
        const QString line = QStringLiteral("Found valid update: ") + item.shownVersion() + QStringLiteral(" (")
            + item.version + QLatin1Char(')');
        PM_LOG(line);
        appendToDebugLog(line);
    };
    delegate.didNotFindUpdate = [] {
        PM_LOG(QStringLiteral("Did not find update"));
        appendToDebugLog(QStringLiteral("Did not find update"));
    };
    delegate.didNotFindUpdateWithError = [](const QString &error) {
        PM_LOG(QStringLiteral("Did not find update: ") + error);
        appendToDebugLog(QStringLiteral("Did not find update: ") + error);
    };
    delegate.willRelaunchApplication = [] {
        // Not held up by "Are you sure you want to quit?"; the setting itself stays as it is.
        if (AppDelegate *app = AppDelegate::instance())
            app->skipQuitQuestionOnce();
    };
    return delegate;
}

// Can be run again: each run either replaces the updater or removes it. The feed is settled first,
// then its address and the key are checked, and only then is an updater made. Without a
// configuration the key is missing, so no updater results even when a server is given.
void UpdateWrangler::setup(const QString &givenServer)
{
    PM_LOG(QStringLiteral("setup(") + givenServer + QStringLiteral(") '") + bundleName() + QStringLiteral("' '")
           + m_serverAppIdentifier + QLatin1Char('\''));
    m_apiHost = m_config ? m_config->updateApiHost().trimmed() : QString();
    m_nightlyURLBaseString = m_config ? m_config->updateNightlyBaseUrl().trimmed() : QString();
    if (!m_apiHost.isEmpty()) {
        m_upgradeProdURLString = QStringLiteral("https://") + m_apiHost + QStringLiteral("/v3/versions/check");
        m_upgradeDevURLString = QString(m_upgradeProdURLString).replace(QStringLiteral("api."), QStringLiteral("api-dev."));
    }
    QString server = givenServer;
    if (server.isEmpty()) {
        if (m_apiHost.isEmpty()) {
            PM_LOG(QStringLiteral("⚠️ no update server: software updates are off"));
            // Dropping an updater from an earlier run keeps it from going on with the former
            // configuration.
            m_updaterController.reset();
            return;
        }
        server = QStringLiteral("https://") + m_apiHost + QStringLiteral("/v3/");
        PM_LOG(QStringLiteral("defaulting upgrade url to (") + server + QLatin1Char(')'));
    }
    const QString appcastIdentifier = BundleInfo::main().appcastIdentifier.value_or(QString());
    m_usingGenericAppcast = false;
    m_genericAppcastURLString.clear();
    // A bundle with its own appcast identifier and a nightly base takes that feed, even over a
    // server passed in. Failing that, a server that does not contain the API host is itself taken
    // as the appcast address, and one that does gets the service's path added.
    if (!appcastIdentifier.isEmpty() && !m_nightlyURLBaseString.isEmpty()) {
        const QString feed = joinPath(m_nightlyURLBaseString, appcastIdentifier + QStringLiteral("/appcast.xml"));
        m_usingGenericAppcast = true;
        m_genericAppcastURLString = feed;
        PM_LOG(QStringLiteral("overriding upgrade url to (") + feed + QLatin1Char(')'));
    } else if (m_apiHost.isEmpty() || !server.contains(m_apiHost)) {
        m_usingGenericAppcast = true;
        m_genericAppcastURLString = server;
    } else {
        m_upgradeProdURLString = joinPath(server, QStringLiteral("versions/check"));
        // "api." becomes "api-dev." in the address; a host without "api." gives the same address
        // for both servers.
        m_upgradeDevURLString = QString(m_upgradeProdURLString).replace(QStringLiteral("api."), QStringLiteral("api-dev."));
    }
    // A feed read over anything but https (or to this computer) could be anyone's: no updater.
    const QString feed = m_usingGenericAppcast ? m_genericAppcastURLString : m_upgradeProdURLString;
    // Strict parsing makes a malformed address invalid instead of repairing it.
    if (!SoftwareUpdater::isAllowedAddress(QUrl(feed, QUrl::StrictMode))) {
        PM_LOG(QStringLiteral("⚠️ the update feed is not a secure web address: software updates are off"));
        m_updaterController.reset();
        return;
    }
    // Nothing is trusted without the brand's key: no key, no updater.
    const auto key = UpdateSignature::publicKeyFromText(m_config ? m_config->updatePublicKey() : QString());
    if (!key) {
        PM_LOG(QStringLiteral("⚠️ the brand has no usable update key: software updates are off"));
        m_updaterController.reset();
        return;
    }
    m_updaterController = std::make_unique<SoftwareUpdater>(*key, makeDelegate());
    m_updaterController->setSendsSystemProfile(false);
    m_updaterController->clearFeedURLFromUserDefaults();
    // The scheduled checks read the feed a check asked for would read.
    m_upgradeServer = chosenFeed();
    SoftwareUpdater *updater = m_updaterController.get();
    PM_LOG(QStringLiteral("app: ") + bundleName());
    PM_LOG(QStringLiteral("automaticallyChecksForUpdates: ")
           + (updater->automaticallyChecksForUpdates() ? QStringLiteral("true") : QStringLiteral("false")));
    PM_LOG(QStringLiteral("automaticallyDownloadsUpdates: ")
           + (updater->automaticallyDownloadsUpdates() ? QStringLiteral("true") : QStringLiteral("false")));
    const auto last = updater->lastUpdateCheckDate();
    PM_LOG(QStringLiteral("lastUpdateCheckDate: ") + (last ? last->toString(Qt::ISODate) : QStringLiteral("never")));
    PM_LOG(QStringLiteral("updateCheckInterval: ") + QString::number(updater->updateCheckInterval()));
    updater->startUpdater();
}

// Evaluated anew for each requested check, so a changed login server setting counts from the next
// one, without another setup(). A plain appcast ignores that setting.
QString UpdateWrangler::chosenFeed() const
{
    if (m_usingGenericAppcast)
        return m_genericAppcastURLString;
    return loginServerIsDevelopment() ? m_upgradeDevURLString : m_upgradeProdURLString;
}

// Stores the feed for the delegate and passes the user agent to the updater. It comes before any
// check, which would otherwise use the values of the one before.
void UpdateWrangler::setUpdaterValues(const QString &upgradeServer, const QString &userAgent)
{
    if (!m_updaterController) {
        PM_LOG(QStringLiteral("updateController is nil"));
        return;
    }
    m_upgradeServer = upgradeServer;
    appendToDebugLog(QStringLiteral("upgradeServer: ") + upgradeServer);
    PM_LOG(QStringLiteral("upgradeServer: ") + upgradeServer);
    m_updaterController->setUserAgentString(userAgent);
    appendToDebugLog(QStringLiteral("userAgentString: ") + userAgent);
}

// The sender serves only as a flag: non-null means someone asked, so the check runs in the
// foreground; null runs it in the background.
void UpdateWrangler::doUpdateCheck(const QObject *sender)
{
    if (!m_updaterController) {
        PM_LOG(QStringLiteral("updateController is nil"));
        return;
    }
    const QString feed = chosenFeed();
    // The service is sent the server's identifier for the app, a plain appcast the bundle name.
    const QString appID = m_usingGenericAppcast ? bundleName() : m_serverAppIdentifier;
    setUpdaterValues(feed, generateUserAgent(userAgentLocale(), osVersion(), appID, bundleShortVersion()));
    if (sender)
        m_updaterController->checkForUpdates();
    else
        m_updaterController->checkForUpdatesInBackground();
}

// Checks with a given address and user agent in place of the chosen ones. Both stay set
// afterwards, so scheduled checks read this address until doUpdateCheck() or setup() stores
// another. The way versions are compared still follows the last setup().
void UpdateWrangler::doDebugUpdateCheck(const QObject *sender, const QString &upgradeServer, const QString &userAgent)
{
    Q_UNUSED(sender);
    appendToDebugLog(QStringLiteral("doDebugUpdateCheck()"));
    if (!m_updaterController) {
        PM_LOG(QStringLiteral("updateController is nil"));
        return;
    }
    setUpdaterValues(upgradeServer, userAgent);
    m_updaterController->checkForUpdates();
}

} // namespace pagemoor

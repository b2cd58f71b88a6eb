#pragma once

#include "app/shell/updates/SoftwareUpdater.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <memory>

namespace pagemoor {

class AppConfiguration;

// The application's one wrapper around its software updater: it chooses the
// feed (the maker's version-check service, for production or development by
// the "QNLoginServer" setting, a plain appcast, or a nightly build's appcast),
// names the edition to the service in the user agent, answers the updater's
// questions (the feed's address, how versions compare) and writes the
// updater's results to the update debug log while its panel is open. Without
// setup(), or without the brand's update key, there is no updater and every
// check only logs. GUI thread only.
class UpdateWrangler : public QObject
{
    Q_OBJECT

public:
    explicit UpdateWrangler(QObject *parent = nullptr);
    ~UpdateWrangler() override;

    // The brand's update settings (the service's host, the nightly base, the key);
    // read before setup(). Without one, setup() makes no updater.
    void setAppConfig(std::shared_ptr<AppConfiguration> config) { m_config = std::move(config); }

    // The updater, or null before setup() (or without a usable key or feed).
    SoftwareUpdater *updaterController() const { return m_updaterController.get(); }

    virtual void setup(const QString &server);
    virtual void setUpdaterValues(const QString &upgradeServer, const QString &userAgent);
    // With a sender: the check the person asked for, with its windows; without: in the background.
    virtual void doUpdateCheck(const QObject *sender);
    virtual void doDebugUpdateCheck(const QObject *sender, const QString &upgradeServer, const QString &userAgent);
    static QString generateUserAgent(const QString &locale, const QString &osVersion, const QString &appID,
                                     const QString &appVersion);

    bool usingGenericAppcast() const { return m_usingGenericAppcast; }
    QString genericAppcastURLString() const { return m_genericAppcastURLString; }
    QString upgradeProdURLString() const { return m_upgradeProdURLString; }
    QString upgradeDevURLString() const { return m_upgradeDevURLString; }
    QString upgradeServer() const { return m_upgradeServer; }
    QString serverAppIdentifier() const { return m_serverAppIdentifier; }

    static QString bundleName();
    static QString bundleShortVersion();
    static bool loginServerIsDevelopment();
    // The localised "CurrentUserAgentLocale"; empty when it is not translated.
    static QString userAgentLocale();
    static QString osVersion();

    // The update debug log: the text view of the open update debug panel, if any.
    static QPointer<QPlainTextEdit> &debugLogTextView();
    // Appends a line to it on a later turn of the event loop; nothing without a panel.
    static void appendToDebugLog(const QString &message);

    // The comparator of the version-check service: "1.0" means no update;
    // otherwise only a newer version counts as one.
    static SoftwareUpdater::Order compareForService(const QString &running, const QString &item);

private:
    SoftwareUpdater::Delegate makeDelegate();
    // The feed of the generic appcast, or of the service by the login server.
    QString chosenFeed() const;

    std::shared_ptr<AppConfiguration> m_config;
    std::unique_ptr<SoftwareUpdater> m_updaterController;
    QString m_nightlyURLBaseString;
    QString m_upgradeProdURLString;
    QString m_upgradeDevURLString;
    QString m_upgradeServer;
    bool m_usingGenericAppcast = false;
    QString m_genericAppcastURLString;
    QString m_serverAppIdentifier;
    QString m_apiHost;
};

} // namespace pagemoor

#pragma once

#include "app/shell/updates/Appcast.h"
#include "app/shell/updates/UpdateInstaller.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QCryptographicHash;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace pagemoor {

class UpdateUserDriver;

// The application's software updater, over an appcast feed: it reads the
// feed its delegate names (https, or http to this computer alone), takes the
// newest item the comparator finds newer whose Ed25519 signature the brand's
// key verifies (an item that does not verify is refused, never offered),
// offers it through the user driver, downloads it and installs it as
// UpdateInstaller says (never for a copy the package manager keeps). It
// checks when asked and, while automatic checks are on, once every check
// interval; with automatic downloads on, a background check's update is
// fetched and checked before it is offered. The two switches, the interval,
// the last check's time and a skipped version live in the settings. GUI thread.
class SoftwareUpdater : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *automaticChecksKey = "AutomaticallyChecksForUpdates";
    static constexpr const char *automaticDownloadsKey = "AutomaticallyDownloadsUpdates";
    static constexpr const char *checkIntervalKey = "UpdateCheckInterval";
    static constexpr const char *lastCheckKey = "LastUpdateCheckDate";
    static constexpr const char *skippedVersionKey = "SkippedUpdateVersion";
    static constexpr const char *feedUrlKey = "UpdateFeedURL";
    static constexpr qint64 defaultCheckInterval = 86400;
    // The largest update downloaded, in bytes.
    static constexpr qint64 maxUpdateBytes = qint64(1) << 30;
    // Name and version the updater gives itself in the user agent.
    static constexpr const char *productToken = "PagemoorUpdater";

    // The order of two versions as a comparator tells it: the item is newer
    // (ascending), the same, or older.
    enum class Order { ascending, same, descending };
    using Comparator = std::function<Order(const QString &running, const QString &item)>;

    // What the updater asks of its owner and tells it, as it goes.
    struct Delegate
    {
        std::function<QString()> feedURLString;
        // None: the updater's own comparison of version numbers.
        std::function<Comparator()> versionComparator;
        std::function<void(const QList<AppcastItem> &)> didFinishLoadingAppcast;
        std::function<void(const AppcastItem &)> didFindValidUpdate;
        std::function<void()> didNotFindUpdate;
        std::function<void(const QString &)> didNotFindUpdateWithError;
        std::function<void()> willRelaunchApplication;
    };

    // `publicKey`: the brand's Ed25519 key (32 bytes).
    SoftwareUpdater(QByteArray publicKey, Delegate delegate, QObject *parent = nullptr);
    ~SoftwareUpdater() override;

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);
    qint64 updateCheckInterval() const;
    std::optional<QDateTime> lastUpdateCheckDate() const;
    QString userAgentString() const { return m_userAgent; }
    void setUserAgentString(const QString &userAgent) { m_userAgent = userAgent; }
    bool sendsSystemProfile() const { return m_sendsSystemProfile; }
    void setSendsSystemProfile(bool sends) { m_sendsSystemProfile = sends; }
    // Forgets a feed address kept in the settings: the delegate's is the only one.
    void clearFeedURLFromUserDefaults();

    // Starts the schedule of background checks.
    void startUpdater();
    // A check the person asked for, with every window; and one in the background,
    // which shows a window only for an update found.
    void checkForUpdates();
    void checkForUpdatesInBackground();
    bool isChecking() const;
    // An address the updater reads: https, or http to this computer alone.
    static bool isAllowedAddress(const QUrl &url);

    UpdateUserDriver *userDriver() const;
    // What installing means for this copy (tests give another program's path).
    UpdateInstaller::Kind installKind() const;
    void setExecutablePath(const QString &path) { m_executable = path; }
    // The application's name and version as the windows say them.
    void setApplication(const QString &name, const QString &version);
    // The first background check waits this long after the start.
    void setFirstCheckDelay(int ms) { firstCheckDelayMs = ms; }

    // Ends the application once an update is installed, and has the new
    // program started as it ends (the application's quit road and
    // Relaunch::atExit, unless a test replaces them).
    std::function<void()> quitApplication;
    std::function<void(const QString &executable)> relaunch = Relaunch::atExit;

signals:
    // A check ended (found, none, refused or failed).
    void checkEnded();
    // The update is installed in place of the program; it starts again as the application ends.
    void installed();

private:
    void check(bool userInitiated);
    void scheduleNextCheck();
    void feedArrived(bool userInitiated);
    void chooseUpdate(const QList<AppcastItem> &items, bool userInitiated);
    void offer(const AppcastItem &item, bool userInitiated, bool downloaded);
    void download(const AppcastItem &item, bool thenOffer);
    void downloadEnded(const AppcastItem &item, bool thenOffer);
    void install(const AppcastItem &item);
    void fail(const QString &message, bool userInitiated);
    Order compare(const QString &running, const QString &item) const;

    QByteArray m_publicKey;
    Delegate m_delegate;
    QPointer<UpdateUserDriver> m_driver;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkReply> m_download;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QCryptographicHash> m_hash;
    qint64 m_received = 0;
    bool m_notTheSignedFile = false;
    QString m_downloadedPath;
    QByteArray m_feed;
    QTimer m_schedule;
    QString m_userAgent;
    bool m_sendsSystemProfile = false;
    QString m_executable;
    QString m_appName;
    QString m_appVersion;
    qint64 firstCheckDelayMs = 60000;
};

} // namespace pagemoor

/*
 * Takes an update from the feed to the replaced executable in a chain of asynchronous steps. check
 * fetches the feed, feedArrived parses it and chooseUpdate picks an item; offer, download and
 * install follow, joined by network signals and the user driver's callbacks. m_reply and
 * m_download hold the one feed request and the one file transfer in progress, and while either is
 * set a second of its kind is not started. The flag userInitiated, or its counterpart thenOffer
 * during a download, travels along and decides whether errors reach a window or just the delegate.
 */
#include "app/shell/updates/SoftwareUpdater.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/updates/UpdateSignature.h"
#include "app/shell/updates/UpdateUserDriver.h"
#include "app/shell/updates/UpdateVersions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace pagemoor {

namespace {

// Milliseconds without any data before Qt aborts a request; a slow transfer that keeps moving is
// not cut off.
constexpr int transferTimeoutMs = 30000;

QNetworkRequest requestFor(const QUrl &url, const QString &userAgent)
{
    QNetworkRequest request(url);
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Each redirect is looked at before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

// A reply without an HTTP status reads as 0 and so counts as failed, like any status outside 200
// to 299.
bool succeeded(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

SoftwareUpdater::SoftwareUpdater(QByteArray publicKey, Delegate delegate, QObject *parent)
    : QObject(parent)
    , m_publicKey(std::move(publicKey))
    , m_delegate(std::move(delegate))
    , m_driver(new UpdateUserDriver(this))
    , m_network(new QNetworkAccessManager(this))
    , m_appName(QCoreApplication::applicationName())
    , m_appVersion(QCoreApplication::applicationVersion())
{
    // Single shot: feedArrived arms it again through scheduleNextCheck, so the wait counts from
    // the last check.
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, &SoftwareUpdater::checkForUpdatesInBackground);
    quitApplication = [] {
        if (AppDelegate *delegate = AppDelegate::instance())
            delegate->terminate();
    };
}

SoftwareUpdater::~SoftwareUpdater()
{
    if (m_reply)
        m_reply->abort();
    if (m_download)
        m_download->abort();
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    return QSettings().value(QLatin1String(automaticChecksKey), false).toBool();
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    QSettings().setValue(QLatin1String(automaticChecksKey), on);
    // Applies the switch at once: off stops a pending timer, on arms one.
    scheduleNextCheck();
}

bool SoftwareUpdater::automaticallyDownloadsUpdates() const
{
    return QSettings().value(QLatin1String(automaticDownloadsKey), false).toBool();
}

void SoftwareUpdater::setAutomaticallyDownloadsUpdates(bool on)
{
    QSettings().setValue(QLatin1String(automaticDownloadsKey), on);
}

// A stored value that is not a number, or is zero or negative, gives the default, so the schedule
// never works with an interval of zero.
qint64 SoftwareUpdater::updateCheckInterval() const
{
    bool ok = false;
    const qint64 seconds = QSettings().value(QLatin1String(checkIntervalKey), defaultCheckInterval).toLongLong(&ok);
    return ok && seconds > 0 ? seconds : defaultCheckInterval;
}

std::optional<QDateTime> SoftwareUpdater::lastUpdateCheckDate() const
{
    const QDateTime last = QSettings().value(QLatin1String(lastCheckKey)).toDateTime();
    return last.isValid() ? std::optional<QDateTime>(last) : std::nullopt;
}

void SoftwareUpdater::clearFeedURLFromUserDefaults()
{
    QSettings().remove(QLatin1String(feedUrlKey));
}

UpdateInstaller::Kind SoftwareUpdater::installKind() const
{
    return UpdateInstaller::kindOf(m_executable);
}

// The version is more than display text: chooseUpdate compares the feed's items with it, so
// changing it changes which items count as newer.
void SoftwareUpdater::setApplication(const QString &name, const QString &version)
{
    m_appName = name;
    m_appVersion = version;
}

// Applied to the feed, to the update file and to each redirect of either, so an https address
// cannot lead on to plain http on another host. Addresses with a user name or password are refused
// too.
bool SoftwareUpdater::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http only to this computer (a feed served to the application's own tests).
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

UpdateUserDriver *SoftwareUpdater::userDriver() const
{
    return m_driver;
}

bool SoftwareUpdater::isChecking() const
{
    return !m_reply.isNull();
}

void SoftwareUpdater::startUpdater()
{
    scheduleNextCheck();
}

// Arms the timer for what is left of the interval, but no sooner than firstCheckDelayMs. With the
// defaults and a last check an hour ago, 86,400,000 - 3,600,000 leaves 82,800,000 ms; an overdue
// check has 0 left and waits 60,000 ms.
void SoftwareUpdater::scheduleNextCheck()
{
    m_schedule.stop();
    if (!automaticallyChecksForUpdates())
        return;
    const qint64 interval = updateCheckInterval() * 1000;
    qint64 due = 0;
    // The upper bound covers a last check dated in the future, as after the clock was set back:
    // the wait is then one interval, not more.
    if (const auto last = lastUpdateCheckDate())
        due = std::clamp<qint64>(interval - last->msecsTo(QDateTime::currentDateTimeUtc()), 0, interval);
    m_schedule.start(int(std::min<qint64>(std::max(due, firstCheckDelayMs), std::numeric_limits<int>::max())));
}

void SoftwareUpdater::checkForUpdates()
{
    check(true);
}

void SoftwareUpdater::checkForUpdatesInBackground()
{
    check(false);
}

void SoftwareUpdater::check(bool userInitiated)
{
    // While a check is running, a request by the person only opens the progress window, whose
    // cancel aborts that same check.
    if (m_reply) {
        if (userInitiated && m_driver)
            m_driver->showChecking([this] {
                if (m_reply)
                    m_reply->abort();
            });
        return;
    }
    const QUrl feed(m_delegate.feedURLString ? m_delegate.feedURLString() : QString(), QUrl::StrictMode);
    if (!isAllowedAddress(feed)) {
        fail(tr("The update feed's address is not a secure web address."), userInitiated);
        return;
    }
    m_feed.clear();
    QNetworkReply *reply = m_network->get(requestFor(feed, m_userAgent));
    m_reply = reply;
    // Under UserVerifiedRedirectPolicy Qt waits for redirectAllowed before it follows; an abort
    // ends in finished instead, so feedArrived reports it.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        if (isAllowedAddress(to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // Measured while receiving, so an endless feed is cut soon after 1,048,576 bytes instead of
    // filling memory.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_feed += reply->readAll();
        if (m_feed.size() > Appcast::maxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, userInitiated] { feedArrived(userInitiated); });
    if (userInitiated && m_driver)
        m_driver->showChecking([this] {
            if (m_reply)
                m_reply->abort();
        });
}

void SoftwareUpdater::feedArrived(bool userInitiated)
{
    QNetworkReply *reply = m_reply;
    // Cleared first, so that isChecking is false and a new check can start from the callbacks
    // below.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    // Stored for failed checks too, so a broken feed is tried again after a full interval, not at
    // once. This must precede scheduleNextCheck, which reads the date.
    QSettings().setValue(QLatin1String(lastCheckKey), QDateTime::currentDateTimeUtc());
    scheduleNextCheck();
    if (reply->isOpen())
        m_feed += reply->readAll();
    // The size is tested on its own because an abort for size would otherwise be reported as a
    // cancelled operation.
    if (!succeeded(reply) || m_feed.size() > Appcast::maxFeedBytes) {
        const QString reason = m_feed.size() > Appcast::maxFeedBytes ? tr("The update feed is too large.")
                                                                      : reply->errorString();
        PM_LOG(QStringLiteral("⚠️ The update feed could not be read: ") + reason);
        fail(tr("The update feed could not be read: %1").arg(reason), userInitiated);
        return;
    }
    QString error;
    const auto items = Appcast::parse(m_feed, &error);
    if (!items) {
        PM_LOG(QStringLiteral("⚠️ The update feed is no appcast: ") + error);
        fail(tr("The update feed could not be read: %1").arg(error), userInitiated);
        return;
    }
    if (m_delegate.didFinishLoadingAppcast)
        m_delegate.didFinishLoadingAppcast(*items);
    chooseUpdate(*items, userInitiated);
}

// The delegate is asked for its comparator at each comparison; without one, a negative result of
// compareVersions means the running version is the older.
SoftwareUpdater::Order SoftwareUpdater::compare(const QString &running, const QString &item) const
{
    if (const Comparator comparator = m_delegate.versionComparator ? m_delegate.versionComparator() : Comparator())
        return comparator(running, item);
    const int order = compareVersions(running, item);
    return order < 0 ? Order::ascending : order == 0 ? Order::same : Order::descending;
}

// Filters by compare, sorts the highest version first and takes the first item whose signature
// verifies. Running 1.2 with a feed of 1.1, 1.3 and 1.4 leaves 1.4 and 1.3; if 1.4 does not
// verify, 1.3 is chosen and the refusal is just logged.
void SoftwareUpdater::chooseUpdate(const QList<AppcastItem> &items, bool userInitiated)
{
    QList<AppcastItem> newer;
    for (const AppcastItem &item : items) {
        if (compare(m_appVersion, item.version) == Order::ascending)
            newer.append(item);
    }
    // The order comes from compareVersions even when the delegate has its own comparator; equal
    // versions keep the feed's order.
    std::stable_sort(newer.begin(), newer.end(), [](const AppcastItem &a, const AppcastItem &b) {
        return compareVersions(a.version, b.version) > 0;
    });
    std::optional<AppcastItem> chosen;
    QStringList refused;
    for (const AppcastItem &item : std::as_const(newer)) {
        if (UpdateSignature::verify(item, m_publicKey)) {
            chosen = item;
            break;
        }
        // Never offered, never downloaded: nothing of it is used.
        PM_LOG(QStringLiteral("⚠️ refused update ") + item.version + QStringLiteral(": its signature does not verify"));
        refused << item.shownVersion();
    }
    // Skipping silences background checks alone; a check by the person offers the version again.
    // No lower version takes its place, as the search above has already stopped.
    if (chosen && !userInitiated
        && QSettings().value(QLatin1String(skippedVersionKey)).toString() == chosen->version)
        chosen.reset();
    if (chosen) {
        if (m_delegate.didFindValidUpdate)
            m_delegate.didFindValidUpdate(*chosen);
        // Fetched ahead only where the copy is self-managed; otherwise the person just gets the
        // offer.
        if (!userInitiated && automaticallyDownloadsUpdates() && installKind() == UpdateInstaller::Kind::selfManaged)
            download(*chosen, true);
        else
            offer(*chosen, userInitiated, false);
    } else if (!refused.isEmpty()) {
        const QString message = tr("An update (version %1) was found, but its signature does not verify: it was "
                                   "refused and nothing of it was used.")
                                    .arg(refused.first());
        if (m_delegate.didNotFindUpdateWithError)
            m_delegate.didNotFindUpdateWithError(message);
        if (userInitiated && m_driver)
            m_driver->showError(tr("The update could not be verified"), message);
    } else {
        if (m_delegate.didNotFindUpdate)
            m_delegate.didNotFindUpdate();
        if (userInitiated && m_driver)
            m_driver->showUpToDate(m_appName, m_appVersion);
    }
    emit checkEnded();
}

// Presents the item and acts on the answer. `downloaded` says the checked file is already at
// m_downloadedPath, so choosing install goes straight to it; otherwise the file is downloaded
// first.
void SoftwareUpdater::offer(const AppcastItem &item, bool userInitiated, bool downloaded)
{
    Q_UNUSED(userInitiated);
    if (!m_driver)
        return;
    const bool installable = installKind() == UpdateInstaller::Kind::selfManaged;
    // The answer may come after the updater is gone, so the callback holds it weakly and keeps its
    // own copy of the item.
    QPointer<SoftwareUpdater> self(this);
    m_driver->showUpdateFound(m_appName, m_appVersion, item, installable, [self, item, downloaded](UpdateChoice choice) {
        if (!self)
            return;
        switch (choice) {
        case UpdateChoice::install:
            if (downloaded)
                self->install(item);
            else
                self->download(item, false);
            break;
        case UpdateChoice::skip:
            QSettings().setValue(QLatin1String(skippedVersionKey), item.version);
            break;
        case UpdateChoice::later:
            break;
        }
    });
}

// Streams the file to the cache folder while hashing it. `thenOffer` is true for a background
// fetch, which shows no progress or errors and ends in an offer; it is false when the person has
// already chosen to install and is waiting.
void SoftwareUpdater::download(const AppcastItem &item, bool thenOffer)
{
    if (m_download)
        return;
    if (!isAllowedAddress(item.url) || item.length > maxUpdateBytes) {
        fail(tr("The update's file is not at a secure web address, or too large."), !thenOffer);
        return;
    }
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                               .filePath(QStringLiteral("updates"));
    QDir().mkpath(folder);
    QString name = item.version;
    // The version comes from the feed, so path separators and other unusual characters are
    // replaced: 1.3/beta 2 gives update-1.3_beta_2.download.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.\\-]")), QStringLiteral("_"));
    m_downloadedPath = QDir(folder).filePath(QStringLiteral("update-") + name + QStringLiteral(".download"));
    m_file = std::make_unique<QFile>(m_downloadedPath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(tr("The update could not be saved."), !thenOffer);
        return;
    }
    // Narrowed to the owner before the first byte is written.
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    m_received = 0;
    m_notTheSignedFile = false;
    QNetworkReply *reply = m_network->get(requestFor(item.url, m_userAgent));
    m_download = reply;
    PM_LOG(QStringLiteral("downloading update ") + item.version);
    const auto cancel = [this] {
        if (m_download)
            m_download->abort();
    };
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &to) {
        if (isAllowedAddress(to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, item, thenOffer, cancel] {
        const QByteArray bytes = reply->readAll();
        m_received += bytes.size();
        // More than the signed size: it is not the signed file.
        if (m_received > item.length) {
            // Set before the abort, which emits finished at once: downloadEnded then runs inside
            // that call and resets m_hash and m_file, so the handler must return right after it.
            m_notTheSignedFile = true;
            reply->abort();
            return;
        }
        m_hash->addData(bytes);
        m_file->write(bytes);
        if (!thenOffer && m_driver)
            m_driver->showDownloading(m_received, item.length, cancel);
    });
    connect(reply, &QNetworkReply::finished, this, [this, item, thenOffer] { downloadEnded(item, thenOffer); });
    if (!thenOffer && m_driver)
        m_driver->showDownloading(0, item.length, cancel);
}

void SoftwareUpdater::downloadEnded(const AppcastItem &item, bool thenOffer)
{
    QNetworkReply *reply = m_download;
    m_download = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    // A tail that would pass the signed size is not added. With a length of 1000 and 900 received,
    // 100 more complete the file; 150 more leave the count at 900 and the match fails.
    if (m_received + rest.size() <= item.length) {
        m_received += rest.size();
        m_hash->addData(rest);
        m_file->write(rest);
    }
    m_file->close();
    // An abort for excess bytes looks like a network error, so the flag steers the message to the
    // mismatch instead.
    const bool arrived = succeeded(reply) || m_notTheSignedFile;
    const bool matches = succeeded(reply) && m_received == item.length && m_hash->result() == item.sha256;
    m_file.reset();
    m_hash.reset();
    if (!matches) {
        QFile::remove(m_downloadedPath);
        const QString reason = arrived
            ? tr("The downloaded update is not the file its signed description names; it was deleted.")
            : tr("The update could not be downloaded: %1").arg(reply->errorString());
        PM_LOG(QStringLiteral("⚠️ update ") + item.version + QStringLiteral(" not used: ") + reason);
        fail(reason, !thenOffer);
        return;
    }
    PM_LOG(QStringLiteral("update ") + item.version + QStringLiteral(" downloaded and checked"));
    if (thenOffer) {
        offer(item, false, true);
        return;
    }
    if (!m_driver)
        return;
    QPointer<SoftwareUpdater> self(this);
    m_driver->showReadyToInstall(
        item,
        [self, item] {
            if (self)
                self->install(item);
        },
        {});
}

// The order matters: the executable is replaced, the delegate told, the restart arranged by
// relaunch, and only then does the application quit. If UpdateInstaller returns an error, all of
// that is skipped, the running program goes on and the download is not removed here.
void SoftwareUpdater::install(const AppcastItem &item)
{
    const QString executable = m_executable.isEmpty() ? QCoreApplication::applicationFilePath() : m_executable;
    if (const auto error = UpdateInstaller::install(m_downloadedPath, executable)) {
        PM_LOG(QStringLiteral("⚠️ update ") + item.version + QStringLiteral(" not installed: ") + *error);
        if (m_driver)
            m_driver->showError(tr("Update Error"), tr("The update could not be installed: %1").arg(*error));
        return;
    }
    QFile::remove(m_downloadedPath);
    PM_LOG(QStringLiteral("update ") + item.version + QStringLiteral(" installed; the application starts again"));
    if (m_delegate.willRelaunchApplication)
        m_delegate.willRelaunchApplication();
    if (relaunch)
        relaunch(executable);
    emit installed();
    if (quitApplication)
        quitApplication();
}

// The common end of failed checks and failed downloads: the delegate is told in both cases, while
// the window appears only when the person is waiting for a result.
void SoftwareUpdater::fail(const QString &message, bool userInitiated)
{
    if (m_delegate.didNotFindUpdateWithError)
        m_delegate.didNotFindUpdateWithError(message);
    if (userInitiated && m_driver)
        m_driver->showError(tr("Update Error"), message);
    emit checkEnded();
}

} // namespace pagemoor

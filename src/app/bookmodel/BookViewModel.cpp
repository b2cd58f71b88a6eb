/*
 * Keeps one book's state for the interface: in the cloud, downloading or on the device, with its
 * cover, online address and favorite mark. Published values carry the state and callbacks carry
 * requests and results. A press enters at openOrDownload(), downloadAsset() checks the network,
 * and runDownload() transfers the book, settles the state and reports. m_downloading and
 * m_coverLoading mark work run by this model, and a second caller waits for the matching signal
 * instead of starting again. The model may be destroyed during a co_await, so coroutines that use
 * it afterwards check a QPointer first.
 */
#include "app/bookmodel/BookViewModel.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/NonFatalError.h"
#include "app/config/logging/Unimplemented.h"
#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "app/contents/TableOfContentsViewModel2.h"

#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/PlatformErrorCode.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <qcorotask.h>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <cstdio>

namespace pagemoor {

namespace {

// Free functions have no QObject::tr(), so the translation context is named here.
QString tr(const char *text)
{
    return QCoreApplication::translate("BookViewModel", text);
}

QString downloadFailedTitle()
{
    return tr("Download Failed");
}

// The variant carries the shared pointer, so a receiver that keeps it also keeps the book alive.
void postBookNotification(const char *name, const std::shared_ptr<tessellor::Book> &book)
{
    postNotification(dependency<NotificationCenterKey>(), name, QVariant::fromValue(book));
}

// Writes a number as an ordinal in the rules of the current locale: in English 1 gives "1st" and 2
// gives "2nd". A failure in ICU or an empty result gives nullopt, and editionText() then shows no
// edition at all.
std::optional<QString> ordinal(int number)
{
    // ICU reads this value as well as writing it, and does nothing if it already holds a failure,
    // so it must start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeName = QLocale().name().toUtf8();
    icu::RuleBasedNumberFormat format(icu::URBNF_ORDINAL, icu::Locale(localeName.constData()), status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString text;
    format.format(static_cast<int32_t>(number), text);
    if (text.isEmpty())
        return std::nullopt;
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

} // namespace

BookViewModel::BookViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent)
    : CombineViewModel(parent)
    , onError(unimplemented<void(const QString &, const QString &)>("BookViewModel.onError"))
    , onOpenBookRequest(unimplemented<void(BookViewModel *)>("BookViewModel.onOpenBookRequest"))
    , onSuccessfulDownload(unimplemented<void(BookViewModel *)>("BookViewModel.onSuccessfulDownload"))
    , onDownloadFailure(unimplemented<void()>("BookViewModel.onDownloadFailure"))
    , onAskUserToDownloadWithCellularData(
          unimplemented<void(BookViewModel *)>("BookViewModel.onAskUserToDownloadWithCellularData"))
    , m_book(std::move(book))
{
    // Registration comes before the null check, so a model without a book has its published values
    // registered too. Such a model follows nothing and loads no cover.
    registerPublished(onlineURL);
    registerPublished(coverItem);
    registerPublished(downloadState);
    registerPublished(isFavorite);
    if (!m_book)
        return;
    // The state is known from the start, so a list shows it before any card
    // is made active; a download that another model of this book started runs on.
    const auto library = dependency<LibraryServiceKey>();
    // A copy on the device wins over a running download. A download run by another model is shown
    // from 0 because its progress is not known here; m_downloading stays false, so
    // followBookState() can still move the state on when the book changes.
    if (m_book->isDownloaded())
        downloadState.set(DownloadState::bookOnDevice());
    else if (library && library->isDownloading(m_book->id()))
        downloadState.set(DownloadState::downloading(0));
    else
        downloadState.set(DownloadState::bookInCloud());
    followBookState();
    QPointer<BookViewModel> self(this);
    // first() limits this to the first activation; later ones neither load the cover nor settle
    // the state again.
    didBecomeActive().first().sink([self](const base::Unit &) {
        if (!self)
            return;
        self->loadCover();
        // Settling during a download, this model's or another's, would replace the shown progress
        // with "in the cloud", since the book is not on the device yet.
        if (!self->m_downloading && !(self->downloadState.value() && self->downloadState.value()->isDownloading()))
            self->settleState();
    }).store(cancellables());
}

BookViewModel::~BookViewModel() = default;

// Uses m_book without a check, so it may be called only after the constructor's null test.
void BookViewModel::followBookState()
{
    // The platform updates the live book (another window removed it, a scan
    // found the file again): the state follows unless this model runs a download.
    connect(m_book.get(), &tessellor::Book::stateChanged, this, [this] {
        if (m_downloading)
            return;
        const auto wanted = m_book->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud();
        // Compared first so that observers are not told about a state that did not change.
        if (downloadState.value() != wanted)
            downloadState.set(wanted);
    });
}

QString BookViewModel::id() const
{
    return m_book ? m_book->id() : QString();
}

QString BookViewModel::displayTitle() const
{
    if (!m_book)
        return {};
    const auto metadata = m_book->metadata();
    return metadata ? metadata->getTitle() : QString();
}

QString BookViewModel::formatDescription() const
{
    if (!m_book)
        return {};
    // The cast to int lets a kind outside 0 to 4 reach the default branch, which gives an empty
    // string.
    switch (static_cast<int>(m_book->contentKind())) {
    case 0:
        return QStringLiteral("PDF");
    case 1:
        return m_book->isSideLoaded() ? QStringLiteral("Sideloaded EPUB") : QStringLiteral("EPUB");
    case 2:
        return tr("Other");
    case 3:
        return tr("Deprecated");
    case 4:
        return QStringLiteral("Undetermined");
    default:
        return {};
    }
}

// An edition number of 0 counts as not given. In English, 2 becomes "2nd Edition".
std::optional<QString> BookViewModel::editionText() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    if (!metadata || metadata->getEditionNumber() == 0)
        return std::nullopt;
    const auto number = ordinal(metadata->getEditionNumber());
    if (!number)
        return std::nullopt;
    return tr("%1 Edition").arg(*number);
}

// Missing metadata and any kind not named here count as a plain eBook, so the list is never empty.
QList<ResourceKind> BookViewModel::resourceKind() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    const QString kind = metadata ? metadata->getKind() : QString();
    if (kind == QLatin1String("Online Resource") || kind == QLatin1String("Access Code"))
        return { ResourceKind::AccessCode };
    if (kind == QLatin1String("Online Resource Bundle"))
        return { ResourceKind::eBook, ResourceKind::AccessCode };
    return { ResourceKind::eBook };
}

// Made at the first call and owned by this model: callers must neither delete the pointer nor keep
// it longer than the model. tableOfContentsViewModel() follows the same rule.
TableOfContentsViewModel2 *BookViewModel::tableOfContentsViewModel2()
{
    if (!m_tableOfContentsViewModel2)
        m_tableOfContentsViewModel2 = std::make_unique<TableOfContentsViewModel2>(m_book);
    return m_tableOfContentsViewModel2.get();
}

TableOfContentsViewModel *BookViewModel::tableOfContentsViewModel()
{
    if (!m_tableOfContentsViewModel)
        m_tableOfContentsViewModel = std::make_unique<TableOfContentsViewModel>(m_book);
    return m_tableOfContentsViewModel.get();
}

bool BookViewModel::hasPageLabels()
{
    // The book is asked once and the answer kept, including the false given when there is no book.
    if (!m_hasPageLabels)
        m_hasPageLabels = m_book && m_book->containsPageLabels();
    return *m_hasPageLabels;
}

// Publishes the book's web address from one of two sources. A configured host is applied again on
// every call; the platform's address is fetched only while none is published. If that fetch gives
// nothing usable, the published value stays as it was.
QCoro::Task<> BookViewModel::loadOnlineURL()
{
    QPointer<BookViewModel> self(this);
    // Without a brand configuration the platform's online address is used.
    const auto config = std::dynamic_pointer_cast<AppConfiguration>(dependency<AppConfigKey>());
    const QString fqid = id();
    QString hosts = config ? config->bookLinkingUrlHostnames() : QString();
    if (!hosts.isEmpty()) {
        // The setting may list several hosts; the address names the first.
        const QString host = hosts.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts).value(0);
        // Strict mode refuses a malformed host and leaves it empty, and the check below then
        // publishes nullopt instead of a broken address.
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(host, QUrl::StrictMode);
        // The id is encoded before it joins the path, so an id "a/b" becomes "a%2Fb" and stays one
        // segment. Tolerant mode keeps that sequence; decoded mode would encode the percent sign
        // again and give "%252F".
        url.setPath(QStringLiteral("/books/") + QString::fromUtf8(QUrl::toPercentEncoding(fqid)), QUrl::TolerantMode);
        onlineURL.set(url.isValid() && !url.host().isEmpty() ? std::optional<QString>(url.toString(QUrl::FullyEncoded))
                                                             : std::nullopt);
        co_return;
    }
    if (onlineURL.value())
        co_return;
    const auto base = co_await dependency<LocationsClient>().getOnlineUrl();
    if (!self || !base)
        co_return;
    // Only a web address of the platform becomes the book's address.
    QUrl url(*base);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        co_return;
    QString path = url.path();
    // Without the slash, a base path "/online" would become "/onlinebooks/..." instead of
    // "/online/books/...".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("books/") + QString::fromUtf8(QUrl::toPercentEncoding(fqid)), QUrl::TolerantMode);
    onlineURL.set(url.toString(QUrl::FullyEncoded));
}

// Returns the cover and publishes it, loading it at most once at a time. A book found to have no
// cover is remembered in m_coverMissing and not asked again; a load that throws is only logged, so
// a later call tries once more.
QCoro::Task<std::optional<BookCoverItem>> BookViewModel::loadCover()
{
    if (coverItem.value())
        co_return coverItem.value();
    if (m_coverMissing || !m_book)
        co_return std::nullopt;
    QPointer<BookViewModel> self(this);
    if (m_coverLoading) {
        // Another call loads it: wait for its end.
        while (self && self->m_coverLoading)
            co_await base::nextSignal(this, &BookViewModel::coverLoadEnded);
        // A waiting caller gets what the first one published, or nullopt if that load brought
        // nothing.
        co_return self ? self->coverItem.value() : std::nullopt;
    }
    m_coverLoading = true;
    // This copy keeps the book alive through the load even if the model is destroyed.
    auto book = m_book;
    std::optional<BookCoverItem> item;
    try {
        const auto image = co_await book->loadCover();
        // The second field is true for a portrait picture: 300 x 400 gives true, a square gives
        // false.
        if (image)
            item = BookCoverItem { image->getPNGData(), image->getWidth() < image->getHeight() };
        else if (self)
            self->m_coverMissing = true;
    } catch (const std::exception &error) {
        NonFatalError nonFatal { QStringLiteral("BookViewModel"), 0, QString::fromUtf8(error.what()) };
        dependency<AnalyticsClient>().logNonFatalException(nonFatal);
    }
    // With the model gone nothing can be published, but the caller still receives the picture.
    if (!self)
        co_return item;
    // The flag must be cleared and the cover set before the signal. Waiting callers test the flag
    // when they wake, and would wait for another signal if it were still set.
    self->m_coverLoading = false;
    if (item)
        self->coverItem.set(item);
    emit self->coverLoadEnded();
    co_return item;
}

// Decides what a press does: open a book on the device, stop this model's running download, or
// download and then open. m_downloading covers only a download started by this model.
void BookViewModel::openOrDownload()
{
    const auto state = downloadState.value();
    if (state && state->kind == DownloadState::Kind::bookOnDevice) {
        onOpenBookRequest(this);
        return;
    }
    if (m_downloading) {
        // At 100 % the book is being installed: the press waits for it rather
        // than throwing the finished download away.
        if (state && state->isDownloading() && state->progress >= 1.0f)
            return;
        cancelDownload();
        return;
    }
    // A book whose state is not known yet is opened when it is on the device.
    if (!state && m_book && m_book->isDownloaded()) {
        downloadState.set(DownloadState::bookOnDevice());
        onOpenBookRequest(this);
        return;
    }
    QPointer<BookViewModel> self(this);
    // The pointer is passed as a parameter, not captured: the closure is gone once this statement
    // ends, while parameters are copied into the coroutine and live as long as it does. The book
    // opens only if it ended up on the device, so a refused, failed or cancelled download opens
    // nothing.
    [](QPointer<BookViewModel> self) -> QCoro::Task<> {
        co_await self->downloadAsset();
        if (self && self->downloadState.value() && self->downloadState.value()->kind == DownloadState::Kind::bookOnDevice)
            self->onOpenBookRequest(self);
    }(self);
}

// Only asks for the stop. The state and m_downloading change when the wait in runDownload() ends,
// and the flag set first tells it not to report an error.
void BookViewModel::cancelDownload()
{
    m_downloadCancelled = true;
    if (const auto service = dependency<LibraryServiceKey>())
        service->cancelDownload(id());
    postBookNotification(notification::bookDownloadCanceled, m_book);
}

// Checks the conditions before a transfer and returns early if one fails. Those returns emit no
// downloadEnded, which leaves nobody waiting because m_downloading has not been set by then.
QCoro::Task<> BookViewModel::downloadAsset()
{
    QPointer<BookViewModel> self(this);
    if (!m_book)
        co_return;
    if (m_downloading) {
        co_await base::nextSignal(this, &BookViewModel::downloadEnded);
        co_return;
    }
    // Without a network monitor both network checks are skipped and the download goes ahead.
    const auto monitor = dependency<NetworkMonitorKey>();
    if (monitor && !monitor->isOnline()) {
        onError(downloadFailedTitle(), tr("Please connect to a network and try again."));
        co_return;
    }
    if (monitor && monitor->isExpensive()) {
        // The setting has three cases: false refuses with a message, true goes on, and a value
        // that is not a bool counts as no choice yet. In that last case the person is asked and
        // this call ends without a transfer.
        const QVariant allowed = dependency<UserDefaultsClient>().getValue(QStringLiteral("QNAllowCellularDownload"));
        if (allowed.typeId() == QMetaType::Bool && !allowed.toBool()) {
            onError(tr("Download failed.\nNo internet connection.\nPlease connect to a network and try again."),
                    tr("You have disabled book downloads via cellular data.  Feel free to re-enable using the Settings App."));
            co_return;
        }
        if (allowed.typeId() != QMetaType::Bool) {
            onAskUserToDownloadWithCellularData(this);
            co_return;
        }
    }
    co_await runDownload();
}

QCoro::Task<> BookViewModel::runDownload()
{
    QPointer<BookViewModel> self(this);
    // Held locally because the book's id is needed after the wait, when the model may be gone.
    auto book = m_book;
    const auto service = dependency<LibraryServiceKey>();
    if (!service) {
        onError(downloadFailedTitle(), tr("The library is not available."));
        co_return;
    }
    // Set before the notification and the first progress, so that followBookState() leaves the
    // state alone and a second downloadAsset() waits. The cancel mark of an earlier run is cleared
    // here too.
    m_downloading = true;
    m_downloadCancelled = false;
    postBookNotification(notification::bookDownloadWasRequested, book);
    downloadState.set(DownloadState::downloading(0));
    std::exception_ptr failure;
    try {
        // A named handler: a lambda made inside a co_await expression is destroyed twice by GCC 12.
        const tessellor::ProgressHandler progress = [self](const tessellor::ProgressEvent &event) {
            // Events without a fraction are ignored, and so are late ones: once m_downloading is
            // false they can no longer put "downloading" over the settled state.
            if (self && event.fraction && self->m_downloading)
                self->downloadState.set(DownloadState::downloading(static_cast<float>(*event.fraction)));
        };
        co_await service->download(book->id(), progress);
    } catch (...) {
        // Kept for later so that the flag and the state are settled before any callback runs.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the state is settled and the callbacks run, so a callback that starts a new
    // download is not taken for a second caller of this one.
    m_downloading = false;
    settleState();
    bool cancelled = m_downloadCancelled;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const tessellor::TessellorError &error) {
            // A stop can also come from the service without this model's flag, so its cancel code
            // counts the same.
            cancelled = cancelled || error.code() == std::int32_t(tessellor::PlatformErrorCode::downloadCancelled);
            PM_LOG(QStringLiteral("Download of %1 ended: %2").arg(book->id(), error.debugDescription()));
        } catch (...) {
            PM_LOG(QStringLiteral("Download of %1 ended: unexpected error").arg(book->id()));
        }
    }
    // A download the person stopped is no error; every other failure is told once.
    if (!failure) {
        // A transfer that ends without an error but leaves no copy on the device counts as failed,
        // unless it was cancelled.
        if (book->isDownloaded())
            onSuccessfulDownload(this);
        else if (!cancelled)
            onDownloadFailure();
    } else if (!cancelled) {
        handleDownloadError(failure);
    }
    // Comes last so that callers waiting in downloadAsset() resume with the final state in place.
    emit downloadEnded();
}

// The promise succeeds when the attempt is over, also after a refusal or a reported failure, or
// when the model is gone. Callers must read downloadState to learn whether the book arrived.
base::Publisher<base::Unit> BookViewModel::downloadFuture()
{
    QPointer<BookViewModel> weak(this);
    return base::future<base::Unit>([weak](base::Promise<base::Unit> promise) {
        [](QPointer<BookViewModel> weak, base::Promise<base::Unit> promise) -> QCoro::Task<> {
            if (weak)
                co_await weak->downloadAsset();
            promise.succeed(base::Unit {});
        }(weak, promise);
    });
}

// Asks the book itself instead of trusting the course of the download; a model without a book
// counts as in the cloud.
void BookViewModel::settleState()
{
    downloadState.set(m_book && m_book->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud());
}

// Turns a failure into one analytics event and one message. Only auth and taskFailed errors supply
// their own text and code; everything else is told as "Unknown error" with code 0.
void BookViewModel::handleDownloadError(const std::exception_ptr &error)
{
    const QString fqid = id();
    qint32 code = 0;
    QString description = tr("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const tessellor::TessellorError &failure) {
        if (failure.kind() == tessellor::TessellorError::Kind::auth
            || failure.kind() == tessellor::TessellorError::Kind::taskFailed) {
            // The storage text needs both values to match: code 1000 in another domain shows the
            // error's own text.
            if (static_cast<int>(failure.domain()) == 0 && failure.code() == 1000) {
                description = QStringLiteral(
                    "Device storage full.  You'll have to free up some space before you can download this book.");
                code = 1000;
            } else {
                description = failure.text();
                code = failure.code();
            }
        }
    } catch (...) {
    }
    dependency<AnalyticsClient>().log(AnalyticsEvent::book_download_error,
                                      { { QStringLiteral("book.fqid"), fqid },
                                        { QStringLiteral("error.code"), code },
                                        { QStringLiteral("error.description"), description } });
    // Without a title the general heading is used, so the message never shows empty quotation
    // marks.
    const QString title = displayTitle();
    onError(title.isEmpty() ? downloadFailedTitle() : tr("Download of \u201c%1\u201d Failed").arg(title), description);
}

// The result tells whether the removal went through, not whether the model still exists: it is
// true even if the model was destroyed during the wait.
QCoro::Task<bool> BookViewModel::removeFromDevice()
{
    if (!m_book)
        co_return false;
    QPointer<BookViewModel> self(this);
    const auto book = m_book;
    // A running download would write the files back: stop it first.
    if (m_downloading)
        cancelDownload();
    // Logged before the deletion, while the book still tells whether there is a copy to remove.
    if (book->isDownloaded())
        dependency<AnalyticsClient>().log(AnalyticsEvent::book_delete, { { QStringLiteral("fqid"), book->id() } });
    if (const auto service = dependency<LibraryServiceKey>()) {
        try {
            co_await service->deleteFromDevice(book->id());
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("Removing %1 from the device failed: %2").arg(book->id(), QString::fromUtf8(error.what())));
            // The copy is still there: the book stays on the device.
            if (self)
                downloadState.set(book->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud());
            co_return false;
        }
    } else {
        // Without a library service only the book's own mark is changed.
        book->setDownloaded(false);
    }
    if (!self)
        co_return true;
    // The state is set before the notification, so a receiver that looks at this model finds the
    // book in the cloud.
    downloadState.set(DownloadState::bookInCloud());
    postBookNotification(notification::bookRemovedFromDevice, book);
    co_return true;
}

// Looks the book up in the first collection the service returns for the category; with no
// collection the answer is false. A missing service throws instead, so that
// refreshFavoriteStatus() does not take it for "not a favorite".
QCoro::Task<bool> BookViewModel::fetchIsFavorite()
{
    const auto service = dependency<LibraryServiceKey>();
    if (!service)
        throw tessellor::TessellorError::taskFailed(tessellor::QNTaskErrorDomainEnum(0), 0, QStringLiteral("no library service"));
    // Read before the first wait, because the model may be gone when the second request is made.
    const QString fqid = id();
    const auto collections = co_await service->getCollections(tessellor::QNCategoryKindEnum(2));
    if (collections.empty())
        co_return false;
    co_return co_await service->isBookInCategory(fqid, collections.front());
}

// On an error isFavorite keeps its last value and the reason is only printed.
QCoro::Task<> BookViewModel::refreshFavoriteStatus()
{
    QPointer<BookViewModel> self(this);
    try {
        const bool favorite = co_await fetchIsFavorite();
        if (self)
            self->isFavorite.set(favorite);
    } catch (const std::exception &error) {
        std::printf("%s\n", error.what());
    }
}

} // namespace pagemoor

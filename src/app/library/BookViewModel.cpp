/*
 * Keeps one book's download state, favourite flag, cover and web address, and runs the actions
 * that change them. openOrDownload opens a book that is on the device, cancels a running download
 * or starts one; downloads go through downloadAsset to runDownload, with m_downloadRunning marking
 * the run. Outside a run, the book's stateChanged drives the state. The work is done in
 * coroutines, and the model may be gone after a co_await, so they hold a QPointer and test it
 * before touching members again.
 */
#include "app/library/BookViewModel.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/library/NotificationCenter.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/PlatformErrorCode.h"

#include <QCoreApplication>
#include <QUrl>

#include <QCoroSignal>

namespace pagemoor {

namespace {

constexpr const char *kAllowCellularDownload = "QNAllowCellularDownload";

QString downloadFailedTitle()
{
    return QCoreApplication::translate("Library", "Download Failed");
}

} // namespace

BookViewModel::BookViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
{
    if (!m_book)
        return;
    const auto library = dependency<LibraryServiceKey>();
    // A copy on the device wins over a download in progress. For a download found running here the
    // state starts at 0 and m_downloadRunning stays false, so the book's next stateChanged
    // replaces it.
    if (m_book->isDownloaded())
        downloadState = DownloadState::bookOnDevice();
    else if (library && library->isDownloading(m_book->id()))
        downloadState = DownloadState::downloading(0);
    else
        downloadState = DownloadState::bookInCloud();
    followBookState();
}

BookViewModel::~BookViewModel() = default;

void BookViewModel::followBookState()
{
    // The platform updates the live book (another window removed it, a scan
    // found the file again): the state follows unless this model runs a download.
    connect(m_book.get(), &tessellor::Book::stateChanged, this, [this] {
        // During a run runDownload writes the state itself; a stateChanged in the middle would
        // otherwise turn the progress back into bookInCloud.
        if (m_downloadRunning)
            return;
        const auto wanted = m_book->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud();
        if (downloadState.value() != wanted)
            downloadState = wanted;
    });
}

QString BookViewModel::id() const
{
    return m_book ? m_book->id() : QString();
}

QString BookViewModel::displayTitle() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    return metadata ? metadata->getTitle() : QString();
}

QList<ResourceKind> BookViewModel::resourceKind() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    const QString kind = metadata ? metadata->getKind() : QString();
    // The match is exact. A missing book, missing metadata or an unknown kind falls through to
    // eBook, and a bundle is listed under two kinds.
    if (kind == QLatin1String("Online Resource"))
        return {ResourceKind::onlineResource};
    if (kind == QLatin1String("Access Code"))
        return {ResourceKind::accessCode};
    if (kind == QLatin1String("Online Resource Bundle"))
        return {ResourceKind::onlineResourceBundle, ResourceKind::eBook};
    return {ResourceKind::eBook};
}

void BookViewModel::openOrDownload()
{
    const auto state = downloadState.value();
    if (state && state->kind == DownloadState::Kind::bookOnDevice) {
        if (onOpenBookRequest)
            onOpenBookRequest(this);
        return;
    }
    if (m_downloadRunning) {
        // At 100 % the book is being installed: the press waits for it rather than
        // throwing the finished download away.
        if (state && state->isDownloading() && state->progress >= 1.0f)
            return;
        // This only asks for the end: the state and m_downloadRunning change later, in
        // runDownload, once the awaited download returns or throws. A press at 0.4 gets here; one
        // at 1.0 has already returned.
        if (const auto library = dependency<LibraryServiceKey>())
            library->cancelDownload(id());
        NotificationCenter::defaultCenter().post(QString::fromLatin1(notification::bookDownloadCanceled),
                                                 QVariant::fromValue(m_book));
        return;
    }
    QPointer<BookViewModel> self(this);
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone at the end of
    // this statement, before the download resumes.
    [](QPointer<BookViewModel> self) -> QCoro::Task<> {
        co_await self->downloadAsset();
        if (self && self->downloadState.value() == DownloadState::bookOnDevice() && self->onOpenBookRequest)
            self->onOpenBookRequest(self.data());
    }(self);
}

QCoro::Task<> BookViewModel::downloadAsset()
{
    if (!m_book)
        co_return;
    if (m_downloadRunning) {
        // A second caller joins the running download instead of starting another, and must read
        // downloadState to learn how it ended.
        co_await qCoro(this, &BookViewModel::downloadEnded);
        co_return;
    }
    co_await runDownload();
}

QCoro::Task<> BookViewModel::runDownload()
{
    QPointer<BookViewModel> self(this);
    const auto book = m_book;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(notification::bookDownloadWasRequested),
                                             QVariant::fromValue(book));
    const auto library = dependency<LibraryServiceKey>();
    const auto network = dependency<NetworkMonitorKey>();
    // This and the refusals below return before m_downloadRunning is set, so they leave the state
    // alone and emit no downloadEnded. Callers of downloadAsset wait for that signal only while a
    // run is on.
    if (!library) {
        if (onError)
            onError(downloadFailedTitle(), QCoreApplication::translate("Library", "The library is not available."));
        co_return;
    }
    if (network && !network->isOnline()) {
        if (onError)
            onError(downloadFailedTitle(),
                    QCoreApplication::translate("Library", "Please connect to a network and try again."));
        co_return;
    }
    if (network && network->isExpensive()) {
        const QVariant allowed = dependency<UserDefaultsClient>().getValue(QString::fromLatin1(kAllowCellularDownload));
        // The setting has three answers: unset asks the person, false reports an error, true goes
        // on to the download. Nothing here resumes after the question, so a yes needs a new call.
        if (!allowed.isValid()) {
            if (onAskUserToDownloadWithCellularData)
                onAskUserToDownloadWithCellularData(this);
            co_return;
        }
        if (!allowed.toBool()) {
            if (onError)
                onError(downloadFailedTitle(),
                        QCoreApplication::translate("Library", "Downloads over limited networks are switched off."));
            co_return;
        }
    }

    // Set before the state, so that whoever reacts to the new state already finds a run in
    // progress. Nothing suspends between the test in downloadAsset and this line, so no other call
    // can slip in at an await.
    m_downloadRunning = true;
    downloadState = DownloadState::downloading(0);
    std::optional<tessellor::TessellorError> failure;
    bool otherFailure = false;
    try {
        // A named handler: a lambda made inside a co_await expression is destroyed twice by GCC 12.
        const tessellor::ProgressHandler progress = [self](const tessellor::ProgressEvent &event) {
            // An event may carry no fraction, and one that arrives after the run must not put a
            // downloading state over the final one.
            if (self && event.fraction && self->m_downloadRunning)
                self->downloadState = DownloadState::downloading(float(*event.fraction));
        };
        co_await library->download(book->id(), progress);
    } catch (const tessellor::TessellorError &error) {
        failure = error;
    } catch (const std::exception &) {
        otherFailure = true;
    }
    if (!self)
        co_return;
    // Cleared before the state changes, so that stateChanged is followed again. The book then
    // decides the state, not the lack of an exception: a cancelled run ends as bookInCloud unless
    // the book is on the device.
    m_downloadRunning = false;
    downloadState = book->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud();
    const bool cancelled =
        failure && failure->code() == std::int32_t(tessellor::PlatformErrorCode::downloadCancelled);
    if (failure || otherFailure) {
        PM_LOG(QStringLiteral("Download of %1 ended: %2")
                   .arg(book->id(), failure ? failure->debugDescription() : QStringLiteral("unexpected error")));
        // A download the person stopped is no error; every other failure is told once.
        if (!cancelled && onError)
            onError(downloadFailedTitle(), failure ? failure->text()
                                                   : QCoreApplication::translate("Library", "The book could not be downloaded."));
    } else if (book->isDownloaded() && onSuccessfulDownload) {
        onSuccessfulDownload(this);
    }
    // Comes last, so that callers waiting in downloadAsset find the flag cleared and the final
    // state in place.
    emit downloadEnded();
}

// The promise succeeds after a refused, failed or cancelled download too, and without any download
// if the model is gone. Subscribers learn only that the attempt is over and must read
// downloadState for the result.
base::Publisher<base::Unit> BookViewModel::downloadFuture()
{
    QPointer<BookViewModel> weak(this);
    return base::future<base::Unit>([weak](base::Promise<base::Unit> promise) {
        [](QPointer<BookViewModel> weak, base::Promise<base::Unit> promise) -> QCoro::Task<> {
            if (weak)
                co_await weak->downloadAsset();
            promise.succeed(base::Unit{});
        }(weak, promise);
    });
}

QCoro::Task<> BookViewModel::removeFromDevice()
{
    if (!m_book)
        co_return;
    QPointer<BookViewModel> self(this);
    const auto book = m_book;
    // Logged before the deletion, while isDownloaded still tells whether there was a copy to
    // remove.
    if (book->isDownloaded())
        dependency<AnalyticsClient>().log(AnalyticsEvent::book_delete, {{QStringLiteral("fqid"), book->id()}});
    if (const auto library = dependency<LibraryServiceKey>()) {
        try {
            co_await library->deleteFromDevice(book->id());
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("Removing %1 from the device failed: %2").arg(book->id(), QString::fromUtf8(error.what())));
        }
    }
    if (!self)
        co_return;
    downloadState = DownloadState::bookInCloud();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(notification::bookRemovedFromDevice),
                                             QVariant::fromValue(book));
}

QCoro::Task<> BookViewModel::refreshFavoriteStatus()
{
    QPointer<BookViewModel> self(this);
    const auto library = dependency<LibraryServiceKey>();
    if (!library || !m_book)
        co_return;
    const QString fqid = m_book->id();
    try {
        const auto collections = co_await library->getCollections(tessellor::QNCategoryKindEnum::collection);
        // Without any collection the flag keeps its value. Otherwise the first one in the list is
        // the one that counts.
        if (collections.empty())
            co_return;
        const bool favourite = co_await library->isBookInCategory(fqid, collections.front());
        if (self && self->isFavorite.value() != favourite)
            self->isFavorite = favourite;
    } catch (const std::exception &) {
        // Signed out meanwhile, or the store is busy: the flag stays as it was.
    }
}

QCoro::Task<> BookViewModel::loadOnlineURL()
{
    QPointer<BookViewModel> self(this);
    const QString fqid = id();
    if (fqid.isEmpty())
        co_return;
    const std::optional<QString> base = co_await dependency<LocationsClient>().getOnlineUrl();
    if (!self)
        co_return;
    if (!base || base->isEmpty()) {
        onlineURL = std::nullopt;
        co_return;
    }
    QUrl url(*base);
    // Other schemes are refused, so that onlineURL ends up with a web address or nothing.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        onlineURL = std::nullopt;
        co_return;
    }
    QString path = url.path();
    // The slash is added only if missing: the paths /read and /read/ both become /read/books/ab12,
    // and an empty path becomes /books/ab12. setPath takes decoded text, so a question mark in the
    // id is encoded and does not begin a query.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("books/") + fqid);
    onlineURL = url.toString();
}

QCoro::Task<std::optional<BookCoverItem>> BookViewModel::loadCover()
{
    // Only a loaded cover is kept; after an exception or a null image the next call tries again.
    if (m_cover)
        co_return m_cover;
    if (!m_book)
        co_return std::nullopt;
    QPointer<BookViewModel> self(this);
    const auto book = m_book;
    std::shared_ptr<tessellor::QNImage> image;
    try {
        image = co_await book->loadCover();
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!image)
        co_return std::nullopt;
    // The second value is true for portrait and square images: 600 wide by 800 high and 800 by 800
    // give true, 800 by 600 gives false.
    BookCoverItem item{image->getPNGData(), image->getHeight() >= image->getWidth()};
    // If the model has gone, only the caching is skipped; the caller still gets the cover.
    if (self)
        self->m_cover = item;
    co_return item;
}

} // namespace pagemoor

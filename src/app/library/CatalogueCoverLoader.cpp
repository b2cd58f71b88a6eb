/*
 * Turns a catalogue title's cover address into a decoded picture. The address is first checked,
 * then its scheme picks one of two fetches: the network for https, or the embedded platform's page
 * handler for the platform's own scheme. Both give back the same kind of future, holding either
 * bytes or an error text, so the rest of the path is the same for the two. Size and time limits
 * are enforced inside each fetch, and the first outcome settles its future. The bytes are then
 * decoded on a worker thread while the calling coroutine waits.
 */
#include "app/library/CatalogueCoverLoader.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "tessellor/books/BookImages.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/Platform.h"
#include "tessellor/platform/PlatformPage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace pagemoor {

namespace {

// One manager serves the https covers. The application object owns it, and the QPointer turns null
// once it is destroyed, so a stale pointer is not handed out.
QNetworkAccessManager *coverNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    // Nothing of the person's goes along: the requests neither send nor keep cookies.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// A non-empty error comes with an empty body. When both are empty the answer had no content, which
// load() reports as no picture rather than as a failure.
struct FetchedCover
{
    QByteArray body;
    QString error;
};

// The body of an https answer, within the limits.
QFuture<FetchedCover> fetchHttps(const QUrl &address, const CatalogueCoverLoader::Limits &limits)
{
    // A QPromise cannot be copied, so the signal handlers share this one; they keep it alive after
    // the function has returned.
    auto promise = std::make_shared<QPromise<FetchedCover>>();
    QFuture<FetchedCover> future = promise->future();
    promise->start();
    QNetworkRequest request(address);
    // A redirect may only lead to another https address, and only a few times.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // This timeout counts only stretches without traffic. With 15 seconds, a server that sends a
    // few bytes every ten seconds would never reach it, so the deadline below is needed too.
    request.setTransferTimeout(int(limits.timeout.count()));
    QNetworkReply *reply = coverNetwork()->get(request);
    auto body = std::make_shared<QByteArray>();
    auto error = std::make_shared<QString>();
    const qint64 maxBytes = limits.maxBytes;
    const auto give = [promise, body, error] {
        if (promise->future().isFinished())
            return;
        promise->addResult(FetchedCover{*body, *error});
        promise->finish();
    };
    // The handlers write their reason before they call abort(): aborting leads to finished, whose
    // handler keeps a reason already there and would otherwise report a timeout.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, error](const QUrl &to) {
        if (to.scheme() != QLatin1String("https")) {
            *error = QStringLiteral("redirected away from https");
            reply->abort();
        }
    });
    // An announced length refuses a big picture before its body is read. The header may be
    // missing, so the bytes are counted again as they arrive.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, error, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            *error = QStringLiteral("the picture is larger than %1 bytes").arg(maxBytes);
            reply->abort();
        }
    });
    // Adds what is held to what waits unread. With a limit of 5,242,880 bytes, 5,242,000 held and
    // 1,000 waiting make 5,243,000 and end the fetch; exactly the limit still passes.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, error, maxBytes] {
        if (body->size() + reply->bytesAvailable() > maxBytes) {
            *error = QStringLiteral("the picture is larger than %1 bytes").arg(maxBytes);
            body->clear();
            reply->abort();
            return;
        }
        body->append(reply->readAll());
    });
    // The whole fetch, not only each wait, has its time.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, error] {
        *error = QStringLiteral("no answer in time");
        reply->abort();
    });
    deadline->start(limits.timeout);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, error, give, maxBytes] {
        const QNetworkReply::NetworkError failure = reply->error();
        // An answer with an error status still brings its body; a transport
        // failure, a redirect refused or a fetch cut short brings none.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // The first matching case wins: a reason set by a handler, then a cancel or timeout, then
        // a refused redirect or a failure without an HTTP status. A 404 has a status, so its body
        // goes on to the decoder.
        if (!error->isEmpty()) {
        } else if (failure == QNetworkReply::OperationCanceledError || failure == QNetworkReply::TimeoutError) {
            *error = QStringLiteral("no answer in time");
        } else if (failure == QNetworkReply::InsecureRedirectError || failure == QNetworkReply::TooManyRedirectsError
                   || (failure != QNetworkReply::NoError && !answered)) {
            *error = reply->errorString();
        } else if (body->size() + reply->bytesAvailable() > maxBytes) {
            *error = QStringLiteral("the picture is larger than %1 bytes").arg(maxBytes);
        } else {
            body->append(reply->readAll());
        }
        if (!error->isEmpty())
            body->clear();
        give();
        // Deleted later because this runs inside the reply's own signal. The deadline timer is the
        // reply's child and goes with it.
        reply->deleteLater();
    });
    return future;
}

// The platform's own page at `address`, within the limits.
QFuture<FetchedCover> fetchOwnPage(const QUrl &address, const CatalogueCoverLoader::Limits &limits)
{
    auto promise = std::make_shared<QPromise<FetchedCover>>();
    QFuture<FetchedCover> future = promise->future();
    promise->start();
    // The timer and the page's answer race to this lambda, and the first settles the promise. A
    // later answer is dropped; the timer does not stop the request itself.
    const auto give = [promise](FetchedCover fetched) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(fetched));
        promise->finish();
    };
    tessellor::Session *session = dependency<SessionKey>();
    const auto platform = session ? session->platform() : nullptr;
    if (!platform) {
        give({{}, QStringLiteral("no platform")});
        return future;
    }
    QTimer::singleShot(limits.timeout, QCoreApplication::instance(), [give] { give({{}, QStringLiteral("no answer in time")}); });
    tessellor::PlatformPageRequest request;
    request.url = address;
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would be gone with the temporary lambda once the
    // coroutine suspends.
    [](std::shared_ptr<tessellor::Platform> platform, tessellor::PlatformPageRequest request, qint64 maxBytes,
       std::function<void(FetchedCover)> give) -> QCoro::Task<> {
        try {
            // Unlike the https fetch, a status other than 200 counts as a failure here, even when
            // a body came with it.
            const tessellor::PlatformPageResponse response = co_await platform->handlePage(request);
            if (response.status != 200)
                give({{}, QStringLiteral("status %1").arg(response.status)});
            else if (response.body.size() > maxBytes)
                give({{}, QStringLiteral("the picture is larger than %1 bytes").arg(maxBytes)});
            else
                give({response.body, {}});
        } catch (const std::exception &failure) {
            give({{}, QString::fromUtf8(failure.what())});
        }
    }(platform, request, limits.maxBytes, give);
    return future;
}

} // namespace

bool CatalogueCoverLoader::isAllowed(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    // QUrl keeps the scheme in lower case, so an exact comparison is enough.
    return address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String(tessellor::kPlatformPageScheme);
}

// The parameters are taken by value because the coroutine still reads the limits after its first
// wait, when the caller's objects may be gone.
QCoro::Task<CatalogueCoverLoader::Result> CatalogueCoverLoader::load(QUrl address, Limits limits)
{
    // The query and any user name or password are left out of the error text, which may be shown
    // or logged.
    if (!isAllowed(address))
        co_return Result{{}, QStringLiteral("refused the address %1: only https and the platform's own pages serve covers")
                                 .arg(address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))};
    QFuture<FetchedCover> fetching = address.scheme() == QLatin1String("https") ? fetchHttps(address, limits)
                                                                                : fetchOwnPage(address, limits);
    const FetchedCover fetched = co_await fetching;
    if (!fetched.error.isEmpty())
        co_return Result{{}, fetched.error};
    if (fetched.body.isEmpty())
        co_return Result{};
    const QSize maxSize = limits.maxSize;
    // Decoded off the GUI thread, within the budget of every picture a book brings.
    QFuture<QImage> decoding = QtConcurrent::run(
        [body = fetched.body, maxSize] { return tessellor::bookimages::decodeRaster(body, maxSize); });
    const QImage image = co_await decoding;
    co_return Result{image, {}};
}

} // namespace pagemoor

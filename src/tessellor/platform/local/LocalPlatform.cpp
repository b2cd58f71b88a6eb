/*
 * Brings up the embedded platform inside a session. install() builds the backend and services,
 * hands them to the session at once, and leaves the slower work to a coroutine that nobody awaits.
 * That coroutine runs start(), which waits for the signer, restores the stored sign-in, and then
 * fills an empty catalogue, either immediately or once a hold on the fill is let go. The state of
 * the catalogue fill is shared with whatever waits for the catalogue, so it must not stay
 * "expected" once the start is over. Page requests are handed out by address, with the sign-in
 * page taking what the others do not handle.
 */
#include "tessellor/platform/local/LocalPlatform.h"

#include "tessellor/platform/local/LocalDrillwiseService.h"

#include "tessellor/core/AppConfig.h"
#include "tessellor/core/StageTrace.h"
#include "tessellor/core/PrivateFiles.h"
#include "tessellor/core/QNNetworkLocations.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueCoverPage.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/CatalogueSeeder.h"
#include "tessellor/platform/local/LocalLibraryService.h"
#include "tessellor/platform/local/LocalUserService.h"
#include "tessellor/platform/local/SignInPage.h"
#include "tessellor/platform/local/TessellorNetworkMonitor.h"
#include "tessellor/platform/local/TokenSigner.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QStandardPaths>

#include <qcoro/qcorofuture.h>

namespace tessellor {

Q_LOGGING_CATEGORY(lcPlatform, "tessellor.platform")

namespace {

// An empty configured folder counts as none, so the answer falls back to the folder below the
// application's data location.
QString defaultSideLoadedFolder()
{
    if (const auto config = TessellorSession::appConfig()) {
        const QString folder = config->getSideLoadedBooksFolder();
        if (!folder.isEmpty())
            return folder;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Books/Sideloaded"));
}

// Just the first scheme matters here, because it makes the one return address used as the default
// audience. The link factory gets the whole list in the constructor.
QString configuredUrlScheme()
{
    if (const auto config = TessellorSession::appConfig()) {
        const QStringList schemes = config->getBookLinkingUrlSchemes();
        if (!schemes.isEmpty())
            return schemes.first();
    }
    return QStringLiteral("pagemoor");
}

} // namespace

// Needs no installed platform, since the addresses come from static functions of the sign-in page.
// Registration and sign-in come back to the application and so carry a redirect_uri; the help and
// password pages do not.
QHash<QString, QString> LocalPlatform::defaultLocations()
{
    const QString placeholder = QString::fromLatin1(QNNetworkLocations::redirectPlaceholder);
    QHash<QString, QString> defaults;
    defaults.insert(QStringLiteral("UserHelpUrl"), SignInPage::accountUrl().toString());
    defaults.insert(QStringLiteral("ForgotPasswordUrl"), SignInPage::forgotPasswordUrl().toString());
    // The placeholders stay literal: the locations put the return address in.
    defaults.insert(QStringLiteral("RegistrationUrl"),
                    SignInPage::registrationUrl().toString() + QStringLiteral("?redirect_uri=") + placeholder);
    defaults.insert(QStringLiteral("OpalgateUrl"),
                    SignInPage::signInUrl().toString() + QStringLiteral("?redirect_uri=") + placeholder);
    return defaults;
}

std::shared_ptr<LocalPlatform> LocalPlatform::install(Session &session)
{
    return install(session, Options{});
}

std::shared_ptr<LocalPlatform> LocalPlatform::install(Session &session, Options options)
{
    if (session.platform()) {
        // The services of the previous platform leave the session first, so none outlives its backend.
        session.setUserService(nullptr);
        session.setLibraryService(nullptr);
        session.setPlatform(nullptr);
    }
    // Must be settled before the constructor builds the backend from these options, because tokens
    // are verified against the backend's audience.
    if (options.backend.audience.isEmpty())
        options.backend.audience = returnAddressFor(configuredUrlScheme());
    // These are copied out first because the options are moved into the constructor below.
    const bool seed = options.seedWhenEmpty;
    const bool restore = options.restoreSession;
    const bool holdFill = seed && options.holdFirstFill;
    const auto heldAtMost = options.firstFillHeldAtMost;
    // The network monitor stays the session's across installations.
    if (!std::dynamic_pointer_cast<TessellorNetworkMonitor>(session.networkMonitor()))
        session.setNetworkMonitor(std::make_shared<TessellorNetworkMonitor>());
    // The constructor is private, so make_shared cannot call it. m_self has to be set before the
    // start runs, since a held fill finds the platform through it.
    std::shared_ptr<LocalPlatform> platform(new LocalPlatform(session, std::move(options)));
    platform->m_self = platform;
    // What reads the catalogue before the start has looked at it waits for its answer.
    CatalogueFill &fill = platform->m_backend->catalogueFill();
    if (seed)
        fill.setState(CatalogueFill::State::expected);
    // Comes before the start runs, because start() asks isHolding() to choose between filling now
    // and waiting.
    if (holdFill)
        fill.hold(heldAtMost);
    session.setPlatform(platform);
    session.setDefaultLocations(defaultLocations());
    session.setUserService(platform->m_userService);
    session.setLibraryService(platform->m_libraryService);
    // A strong pointer in the parser would keep a replaced platform alive for as long as the
    // session kept the parser. With the weak one, a parser whose platform is gone answers null.
    std::weak_ptr<LocalPlatform> weak = platform;
    session.setLinkParser([weak](const QString &text) -> std::shared_ptr<QNLink> {
        const auto self = weak.lock();
        return self ? self->createLink(text) : nullptr;
    });

    auto promise = std::make_shared<QPromise<void>>();
    platform->m_ready = promise->future();
    promise->start();
    // Everything goes in as a parameter because parameters live in the coroutine's frame, while
    // captures would vanish with this temporary lambda at the first suspension. The task is not
    // awaited, so install() returns without waiting for the start to end.
    [](std::weak_ptr<LocalPlatform> weak, bool seed, bool restore,
       std::shared_ptr<QPromise<void>> promise) -> QCoro::Task<void> {
        // The locked pointer keeps the platform alive until its start has ended.
        if (auto self = weak.lock()) {
            try {
                co_await self->start(seed, restore);
            } catch (const std::exception &error) {
                // A failed start is logged and goes no further: the promise is still finished, so
                // those awaiting whenReady() carry on.
                qCWarning(lcPlatform) << "The platform's start-up failed:" << error.what();
            }
            CatalogueFill &fill = self->m_backend->catalogueFill();
            // Still "expected" here means that start() threw before it reached the catalogue; left
            // so, it would announce a fill that is not coming. "held" is left alone, because that
            // fill is still to run.
            if (fill.state() == CatalogueFill::State::expected)
                fill.setState(CatalogueFill::State::none);
        }
        promise->finish();
    }(platform, seed, restore, promise);
    return platform;
}

// Members are initialised in the order of their declaration: the backend reads m_options, and the
// pages take the backend. Moving these declarations in the class would hand out unbuilt objects.
// Destruction runs the other way, so the members that refer to the backend go before it.
LocalPlatform::LocalPlatform(Session &session, Options options)
    : m_session(session)
    , m_options(std::move(options))
    , m_backend(std::make_unique<PlatformBackend>(m_options.backend))
    , m_signInPage(std::make_unique<SignInPage>(*m_backend))
    , m_coverPage(std::make_unique<CatalogueCoverPage>(*m_backend))
{
    const QString sideLoaded = m_options.sideLoadedFolder;
    QStringList schemes;
    QStringList hosts;
    if (const auto config = TessellorSession::appConfig()) {
        schemes = config->getBookLinkingUrlSchemes();
        hosts = config->getBookLinkingUrlHostnames();
    }
    // Added even without a configuration, so the scheme of the platform's own return address is
    // among those the link factory gets.
    schemes << QUrl(m_backend->audience()).scheme();
    PlatformBackend *backend = m_backend.get();
    // The check cannot wait, so it uses the signer only if it is already loaded; until then no
    // token counts as valid.
    m_links = std::make_unique<LinkFactory>(schemes, hosts, [backend](const QString &token) {
        const auto signer = backend->loadedSigner();
        return signer
            && signer->verify(token, backend->audience(), TokenClaims::Use::access, QDateTime::currentDateTimeUtc())
            == TokenSigner::Check::valid;
    });
    m_userService = std::make_shared<LocalUserService>(*m_backend, session);
    m_libraryService = std::make_shared<LocalLibraryService>(
        *m_backend, *m_userService, session.networkMonitor(), session.userEvents(), session.assetEvents(),
        [sideLoaded] { return sideLoaded.isEmpty() ? defaultSideLoadedFolder() : sideLoaded; });
}

LocalPlatform::~LocalPlatform() = default;

QCoro::Task<void> LocalPlatform::start(bool seed, bool restore)
{
    // The side-loaded books and the folder that holds them are the user's
    // alone, those of earlier runs too.
    const QString sideLoaded = m_libraryService->sideLoadedFolder();
    // absolutePath() gives the directory that holds the entry: for /data/Books/Sideloaded it is
    // /data/Books.
    if (!sideLoaded.isEmpty())
        privatefiles::tighten(QFileInfo(sideLoaded).absolutePath());
    // An exception here leaves start() at once, so neither the restore nor the fill is tried.
    co_await m_backend->signer();
    // The person's session does not wait for the catalogue: a signed-in
    // user is known as such at once, not after a first start's filling.
    if (restore)
        co_await m_userService->restoreSession();
    CatalogueFill &fill = m_backend->catalogueFill();
    // Nothing to fill, because seeding is off or the catalogue already has books. A hold set by
    // install() is let go as well.
    if (!seed || !m_backend->catalogue().isEmpty()) {
        fill.letGo();
        fill.setState(CatalogueFill::State::none);
        co_return;
    }
    // A book that waits for a sign-in is not on its way yet.
    if (!m_userService->isSignedIn())
        fill.letGo();
    // No hold was asked for, it was let go just above, or it ended during the awaits before this.
    if (!fill.isHolding()) {
        co_await fillCatalogue();
        co_return;
    }
    // The platform is ready without it: the book's way waits for the platform's start.
    fill.setState(CatalogueFill::State::held);
    TESSELLOR_STAGE << "the catalogue's first fill held for a book handed over";
    // Single-shot, so a repeated signal cannot begin a second fill.
    QObject::connect(
        &fill, &CatalogueFill::letGoNow, &fill,
        [weak = m_self] {
            // The weak pointer is passed as a parameter so that the coroutine's frame owns it; the
            // slot's own captures can be gone while the fill is still suspended.
            [](std::weak_ptr<LocalPlatform> weak) -> QCoro::Task<void> {
                // Kept until the fill ends, as the start keeps it.
                const auto self = weak.lock();
                if (!self)
                    co_return;
                try {
                    co_await self->fillCatalogue();
                } catch (const std::exception &error) {
                    // Nobody awaits this task, so an exception has to be caught here to be
                    // noticed.
                    qCWarning(lcPlatform) << "The catalogue's first fill failed:" << error.what();
                }
            }(weak);
        },
        Qt::SingleShotConnection);
}

// Sets the state to running and back to none on success and failure alike, so that waiters are not
// left behind. The exception itself goes on to the caller, and both paths that lead here log it.
QCoro::Task<void> LocalPlatform::fillCatalogue()
{
    CatalogueFill &fill = m_backend->catalogueFill();
    fill.setState(CatalogueFill::State::running);
    TESSELLOR_STAGE << "the catalogue's first fill begins";
    int added = 0;
    try {
        CatalogueSeeder seeder(*m_backend);
        added = co_await seeder.seed();
    } catch (...) {
        fill.setState(CatalogueFill::State::none);
        throw;
    }
    TESSELLOR_STAGE << "the catalogue's first fill ended: " << added << " books";
    qCInfo(lcPlatform) << "The catalogue was filled with" << added << "books";
    fill.setState(CatalogueFill::State::none);
}

QCoro::Task<void> LocalPlatform::whenReady()
{
    if (m_ready)
        co_await *m_ready;
}

QCoro::Task<PlatformPageResponse> LocalPlatform::handlePage(PlatformPageRequest request)
{
    if (CatalogueCoverPage::handles(request.url))
        return m_coverPage->handle(std::move(request));
    // This service answers with a finished response, so a small coroutine wraps it in the task the
    // caller expects. The other two pages return tasks of their own, which are passed on
    // unawaited.
    if (LocalDrillwiseService::handles(request.url)) {
        return [](PlatformPageResponse response) -> QCoro::Task<PlatformPageResponse> {
            co_return response;
        }(m_userService->localDrillwise().handlePage(request));
    }
    return m_signInPage->handle(std::move(request));
}

QString LocalPlatform::sideLoadedFolder() const
{
    return m_libraryService->sideLoadedFolder();
}

std::shared_ptr<QNLink> LocalPlatform::createLink(const QString &text) const
{
    return m_links->createLink(text);
}

} // namespace tessellor

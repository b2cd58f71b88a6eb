/*
 * Chooses the full-window screen from the view model's signed-in flag and has the window
 * controller show it. start() delays the binding; once bindViewModel() has subscribed, changes of
 * the flag pass through signedInChanged() to the library or the sign-in screen. m_screenShowing
 * records the current choice, and the link, library and default-reader paths consult it before
 * acting. A link or a handed-over book can arrive before the binding and put up a screen by
 * itself. Around this sit the menu texts, the update settings and the feedback survey. Work that
 * resumes later holds a QPointer, since the coordinator may be gone by then.
 */
#include "app/shell/launch/AppCoordinator.h"
#include "tessellor/core/StageTrace.h"

#include "app/config/brand/FeedbackSurvey.h"
#include "app/config/clients/MainThread.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/FatalError.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/DesktopEntry.h"
#include "app/shell/launch/SSOLoginViewController.h"
#include "app/shell/launch/ShellResources.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/questions/QuestionHandler.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/windows/WindowController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/UserService.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>

#include <qcoro/qcoroprocess.h>

namespace pagemoor {

namespace {

// The short version and the build of a version "major.minor.build".
std::pair<QString, QString> splitVersion(const QString &version)
{
    // Cuts at the last dot: "8.2.17" gives "8.2" and "17". Without a dot, or with the last one at
    // the very start, the whole text is the version and the build stays empty.
    const int dot = version.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return { version, QString() };
    return { version.left(dot), version.mid(dot + 1) };
}

QString textOr(const QString &text, const char *fallback)
{
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// Runs xdg-mime with a fixed argument list; the standard output, or none
// when it could not run or failed.
QCoro::Task<std::optional<QString>> runXdgMime(QStringList arguments)
{
    // The process and the argument list, taken by value, live in the coroutine's frame, so both
    // last across the awaits below.
    QProcess process;
    process.setProgram(QStringLiteral("xdg-mime"));
    process.setArguments(arguments);
    // Keeps error output out of the answer, which isDefaultEPUBReader() compares as a whole.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto running = qCoro(process);
    if (!co_await running.start()) {
        PM_LOG(QStringLiteral("⚠️ xdg-mime could not be started"));
        co_return std::nullopt;
    }
    co_await running.waitForFinished(std::chrono::seconds(10));
    // The process state tells whether the ten seconds ran out. A process still running is killed
    // and given up to a second to end, so that the QProcess isn't destroyed while its program
    // runs.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        PM_LOG(QStringLiteral("⚠️ xdg-mime did not answer"));
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        PM_LOG(QStringLiteral("⚠️ xdg-mime failed with code %1").arg(process.exitCode()));
        co_return std::nullopt;
    }
    // Trimming drops the line break at the end of the output, which would spoil the comparison
    // with the desktop file name.
    co_return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

const char *epubMimeType = "application/epub+zip";

} // namespace

AppCoordinator::AppCoordinator(WindowController *windowController, QObject *parent)
    : QObject(parent), m_windowController(windowController)
{
    PM_LOG("Parsing appConfig...");
    // The cast gives null when no configuration is set or when it is of another type, which is why
    // later uses of m_appConfig test it first.
    m_appConfig
        = std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
    PM_LOG("config parsed.");
    PM_LOG("app: " + textOr(QCoreApplication::applicationName(), "unknown"));
    if (m_appConfig)
        m_appConfig->setTessellorVersion(tessellor::TessellorSession::version());
    PM_LOG("Creating session ...");
    // The one session of the application, configured by the window controller.
    if (!m_appConfig)
        presentFatalError(tr("Fatal Error"), tr("Unable to create session"));
    m_session = &tessellor::TessellorSession::shared();
    PM_LOG("Session created");
    m_session->applicationStartup();
    m_userViewModel = new UserViewModel(*m_session, this);
    reportAppInfo();
    writeMenuTexts();
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::reportAppInfo()
{
    const auto [shortVersion, build] = splitVersion(QCoreApplication::applicationVersion());
    // Empty texts go out as "Unknown". A version without a dot has no build part, so its build is
    // reported that way.
    m_analytics->log(
        AnalyticsEvent::app_version,
        { { QStringLiteral("name"), textOr(QCoreApplication::applicationName(), "Unknown") },
          { QStringLiteral("version"), textOr(shortVersion, "Unknown") },
          { QStringLiteral("build"), textOr(build, "Unknown") },
          { QStringLiteral("osVersion"), QSysInfo::prettyProductName() },
          // The toolkit the application was built against.
          { QStringLiteral("ifdefVersion"), QStringLiteral("Qt_" QT_VERSION_STR) } });
}

void AppCoordinator::setMenuTitle(QAction *item, const QString &title)
{
    // A missing menu item is passed over here, so the callers need no test of their own.
    if (item)
        item->setText(title);
}

void AppCoordinator::writeMenuTexts()
{
    // The two halves don't depend on each other: the menu bar needs the controller and its window,
    // the product items need the delegate. Whichever is absent is skipped.
    AppDelegate *delegate = AppDelegate::instance();
    WindowController *controller = m_windowController;
    if (controller && controller->window()) {
        for (QAction *item : controller->window()->menuBar()->actions())
            MainMenu::localizeMenuItem(item);
    }
    if (!delegate)
        return;
    const AppMenuItems &items = delegate->menuItems();
    setMenuTitle(items.aboutProduct, aboutTitle());
    setMenuTitle(items.hideProduct, hideTitle());
    setMenuTitle(items.quitProduct, quitTitle());
    setMenuTitle(items.mainVersion, applicationVersionLine());
    setMenuTitle(items.tessellorVersion,
                 tr("Tessellor Version %1")
                     .arg(m_appConfig ? m_appConfig->getTessellorVersion() : QString()));
    // The application menu made the item, its parent.
    if (auto *menu = items.aboutProduct ? qobject_cast<QMenu *>(items.aboutProduct->parent()) : nullptr;
        menu && m_appConfig)
        menu->setTitle(m_appConfig->brand());
}

QString AppCoordinator::aboutTitle() const
{
    // Without a configuration %1 is filled with an empty text, so that no placeholder shows; the
    // hide and quit titles work the same way.
    return tr("About %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::hideTitle() const
{
    return tr("Hide %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::quitTitle() const
{
    return tr("Quit %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::applicationVersionLine()
{
    const auto [shortVersion, build] = splitVersion(QCoreApplication::applicationVersion());
    return versionLine(shortVersion, build);
}

QString AppCoordinator::versionLine(const QString &shortVersion, const QString &build)
{
    QString line = tr("Version");
    line += shortVersion.isEmpty() ? QStringLiteral(" 8.2.0") : QStringLiteral(" ") + shortVersion;
    line += build.isEmpty() ? QStringLiteral(".0") : QStringLiteral(".") + build;
    return line;
}

void AppCoordinator::showLaunchScreen()
{
    QString name = m_appConfig ? m_appConfig->brand() : QString();
    // The application's name takes precedence; the brand stands in when no name is set.
    if (!QCoreApplication::applicationName().isEmpty())
        name = QCoreApplication::applicationName();
    if (WindowController *controller = m_windowController) {
        const QPixmap image = ShellResources::namedImage(
            m_appConfig ? m_appConfig->signInLogoLoader() : QString(), 128);
        controller->showLaunchScreen(image, name);
    }
    // The launch screen counts as no screen, so a link or a handed-over book may still put up its
    // own.
    m_screenShowing.reset();
}

void AppCoordinator::start()
{
    TESSELLOR_STAGE << "application coordinator starts";
    QPointer<AppCoordinator> self(this);
    // Until this delay has passed m_bound stays false, which leaves
    // startLibraryForHandedOverBooks() time to act first. With the coordinator as the timer's
    // context, Qt drops the call if the coordinator is destroyed.
    QTimer::singleShot(bindDelayMs, this, [self] {
        if (self) {
            assertMainThread("AppCoordinator::start");
            self->bindViewModel();
        }
    });
}

void AppCoordinator::startLibraryForHandedOverBooks()
{
    // After the binding, signedInChanged() takes care of the library. Before it, one waiting
    // subscription is enough for several books, so a further call changes nothing.
    if (m_bound || !m_handedOverBooks.isEmpty())
        return;
    QPointer<AppCoordinator> self(this);
    // The user is signed in once the platform has restored the session.
    m_handedOverBooks.store(m_userViewModel->signedIn()
                                .publisher()
                                .filter([](const bool &signedIn) { return signedIn; })
                                .first()
                                .sink([self](const bool &) {
                                    // Things may have moved on while this waited: after the
                                    // binding signedInChanged() decides, and a screen put up
                                    // meanwhile, such as the one for a link, is not replaced from
                                    // here.
                                    if (!self || self->m_bound || self->m_screenShowing)
                                        return;
                                    TESSELLOR_STAGE << "the library starts for a book handed over";
                                    self->putUpLibrary();
                                }));
}

void AppCoordinator::bindViewModel()
{
    TESSELLOR_STAGE << "application coordinator binds to the user";
    // The early path for handed-over books ends before the lasting subscription begins, so that
    // the two don't both start the library.
    m_bound = true;
    m_handedOverBooks.clear();
    QPointer<AppCoordinator> self(this);
    // A repeated value is held back, as signedInChanged(false) would put up the sign-in screen
    // anew each time.
    m_subscriptions.store(
        m_userViewModel->signedIn().publisher().removeDuplicates().sink([self](const bool &value) {
            if (self)
                self->signedInChanged(value);
        }));
    // The task is not awaited: it starts at once and looks up the update address on its own while
    // the bindings below are made.
    setUpUpdater();
    m_subscriptions.store(m_userViewModel->alert().publisher().sink(
        [self](const std::optional<UserViewModelAlert> &alert) {
            if (self)
                self->presentAlert(alert);
        }));
    m_userViewModel->onUserDidRequestQuitApp = [self] {
        if (self && self->m_windowController) {
            // The confirmation is switched off before the request, so that the quit already runs
            // under the new setting.
            self->m_windowController->setConfirmOnApplicationClose(false);
            self->m_windowController->requestQuit();
        }
    };
}

void AppCoordinator::presentAlert(const std::optional<UserViewModelAlert> &alert)
{
    assertMainThread("AppCoordinator.alert");
    WindowController *controller = m_windowController;
    if (!alert || !controller)
        return;
    QPointer<AppCoordinator> self(this);
    // The alert as the question sheets show it.
    AlertDescription<UserViewModel::AlertAction> shown { alert->title, alert->message, {} };
    // Identifiers count up from "button0", which keeps two buttons with the same label apart.
    int index = 0;
    for (const auto &button : alert->buttons) {
        // A button without a role gets none and the account's cancel stays cancel; whatever other
        // role it has becomes destructive.
        const AlertButtonRole role = !button.role ? AlertButtonRole::none
            : *button.role == pagemoor::account::AlertButtonRole::cancel ? AlertButtonRole::cancel
                                                                : AlertButtonRole::destructive;
        const AlertButtonDescription<UserViewModel::AlertAction> described {
            QStringLiteral("button%1").arg(index++), button.label, role, button.action
        };
        shown.buttons.append(described);
    }
    // The question opens from the event loop, once the publisher's delivery has returned. The
    // lambda copies the description, because the alert reference may not last that long.
    QTimer::singleShot(0, this, [self, shown] {
        if (!self || !self->m_windowController)
            return;
        self->m_windowController->showLibraryWindow();
        QuestionHandler::alert<UserViewModel::AlertAction>(
            shown, [self](std::optional<UserViewModel::AlertAction> action) {
                // The answer takes another turn through the event loop, so that handle() runs
                // after the question's callback has returned. An empty action is passed on as
                // well.
                QTimer::singleShot(0, self, [self, action] {
                    if (self)
                        self->m_userViewModel->handle(action);
                });
            });
    });
}

QString AppCoordinator::loggableLink(const QUrl &url)
{
    // A link can carry an access token, so the log gets it without user info, query and fragment.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QString AppCoordinator::normalizeLink(const QUrl &url) const
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || scheme == QLatin1String("fqk"))
        return text;
    // Schemes are compared as the link carries them (they arrive in lower case).
    const QString brandScheme = m_appConfig ? m_appConfig->urlScheme().toLower() : QString();
    // A configured "MyBrand" is lowered to "mybrand" and so matches the link's scheme. With
    // another scheme, or with no brand scheme configured, the link goes back with its own scheme.
    if (brandScheme.isEmpty() || scheme != brandScheme)
        return text;
    // Only the scheme: text in the path or the query stays as it is.
    QUrl normalized = url;
    normalized.setScheme(QStringLiteral("fqk"));
    return normalized.toString(QUrl::FullyEncoded);
}

QCoro::Task<bool> AppCoordinator::handleFQKLink(QUrl url)
{
    assertMainThread("AppCoordinator::handleFQKLink");
    PM_LOG(QStringLiteral("handleFQKLink(") + loggableLink(url) + QStringLiteral(")"));
    QPointer<AppCoordinator> self(this);
    // A token counts when the view model accepts the link as the answer to a sign-in it is waiting
    // for; without a token it isn't asked. A link that fails either test is handled below like an
    // ordinary one.
    if (const auto token = accessToken(url);
        token && m_userViewModel->takeBrowserSignInAnswer(url)) {
        // The answer to the sign-in this application started.
        QTimer::singleShot(0, this, [self, token = *token] {
            if (self)
                self->m_userViewModel->processJWT(token);
        });
        co_return true;
    }
    const QString text = normalizeLink(url);
    // With no screen chosen yet, the SSO screen replaces the launch screen before the link is
    // processed, and it sets m_screenShowing, so a waiting book start holds back.
    if (!m_screenShowing)
        co_await showSSOLogin();
    // The coordinator may have gone during the await, so its members are used after this test.
    if (!self)
        co_return false;
    const std::shared_ptr<tessellor::QNLink> link = dependency<SessionKey>()->createLink(text);
    if (!link)
        co_return false;
    const bool accountConfirmed = false;
    co_await self->m_userViewModel->processLink(link, accountConfirmed);
    // True says that a link could be made from the text and was handed on; what processLink()
    // achieved is not part of the answer.
    co_return true;
}

QCoro::Task<> AppCoordinator::showSSOLogin()
{
    if (!m_ssoLoginVC) {
        // The storyboard is made on first use and kept. The controller lasts until putUpLibrary()
        // drops it, after which the next call makes a new one from the same storyboard.
        if (!m_authStoryboard)
            m_authStoryboard.emplace(AppStoryboard::Auth);
        m_ssoLoginVC = m_authStoryboard->instantiateViewController<SSOLoginViewController>(this);
        m_ssoLoginVC->view();
    }
    if (WindowController *controller = m_windowController)
        controller->presentScreen(m_ssoLoginVC);
    m_screenShowing = ScreenShowing::SSO;
    co_return;
}

void AppCoordinator::signedInChanged(bool signedIn)
{
    PM_LOG(QStringLiteral("signedIn: ") + (signedIn ? "true" : "false"));
    // Published before the screens change, so subscribers hear the new state ahead of the switch.
    m_signedIn.send(signedIn);
    if (signedIn) {
        showLibrary();
    } else {
        handleNotSignedIn();
    }
}

void AppCoordinator::handleNotSignedIn()
{
    assertMainThread("AppCoordinator::handleNotSignedIn");
    // Only a library on show has to be taken down. When the application starts without a user
    // there is none, and the sign-in screen follows directly.
    if (m_screenShowing == ScreenShowing::Library) {
        m_screenShowing.reset();
        if (WindowController *controller = m_windowController)
            controller->onSignOut(false);
    }
    showSignIn();
}

void AppCoordinator::showSignIn()
{
    PM_LOG("AppCoordinator:showSignIn()");
    m_screenShowing = ScreenShowing::SignIn;
    if (WindowController *controller = m_windowController) {
        if (controller->window() && controller->window()->isFullScreen()) {
            PM_LOG("left full screen for sign in");
            controller->window()->showNormal();
        }
    }
    // Filling in an empty text takes the previous user's e-mail address out of the menu item.
    m_signOutTitle = tr("Sign Out: %1 ...").arg(QString());
    if (AppDelegate *delegate = AppDelegate::instance())
        setMenuTitle(delegate->menuItems().signOutUser, m_signOutTitle);
    emit signOutTitleChanged(m_signOutTitle);
    if (WindowController *controller = m_windowController)
        controller->showSignIn(m_appConfig, m_userViewModel);
    PM_LOG("showSignIn - done.");
}

void AppCoordinator::showLibrary()
{
    // Scheduled on every call; the offer itself looks whether it is due.
    QPointer<AppCoordinator> self(this);
    QTimer::singleShot(defaultReaderOfferDelayMs, this, [self] {
        if (self) {
            assertMainThread("AppCoordinator::promptForDefaultEPUBReader");
            self->promptForDefaultEPUBReader();
        }
    });
    // A library already up, for instance through startLibraryForHandedOverBooks(), is not started
    // a second time, though the offer above is scheduled all the same.
    if (m_screenShowing == ScreenShowing::Library)
        return;
    putUpLibrary();
}

void AppCoordinator::putUpLibrary()
{
    // Set before the library starts, so that a signed-in change arriving during startLibrary()
    // finds it on show and stops in showLibrary().
    m_screenShowing = ScreenShowing::Library;
    if (m_ssoLoginVC) {
        // Replaced by the library before it goes.
        m_ssoLoginVC->deleteLater();
        // Cleared at once, so that showSSOLogin() makes a new screen instead of presenting one
        // that is about to be deleted.
        m_ssoLoginVC = nullptr;
    }
    PM_LOG("showing Library");
    const auto userService = m_session->userService();
    m_signOutTitle = tr("Sign Out: %1 ...").arg(userService ? userService->email() : QString());
    if (AppDelegate *delegate = AppDelegate::instance())
        setMenuTitle(delegate->menuItems().signOutUser, m_signOutTitle);
    emit signOutTitleChanged(m_signOutTitle);
    if (WindowController *controller = m_windowController)
        controller->startLibrary(m_userViewModel, m_appConfig);
    PM_LOG("showLibrary - done.");
}

void AppCoordinator::terminateSession()
{
    PM_LOG("terminateSession");
    // The session leaves its active state first and is shut down last; the constructor's
    // applicationStartup() is the counterpart.
    m_session->applicationWillResignActive();
    m_session->applicationShutdown();
}

QString AppCoordinator::desktopFileId()
{
    // xdg-mime knows entries by their file name with the suffix, so "reader" and "reader.desktop"
    // both give "reader.desktop". An empty result means that the application has no entry name,
    // and the callers stop there.
    const QString name = QGuiApplication::desktopFileName();
    if (name.isEmpty())
        return QString();
    return name.endsWith(QLatin1String(".desktop")) ? name : name + QStringLiteral(".desktop");
}

QCoro::Task<> AppCoordinator::promptForDefaultEPUBReader()
{
    // Only while the library is what the person sees (a sign-out may have
    // come within the delay).
    if (m_screenShowing != ScreenShowing::Library)
        co_return;
    // Either answer to the question stores this flag, so someone who has answered is not asked
    // again.
    if (m_userDefaults->boolean(QString::fromLatin1(defaultEPUBPromptShownKey)))
        co_return;
    QPointer<AppCoordinator> self(this);
    const bool isDefault = co_await isDefaultEPUBReader();
    // The query takes time, so the conditions are checked again: the coordinator may be gone or
    // the user signed out. self comes first, since reading m_screenShowing needs a living object.
    if (!self || isDefault || m_screenShowing != ScreenShowing::Library)
        co_return;
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->askToBecomeDefaultEPUBReader();
    });
}

QCoro::Task<bool> AppCoordinator::isDefaultEPUBReader()
{
    const QString id = desktopFileId();
    // True also stands for "can't tell": without an entry name, or without an answer from
    // xdg-mime, the user is not asked about a default that can't be looked up.
    if (id.isEmpty())
        co_return true;
    const QStringList arguments { QStringLiteral("query"), QStringLiteral("default"),
                                  QString::fromLatin1(epubMimeType) };
    const auto answer = co_await runXdgMime(arguments);
    if (!answer)
        co_return true;
    co_return answer->compare(id, Qt::CaseInsensitive) == 0;
}

void AppCoordinator::askToBecomeDefaultEPUBReader()
{
    assertMainThread("AppCoordinator::askToBecomeDefaultEPUBReader");
    const QString brand = m_appConfig ? m_appConfig->brand() : QCoreApplication::applicationName();
    const QString makeDefault
        = localizedKey("AppCoordinator", "MakeDefaultButtonTitle", "Make Default");
    const QString noThanks = localizedKey("AppCoordinator", "NoThanksButtonTitle", "No Thanks");
    QPointer<AppCoordinator> self(this);
    // With no parent window given, the sheet is left to find one. Each button's text doubles as
    // its tooltip; the first handler belongs to "Make Default", the second to "No Thanks".
    askQuestion(
        nullptr,
        localizedKey("AppCoordinator", "DefaultEPUBReaderTitle", "Open EPUB books with %1?")
            .arg(brand),
        localizedKey(
            "AppCoordinator", "DefaultEPUBReaderMessage",
            "Would you like to make %1 the application that opens EPUB books on this computer?")
            .arg(brand),
        makeDefault, makeDefault, noThanks, noThanks, QImage(),
        [self] {
            if (self)
                self->makeDefaultEPUBReader();
        },
        [self] {
            if (self)
                self->m_userDefaults->set(true, QString::fromLatin1(defaultEPUBPromptShownKey));
        });
}

QCoro::Task<> AppCoordinator::makeDefaultEPUBReader()
{
    // Stored ahead of the early returns and the await, so an attempt that fails doesn't bring the
    // question back.
    m_userDefaults->set(true, QString::fromLatin1(defaultEPUBPromptShownKey));
    const QString id = desktopFileId();
    if (id.isEmpty())
        co_return;
    // The desktop opens books with an entry it finds: installed with the
    // application, or else put in the person's applications folder now.
    if (!DesktopEntry::ensureInstalled(id, QCoreApplication::applicationFilePath()))
        co_return;
    const QStringList arguments { QStringLiteral("default"), id,
                                  QString::fromLatin1(epubMimeType) };
    // The result is dropped, as runXdgMime() logs its own failures and no step here depends on the
    // output.
    co_await runXdgMime(arguments);
}

QCoro::Task<> AppCoordinator::openFeedbackSurvey()
{
    assertMainThread("AppCoordinator::openFeedbackSurvey");
    m_analytics->log(AnalyticsEvent::reader_feedback, {});
    QPointer<AppCoordinator> self(this);
    // Both clients are held as locals in the coroutine's frame, so the lookup doesn't lean on the
    // coordinator's members while it is suspended.
    const OpenURLClient openURL = m_openURL.value();
    const LocationsClient locations = m_locations.value();
    const std::optional<QString> address = co_await locations.getLibraryFeedbackSurveyUrl();
    if (!self)
        co_return;
    // The platform's address and the brand's go in together; when they yield no survey address,
    // nothing opens and the log entry below is the one trace.
    if (const auto survey = FeedbackSurvey::address(address, self->feedbackSurveyConfigured())) {
        openURL.open(*survey);
        co_return;
    }
    PM_LOG(QStringLiteral("⚠️ openFeedbackSurvey: neither the platform nor the brand names a web address"));
}

QString AppCoordinator::feedbackSurveyConfigured() const
{
    return m_appConfig ? m_appConfig->helpFeedbackUrl() : QString();
}

QCoro::Task<> AppCoordinator::setUpUpdater()
{
    QPointer<AppCoordinator> self(this);
    const LocationsClient locations = m_locations.value();
    std::optional<QString> address = co_await locations.getMacAppCenterSoftwareUpgradeUrl();
    // The sources are tried in order, and a missing or empty address leads to the next: first the
    // address above, then this one, then the brand's feed.
    if (!address || address->isEmpty())
        address = co_await locations.getMacSoftwareUpgradeUrl();
    // Either lookup may outlast the coordinator, so the members below are reached through self
    // after this test.
    if (!self)
        co_return;
    // Without an address from the platform, the brand's own feed (none by default).
    if ((!address || address->isEmpty()) && self->m_appConfig && !self->m_appConfig->updateFeedUrl().isEmpty())
        address = self->m_appConfig->updateFeedUrl();
    // The wrangler gets the configuration before setup(), and also when no address was found.
    self->m_updateWrangler.setAppConfig(self->m_appConfig);
    if (address)
        self->m_updateWrangler.setup(*address);
    SoftwareUpdater *updater = self->m_updateWrangler.updaterController();
    // Both settings are published once the set-up is over; without an updater they go out as
    // false.
    self->m_autoCheckForUpdates.send(updater && updater->automaticallyChecksForUpdates());
    self->m_autoDownloadUpdates.send(updater && updater->automaticallyDownloadsUpdates());
}

void AppCoordinator::toggleAutoCheckForUpdates()
{
    SoftwareUpdater *updater = m_updateWrangler.updaterController();
    // With no updater there is no setting to flip, and subscribers are told false instead of being
    // left without an answer.
    if (!updater) {
        m_autoCheckForUpdates.send(false);
        return;
    }
    updater->setAutomaticallyChecksForUpdates(!updater->automaticallyChecksForUpdates());
    // Read back from the updater, so that subscribers get the value it holds now and not merely
    // the one asked for.
    m_autoCheckForUpdates.send(updater->automaticallyChecksForUpdates());
}

void AppCoordinator::toggleAutoDownloadUpdates()
{
    // Works like toggleAutoCheckForUpdates(), on the download setting; neither toggle touches the
    // other's value here.
    SoftwareUpdater *updater = m_updateWrangler.updaterController();
    if (!updater) {
        m_autoDownloadUpdates.send(false);
        return;
    }
    updater->setAutomaticallyDownloadsUpdates(!updater->automaticallyDownloadsUpdates());
    m_autoDownloadUpdates.send(updater->automaticallyDownloadsUpdates());
}

} // namespace pagemoor

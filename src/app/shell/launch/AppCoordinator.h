#pragma once

#include "app/account/UserViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/shell/updates/UpdateWrangler.h"
#include "app/shell/windows/ScreenShowing.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class QAction;
namespace tessellor {
class Session;
}

namespace pagemoor {

class AppConfiguration;
class SSOLoginViewController;
using UserViewModelAlert = UserViewModel::Alert;
class WindowController;


// The application's top coordinator: takes the brand configuration, starts
// the session, owns the user view model and the update wrapper, writes the
// brand and version texts of the main menu and puts up the sign-in screen or
// the library through the window controller, following the signed-in state.
// It also answers links, makes the one-time offer to become the default EPUB
// reader, opens the feedback survey and flips the update switches.
class AppCoordinator : public QObject
{
    Q_OBJECT

public:
    // Delay before the coordinator follows the signed-in state.
    static constexpr int bindDelayMs = 1000;
    // Delay after a library start before the default-reader offer.
    static constexpr int defaultReaderOfferDelayMs = 10000;
    // The setting that records an answered default-reader offer.
    static constexpr const char *defaultEPUBPromptShownKey = "DefaultEPUBPromptShown";

    explicit AppCoordinator(WindowController *windowController, QObject *parent = nullptr);
    ~AppCoordinator() override;

    const base::CurrentValueSubject<bool> &signedIn() const { return m_signedIn; }
    std::shared_ptr<AppConfiguration> appConfig() const { return m_appConfig; }
    tessellor::Session &session() const { return *m_session; }
    UserViewModel *userViewModel() const { return m_userViewModel; }
    UpdateWrangler &updateWrangler() { return m_updateWrangler; }
    std::optional<ScreenShowing> screenShowing() const { return m_screenShowing; }
    QString signOutTitle() const { return m_signOutTitle; }

    void showLaunchScreen();
    void start();
    void bindViewModel();
    // A book file handed over before the coordinator follows the signed-in
    // state: it does not wait for that. As soon as the user is signed in
    // (the platform has restored the session), the library starts, so that
    // the book is imported and opens; the binding still comes at its time
    // and finds the library up. Nothing happens while nobody is signed in
    // (the file waits for the sign-in) or once the coordinator is bound.
    void startLibraryForHandedOverBooks();
    void showSignIn();
    void showLibrary();
    void handleNotSignedIn();
    void terminateSession();

    // The texts of the application menu.
    QString aboutTitle() const;
    QString hideTitle() const;
    QString quitTitle() const;
    static QString versionLine(const QString &shortVersion, const QString &build);
    // The running application's version line ("Version 0.1.0").
    static QString applicationVersionLine();

    // A link handed to the application. A sign-in token that answers the
    // application's own browser sign-in goes straight to sign-in; every
    // other link (with or without a token) goes through the session's link
    // check and the user view model, behind the wait screen when no screen
    // is up yet. Answers whether the link was handed on; never logs a
    // token or a query.
    QCoro::Task<bool> handleFQKLink(QUrl url);
    // The link text for the session: the brand's own scheme becomes "fqk";
    // nothing else of the text changes.
    QString normalizeLink(const QUrl &url) const;
    // The value of the first "access_token" query item; none when there is
    // no such item or it has no value (an empty value is a token).
    static std::optional<QString> accessToken(const QUrl &url)
    {
        return UserViewModel::accessToken(url);
    }
    // The link as it may be logged: without query, fragment or user.
    static QString loggableLink(const QUrl &url);
    // The wait screen for a link that came before any other screen.
    QCoro::Task<> showSSOLogin();
    SSOLoginViewController *ssoLoginVC() const { return m_ssoLoginVC; }

    // The one-time offer to become the default EPUB reader: nothing once
    // answered, while the application already is the default, or when the
    // library is not on screen.
    QCoro::Task<> promptForDefaultEPUBReader();
    // Whether the desktop opens EPUB files with this application (true also
    // when that cannot be known, so that no offer is made).
    QCoro::Task<bool> isDefaultEPUBReader();
    void askToBecomeDefaultEPUBReader();
    QCoro::Task<> makeDefaultEPUBReader();
    // The desktop file the desktop knows the application by, or empty.
    static QString desktopFileId();

    // Sends "reader_feedback" and opens the survey page (web addresses only):
    // the platform's, else the brand configuration's (FeedbackSurvey).
    QCoro::Task<> openFeedbackSurvey();
    // The brand's survey address, as configured.
    QString feedbackSurveyConfigured() const;

    // The update switches: they follow the updater once it is set up.
    const base::CurrentValueSubject<bool> &autoCheckForUpdates() const
    {
        return m_autoCheckForUpdates;
    }
    const base::CurrentValueSubject<bool> &autoDownloadUpdates() const
    {
        return m_autoDownloadUpdates;
    }
    void toggleAutoCheckForUpdates();
    void toggleAutoDownloadUpdates();
    QCoro::Task<> setUpUpdater();

signals:
    void signOutTitleChanged(const QString &title);

private:
    void signedInChanged(bool signedIn);
    void reportAppInfo();
    void writeMenuTexts();
    void setMenuTitle(QAction *item, const QString &title);
    void presentAlert(const std::optional<UserViewModelAlert> &alert);
    // The library put up in place of what the window shows.
    void putUpLibrary();

    base::CurrentValueSubject<bool> m_signedIn { false };
    std::shared_ptr<AppConfiguration> m_appConfig;
    tessellor::Session *m_session = nullptr;
    UserViewModel *m_userViewModel = nullptr;
    UpdateWrangler m_updateWrangler;
    QPointer<WindowController> m_windowController;
    base::CancellableSet m_subscriptions;
    base::CurrentValueSubject<bool> m_autoCheckForUpdates { false };
    base::CurrentValueSubject<bool> m_autoDownloadUpdates { false };
    std::optional<ScreenShowing> m_screenShowing;
    std::optional<Storyboard> m_authStoryboard;
    SSOLoginViewController *m_ssoLoginVC = nullptr;
    Dependency<AnalyticsClient> m_analytics;
    Dependency<LocationsClient> m_locations;
    Dependency<OpenURLClient> m_openURL;
    Dependency<UserDefaultsClient> m_userDefaults;
    QString m_signOutTitle;
    bool m_bound = false;
    // Until the binding: the library's start for books handed over.
    base::CancellableSet m_handedOverBooks;
};

} // namespace pagemoor

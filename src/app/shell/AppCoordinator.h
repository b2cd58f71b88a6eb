#pragma once

#include "app/shell/ScreenShowing.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AppConfiguration;
class UserViewModel;
class WindowController;

namespace tessellor {
class Session;
}

// The application's top coordinator: takes the brand configuration, starts
// the session, owns the user view model and puts up the sign-in screen or
// the library through the window controller, following the signed-in state.
class AppCoordinator : public QObject
{
    Q_OBJECT

public:
    // Delay before the coordinator follows the signed-in state.
    static constexpr int bindDelayMs = 1000;

    explicit AppCoordinator(WindowController *windowController, QObject *parent = nullptr);
    ~AppCoordinator() override;

    const base::CurrentValueSubject<bool> &signedIn() const { return m_signedIn; }
    std::shared_ptr<AppConfiguration> appConfig() const { return m_appConfig; }
    tessellor::Session &session() const { return *m_session; }
    UserViewModel *userViewModel() const { return m_userViewModel; }
    std::optional<ScreenShowing> screenShowing() const { return m_screenShowing; }
    QString signOutTitle() const { return m_signOutTitle; }

    void showLaunchScreen();
    void start();
    void bindViewModel();
    void showSignIn();
    void showLibrary();
    void handleNotSignedIn();
    void terminateSession();

    // The texts of the application menu.
    QString aboutTitle() const;
    QString hideTitle() const;
    QString quitTitle() const;
    static QString versionLine(const QString &shortVersion, const QString &build);

signals:
    void signOutTitleChanged(const QString &title);

private:
    void signedInChanged(bool signedIn);
    void reportAppInfo();

    base::CurrentValueSubject<bool> m_signedIn { false };
    std::shared_ptr<AppConfiguration> m_appConfig;
    tessellor::Session *m_session = nullptr;
    UserViewModel *m_userViewModel = nullptr;
    QPointer<WindowController> m_windowController;
    base::CancellableSet m_subscriptions;
    std::optional<ScreenShowing> m_screenShowing;
    QString m_signOutTitle;
    bool m_terminated = false;
};

#pragma once

#include "app/account/UserViewModel.h"
#include "app/account/WebLoginViewController.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tessellor {
class QNAppConfig;
}

namespace pagemoor {

class ViewController;

// Puts the sign-in screen into the library window. The window side hands in
// how a screen is embedded there.
class AuthCoordinator : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Embeds a full-window screen into the library window.
        std::function<void(ViewController *)> present;
    };

    AuthCoordinator(UserViewModel *userViewModel, const tessellor::QNAppConfig *config, Hooks hooks,
                    QObject *parent = nullptr);
    ~AuthCoordinator() override;

    // Makes the sign-in screen and embeds it.
    void start();

    WebLoginViewController *webLoginViewController() const { return m_webLoginViewController; }
    UserViewModel *userViewModel() const { return m_userViewModel; }
    bool isDevServer() const { return m_isDevServer; }
    QString appName() const { return m_appName; }

private:
    QPointer<UserViewModel> m_userViewModel;
    Hooks m_hooks;
    bool m_isDevServer = false;
    bool m_mathJaxBeta = false;
    QString m_appName;
    QPointer<WebLoginViewController> m_webLoginViewController;
};

} // namespace pagemoor

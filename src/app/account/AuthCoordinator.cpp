/*
 * Copies a few settings out of the app configuration at construction, then on start() makes the
 * web login controller, wires it up and hands it to the window through the present hook. Without a
 * configuration the defaults from the class stay.
 */
#include "app/account/AuthCoordinator.h"

#include "app/account/WebLoginViewController.h"
#include "app/config/logging/LogFunction.h"
#include "tessellor/core/QNAppConfig.h"

namespace pagemoor {

AuthCoordinator::AuthCoordinator(UserViewModel *userViewModel, const tessellor::QNAppConfig *config,
                                 Hooks hooks, QObject *parent)
    : QObject(parent), m_userViewModel(userViewModel), m_hooks(std::move(hooks))
{
    if (config) {
        m_isDevServer = config->getServiceTarget() == tessellor::QNServiceTargetEnum::development;
        m_mathJaxBeta = config->useExperimentalMathjaxBeta();
        m_appName = config->getAppName();
    }
}

AuthCoordinator::~AuthCoordinator() = default;

void AuthCoordinator::start()
{
    PM_LOG("AuthCoordinator:start() - loading web login window");
    auto *controller = new WebLoginViewController(this);
    controller->setUserViewModel(m_userViewModel);
    controller->setAuthCoordinator(this);
    // Called for its effect alone, and after both setters, so the view model and the coordinator
    // are already in place.
    controller->view();
    m_webLoginViewController = controller;
    if (m_hooks.present)
        m_hooks.present(controller);
}

} // namespace pagemoor

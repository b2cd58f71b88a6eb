#pragma once

#include "app/account/UserViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QLabel>
#include <QPointer>

#include <optional>

namespace pagemoor {

class ProgressIndicatorViewController;

class AuthCoordinator;

// The sign-in screen of the library window. It has no fields: it follows
// the user view model's status. Online and idle it opens the platform's
// sign-in page in the application's browser window ("Log in with Browser");
// while a sign-in runs it shows "Retrieving Library Information..."; offline
// it says so and offers a retry link. A sign-in that fails, or a browser
// window the person closed, leaves the screen ready to open the page again
// through its "Open the sign-in page again" link. The round back button
// ("Previous Page") goes back from the sign-in window to this screen: it
// closes that window and offers the link that opens it again.
class WebLoginViewController : public ViewController
{
    Q_OBJECT

public:
    explicit WebLoginViewController(QObject *parent = nullptr);
    ~WebLoginViewController() override;

    void setUserViewModel(UserViewModel *userViewModel) { m_userViewModel = userViewModel; }
    void setAuthCoordinator(AuthCoordinator *coordinator) { m_authCoordinator = coordinator; }

    // (Re)follows the user view model's status, applying the present one at once.
    void bindLoginStatus();
    void configureBrowserGroup(bool hidden, UserViewModel::Status status);
    void setOfflineGroupHidden(bool hidden);
    // The back button's round image: shadow, fill and arrow colours.
    static QImage makeBackButtonImage(const QColor &shadow, const QColor &fill, const QColor &tint);

    BasicView *theView() const { return m_theView; }
    QLabel *unavailableHeaderTextField() const { return m_unavailableHeader; }
    QLabel *unavailableMessageTextField() const { return m_unavailableMessage; }
    BasicButton *retryButton() const { return m_retryButton; }
    BasicButton *backButton() const { return m_backButton; }
    BasicButton *signInAgainButton() const { return m_signInAgainButton; }
    QLabel *useBrowserHeaderLabel() const { return m_useBrowserHeader; }
    QLabel *useBrowserDescriptionLabel() const { return m_useBrowserDescription; }
    QWidget *progressView() const { return m_progressView; }
    ProgressIndicatorViewController *progressIndicatorVC() const { return m_progressIndicatorVC; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void handleStatus(UserViewModel::Status status);
    void updateSignInAgain();
    void retry();
    void back();
    void activateWindow();
    void redrawBackButton();

    QPointer<UserViewModel> m_userViewModel;
    QPointer<AuthCoordinator> m_authCoordinator;
    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_unavailableHeader;
    QPointer<QLabel> m_unavailableMessage;
    QPointer<BasicButton> m_retryButton;
    QPointer<QWidget> m_progressView;
    QPointer<BasicButton> m_backButton;
    QPointer<BasicButton> m_signInAgainButton;
    QPointer<QLabel> m_useBrowserHeader;
    QPointer<QLabel> m_useBrowserDescription;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_loginStatusSubscriptions;
    std::optional<UserViewModel::Status> m_lastStatus;
    bool m_openPageWhenIdle = true;
};

} // namespace pagemoor

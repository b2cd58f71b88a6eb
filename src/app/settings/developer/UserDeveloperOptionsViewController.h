#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>

#include <functional>

class QGroupBox;
class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;
class CheckmarkButton;
class UpdateWrangler;
class UserState;

// The settings window's "Developer Options" tab for a signed-in person: the
// versions, the server and the person, and developer actions: sign out, the
// update debug window, a test report of the crash reporter, starting again
// as a new person (the person's data on this computer cleared, then signed
// out), and resetting the onboarding flags. "Store Enabled" and "DrillWISE
// Enabled" are shown but never switch anything the platform grants: they are
// disabled. Offered only by a brand that switches developer options on.
// GUI thread only.
class UserDeveloperOptionsViewController : public ViewController
{
    Q_OBJECT

public:
    explicit UserDeveloperOptionsViewController(QObject *parent = nullptr);
    ~UserDeveloperOptionsViewController() override;

    // Set by the opener.
    QString appName;
    QString tessellorVersion;
    QString server;
    QString user;
    QPointer<UpdateWrangler> updateWrangler;
    QPointer<UserState> userState;
    std::function<void(UpdateWrangler *)> openSWUpgradeDebug;
    std::function<void()> confirmSignOut;

    QLabel *appVersionLabel();
    QLabel *tessellorVersionLabel();
    QLabel *serverLabel();
    QLabel *userLabel();
    BasicButton *signOutButton();
    CheckmarkButton *storeEnabledButton();
    CheckmarkButton *drillwiseEnabledButton();
    BasicButton *swUpgradeButton();
    BasicButton *generateTestCrashButton();
    BasicButton *startAsNewUserButton();
    BasicButton *clearOnBoardingButton();
    BasicButton *clearDrillwiseOnBoardingButton();
    QLabel *helpDescription();

    // Fills the labels from the fields above and binds the buttons.
    void refresh();
    // The flags the two reset buttons clear.
    static QStringList onboardingFlags();
    static QStringList drillwiseOnboardingFlags();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void bindButtons();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_appVersionLabel;
    QPointer<QLabel> m_tessellorVersionLabel;
    QPointer<QLabel> m_serverLabel;
    QPointer<QGroupBox> m_userBox;
    QPointer<QLabel> m_userLabel;
    QPointer<BasicButton> m_signOutButton;
    QPointer<CheckmarkButton> m_storeEnabledButton;
    QPointer<CheckmarkButton> m_drillwiseEnabledButton;
    QPointer<BasicButton> m_swUpgradeButton;
    QPointer<BasicButton> m_generateTestCrashButton;
    QPointer<BasicButton> m_startAsNewUserButton;
    QPointer<BasicButton> m_clearOnBoardingButton;
    QPointer<BasicButton> m_clearDrillwiseOnBoardingButton;
    QPointer<QLabel> m_helpDescription;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

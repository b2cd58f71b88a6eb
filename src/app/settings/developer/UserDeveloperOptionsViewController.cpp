#include "app/settings/developer/UserDeveloperOptionsViewController.h"

#include "app/account/UserState.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/settings/developer/DeveloperButtons.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QColor palette(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

} // namespace

UserDeveloperOptionsViewController::UserDeveloperOptionsViewController(QObject *parent) : ViewController(parent) { }

UserDeveloperOptionsViewController::~UserDeveloperOptionsViewController() = default;

#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *UserDeveloperOptionsViewController::name()                                                                   \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(QLabel, appVersionLabel)
PAGEMOOR_OUTLET(QLabel, tessellorVersionLabel)
PAGEMOOR_OUTLET(QLabel, serverLabel)
PAGEMOOR_OUTLET(QLabel, userLabel)
PAGEMOOR_OUTLET(BasicButton, signOutButton)
PAGEMOOR_OUTLET(CheckmarkButton, storeEnabledButton)
PAGEMOOR_OUTLET(CheckmarkButton, drillwiseEnabledButton)
PAGEMOOR_OUTLET(BasicButton, swUpgradeButton)
PAGEMOOR_OUTLET(BasicButton, generateTestCrashButton)
PAGEMOOR_OUTLET(BasicButton, startAsNewUserButton)
PAGEMOOR_OUTLET(BasicButton, clearOnBoardingButton)
PAGEMOOR_OUTLET(BasicButton, clearDrillwiseOnBoardingButton)
PAGEMOOR_OUTLET(QLabel, helpDescription)
#undef PAGEMOOR_OUTLET

QStringList UserDeveloperOptionsViewController::onboardingFlags()
{
    const UserState keys;
    return { keys.UserHasSeen10_0OnboardingKey,         keys.UserHasSeen11_0_HomeOnboardingKey,
             keys.UserHasSeen11_0_LibraryOnboardingKey, keys.UserHasSeen11_0_FavoritesOnboardingKey,
             keys.UserHasSeenSideLoadingOnboardingKey,  keys.hasSeenFigureViewerKey };
}

QStringList UserDeveloperOptionsViewController::drillwiseOnboardingFlags()
{
    const UserState keys;
    return { keys.hasSeenDrillwiseTooltipKey, keys.hasSeenDrillwisePreferencesKey };
}

QWidget *UserDeveloperOptionsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("userDeveloperOptionsView"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(8);
    m_helpDescription = new QLabel(m_theView);
    m_helpDescription->setWordWrap(true);
    layout->addWidget(m_helpDescription);
    for (QPointer<QLabel> *label : { &m_appVersionLabel, &m_tessellorVersionLabel, &m_serverLabel }) {
        *label = new QLabel(m_theView);
        (*label)->setTextFormat(Qt::PlainText);
        layout->addWidget(*label);
    }
    m_userBox = new QGroupBox(m_theView);
    auto *user = new QVBoxLayout(m_userBox);
    m_userLabel = new QLabel(m_userBox);
    m_userLabel->setTextFormat(Qt::PlainText);
    m_signOutButton = new BasicButton(m_userBox);
    m_storeEnabledButton = new CheckmarkButton(QStringLiteral("Store Enabled"), m_userBox);
    m_drillwiseEnabledButton = new CheckmarkButton(QStringLiteral("DrillWISE Enabled"), m_userBox);
    user->addWidget(m_userLabel);
    user->addWidget(m_signOutButton);
    user->addWidget(m_storeEnabledButton);
    user->addWidget(m_drillwiseEnabledButton);
    layout->addWidget(m_userBox);
    for (QPointer<BasicButton> *button : { &m_generateTestCrashButton, &m_startAsNewUserButton, &m_clearOnBoardingButton,
                                           &m_clearDrillwiseOnBoardingButton, &m_swUpgradeButton }) {
        *button = new BasicButton(m_theView);
        (*button)->setMinimumWidth(300);
        layout->addWidget(*button, 0, Qt::AlignLeft);
    }
    layout->addStretch(1);
    return m_theView;
}

void UserDeveloperOptionsViewController::viewDidLoad()
{
    m_appVersionLabel->setText(AppCoordinator::applicationVersionLine());
    m_helpDescription->setText(tr("Note: available developer options are different depending if you are logged in or "
                                  "not. If you are looking to change servers, MathJax version or sign in methods, you "
                                  "need to log out first."));
    m_helpDescription->setAlignment(Qt::AlignHCenter);
    QFont note(QStringLiteral("Helvetica"), 13);
    note.setItalic(true);
    m_helpDescription->setFont(note);
    m_theView->setBackgroundColor(palette("PaletteDefaultBackground"));
    m_generateTestCrashButton->setText(tr("Write a Test Crash Report"));
    m_startAsNewUserButton->setText(tr("Start as New User (clear user data)"));
    m_clearOnBoardingButton->setText(tr("Reset all onboarding flags"));
    m_clearDrillwiseOnBoardingButton->setText(tr("Reset Drillwise onboarding flags"));
    m_swUpgradeButton->setText(QStringLiteral("Software Update Debug"));
    for (BasicButton *button : { m_generateTestCrashButton.data(), m_startAsNewUserButton.data(),
                                 m_clearOnBoardingButton.data(), m_clearDrillwiseOnBoardingButton.data(),
                                 m_swUpgradeButton.data() })
        styleDeveloperButton(button, palette("PaletteBrandPrimary"), palette("PaletteBrandSecondary"));
    m_signOutButton->setText(tr("Sign Out"));
    m_signOutButton->setBackgroundColor(palette("PaletteDarkItemBorder"));
    for (CheckmarkButton *button : { m_storeEnabledButton.data(), m_drillwiseEnabledButton.data() }) {
        button->enabledTextColor = palette("PaletteBrighterText");
        button->setFont(SystemFonts::system13());
        button->setToolTip(button->text());
        button->baseImage.reset();
        button->appearanceDidChange();
        // Entitlements are the platform's to grant; nothing here switches them.
        button->setEnabled(false);
    }
    m_userBox->setFocusPolicy(Qt::NoFocus);
}

void UserDeveloperOptionsViewController::refresh()
{
    view();
    m_tessellorVersionLabel->setText(tr("Tessellor Version %1").arg(tessellorVersion));
    m_serverLabel->setText(tr("Server: %1").arg(server));
    m_userLabel->setText(user);
    bindButtons();
}

void UserDeveloperOptionsViewController::bindButtons()
{
    m_subscriptions.clear();
    QPointer<UserDeveloperOptionsViewController> self(this);
    const auto bind = [&](BasicButton *button, std::function<void(UserDeveloperOptionsViewController &)> act) {
        button->pressed.publisher()
            .sink([self, act](const base::Unit &) {
                if (self)
                    act(*self);
            })
            .store(m_subscriptions);
    };
    bind(m_signOutButton, [](UserDeveloperOptionsViewController &c) {
        if (c.confirmSignOut)
            c.confirmSignOut();
    });
    bind(m_swUpgradeButton, [](UserDeveloperOptionsViewController &c) {
        if (c.openSWUpgradeDebug)
            c.openSWUpgradeDebug(c.updateWrangler);
    });
    bind(m_generateTestCrashButton, [](UserDeveloperOptionsViewController &) {
        // A report as a crash would leave it, without ending the application.
        if (CrashReporter *crashReporter = dependency<CrashReporterKey>()) {
            crashReporter->recordError(QStringLiteral("DeveloperOptions"), 1,
                                       QStringLiteral("A test report asked for in the developer options"));
            PM_LOG(QStringLiteral("a test crash report was written"));
        }
    });
    bind(m_clearOnBoardingButton, [](UserDeveloperOptionsViewController &c) {
        if (UserState *state = c.userState) {
            for (const QString &key : onboardingFlags())
                state->setBool(false, key);
            PM_LOG(QStringLiteral("the onboarding flags were reset"));
        }
    });
    bind(m_clearDrillwiseOnBoardingButton, [](UserDeveloperOptionsViewController &c) {
        if (UserState *state = c.userState) {
            for (const QString &key : drillwiseOnboardingFlags())
                state->setBool(false, key);
            PM_LOG(QStringLiteral("the practice questions' onboarding flags were reset"));
        }
    });
    bind(m_startAsNewUserButton, [](UserDeveloperOptionsViewController &c) {
        // What this computer keeps of the person goes; then the person is asked to sign out.
        dependency<QuenlowUserStorageEntityClient>().clearStorageEntity();
        dependency<AnonymousUserStorageEntityClient>().clearStorageEntity();
        PM_LOG(QStringLiteral("the user data on this computer was cleared"));
        if (c.confirmSignOut)
            c.confirmSignOut();
    });
}

} // namespace pagemoor

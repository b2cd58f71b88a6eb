/*
 * Shows three groups of developer choices and stores the ones that were changed. loadView()
 * creates the widgets; viewDidLoad() gives them titles, styles and bindings and then calls
 * reload(), which sets the buttons from the initial values. A press on a radio button updates its
 * group and then compares the selection with those values to enable Apply. apply() closes the
 * window, writes only the differing settings and asks for a relaunch. Closing, relaunching and
 * opening the update screen are callbacks that may be unset.
 */
#include "app/settings/developer/DeveloperOptionsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/settings/developer/DeveloperButtons.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QColor palette(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

} // namespace

DeveloperOptionsViewController::DeveloperOptionsViewController(QObject *parent) : ViewController(parent) { }

DeveloperOptionsViewController::~DeveloperOptionsViewController() = default;

// The accessors go through view() first, because the pointers are null until loadView() has filled
// them.
#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *DeveloperOptionsViewController::name()                                                                       \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(QLabel, appVersionLabel)
PAGEMOOR_OUTLET(BasicButton, swUpgradeButton)
PAGEMOOR_OUTLET(BasicRadioButton, productionButton)
PAGEMOOR_OUTLET(BasicRadioButton, developmentButton)
PAGEMOOR_OUTLET(BasicRadioButton, ssoButton)
PAGEMOOR_OUTLET(BasicRadioButton, jwtButton)
PAGEMOOR_OUTLET(BasicRadioButton, platformButton)
PAGEMOOR_OUTLET(BasicRadioButton, mathJaxProductionButton)
PAGEMOOR_OUTLET(BasicRadioButton, mathJaxBetaButton)
PAGEMOOR_OUTLET(BasicButton, applyButton)
PAGEMOOR_OUTLET(BasicButton, cancelButton)
PAGEMOOR_OUTLET(QLabel, helpDescription)
#undef PAGEMOOR_OUTLET

QString DeveloperOptionsViewController::storedChoice(const char *key)
{
    // A value that is not held as text, or is empty text, counts as "0", the same as a key that
    // was never stored.
    const QVariant value = QSettings().value(QLatin1String(key));
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty() ? value.toString() : QStringLiteral("0");
}

// Creates the widgets and their layout without titles; viewDidLoad() adds those. The member
// pointers are filled here, so the methods that use them directly need this to have run.
QWidget *DeveloperOptionsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("developerOptionsView"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);
    m_appVersionLabel = new QLabel(m_theView);
    layout->addWidget(m_appVersionLabel);
    // Makes a titled box with a row of radio buttons. It takes the addresses of the member
    // pointers so that it can store each new button in its member, and the box becomes the
    // buttons' parent.
    const auto group = [&](QPointer<QGroupBox> &box, std::initializer_list<QPointer<BasicRadioButton> *> buttons) {
        box = new QGroupBox(m_theView);
        auto *row = new QHBoxLayout(box);
        for (QPointer<BasicRadioButton> *button : buttons) {
            *button = new BasicRadioButton(box);
            row->addWidget(*button);
        }
        row->addStretch(1);
        layout->addWidget(box);
    };
    group(m_serverBox, { &m_productionButton, &m_developmentButton });
    group(m_opalgateMethodBox, { &m_ssoButton, &m_jwtButton, &m_platformButton });
    group(m_mathJaxVersionBox, { &m_mathJaxProductionButton, &m_mathJaxBetaButton });
    m_helpDescription = new QLabel(m_theView);
    m_helpDescription->setWordWrap(true);
    layout->addWidget(m_helpDescription);
    auto *buttons = new QHBoxLayout;
    m_swUpgradeButton = new BasicButton(m_theView);
    m_cancelButton = new BasicButton(m_theView);
    m_applyButton = new BasicButton(m_theView);
    for (BasicButton *button : { m_swUpgradeButton.data(), m_cancelButton.data(), m_applyButton.data() }) {
        // A starting width only: styleDeveloperButton() later replaces the minimum with one worked
        // out from the title.
        button->setMinimumWidth(170);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Lets eventFilter() see when the view is shown.
    m_theView->installEventFilter(this);
    return m_theView;
}

// Runs on widgets that loadView() has made. Texts come before styling, bindings before reload(),
// and reload() sets both the radio buttons and the state of Apply.
void DeveloperOptionsViewController::viewDidLoad()
{
    struct Radio
    {
        BasicRadioButton *button;
        QString title;
        QString tooltip;
    };
    const Radio radios[] = {
        { m_productionButton, tr("Production"), tr("Use the production server") },
        { m_developmentButton, tr("Development"), tr("Use the development server") },
        { m_ssoButton, QStringLiteral("SSO"), QStringLiteral("Use Single Sign On method to sign in") },
        { m_jwtButton, QStringLiteral("JWT"), QStringLiteral("Use JSON Web Token method to sign in") },
        { m_platformButton, QStringLiteral("Platform Default"), QStringLiteral("Use the platform default method to sign in") },
        { m_mathJaxProductionButton, QStringLiteral("Production"), QString() },
        { m_mathJaxBetaButton, QStringLiteral("Beta / Experimental"), QString() },
    };
    for (const Radio &radio : radios) {
        radio.button->setText(radio.title);
        radio.button->setAccessibleName(radio.title);
        radio.button->setToolTip(radio.tooltip);
        radio.button->setFont(SystemFonts::system14());
    }
    m_serverBox->setTitle(tr("Login Server"));
    m_opalgateMethodBox->setTitle(QStringLiteral("Opalgate Sign In Method"));
    m_mathJaxVersionBox->setTitle(tr("Formula Renderer"));
    m_applyButton->setText(tr("Apply and Exit"));
    m_cancelButton->setText(tr("Cancel"));
    m_swUpgradeButton->setText(QStringLiteral("Software Update Debug"));
    m_theView->setBackgroundColor(palette("PaletteDefaultBackground"));
    // The button titles must already be set at this point, since styleDeveloperButton() takes the
    // title, tooltip and width from the button's text.
    styleDeveloperButton(m_swUpgradeButton, palette("PaletteBrandPrimary"), palette("PaletteBrandSecondary"));
    styleDeveloperButton(m_applyButton, palette("PaletteBrandPrimary"), palette("PaletteBrandSecondary"));
    styleDeveloperButton(m_cancelButton, palette("PaletteUnselectedButton"), palette("PaletteLightText"));
    m_appVersionLabel->setText(AppCoordinator::applicationVersionLine());

    // Old bindings go before new ones are made, so a repeated load cannot leave a press bound
    // twice.
    m_subscriptions.clear();
    QPointer<DeveloperOptionsViewController> self(this);
    m_applyButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->apply();
        })
        .store(m_subscriptions);
    // Cancel only closes the window; the selection is dropped and no setting is written.
    m_cancelButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self && self->closeWindow)
                self->closeWindow();
        })
        .store(m_subscriptions);
    // The options window is closed before the update screen opens. Each callback is tested by
    // itself, so one that is unset does not stop the other.
    m_swUpgradeButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            if (self->closeWindow)
                self->closeWindow();
            if (self->openSWUpgradeDebug)
                self->openSWUpgradeDebug(self->updateWrangler);
        })
        .store(m_subscriptions);
    // Runs after makeRadioGroup() has switched the buttons, so updateApplyButton() reads the new
    // selection. The guarded pointer covers a press that arrives after the controller is gone.
    const auto changed = [self](BasicRadioButton *) {
        if (self)
            self->updateApplyButton();
    };
    // Three separate groups, so that a choice of server leaves the sign-in method and the renderer
    // as they are.
    makeRadioGroup({ m_productionButton, m_developmentButton }, m_subscriptions, changed);
    makeRadioGroup({ m_ssoButton, m_jwtButton, m_platformButton }, m_subscriptions, changed);
    makeRadioGroup({ m_mathJaxProductionButton, m_mathJaxBetaButton }, m_subscriptions, changed);
    reload();
    m_helpDescription->setText(tr("Note: available developer options are different depending if you are logged in or "
                                  "not. If you are looking to clear onboarding or other user related settings you need "
                                  "to log in first."));
    m_helpDescription->setAlignment(Qt::AlignHCenter);
    QFont note(QStringLiteral("Helvetica"), 13);
    note.setItalic(true);
    m_helpDescription->setFont(note);
}

// Records that the view has been shown. The event is not consumed; the base class still decides
// the result.
bool DeveloperOptionsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && event->type() == QEvent::Show)
        m_haveAppeared = true;
    return ViewController::eventFilter(watched, event);
}

// Sets each button from the initial values. Exactly one button per group ends up on: for the
// server and the renderer anything other than "1" means production, and for the sign-in method
// anything other than "0" or "1" means the platform default.
void DeveloperOptionsViewController::reload()
{
    view();
    // The buttons show what is stored, so that Apply changes only what the person changes.
    m_productionButton->setIsOn(initialServer != QLatin1String("1"));
    m_developmentButton->setIsOn(initialServer == QLatin1String("1"));
    m_ssoButton->setIsOn(initialOpalgateMethod == QLatin1String("0"));
    m_jwtButton->setIsOn(initialOpalgateMethod == QLatin1String("1"));
    m_platformButton->setIsOn(initialOpalgateMethod != QLatin1String("0") && initialOpalgateMethod != QLatin1String("1"));
    m_mathJaxProductionButton->setIsOn(initialMathJax != QLatin1String("1"));
    m_mathJaxBetaButton->setIsOn(initialMathJax == QLatin1String("1"));
    updateApplyButton();
}

// Reads the choice back in its stored form. A button that does not exist counts as off, so before
// the view is loaded this gives "0".
QString DeveloperOptionsViewController::currentServer() const
{
    return m_developmentButton && m_developmentButton->isOn() ? QStringLiteral("1") : QStringLiteral("0");
}

// Platform is what remains when neither of the other two is on, so its own button is not read. SSO
// gives "0", JWT "1" and platform "2".
QString DeveloperOptionsViewController::currentOpalgateMethod() const
{
    if (m_jwtButton && m_jwtButton->isOn())
        return QStringLiteral("1");
    return m_ssoButton && m_ssoButton->isOn() ? QStringLiteral("0") : QStringLiteral("2");
}

QString DeveloperOptionsViewController::currentMathJax() const
{
    return m_mathJaxBetaButton && m_mathJaxBetaButton->isOn() ? QStringLiteral("1") : QStringLiteral("0");
}

// Apply is enabled while at least one group differs from its initial value. With an initial server
// of "0", choosing Development enables it and going back to Production disables it again. The view
// must be loaded, as m_applyButton is used without a test.
void DeveloperOptionsViewController::updateApplyButton()
{
    m_applyButton->setEnabled(currentServer() != initialServer || currentOpalgateMethod() != initialOpalgateMethod
                              || currentMathJax() != initialMathJax);
}

// Writes the changed choices and relaunches. The selection is read before the window closes, so
// the values to store no longer depend on the buttons.
void DeveloperOptionsViewController::apply()
{
    const QString server = currentServer();
    const QString method = currentOpalgateMethod();
    const QString mathJax = currentMathJax();
    if (closeWindow)
        closeWindow();
    QSettings settings;
    bool changed = false;
    // Each entry holds a key, the chosen value and the initial one. If only the server went from
    // "0" to "1", loginServerKey is written with "1" and the other two keys are left alone, so a
    // choice nobody made is not stored as if it were one.
    for (const auto &[key, value, initial] : { std::tuple { loginServerKey, server, initialServer },
                                               std::tuple { opalgateMethodKey, method, initialOpalgateMethod },
                                               std::tuple { whichMathJaxKey, mathJax, initialMathJax } }) {
        if (value == initial)
            continue;
        settings.setValue(QLatin1String(key), value);
        changed = true;
    }
    // With nothing changed the window has closed and that is all: no sync and no relaunch.
    if (!changed)
        return;
    // The settings are written out before relaunch runs, so that the next start can read the new
    // values.
    settings.sync();
    PM_LOG(QStringLiteral("exitting in DeveloperOptionsViewController:relaunch"));
    if (relaunch)
        relaunch();
}

} // namespace pagemoor

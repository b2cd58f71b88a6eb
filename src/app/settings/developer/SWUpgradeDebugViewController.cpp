#include "app/settings/developer/SWUpgradeDebugViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/settings/developer/DeveloperButtons.h"
#include "app/shell/updates/UpdateWrangler.h"
#include "app/style/PaletteColors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

namespace pagemoor {

SWUpgradeDebugViewController::SWUpgradeDebugViewController(QObject *parent) : ViewController(parent) { }

SWUpgradeDebugViewController::~SWUpgradeDebugViewController()
{
    // Later log lines go nowhere.
    if (UpdateWrangler::debugLogTextView() == m_debugInfoTextView)
        UpdateWrangler::debugLogTextView() = nullptr;
}

#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *SWUpgradeDebugViewController::name()                                                                         \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(QLabel, descriptionLabel)
PAGEMOOR_OUTLET(BasicRadioButton, appcastRadioButton)
PAGEMOOR_OUTLET(BasicRadioButton, quenlowProductionRadioButton)
PAGEMOOR_OUTLET(BasicRadioButton, quenlowDevelopmentRadioButton)
PAGEMOOR_OUTLET(QLineEdit, urlTtextField)
PAGEMOOR_OUTLET(QLineEdit, appVersionTextField)
PAGEMOOR_OUTLET(QLineEdit, localeTextField)
PAGEMOOR_OUTLET(QLineEdit, osVersionTextField)
PAGEMOOR_OUTLET(QLabel, qnServerLabel)
PAGEMOOR_OUTLET(QComboBox, qnIDComboBox)
PAGEMOOR_OUTLET(QLineEdit, userAgentTextField)
PAGEMOOR_OUTLET(BasicButton, generateButton)
PAGEMOOR_OUTLET(BasicButton, resetButton)
PAGEMOOR_OUTLET(BasicButton, checkForUpdateButton)
PAGEMOOR_OUTLET(QPlainTextEdit, debugInfoTextView)
#undef PAGEMOOR_OUTLET

QStringList SWUpgradeDebugViewController::knownEditions()
{
    return { QStringLiteral("pagemoor-linux"), QStringLiteral("pagemoor-linux-beta"),
             QStringLiteral("pagemoor-education // for schools and universities"),
             QStringLiteral("pagemoor-classic // No longer used") };
}

QString SWUpgradeDebugViewController::identifier(const QString &entry)
{
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return entry;
    QString cut = entry.left(slash);
    if (!cut.isEmpty())
        cut.chop(1);
    return cut;
}

QWidget *SWUpgradeDebugViewController::loadView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("swUpgradeDebugView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(20, 16, 20, 16);
    m_descriptionLabel = new QLabel(m_view);
    layout->addWidget(m_descriptionLabel);
    auto *feeds = new QHBoxLayout;
    m_appcastRadioButton = new BasicRadioButton(tr("Appcast"), m_view);
    m_quenlowProductionRadioButton = new BasicRadioButton(tr("Production"), m_view);
    m_quenlowDevelopmentRadioButton = new BasicRadioButton(tr("Development"), m_view);
    for (BasicRadioButton *button :
         { m_appcastRadioButton.data(), m_quenlowProductionRadioButton.data(), m_quenlowDevelopmentRadioButton.data() })
        feeds->addWidget(button);
    layout->addLayout(feeds);
    auto *form = new QFormLayout;
    const auto field = [&](QPointer<QLineEdit> &edit, const QString &label, const char *name) {
        edit = new QLineEdit(m_view);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
    };
    field(m_urlTtextField, tr("Feed URL"), "urlTtextField");
    m_qnServerLabel = new QLabel(tr("Edition"), m_view);
    m_qnIDComboBox = new QComboBox(m_view);
    m_qnIDComboBox->setObjectName(QStringLiteral("qnIDComboBox"));
    m_qnIDComboBox->setEditable(true);
    form->addRow(m_qnServerLabel, m_qnIDComboBox);
    field(m_appVersionTextField, tr("App version"), "appVersionTextField");
    field(m_localeTextField, tr("Locale"), "localeTextField");
    field(m_osVersionTextField, tr("System version"), "osVersionTextField");
    field(m_userAgentTextField, tr("User agent"), "userAgentTextField");
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_generateButton = new BasicButton(m_view);
    m_generateButton->setText(tr("Generate User Agent"));
    m_resetButton = new BasicButton(m_view);
    m_resetButton->setText(tr("Reset to App Values"));
    m_checkForUpdateButton = new BasicButton(m_view);
    m_checkForUpdateButton->setText(tr("Check for Software Update..."));
    for (BasicButton *button : { m_generateButton.data(), m_resetButton.data(), m_checkForUpdateButton.data() }) {
        button->setMinimumWidth(180);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_debugInfoTextView = new QPlainTextEdit(m_view);
    m_debugInfoTextView->setObjectName(QStringLiteral("debugInfoTextView"));
    m_debugInfoTextView->setReadOnly(true);
    m_debugInfoTextView->setMinimumHeight(180);
    layout->addWidget(m_debugInfoTextView, 1);
    return m_view;
}

void SWUpgradeDebugViewController::viewDidLoad()
{
    m_descriptionLabel->setText(QStringLiteral("Modify values and click 'Generate User Agent',\n"
                                               "or modify the user agent string directly\n"
                                               "and then check for update.\n"
                                               "I'll use the displayed URL and User Agent to check for update.\n"
                                               "\n"
                                               "Reset to go back to built in values.\n"
                                               "\n"
                                               "I don't save any of these values between sessions.\n"));
    m_qnIDComboBox->clear();
    m_qnIDComboBox->addItems(knownEditions());
    const QColor primary = PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary"));
    const QColor secondary = PaletteColors::assetColor(QStringLiteral("PaletteBrandSecondary"));
    for (BasicButton *button : { m_generateButton.data(), m_resetButton.data(), m_checkForUpdateButton.data() })
        styleDeveloperButton(button, primary, secondary);
}

void SWUpgradeDebugViewController::bindUI()
{
    view();
    m_subscriptions.clear();
    QPointer<SWUpgradeDebugViewController> self(this);
    const auto bind = [&](BasicButton *button, void (SWUpgradeDebugViewController::*act)()) {
        button->pressed.publisher()
            .sink([self, act](const base::Unit &) {
                if (self)
                    (self.data()->*act)();
            })
            .store(m_subscriptions);
    };
    bind(m_checkForUpdateButton, &SWUpgradeDebugViewController::checkForUpdate);
    bind(m_generateButton, &SWUpgradeDebugViewController::generateUserAgentFromFields);
    bind(m_resetButton, &SWUpgradeDebugViewController::updateUserAgent);
    makeRadioGroup({ m_appcastRadioButton, m_quenlowProductionRadioButton, m_quenlowDevelopmentRadioButton },
                   m_subscriptions, [self](BasicRadioButton *sender) {
                       if (self)
                           self->radioButtonChange(sender);
                   });
}

void SWUpgradeDebugViewController::radioButtonChange(BasicRadioButton *)
{
    updateServerFields();
}

void SWUpgradeDebugViewController::updateServerFields()
{
    view();
    UpdateWrangler *wrangler = updateWrangler;
    if (!wrangler)
        return;
    m_qnServerLabel->setEnabled(!m_appcastRadioButton->isOn());
    m_qnIDComboBox->setEnabled(true);
    m_urlTtextField->setText(m_appcastRadioButton->isOn()              ? wrangler->genericAppcastURLString()
                             : m_quenlowDevelopmentRadioButton->isOn() ? wrangler->upgradeDevURLString()
                                                                       : wrangler->upgradeProdURLString());
}

void SWUpgradeDebugViewController::updateUserAgent()
{
    view();
    UpdateWrangler *wrangler = updateWrangler;
    if (!wrangler)
        return;
    const bool generic = wrangler->usingGenericAppcast();
    const bool development = UpdateWrangler::loginServerIsDevelopment();
    m_appcastRadioButton->setIsOn(generic);
    m_quenlowProductionRadioButton->setIsOn(!generic && !development);
    m_quenlowDevelopmentRadioButton->setIsOn(!generic && development);
    updateServerFields();
    m_appVersionTextField->setText(UpdateWrangler::bundleShortVersion());
    m_localeTextField->setText(UpdateWrangler::userAgentLocale());
    m_osVersionTextField->setText(UpdateWrangler::osVersion());
    m_userAgentTextField->setText(UpdateWrangler::generateUserAgent(
        m_localeTextField->text(), m_osVersionTextField->text(),
        generic ? UpdateWrangler::bundleName() : wrangler->serverAppIdentifier(), m_appVersionTextField->text()));
    bool matched = false;
    for (int i = 0; i < m_qnIDComboBox->count(); ++i) {
        if (identifier(m_qnIDComboBox->itemText(i)) == wrangler->serverAppIdentifier()) {
            m_qnIDComboBox->setCurrentIndex(i);
            matched = true;
        }
    }
    if (!matched)
        m_qnIDComboBox->setEditText(wrangler->serverAppIdentifier() + QStringLiteral(" // in App, not in debug List"));
}

void SWUpgradeDebugViewController::generateUserAgentFromFields()
{
    view();
    if (!updateWrangler)
        return;
    const QString appID = m_appcastRadioButton->isOn() ? UpdateWrangler::bundleName()
                                                       : identifier(m_qnIDComboBox->currentText());
    const QString agent = UpdateWrangler::generateUserAgent(m_localeTextField->text(), m_osVersionTextField->text(),
                                                            appID, m_appVersionTextField->text());
    m_userAgentTextField->setText(agent);
    QTextStream(stdout) << agent << Qt::endl;
}

void SWUpgradeDebugViewController::checkForUpdate()
{
    view();
    m_debugInfoTextView->clear();
    if (UpdateWrangler *wrangler = updateWrangler)
        wrangler->doDebugUpdateCheck(m_view, m_urlTtextField->text(), m_userAgentTextField->text());
}

} // namespace pagemoor

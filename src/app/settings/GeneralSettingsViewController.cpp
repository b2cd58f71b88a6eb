/*
 * Builds the general settings page, a column of on/off switches above a pop-up for the display
 * mode, and keeps it in step with the settings window's host and the appearance service.
 * loadView() creates the controls, viewDidLoad() styles them, and refresh() attaches a host, fills
 * in the current values and calls bindUI(). A press on a switch does not set the switch here: it
 * toggles the setting at its owner, whose notification then sets the shown state. The pop-up takes
 * the other path, through appearanceChanged() to AppearanceService and QSettings.
 */
#include "app/settings/GeneralSettingsViewController.h"

#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Looks the colour up by its asset name on every call. The result is a plain QColor, so a widget
// keeps the old shade until applyColors() sets it again.
QColor palette(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

} // namespace

GeneralSettingsViewController::GeneralSettingsViewController(QObject *parent) : ViewController(parent) { }

GeneralSettingsViewController::~GeneralSettingsViewController()
{
    // If refresh() was never called the handles are still empty, and disconnecting an empty handle
    // does nothing.
    QObject::disconnect(m_appearanceConnection);
    QObject::disconnect(m_chosenAppearanceConnection);
}

// Calling view() first makes sure loadView() has created the control, so an accessor may be used
// before the page is shown. The name is pasted after "m_", so it must match the field exactly.
#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *GeneralSettingsViewController::name()                                                                        \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(CheckmarkButton, confirmQuitButton)
PAGEMOOR_OUTLET(CheckmarkButton, autoCheckForUpdatesButton)
PAGEMOOR_OUTLET(CheckmarkButton, autoDownloadUpdatesButton)
PAGEMOOR_OUTLET(CheckmarkButton, openBooksInNewWindowButton)
PAGEMOOR_OUTLET(CheckmarkButton, openFiguresInNewWindowButton)
PAGEMOOR_OUTLET(CheckmarkButton, openFlashcardReviewInNewWindowButton)
PAGEMOOR_OUTLET(QLabel, appearanceLabel)
PAGEMOOR_OUTLET(BasicPopupButton, appearancePopUp)
#undef PAGEMOOR_OUTLET

QList<CheckmarkButton *> GeneralSettingsViewController::switches() const
{
    return { m_confirmQuitButton,          m_autoCheckForUpdatesButton,    m_autoDownloadUpdatesButton,
             m_openBooksInNewWindowButton, m_openFiguresInNewWindowButton, m_openFlashcardReviewInNewWindowButton };
}

// Gives the host out only while m_hostObject is non-null. Callers ask again at each use and must
// handle null, rather than keep the pointer.
SettingsWindowHost *GeneralSettingsViewController::host() const
{
    return m_hostObject ? m_host : nullptr;
}

QWidget *GeneralSettingsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("generalSettingsView"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(24, 18, 24, 20);
    layout->setSpacing(10);
    // Takes the member pointer by reference, so the call itself fills the field. The switches
    // stand on the page in the order of these calls, and the page's view owns them as their
    // parent.
    const auto addSwitch = [&](CheckmarkButton *&button, const QString &name, const QString &title) {
        button = new CheckmarkButton(title, m_theView);
        button->setObjectName(name);
        button->setFixedHeight(20);
        layout->addWidget(button);
    };
    addSwitch(m_confirmQuitButton, QStringLiteral("confirmQuitButton"), tr("Confirm before Quitting"));
    addSwitch(m_autoCheckForUpdatesButton, QStringLiteral("autoCheckForUpdatesButton"),
              tr("Automatically check for updates"));
    addSwitch(m_autoDownloadUpdatesButton, QStringLiteral("autoDownloadUpdatesButton"),
              tr("Automatically download updates"));
    addSwitch(m_openBooksInNewWindowButton, QStringLiteral("openBooksInNewWindowButton"),
              tr("Open books in new windows"));
    addSwitch(m_openFiguresInNewWindowButton, QStringLiteral("openFiguresInNewWindowButton"),
              tr("Open figure viewers in new windows"));
    addSwitch(m_openFlashcardReviewInNewWindowButton, QStringLiteral("openFlashcardReviewInNewWindowButton"),
              tr("Open flashcard reviews in new windows"));
    // No figure viewer opens windows yet: its switch waits for it.
    m_openFiguresInNewWindowButton->setVisible(false);
    layout->addSpacing(8);
    // The row is created without a parent; addLayout() below hands it to the page's layout.
    auto *row = new QHBoxLayout;
    m_appearanceLabel = new QLabel(m_theView);
    m_appearanceLabel->setObjectName(QStringLiteral("appearanceLabel"));
    m_appearancePopUp = new BasicPopupButton(m_theView);
    m_appearancePopUp->setObjectName(QStringLiteral("appearancePopUp"));
    m_appearancePopUp->setMinimumWidth(140);
    m_appearanceLabel->setBuddy(m_appearancePopUp);
    row->addWidget(m_appearanceLabel);
    row->addWidget(m_appearancePopUp);
    row->addStretch(1);
    layout->addLayout(row);
    return m_theView;
}

void GeneralSettingsViewController::applyColors()
{
    m_theView->setBackgroundColor(palette("PaletteDefaultBackground"));
    // palette() on the label returns a const reference, so a copy is changed and set back.
    // Starting from the label's own palette keeps its other roles.
    QPalette labelPalette = m_appearanceLabel->palette();
    labelPalette.setColor(QPalette::WindowText, palette("PaletteLightText"));
    m_appearanceLabel->setPalette(labelPalette);
    m_appearancePopUp->setBackgroundColor(palette("PaletteDefaultBackground"));
    m_appearancePopUp->setFillColor(palette("PaletteBrandPrimary"));
}

// Needs the controls from loadView(). What is set here does not depend on a host, so refresh()
// need not repeat it.
void GeneralSettingsViewController::viewDidLoad()
{
    for (CheckmarkButton *button : switches()) {
        button->setToolTip(button->text());
        button->setAccessibleName(button->text());
        button->setFont(SystemFonts::system13());
        button->baseImage.reset();
        button->appearanceDidChange();
        button->update();
    }
    applyColors();
    QFont bold = SystemFonts::systemFont(12, QFont::Bold);
    m_appearanceLabel->setFont(bold);
    m_appearanceLabel->setText(tr("Display"));
    m_appearanceLabel->setFocusPolicy(Qt::NoFocus);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), so selecting the
    // current mode in code does not come back as a new choice. Connected here and not in bindUI(),
    // which runs again on every refresh and would add a second connection.
    connect(m_appearancePopUp, &QComboBox::activated, this, [this](int) { appearanceChanged(); });
}

// May be called again, with the same host or another one. With a null host the switches keep their
// state, but the display mode is still filled in and bound.
void GeneralSettingsViewController::refresh(SettingsWindowHost *newHost)
{
    view();
    m_host = newHost;
    // The cross-cast finds the QObject behind the host interface. A host that is not a QObject
    // gives null here, and host() then treats it as no host at all.
    m_hostObject = dynamic_cast<QObject *>(newHost);
    if (SettingsWindowHost *h = host()) {
        m_confirmQuitButton->setIsOn(h->windowSetting(WindowSetting::confirmOnQuit));
        AppCoordinator *updates = h->updateSwitchesOwner();
        // Without an owner for the update switches both show off.
        m_autoCheckForUpdatesButton->setIsOn(updates && updates->autoCheckForUpdates().value());
        m_autoDownloadUpdatesButton->setIsOn(updates && updates->autoDownloadUpdates().value());
        // Without an updater (no update feed or key in the brand) the switches switch nothing.
        const bool updater = updates && updates->updateWrangler().updaterController();
        m_autoCheckForUpdatesButton->setEnabled(updater);
        m_autoDownloadUpdatesButton->setEnabled(updater);
        m_openBooksInNewWindowButton->setIsOn(h->windowSetting(WindowSetting::openBooksInNewWindow));
        m_openFiguresInNewWindowButton->setIsOn(h->windowSetting(WindowSetting::openFigureViewersInNewWindow));
        m_openFlashcardReviewInNewWindowButton->setIsOn(
            h->windowSetting(WindowSetting::openFlashcardReviewsInNewWindow));
    }
    // Emptying and refilling the pop-up moves its current index, which would otherwise be
    // signalled as changes. The blocker inside selectCurrentAppearance() nests with this one, as
    // each restores the state it found.
    const QSignalBlocker blocker(m_appearancePopUp);
    m_appearancePopUp->clear();
    m_appearancePopUp->addItems({ tr("Light"), tr("Dark"), tr("Auto") });
    // Has to follow addItems(), since the mode is found by its item text.
    selectCurrentAppearance();
    // The old subscriptions must go before bindUI() adds new ones. With two left on one switch, a
    // single press would toggle the setting twice and leave it as it was.
    m_subscriptions.clear();
    bindUI();
}

void GeneralSettingsViewController::bindUI()
{
    // The sinks hold this guarded pointer and test it, so one that runs after the page is gone
    // does nothing.
    QPointer<GeneralSettingsViewController> self(this);
    using Toggle = std::function<void(SettingsWindowHost &)>;
    // The inner lambda copies self and toggle because it outlives this call. It asks for the host
    // at the time of the press, so a press without a host has no effect.
    const auto onPress = [&](CheckmarkButton *button, Toggle toggle) {
        m_subscriptions.store(button->pressed.sink([self, toggle](const base::Unit &) {
            if (SettingsWindowHost *h = self ? self->host() : nullptr)
                toggle(*h);
        }));
    };
    const auto windowToggle = [](WindowSetting setting) {
        return Toggle([setting](SettingsWindowHost &h) { h.toggleWindowSetting(setting); });
    };
    onPress(m_confirmQuitButton, windowToggle(WindowSetting::confirmOnQuit));
    onPress(m_autoCheckForUpdatesButton, [](SettingsWindowHost &h) {
        if (AppCoordinator *updates = h.updateSwitchesOwner())
            updates->toggleAutoCheckForUpdates();
    });
    onPress(m_autoDownloadUpdatesButton, [](SettingsWindowHost &h) {
        if (AppCoordinator *updates = h.updateSwitchesOwner())
            updates->toggleAutoDownloadUpdates();
    });
    onPress(m_openBooksInNewWindowButton, windowToggle(WindowSetting::openBooksInNewWindow));
    onPress(m_openFiguresInNewWindowButton, windowToggle(WindowSetting::openFigureViewersInNewWindow));
    onPress(m_openFlashcardReviewInNewWindowButton, windowToggle(WindowSetting::openFlashcardReviewsInNewWindow));

    // bindUI() runs on every refresh; without this, the previous connection would stay and the
    // page would be recoloured once more per change.
    QObject::disconnect(m_appearanceConnection);
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) {
                                         // The colours were read for the appearance they were set in.
                                         applyColors();
                                         selectCurrentAppearance();
                                     });
    // A choice made in the menu shows here too, also when the page looks the same.
    m_chosenAppearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::chosenAppearanceChanged,
                                           this, [this](Appearance) { selectCurrentAppearance(); });

    // The connections above are made first, so the pop-up follows the appearance even on a page
    // without a host.
    SettingsWindowHost *h = host();
    if (!h)
        return;
    // Every press above lands here through the owners: the switches show their values.
    const auto showWindowSettings = [self] {
        SettingsWindowHost *owner = self ? self->host() : nullptr;
        if (!owner)
            return;
        self->m_confirmQuitButton->setIsOn(owner->windowSetting(WindowSetting::confirmOnQuit));
        self->m_openBooksInNewWindowButton->setIsOn(owner->windowSetting(WindowSetting::openBooksInNewWindow));
        self->m_openFiguresInNewWindowButton->setIsOn(
            owner->windowSetting(WindowSetting::openFigureViewersInNewWindow));
        self->m_openFlashcardReviewInNewWindowButton->setIsOn(
            owner->windowSetting(WindowSetting::openFlashcardReviewsInNewWindow));
    };
    // Shows the present values at once, without relying on the observer to report before the first
    // change.
    showWindowSettings();
    m_subscriptions.store(h->observeWindowSettings(showWindowSettings));
    if (AppCoordinator *updates = h->updateSwitchesOwner()) {
        m_subscriptions.store(updates->autoCheckForUpdates().sink([self](const bool &on) {
            if (self)
                self->m_autoCheckForUpdatesButton->setIsOn(on);
        }));
        m_subscriptions.store(updates->autoDownloadUpdates().sink([self](const bool &on) {
            if (self)
                self->m_autoDownloadUpdatesButton->setIsOn(on);
        }));
    } else {
        m_autoCheckForUpdatesButton->setIsOn(false);
        m_autoDownloadUpdatesButton->setIsOn(false);
    }
}

// Runs on the user's choice. The title is compared with the same translated strings refresh()
// filled in, so the two lists must stay alike; a title that matches neither Light nor Dark counts
// as Auto.
void GeneralSettingsViewController::appearanceChanged()
{
    const int index = m_appearancePopUp->currentIndex();
    if (index < 0)
        return;
    const QString title = m_appearancePopUp->itemText(index);
    Appearance appearance = Appearance::system;
    if (title == tr("Light"))
        appearance = Appearance::light;
    else if (title == tr("Dark"))
        appearance = Appearance::dark;
    // Without a host the choice is neither applied nor saved.
    if (host()) {
        AppearanceService::instance().setChosenAppearance(appearance);
        // Saved as the enum's number, so renumbering Appearance would change what an already
        // stored value means.
        QSettings().setValue(QString::fromLatin1(AppearanceService::settingsKey), int(appearance));
    }
    updateAppearanceAccessibility();
}

void GeneralSettingsViewController::selectCurrentAppearance()
{
    QString title = tr("Auto");
    switch (AppearanceService::instance().chosenAppearance()) {
    case Appearance::light:
        title = tr("Light");
        break;
    case Appearance::dark:
        title = tr("Dark");
        break;
    case Appearance::system:
        break;
    }
    const QSignalBlocker blocker(m_appearancePopUp);
    // While the pop-up is still empty findText() gives -1, which means no selection, and the
    // accessibility update below returns early.
    m_appearancePopUp->setCurrentIndex(m_appearancePopUp->findText(title));
    updateAppearanceAccessibility();
}

// Reads the pop-up's current index, so it has to run after the selection has changed.
void GeneralSettingsViewController::updateAppearanceAccessibility()
{
    const int selected = m_appearancePopUp->currentIndex();
    if (selected < 0)
        return;
    const QString title = m_appearancePopUp->itemText(selected);
    m_appearancePopUp->setToolTip(tr("Display Mode: %1 selected").arg(title));
    m_appearancePopUp->setAccessibleName(tr("Selected display mode"));
    // Every item is rewritten, as a change alters both the old and the new choice. With Dark
    // selected, the texts read "Display mode Light not selected", "Display mode Dark selected" and
    // "Display mode Auto not selected".
    for (int i = 0; i < m_appearancePopUp->count(); ++i) {
        const QString item = m_appearancePopUp->itemText(i);
        m_appearancePopUp->setItemData(i,
                                       i == selected ? QStringLiteral("Display mode %1 selected").arg(item)
                                                     : QStringLiteral("Display mode %1 not selected").arg(item),
                                       Qt::AccessibleTextRole);
    }
}

} // namespace pagemoor

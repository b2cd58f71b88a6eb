/*
 * Decides whether the application looks dark, from the person's choice and the desktop's
 * preference, and repaints it when the answer changes. The desktop's side starts as a guess from
 * the palette and is corrected by the settings portal over D-Bus, by one read at start-up and by
 * change signals after that. Both inputs end in update(), which compares the answer before and
 * after and tells listeners only of a real switch. The palette is touched only once
 * applyToApplication() has run; onAppearance() and setAppearanceColor() let screens follow along.
 */
#include "app/style/AppearanceService.h"

#include "app/style/PaletteColors.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace pagemoor {

namespace {

constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto portalInterface = "org.freedesktop.portal.Settings";
constexpr auto appearanceGroup = "org.freedesktop.appearance";
constexpr auto colorSchemeKey = "color-scheme";

// The portal's color-scheme: 1 prefers dark, 2 prefers light, 0 no preference.
std::optional<bool> darkFromPortalValue(const QVariant &value)
{
    // The value can arrive wrapped in more than one D-Bus variant, so it is unwrapped until a
    // plain one is left: variant(variant(1)) becomes 1, which means dark. A value that is no
    // number gives no preference.
    QVariant v = value;
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok || scheme == 0)
        return std::nullopt;
    return scheme == 1;
}

AppearanceService *theService = nullptr;

} // namespace

AppearanceService &AppearanceService::instance()
{
    if (!theService)
        qFatal("No AppearanceService: the program's main makes it after the application object");
    return *theService;
}

AppearanceService::AppearanceService()
{
    Q_ASSERT_X(!theService, "AppearanceService", "the process has one");
    theService = this;
    // Any number other than light or dark, such as 7, leaves m_chosen at its initial value.
    const int stored = QSettings().value(settingsKey, 0).toInt();
    if (stored == int(Appearance::light) || stored == int(Appearance::dark))
        m_chosen = Appearance(stored);
    // A first guess until the portal answers: a window colour of lightness 40 counts as dark, one
    // of 239 as light. It has to be read before applyToApplication() replaces the palette with the
    // application's own.
    if (qGuiApp)
        m_systemDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    watchDesktop();
}

AppearanceService::~AppearanceService()
{
    if (theService == this)
        theService = nullptr;
}

void AppearanceService::watchDesktop()
{
    // Without a session bus the guess from the palette stands.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the first read, so a change made in between is not missed. The slot is
    // matched by its text, so its name and parameter types must agree with
    // onPortalSettingChanged().
    bus.connect(portalService, portalPath, portalInterface, "SettingChanged", this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, "Read");
    read << QString(appearanceGroup) << QString(colorSchemeKey);
    // Asynchronous, so start-up does not wait for the portal; after 2000 ms without a reply the
    // call ends in an error and the guess is kept.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError()) {
            if (auto dark = darkFromPortalValue(reply.value()))
                setSystemPrefersDark(*dark);
        }
        // The watcher is still emitting its signal here, so it cannot be deleted directly.
        w->deleteLater();
    });
}

void AppearanceService::onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for all its settings; only the colour scheme matters here.
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    if (auto dark = darkFromPortalValue(value.variant()))
        setSystemPrefersDark(*dark);
}

bool AppearanceService::isDark() const
{
    switch (m_chosen) {
    case Appearance::light: return false;
    case Appearance::dark: return true;
    case Appearance::system: break;
    }
    return m_systemDark;
}

void AppearanceService::setChosenAppearance(Appearance appearance)
{
    // Taken before m_chosen changes, since update() needs the old answer. Going from system to
    // dark on a dark desktop leaves isDark() true, so only chosenAppearanceChanged is emitted.
    const bool wasDark = isDark();
    const bool changed = m_chosen != appearance;
    m_chosen = appearance;
    update(wasDark);
    if (changed)
        emit chosenAppearanceChanged(appearance);
}

// With an explicit light or dark choice this only records the preference: isDark() stays the same,
// and the value counts again once the choice returns to system.
void AppearanceService::setSystemPrefersDark(bool dark)
{
    const bool wasDark = isDark();
    m_systemDark = dark;
    update(wasDark);
}

void AppearanceService::update(bool wasDark)
{
    const bool dark = isDark();
    if (dark == wasDark)
        return;
    if (m_applied) {
        QApplication::setPalette(makePalette(dark));
        // Before the screens set their colours again: polishing a widget
        // again gives it back the palette a style sheet found on it.
        repolishStyleSheets();
    }
    // Emitted last, so listeners already find the new application palette.
    emit effectiveAppearanceChanged(dark);
}

void AppearanceService::repolishStyleSheets()
{
    // A style sheet reads its palette() colours when it polishes a widget and
    // keeps them; a widget under a sheet (its own or an ancestor's) has the
    // sheet's style.
    for (QWidget *widget : QApplication::allWidgets()) {
        QStyle *style = widget->style();
        if (!style || !style->inherits("QStyleSheetStyle"))
            continue;
        // Polishing again makes the sheet resolve its palette() colours against the new palette.
        style->unpolish(widget);
        style->polish(widget);
        widget->update();
    }
}

void AppearanceService::applyToApplication()
{
    // Without a Fusion style the current one stays, and the palette is applied all the same.
    if (auto *style = QStyleFactory::create("Fusion"))
        QApplication::setStyle(style);
    m_applied = true;
    QApplication::setPalette(makePalette(isDark()));
}

QPalette AppearanceService::makePalette(bool dark)
{
    const auto pick = [dark](const char *name) { return PaletteColors::assetColor(name, dark); };
    const QColor window = pick("PaletteDefaultBackground");
    const QColor text = pick("PaletteBrightText");
    const QColor base = pick("PaletteAllOnes");
    const QColor button = pick("PaletteNavbarAndButtonsBackground");
    const QColor accent = pick("PaletteBrandPrimary");
    const QColor muted = pick("PaletteLightText");

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, pick("PaletteRedError"));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, dark ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::Link, pick("PaletteLinkText"));
    p.setColor(QPalette::ToolTipBase, pick("PaletteAllOnes"));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    // Must follow the calls above: setColor() without a group sets all groups and would overwrite
    // these disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

bool isDarkMode()
{
    return AppearanceService::instance().isDark();
}

void onAppearance(QObject *context, std::function<void()> apply)
{
    // Runs once now for the present appearance, then on each switch until the context is
    // destroyed, which ends the connection.
    apply();
    QObject::connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, context,
                     [apply = std::move(apply)] { apply(); });
}

void setAppearanceColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor()> colour)
{
    // The widget is also the context, so the captured pointer is not used after its end. The
    // colour is a function because it must be worked out anew for each appearance, and the palette
    // is copied so that the other roles keep their colours.
    onAppearance(widget, [widget, role, colour = std::move(colour)] {
        QPalette palette = widget->palette();
        palette.setColor(role, colour());
        widget->setPalette(palette);
    });
}

} // namespace pagemoor

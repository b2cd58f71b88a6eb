/*
 * Bridges application state to the QML controls and registers those controls with the QML type
 * system. Colours are pushed: they are copied into a property map at construction and again after
 * each appearance change. The keyboard and motion settings are pulled from their service on each
 * read, with only the change signals forwarded. Focus and scroll requests go to the
 * KeyboardFocusHost of the item, if it has one. installControlsQml has to run before an engine
 * loads QML that imports the module.
 */
#include "app/controls/kit/ControlsEnvironment.h"

#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/controls/focus/KeyboardTabDirection.h"
#include "app/controls/images/TintedImageProvider.h"
#include "app/controls/text/HighlightedText.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QAbstractScrollArea>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QScrollArea>

#include <mutex>

// Outside the namespace: the resource macro declares a global function.
static void initControlsResources()
{
    // Resources linked in from a static library are not registered by themselves; this call makes
    // the qrc:/ paths below resolve.
    Q_INIT_RESOURCE(controls);
}

namespace pagemoor {

ControlsEnvironment::ControlsEnvironment(QObject *parent) : QObject(parent), m_colors(new QQmlPropertyMap(this))
{
    refreshColors();
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this, [this] {
        // The map is refilled before the signal, so handlers of colorsChanged, which also
        // announces `dark`, find the new colours.
        refreshColors();
        emit colorsChanged();
    });
    auto &settings = AccessibilitySettings::instance();
    connect(&settings, &AccessibilitySettings::fullKeyboardAccessEnabledChanged, this,
            &ControlsEnvironment::fullKeyboardAccessChanged);
    connect(&settings, &AccessibilitySettings::reduceMotionChanged, this, &ControlsEnvironment::reduceMotionChanged);
}

void ControlsEnvironment::refreshColors()
{
    const bool isDark = isDarkMode();
    // The same map object is kept and its keys overwritten, which is why `colors` can be CONSTANT
    // while bindings to single colours still update.
    for (const QString &name : PaletteColors::catalogNames())
        m_colors->insert(name, PaletteColors::assetColor(name, isDark));
}

QObject *ControlsEnvironment::colors() const
{
    return m_colors;
}

bool ControlsEnvironment::fullKeyboardAccess() const
{
    return AccessibilitySettings::instance().isFullKeyboardAccessEnabled();
}

bool ControlsEnvironment::reduceMotion() const
{
    return AccessibilitySettings::instance().shouldReduceMotion();
}

bool ControlsEnvironment::dark() const
{
    return isDarkMode();
}

QColor ControlsEnvironment::blackAlpha30() const
{
    return PaletteColors::blackAlpha30();
}

void ControlsEnvironment::moveFocus(QQuickItem *from, bool forward)
{
    if (!from || !from->window())
        return;
    // A host takes over the whole move, since only it can pass focus on to widgets outside the
    // scene. The item chain below serves scenes without a host.
    if (KeyboardFocusHost *host = KeyboardFocusHost::hostOf(from)) {
        host->moveFocus(from, forward);
        return;
    }
    // The reason tells the receiving control from which side focus arrived.
    if (QQuickItem *next = from->nextItemInFocusChain(forward))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void ControlsEnvironment::scrollHostToVisible(QQuickItem *item, const QRectF &rect)
{
    // The host works in scene coordinates, so the item's local rectangle is mapped first; without
    // a host nothing scrolls.
    if (KeyboardFocusHost *host = KeyboardFocusHost::hostOf(item))
        host->scrollToVisible(item->mapRectToScene(rect));
}

QString ControlsEnvironment::highlightedText(const QString &text, const QString &highlight) const
{
    return HighlightedText::styledText(text, highlight);
}

QString ControlsEnvironment::tintedImage(const QString &resourcePath, const QColor &color) const
{
    return TintedImageProvider::urlFor(resourcePath, color);
}

void installControlsQml(QQmlEngine *engine)
{
    // Type registration is process-wide, so it runs once however many engines are set up; the
    // image provider further down belongs to a single engine and is checked on every call.
    static std::once_flag once;
    std::call_once(once, [] {
        initControlsResources();
        constexpr auto uri = "Pagemoor.Controls";
        qmlRegisterSingletonType<ControlsEnvironment>(uri, 1, 0, "ControlsEnvironment",
                                                      [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                          // Created without a parent because the QML engine
                                                          // takes ownership of a singleton object returned
                                                          // here.
                                                          return new ControlsEnvironment;
                                                      });
        qmlRegisterUncreatableMetaObject(KeyboardTab::staticMetaObject, uri, 1, 0, "KeyboardTab",
                                         "KeyboardTab only holds the tab directions");
        for (const char *type : {"KeyboardFocusAndAction", "ImageTextButton", "MenuItemButton", "TextButton",
                                 "MouseCircleButton", "SquareBorderedButton", "SearchResultKeyboardButton",
                                 "HighlightedText"}) {
            // The type name doubles as the file name: "TextButton" loads
            // qrc:/pagemoor/controls/TextButton.qml.
            qmlRegisterType(QUrl(QStringLiteral("qrc:/pagemoor/controls/%1.qml").arg(QLatin1String(type))), uri,
                            1, 0, type);
        }
    });
    // A null engine gets the registration only. The engine owns the provider it is given, and the
    // lookup keeps a second call from replacing it.
    if (engine && !engine->imageProvider(TintedImageProvider::providerId))
        engine->addImageProvider(TintedImageProvider::providerId, new TintedImageProvider);
}

} // namespace pagemoor

/*
 * Keeps both switches in memory, backed by QSettings, and announces a change only when a value
 * differs from the one held. The constructor registers the object as the process's instance and
 * loads the stored values through reload(); the setters write the store first and then update the
 * held value.
 */
#include "app/style/AccessibilitySettings.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QSettings>

namespace pagemoor {

namespace {

// The session can ask for reduced motion through the environment; without
// that the default is off until the person changes the setting.
bool desktopPrefersReducedMotion()
{
    // An empty variable counts as unset; otherwise only "1" or "true" in any letter case turns it
    // on, so "yes" gives false.
    const QByteArray env = qgetenv("PAGEMOOR_REDUCE_MOTION");
    if (!env.isEmpty())
        return env == "1" || env.compare("true", Qt::CaseInsensitive) == 0;
    return false;
}

AccessibilitySettings *theSettings = nullptr;

} // namespace

AccessibilitySettings &AccessibilitySettings::instance()
{
    if (!theSettings)
        qFatal("No AccessibilitySettings: the program's main makes them after the application object");
    return *theSettings;
}

AccessibilitySettings::AccessibilitySettings()
{
    Q_ASSERT_X(!theSettings, "AccessibilitySettings", "the process has one");
    theSettings = this;
    reload();
}

AccessibilitySettings::~AccessibilitySettings()
{
    // Asserts vanish in release builds, so the pointer is cleared only if it still names this
    // object.
    if (theSettings == this)
        theSettings = nullptr;
}

void AccessibilitySettings::reload()
{
    QSettings settings;
    const bool fka = settings.value(fullKeyboardAccessKey, true).toBool();
    // The environment is only the fallback: once a value is stored, it no longer counts.
    const bool reduce = settings.value(reduceMotionKey, desktopPrefersReducedMotion()).toBool();
    if (fka != m_fullKeyboardAccess) {
        m_fullKeyboardAccess = fka;
        emit fullKeyboardAccessEnabledChanged(fka);
    }
    if (reduce != m_reduceMotion) {
        m_reduceMotion = reduce;
        emit reduceMotionChanged(reduce);
    }
}

bool AccessibilitySettings::isFullKeyboardAccessEnabled() const
{
    return m_fullKeyboardAccess;
}

void AccessibilitySettings::setFullKeyboardAccessEnabled(bool enabled)
{
    QSettings().setValue(fullKeyboardAccessKey, enabled);
    if (enabled == m_fullKeyboardAccess)
        return;
    m_fullKeyboardAccess = enabled;
    emit fullKeyboardAccessEnabledChanged(enabled);
}

bool AccessibilitySettings::shouldReduceMotion() const
{
    return m_reduceMotion;
}

void AccessibilitySettings::setReduceMotion(bool reduce)
{
    // Stored even when nothing changes, so a value that came from the environment becomes an
    // explicit setting.
    QSettings().setValue(reduceMotionKey, reduce);
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged(reduce);
}

bool AccessibilitySettings::isScreenReaderRunning()
{
    return QAccessible::isActive();
}

} // namespace pagemoor

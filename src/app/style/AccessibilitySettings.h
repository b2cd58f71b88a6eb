#pragma once

#include <QObject>

namespace pagemoor {

// The two desktop accessibility switches the kit follows: Full Keyboard
// Access (focus rings and keyboard selection looks) and Reduce Motion
// (animations are applied at once). Both are application settings kept in
// QSettings, so every window and test reads one value. The process has one:
// its composition root (the application's main, a test or benchmark
// program's main) makes it after the application object and keeps it while
// the program runs; the controls read it through instance(). Main thread only.
class AccessibilitySettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fullKeyboardAccessEnabled READ isFullKeyboardAccessEnabled WRITE
                   setFullKeyboardAccessEnabled NOTIFY fullKeyboardAccessEnabledChanged)
    Q_PROPERTY(bool reduceMotion READ shouldReduceMotion WRITE setReduceMotion NOTIFY
                   reduceMotionChanged)

public:
    static constexpr const char *fullKeyboardAccessKey = "Accessibility/FullKeyboardAccess";
    static constexpr const char *reduceMotionKey = "Accessibility/ReduceMotion";

    // Becomes the process's settings until it is destroyed; one at a time.
    AccessibilitySettings();
    ~AccessibilitySettings() override;
    // The settings the composition root made (there must be one).
    static AccessibilitySettings &instance();

    bool isFullKeyboardAccessEnabled() const;
    void setFullKeyboardAccessEnabled(bool enabled);

    bool shouldReduceMotion() const;
    void setReduceMotion(bool reduce);

    // Whether an assistive technology (a screen reader) is listening.
    static bool isScreenReaderRunning();

    // Re-reads both values from the settings store (after another process or
    // a test changed it).
    void reload();

signals:
    void fullKeyboardAccessEnabledChanged(bool enabled);
    void reduceMotionChanged(bool reduce);

private:
    bool m_fullKeyboardAccess = true;
    bool m_reduceMotion = false;
};

} // namespace pagemoor

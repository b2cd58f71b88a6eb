#pragma once

#include "app/style/Appearance.h"

#include <QObject>
#include <QPalette>

#include <functional>

class QDBusVariant;
class QWidget;

namespace pagemoor {

// Light or dark: the one place the application asks. It follows the
// desktop's colour scheme (the settings portal, else the palette the
// application started with) unless a person chose light or dark in the
// "Appearance" setting. The process has one: its composition root (the
// application's main, a test or benchmark program's main) makes it after the
// application object and keeps it while the program runs; the controls read
// it through instance(). Main thread only.
class AppearanceService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY effectiveAppearanceChanged)

public:
    static constexpr const char *settingsKey = "Appearance";

    // Becomes the process's appearance until it is destroyed; one at a time.
    AppearanceService();
    ~AppearanceService() override;
    // The appearance the composition root made (there must be one).
    static AppearanceService &instance();

    Appearance chosenAppearance() const { return m_chosen; }
    // Takes effect at once; the stored setting is the settings screens' job.
    void setChosenAppearance(Appearance appearance);

    bool systemPrefersDark() const { return m_systemDark; }
    void setSystemPrefersDark(bool dark);

    bool isDark() const;

    // Gives the application the Fusion style and a light or dark palette made
    // of the palette colours, and keeps it current on every change: the
    // palette changes, every widget styled by a style sheet is polished
    // again (a sheet's palette() colours are then the new ones), and what
    // follows the appearance (onAppearance) sets its colours again.
    void applyToApplication();
    bool isAppliedToApplication() const { return m_applied; }
    static QPalette makePalette(bool dark);

signals:
    // Sent once per change of the effective appearance.
    void effectiveAppearanceChanged(bool dark);
    // Sent when the chosen appearance changes (from any screen or menu),
    // also when the effective one stays.
    void chosenAppearanceChanged(pagemoor::Appearance appearance);

private:
    void update(bool wasDark);
    static void repolishStyleSheets();
    void watchDesktop();
    Q_SLOT void onPortalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

    Appearance m_chosen = Appearance::system;
    bool m_systemDark = false;
    bool m_applied = false;
};

// True while the effective appearance is dark.
bool isDarkMode();

// Runs `apply` now and again after every change of the effective appearance
// (the application's palette already changed), for as long as `context`
// lives. The one place a screen sets the colours it reads from the palette
// into what keeps them (a widget's palette or style sheet, a view's
// background), so that a live switch leaves none from the appearance before.
void onAppearance(QObject *context, std::function<void()> apply);

// Keeps `role` of `widget`'s palette at the colour `colour` gives in the
// current appearance (a palette member: PaletteColors::brightText).
void setAppearanceColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor()> colour);

} // namespace pagemoor

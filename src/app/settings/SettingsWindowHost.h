#pragma once

#include "base/Cancellable.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace pagemoor {

class AppCoordinator;
class BookViewController;
class SettingsViewController;
class UpdateWrangler;

// The application-wide settings the window controller keeps for the
// library window; each is stored when it changes.
enum class WindowSetting {
    confirmOnQuit,
    openBooksInNewWindow,
    openFigureViewersInNewWindow,
    openFlashcardReviewsInNewWindow,
};

// What the settings window asks of the application's window controller: the
// one settings window, the reader pages of the open books, a hook run when
// reader windows open or close, and the window settings. GUI thread only.
class SettingsWindowHost
{
public:
    virtual ~SettingsWindowHost() = default;

    // Brings the settings window to the front, or makes and shows one; its
    // content, or null when there is none.
    virtual SettingsViewController *openSettingsWindow() = 0;
    // The reader page of every reader window that has a reader, in window-list order.
    virtual QList<QPointer<BookViewController>> allBookViewControllers() const = 0;
    // Run (on a later turn of the event loop) after a book opened in a reader
    // window and after a reader window closed, until the settings window closes.
    virtual void setOnOpenedBooksDidChange(std::function<void()> hook) = 0;

    virtual bool windowSetting(WindowSetting setting) const = 0;
    // Flips the setting and stores it.
    virtual void toggleWindowSetting(WindowSetting setting) = 0;
    // `changed` runs after every change of a window setting, from any road.
    [[nodiscard]] virtual base::Cancellable observeWindowSettings(std::function<void()> changed) = 0;

    // The owner of the update switches; null when there is none.
    virtual AppCoordinator *updateSwitchesOwner() = 0;

    // What the developer tab asks, where the brand offers it: whether someone
    // is signed in (and who, on which server), the update debug window, the
    // sign-out question, closing the settings window, and ending the
    // application to start it again.
    virtual bool isPersonSignedIn() const { return false; }
    virtual QString signedInPerson() const { return QString(); }
    virtual void openSWUpgradeDebug(UpdateWrangler *) { }
    virtual void confirmSignOut() { }
    virtual void closeSettingsWindow() { }
    virtual void relaunch() { }
};

} // namespace pagemoor

#pragma once

#include <QAction>
#include <QVariant>

namespace pagemoor {

// What a main-menu item does; kept in the item so that the object that
// carries the command can validate it.
enum class MainMenuAction {
    none = 0,
    // The library commands of the main view controller.
    find,
    downloadOrOpenBook,
    bookDetails,
    bookAccessibilityClaims,
    toggleFavorites,
    checkForBookUpdate,
    removeDownload,
    toggleConfirmOnQuit,
    // The commands of the window-and-tab manager and the application.
    about,
    hide,
    quit,
    signOut,
    toggleCheckForUpdates,
    toggleAutomaticallyDownloadUpdates,
    sendFeedback,
    openAll,
    clearRecent,
    openAllFavorites,
    // The appearance submenu (its parent item and its three choices).
    appearanceSupported,
    selectLightAppearance,
    selectDarkAppearance,
    selectAutoAppearance,
    // The library's commands for the account, the store and help pages.
    updateBookList,
    myAccount,
    shop,
    supportArticles,
    emailSupport,
    accessibilityCommitment,
    // Help with the keys, and software updates.
    keyboardShortcuts,
    checkForSoftwareUpdate,
};

inline MainMenuAction mainMenuAction(const QAction *item)
{
    return item ? MainMenuAction(item->data().toInt()) : MainMenuAction::none;
}

inline void setMainMenuAction(QAction *item, MainMenuAction action)
{
    item->setData(int(action));
}

} // namespace pagemoor

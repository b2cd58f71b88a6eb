#pragma once

#include <QAction>
#include <QPointer>

namespace pagemoor {

// The items of the main menu that the application's objects reach by name:
// the coordinator writes the texts of the first six, the window-and-tab
// manager fills the Recent and Favorites submenus. Empty until the menu is
// built.
struct AppMenuItems
{
    QPointer<QAction> aboutProduct;
    QPointer<QAction> mainVersion;
    QPointer<QAction> tessellorVersion;
    QPointer<QAction> hideProduct;
    QPointer<QAction> quitProduct;
    QPointer<QAction> signOutUser;
    // Items whose submenus list the recent and the favourite books.
    QPointer<QAction> openRecent;
    QPointer<QAction> openAll;
    QPointer<QAction> openFavorite;
    QPointer<QAction> openAllFavorites;
};

} // namespace pagemoor

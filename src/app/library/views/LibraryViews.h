#pragma once

#include "app/library/LibraryViewModel_V2.h"

#include <QUrl>

#include <optional>

class QObject;

namespace pagemoor {

class InfoPanelViewController;
class LibraryCoordinator;
class UserState;
class ViewController;

// The library's views in their two builds, the widget build and the QML
// build, over the same library coordinator. The library window's root asks
// here for its shelves and the container coordinator for the information
// panel; `qml` chooses the build.
class LibraryViews
{
public:
    // The setting "Library/PreferQml" (false unless set), or the environment
    // variable PAGEMOOR_LIBRARY_QML=1.
    static bool preferQmlSetting();
    // The shelf of My Library or Favorites; `userState` keeps whether its
    // onboarding card was closed (none: the card shows and nothing is kept).
    static ViewController *makeShelf(Tab::Kind kind, LibraryCoordinator *coordinator, bool qml, QObject *parent,
                                     UserState *userState = nullptr);
    static InfoPanelViewController *makeInfoPanel(LibraryCoordinator *coordinator, bool qml, QObject *parent);
    static bool isQmlPanel(const InfoPanelViewController *panel);
    // Opens `address` in the browser through the coordinator when it is an
    // http or https page; anything else opens nothing.
    static void openWebAddress(LibraryCoordinator *coordinator, const std::optional<QString> &address);
    // As above; with no address at all, `fallback` (a text that is no web
    // page still opens nothing).
    static void openWebAddress(LibraryCoordinator *coordinator, const std::optional<QString> &address,
                               const QUrl &fallback);
    // Puts the keyboard in the shelf: its selected card, or the empty shelf's first button.
    static void focusShelf(ViewController *shelf);
    // A book is leaving Favorites: the shelf's remembered selection moves one card back.
    static void selectPreviousItemAfterRemoval(ViewController *favoritesShelf);
    // The shelf forgets its selected card (a book was chosen elsewhere).
    static void clearSelection(ViewController *shelf);
};

} // namespace pagemoor

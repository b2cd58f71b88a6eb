#pragma once

#include "app/shell/menus/LibraryMenuBook.h"

#include <QString>

class QWidget;

#include <QCoroTask>

#include <optional>

namespace pagemoor {

// What the library commands of the main menu ask of the library's
// coordinator. The main view controller holds the coordinator weakly and
// disables every library command while there is none (nobody signed in).
class LibraryMenuTarget
{
public:
    virtual ~LibraryMenuTarget() = default;

    virtual std::optional<LibraryMenuBook> bookInfoBookViewModel() const = 0;
    virtual std::optional<LibraryMenuBook> selectedBookViewModel() const = 0;

    virtual void searchLibrary(const QString &text, quint8 scope) = 0;
    // Whether the library has a page for the results of a search (Find).
    virtual bool canSearchLibrary() const = 0;
    virtual void downloadOrOpenSelectedBook() = 0;
    // "Download Book", "Cancel Download" or "Open book"; none without an eBook at hand.
    virtual std::optional<QString> downloadOrOpenMenuTitle() const = 0;
    virtual QCoro::Task<> showSelectedBookDetails() = 0;
    virtual QCoro::Task<> showSelectedBookAccessibilityClaims() = 0;
    virtual void toggleFavorite(const std::optional<LibraryMenuBook> &book) = 0;
    // "Remove from Favorites" or "Add to Favorites"; none without a book.
    virtual std::optional<QString>
    favoritesMenuTitle(const std::optional<LibraryMenuBook> &book) const = 0;
    virtual void checkForBookUpdate(const std::optional<LibraryMenuBook> &book, bool showErrors)
        = 0;
    virtual bool canRemoveFromDevice(const std::optional<LibraryMenuBook> &book) const = 0;
    virtual void removeFromDeviceOnMainActor(const LibraryMenuBook &book) = 0;

    // The account, store, help and update commands of the menu bar, carried
    // out by the library while it runs.
    virtual void updateLibrary(QWidget *focusAfterRefresh) = 0;
    virtual void openMyAccount() = 0;
    // Asks whether to sign out, then signs out.
    virtual void confirmSignOut() = 0;
    virtual void hideInfoPanel(bool clearBook, bool restoreFocus) = 0;
    virtual QCoro::Task<> openStoreInBrowser(bool mainPage) = 0;
    virtual QCoro::Task<> showSupportArticlesInBrowser() = 0;
    virtual QCoro::Task<> showEmailSupportInBrowser() = 0;
    virtual QCoro::Task<> showAccessibilityCommitmentInBrowser() = 0;
};

} // namespace pagemoor

#pragma once

#include "app/windows/OpenRequest.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace tessellor {
class Book;
}

namespace pagemoor {

class BookMenuViewController;
class KeyboardShortcutsViewController;
class BookViewModel;
class WindowManager;

// The menu commands of the window management: Open… and the Open panel,
// Close and Close All in the File menu, Settings… in the application menu,
// the Window menu (moving a tab out, merging the windows, the library, and
// the three window switches), the reader's menus for the reader in front,
// and the Recent and Favorites submenus with their Open All and Clear Menu.
// Every book they open goes to the router as one request. GUI thread only.
class WindowMenus : public QObject
{
    Q_OBJECT

public:
    // Books listed at most in the Recent and the Favorites submenus.
    static constexpr int recentLimit = 20;

    explicit WindowMenus(WindowManager &manager);

    // Puts the commands into the library window's menu bar.
    void build();
    // The switches' check marks and the commands that apply now.
    void update();
    // The commands that a window of its own answers by their shortcuts.
    QList<QAction *> documentWindowActions() const;

    // The menu commands this room answers: whether an item is enabled now
    // (none when it is not one of them), and running it (false when not).
    std::optional<bool> validate(QAction *item) const;
    bool perform(QAction *item);

    // The Open panel for book files.
    void chooseFilesToOpen();
    // The Keyboard Shortcuts sheet, on the window in front.
    void showKeyboardShortcuts();

    QMenu *recentMenu() const;
    QMenu *favoritesMenu() const;
    void addToRecentSubmenu(const std::shared_ptr<tessellor::Book> &book);
    void rebuildFavoritesSubmenu();
    void clearRecent();
    // Takes the books out of the Recent submenu; the history stays.
    void trimRecentMenu();
    QCoro::Task<> openAllFromMenu(QMenu *menu, OpenSource source);

private:
    // The main menu and these commands asked again.
    void validateAll();
    // The commands of the reader in front, or null when the library is.
    BookMenuViewController *readerInFront() const;
    // The book of the reader in front as the library has it, for the Book
    // menu; null when the library is in front (or does not run).
    std::shared_ptr<BookViewModel> bookInFront() const;
    // The Book menu's answer for the reader in front; none when the
    // library is in front, and its own book commands answer.
    std::optional<bool> validateBookItem(QAction *item) const;
    bool performBookItem(QAction *item);

    void insertBookItem(QMenu *menu, const std::shared_ptr<tessellor::Book> &book, OpenSource source);

    WindowManager &m_manager;
    QMenu *m_windowMenu = nullptr;
    bool m_validationPending = false;
    QAction *m_openAction = nullptr;
    QAction *m_moveTabAction = nullptr;
    QAction *m_mergeAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_closeAllAction = nullptr;
    QAction *m_showLibraryAction = nullptr;
    QAction *m_booksInNewWindowAction = nullptr;
    QAction *m_figuresInNewWindowAction = nullptr;
    QAction *m_flashcardsInNewWindowAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_keyboardShortcutsAction = nullptr;
    QPointer<KeyboardShortcutsViewController> m_keyboardShortcuts;
};

} // namespace pagemoor

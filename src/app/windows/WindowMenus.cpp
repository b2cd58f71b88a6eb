/*
 * Adds the file, Settings and Window commands to the main window's menu bar, answers for the book
 * commands, and keeps the recent and favourite submenus. After build(), update() re-reads the
 * manager's state when a menu opens, the focus moves or the windows change. A main menu item
 * passes through validate() and perform(), which both first try it as a command on the book of the
 * reader in front. The submenus are their own record: book actions marked with an id stand on top,
 * and the size checks rely on a fixed tail of three entries (recent) or two (favourites).
 */
#include "app/windows/WindowMenus.h"

#include "app/config/logging/LogFunction.h"
#include "app/help/KeyboardShortcuts.h"
#include "app/help/KeyboardShortcutsViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/commands/ReaderMenus.h"
#include "app/settings/SettingsViewController.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/menus/MainMenu.h"
#include "app/windows/BookHistory.h"
#include "app/windows/LibraryBooks.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/SecondaryWindows.h"
#include "app/windows/SettingsWindowContent.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "app/windows/SessionRestore.h"
#include "app/windows/SignedInLibrary.h"
#include "tessellor/books/Book.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace pagemoor {

namespace {

// Tells the book entries of a submenu apart from its fixed ones, which lack the property and so
// read back as an empty string.
const char *bookIdProperty = "pagemoorBookId";

// Finds the submenu's entry for a book, or null. An empty id matches nothing: without that check
// it would equal the empty property of a fixed entry, and insertBookItem() would then remove that
// entry.
QAction *bookItem(QMenu *menu, const QString &fqid)
{
    for (QAction *item : menu->actions()) {
        if (item->property(bookIdProperty).toString() == fqid && !fqid.isEmpty())
            return item;
    }
    return nullptr;
}

} // namespace

WindowMenus::WindowMenus(WindowManager &manager) : QObject(&manager), m_manager(manager) {}

// Needs the main window and its menu bar to exist. It makes the actions, hooks up their refreshes
// and ends with a first update(), so the states are right before a menu has been opened.
void WindowMenus::build()
{
    QMenuBar *bar = m_manager.window()->menuBar();
    if (QMenu *file = bar->findChild<QMenu *>(QStringLiteral("fileMenu"))) {
        m_openAction = new QAction(tr("Open…"), file);
        m_openAction->setObjectName(QStringLiteral("openAction"));
        m_openAction->setShortcut(QKeySequence::Open);
        // The list is taken before the insertions, so both go in front of the same old first
        // entry: Open, separator, then what was there. In an empty menu the null position appends
        // instead.
        const QList<QAction *> actions = file->actions();
        file->insertAction(actions.isEmpty() ? nullptr : actions.first(), m_openAction);
        file->insertSeparator(actions.isEmpty() ? nullptr : actions.first());
        connect(m_openAction, &QAction::triggered, this, [this] { chooseFilesToOpen(); });
        m_closeAction = file->addAction(tr("Close"));
        m_closeAction->setShortcut(QKeySequence::Close);
        connect(m_closeAction, &QAction::triggered, this, [this] { m_manager.closeKeyWindow(); });
        m_closeAllAction = file->addAction(tr("Close All"));
        connect(m_closeAllAction, &QAction::triggered, this, [this] { m_manager.closeAllBooks(); });
    }
    if (QMenu *app = bar->findChild<QMenu *>(QStringLiteral("applicationMenu"))) {
        m_settingsAction = new QAction(tr("Settings…"), app);
        m_settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        const QList<QAction *> actions = app->actions();
        // Settings becomes the fourth entry when the menu has more than three, and otherwise goes
        // to the end.
        app->insertAction(actions.size() > 3 ? actions.at(3) : nullptr, m_settingsAction);
        connect(m_settingsAction, &QAction::triggered, this, [this] { m_manager.secondaryWindows().showSettings(); });
    }
    if (MainMenu *menu = m_manager.mainMenu())
        m_keyboardShortcutsAction = menu->item(MainMenuAction::keyboardShortcuts);
    m_windowMenu = new QMenu(tr("&Window"), bar);
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    // The Window menu goes in front of the bar's last menu; with one menu or none it is appended.
    bar->insertMenu(bar->actions().size() > 1 ? bar->actions().last() : nullptr, m_windowMenu);
    m_moveTabAction = m_windowMenu->addAction(tr("Move Tab to New Window"));
    m_moveTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(m_moveTabAction, &QAction::triggered, this, [this] {
        if (WindowContent *content = m_manager.currentContent())
            m_manager.moveToNewWindow(content);
    });
    m_mergeAction = m_windowMenu->addAction(tr("Merge All Windows"));
    m_mergeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    connect(m_mergeAction, &QAction::triggered, this, [this] { m_manager.mergeAllWindows(); });
    m_showLibraryAction = m_windowMenu->addAction(tr("Library"));
    m_showLibraryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(m_showLibraryAction, &QAction::triggered, this, [this] {
        // The library is page 0. It is selected before the window comes forward, because
        // showLibraryWindow() gives the focus to whichever tab is in front.
        m_manager.libraryTabs()->setCurrentPage(m_manager.libraryTabs()->page(0));
        m_manager.showLibraryWindow();
    });
    m_windowMenu->addSeparator();
    m_booksInNewWindowAction = m_windowMenu->addAction(tr("Open Books in New Window"));
    m_booksInNewWindowAction->setCheckable(true);
    // Listens to triggered, not toggled: update() calls setChecked(), which can emit toggled but
    // never triggered, so showing the setting doesn't flip it again. The same holds for the two
    // settings below.
    connect(m_booksInNewWindowAction, &QAction::triggered, this, [this] { m_manager.toggleOpenBooksInNewWindow(); });
    m_figuresInNewWindowAction = m_windowMenu->addAction(tr("Open Figures in New Window"));
    m_figuresInNewWindowAction->setCheckable(true);
    connect(m_figuresInNewWindowAction, &QAction::triggered, this,
            [this] { m_manager.toggleOpenFigureViewersInNewWindow(); });
    m_flashcardsInNewWindowAction = m_windowMenu->addAction(tr("Open Flashcard Reviews in New Window"));
    m_flashcardsInNewWindowAction->setCheckable(true);
    connect(m_flashcardsInNewWindowAction, &QAction::triggered, this,
            [this] { m_manager.toggleOpenFlashcardReviewsInNewWindow(); });
    // The reader's View and Go menus act on the reader in front; its read-aloud
    // items on the read-aloud window or the settings window in front, else on it.
    auto *readerMenus = new ReaderMenus(
        bar,
        [this]() -> BookMenuViewController * {
            auto *reader = qobject_cast<ReaderWindowContent *>(m_manager.currentContent());
            return reader ? reader->bookViewController() : nullptr;
        },
        this);
    readerMenus->setReadAloudResolver([this]() -> ReadAloudMenuTarget * {
        QWidget *active = QApplication::activeWindow();
        // The active window decides, in this order: a read-aloud window, then a settings window
        // that has its controller, then the reader in the tab in front. The result may be null
        // when none of them applies.
        if (ReadAloudMenuTarget *target = m_manager.readAloudWindows().menuTargetOf(active))
            return target;
        for (WindowContent *utility : m_manager.secondaryWindows().utilityContents()) {
            auto *settings = dynamic_cast<SettingsWindowContent *>(utility);
            if (settings && settings->window() == active && settings->settingsViewController())
                return settings->settingsViewController();
        }
        return readerInFront();
    });
    // Catches just the menus that are under the bar at this moment, submenus included, so it has
    // to come after the Window menu is made. A menu added later does not refresh itself on opening
    // through this.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &WindowMenus::update);
    // Which item the keys or the pointer are on, as the other menus tell it.
    connect(m_windowMenu, &QMenu::hovered, this, [menu = m_windowMenu](QAction *action) {
        if (menu->actions().contains(action))
            PM_LOG(QStringLiteral("menu item: ") + action->text().remove(QLatin1Char('&')));
    });
    update();
    // The menu's shortcuts act on its last answer: it is asked again whenever
    // the keyboard moves (another tab, another window, a book that opened), so
    // that Find, say, searches the book in front once there is one.
    // The keyboard going nowhere is answered on the next turn: it goes so as a
    // window is destroyed with it inside (its children half gone), and the
    // answer looks into the window in front.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now) {
            validateAll();
        } else if (!m_validationPending) {
            // The flag folds several focus losses within one turn into a single validation. It is
            // cleared before validateAll() runs, so a loss during the validation can schedule the
            // next one.
            m_validationPending = true;
            QTimer::singleShot(0, this, [this] {
                m_validationPending = false;
                validateAll();
            });
        }
    });
    connect(&m_manager, &WindowManager::windowsChanged, this, &WindowMenus::update);
}

// Lets the main menu ask about its items again and then refreshes the actions made here. The main
// menu may be missing, and update() still runs.
void WindowMenus::validateAll()
{
    if (MainMenu *menu = m_manager.mainMenu())
        menu->validate();
    update();
}

// Pushes the manager's current state into the actions and changes nothing in the manager, so it
// can be called as often as needed.
void WindowMenus::update()
{
    // Until build() has made the Window menu there are no actions to set.
    if (!m_windowMenu)
        return;
    m_closeAllAction->setEnabled(!m_manager.allBookContents().isEmpty());
    // Book files are opened into the library of the one signed in.
    m_openAction->setEnabled(m_manager.isSignedIn());
    // A tab moves out of a window that holds others; windows merge when a
    // book has one of its own. Asked again as the keyboard and the windows
    // move, so that the shortcuts act wherever the commands can.
    WindowContent *front = m_manager.currentContent();
    TabHost *host = front ? m_manager.hostOf(front) : nullptr;
    // A library window with the library and one book has two tabs, so the command is on; a book
    // alone in its window counts one and it is off. With no tab in front the host is null, which
    // also turns it off.
    m_moveTabAction->setEnabled(host && host->count() > 1);
    m_mergeAction->setEnabled(!m_manager.documentWindows().isEmpty());
    // The books of the recent and favourite lists are the signed-in account's.
    for (QMenu *books : { recentMenu(), favoritesMenu() }) {
        // Either submenu can be null, as its main menu item may be gone or carry no menu.
        if (books)
            books->menuAction()->setEnabled(m_manager.isSignedIn());
    }
    m_booksInNewWindowAction->setChecked(m_manager.openBooksInNewWindow());
    m_figuresInNewWindowAction->setChecked(m_manager.openFigureViewerInNewWindow());
    m_flashcardsInNewWindowAction->setChecked(m_manager.openFlashcardReviewsInNewWindow());
}

// The commands that document windows share with the library window, as the same action objects:
// their enabled state from update() therefore holds wherever they are used.
QList<QAction *> WindowMenus::documentWindowActions() const
{
    QList<QAction *> actions { m_openAction, m_moveTabAction, m_mergeAction, m_showLibraryAction, m_closeAction,
                               m_keyboardShortcutsAction };
    // Actions that build() had no menu for are still null and are dropped, so callers get a list
    // without gaps.
    actions.removeAll(nullptr);
    return actions;
}

// Takes the item from the application delegate when there is one and from the manager's main menu
// otherwise. Callers must expect null.
QMenu *WindowMenus::recentMenu() const
{
    AppDelegate *delegate = AppDelegate::instance();
    QAction *item = delegate ? delegate->menuItems().openRecent.data()
                             : m_manager.mainMenu()->items().openRecent.data();
    return item ? item->menu() : nullptr;
}

QMenu *WindowMenus::favoritesMenu() const
{
    AppDelegate *delegate = AppDelegate::instance();
    QAction *item = delegate ? delegate->menuItems().openFavorite.data()
                             : m_manager.mainMenu()->items().openFavorite.data();
    return item ? item->menu() : nullptr;
}

// Null when the tab in front is not a reader, and also when the reader has no book view controller
// to give.
BookMenuViewController *WindowMenus::readerInFront() const
{
    auto *reader = qobject_cast<ReaderWindowContent *>(m_manager.currentContent());
    return reader ? reader->bookViewController() : nullptr;
}

std::shared_ptr<BookViewModel> WindowMenus::bookInFront() const
{
    auto *reader = qobject_cast<ReaderWindowContent *>(m_manager.currentContent());
    // The library is asked for just when a reader is in front, and its coordinator may be null. So
    // a null result means no reader, no library running, or no view model for the book.
    LibraryCoordinator *library = reader ? m_manager.library().coordinator() : nullptr;
    return library ? library->bookViewModel(reader->bookId()) : nullptr;
}

// Three answers: nullopt means the item is not for the reader in front and others may answer,
// false means it is but cannot be used now, true means it can. For example, Remove Download gives
// nullopt with the library tab in front, and false with a reader whose book isn't downloaded. It
// also sets the item's text and visibility as it answers.
std::optional<bool> WindowMenus::validateBookItem(QAction *item) const
{
    const MainMenuAction action = mainMenuAction(item);
    switch (action) {
    case MainMenuAction::downloadOrOpenBook:
    case MainMenuAction::bookDetails:
    case MainMenuAction::bookAccessibilityClaims:
    case MainMenuAction::toggleFavorites:
    case MainMenuAction::checkForBookUpdate:
    case MainMenuAction::removeDownload:
        break;
    default:
        return std::nullopt;
    }
    if (!qobject_cast<ReaderWindowContent *>(m_manager.currentContent()))
        return std::nullopt;
    // A reader in front: the commands act on its book, once the reader is whole.
    const BookMenuViewController *reader = readerInFront();
    const auto book = bookInFront();
    // A reader that isn't ready answers false rather than nullopt, so the item stays claimed and
    // isn't passed on to act on some other book. The check also lets the cases below use
    // book->book() without asking again.
    if (!reader || !reader->validatesBookItems() || !book || !book->book())
        return false;
    switch (action) {
    case MainMenuAction::downloadOrOpenBook:
        // The book is open already.
        item->setText(tr("Download Book"));
        item->setVisible(false);
        return false;
    case MainMenuAction::bookDetails:
        return book->isEBook();
    case MainMenuAction::bookAccessibilityClaims: {
        const bool shown = LibraryCoordinator::isStoreEBook(book);
        item->setVisible(shown);
        return shown;
    }
    case MainMenuAction::toggleFavorites:
        // The title follows the book's favourite state; when the library gives none, the adding
        // title stands in.
        item->setText(LibraryCoordinator::favoritesMenuTitle(book).value_or(tr("Add to Favorites")));
        return true;
    case MainMenuAction::checkForBookUpdate: {
        const bool shown = LibraryCoordinator::canRemoveFromDevice(book);
        item->setVisible(shown);
        return shown;
    }
    case MainMenuAction::removeDownload: {
        const bool shown = book->book()->isDownloaded();
        item->setVisible(shown);
        return shown;
    }
    default:
        return false;
    }
}

// Returns whether the item was dealt with, not whether something happened. A claimed but disabled
// item returns true, so perform() stops there instead of trying its other cases.
bool WindowMenus::performBookItem(QAction *item)
{
    // This tests whether there is an answer at all; the next check looks at the answer itself. An
    // empty one hands the item back to perform().
    if (!validateBookItem(item))
        return false;
    if (!*validateBookItem(item))
        return true;
    const auto book = bookInFront();
    LibraryCoordinator *library = m_manager.library().coordinator();
    // The state is read afresh after validation, and if the book or the library is gone the item
    // still counts as handled.
    if (!book || !library)
        return true;
    PM_LOG(QStringLiteral("book menu of the reader in front: %1 for %2").arg(item->text().remove(QLatin1Char('&')), book->id()));
    QPointer<LibraryCoordinator> guard(library);
    switch (mainMenuAction(item)) {
    case MainMenuAction::bookDetails:
    case MainMenuAction::bookAccessibilityClaims: {
        // The book's information shows in the library, which comes forward.
        const quint8 tab = mainMenuAction(item) == MainMenuAction::bookDetails ? 0 : 1;
        // As with the Library command, the library page is selected first and the window raised
        // after. Details are tab 0 and have a call of their own; the accessibility claims are tab
        // 1 of the book's information.
        m_manager.libraryTabs()->setCurrentPage(m_manager.libraryTabs()->page(0));
        m_manager.showLibraryWindow();
        if (tab == 0)
            library->showBookDetails(book, nullptr);
        else
            library->showBookInfo(book, nullptr, tab);
        return true;
    }
    case MainMenuAction::toggleFavorites:
        library->toggleFavorite(book);
        return true;
    case MainMenuAction::checkForBookUpdate:
        library->checkForBookUpdate(book, true);
        return true;
    case MainMenuAction::removeDownload:
        // One turn later, as the menu closes first; the library asks before it removes.
        QTimer::singleShot(0, library, [guard, book] {
            if (guard)
                guard->removeFromDevice(book);
        });
        return true;
    default:
        return true;
    }
}

// Gives an item's enabled state, with nullopt for items left to the caller. The book commands go
// first, so a reader in front takes them over.
std::optional<bool> WindowMenus::validate(QAction *item) const
{
    if (const auto book = validateBookItem(item))
        return book;
    switch (mainMenuAction(item)) {
    case MainMenuAction::find:
        // With a book in front, Find searches the book.
        if (BookMenuViewController *reader = readerInFront())
            return reader->validate(ReaderMenuAction::find);
        return std::nullopt;
    case MainMenuAction::about:
    case MainMenuAction::keyboardShortcuts:
        return true;
    case MainMenuAction::openAll:
    case MainMenuAction::clearRecent: {
        QMenu *menu = recentMenu();
        // Three entries are the submenu's fixed tail, so a size of 3 means no books and 4 means
        // one.
        return m_manager.isSignedIn() && menu && menu->actions().size() > 3;
    }
    case MainMenuAction::openAllFavorites: {
        QMenu *menu = favoritesMenu();
        // Here the fixed tail is two entries, so the third is the first book.
        return m_manager.isSignedIn() && menu && menu->actions().size() > 2;
    }
    default:
        return std::nullopt;
    }
}

// Mirrors validate(): the book commands first, then the same cases. False leaves the item to the
// caller, as with Find when no reader is in front.
bool WindowMenus::perform(QAction *item)
{
    if (performBookItem(item))
        return true;
    switch (mainMenuAction(item)) {
    case MainMenuAction::find:
        if (BookMenuViewController *reader = readerInFront()) {
            reader->perform(ReaderMenuAction::find);
            return true;
        }
        return false;
    case MainMenuAction::about:
        m_manager.secondaryWindows().showAbout();
        return true;
    case MainMenuAction::keyboardShortcuts:
        showKeyboardShortcuts();
        return true;
    case MainMenuAction::openAll:
        // The returned task is dropped: a QCoro task starts at once and runs on without its
        // handle, so the menu command returns while the books are still opening.
        openAllFromMenu(recentMenu(), OpenSource::recentMenu);
        return true;
    case MainMenuAction::openAllFavorites:
        openAllFromMenu(favoritesMenu(), OpenSource::favoritesMenu);
        return true;
    case MainMenuAction::clearRecent:
        clearRecent();
        return true;
    default:
        return false;
    }
}

// Puts a book's entry on top of the submenu. The caller keeps the submenu's length within its
// limit, and `source` travels with the open request to tell which submenu it came from.
void WindowMenus::insertBookItem(QMenu *menu, const std::shared_ptr<tessellor::Book> &book, OpenSource source)
{
    // A book stands once in a submenu, at the top.
    if (QAction *old = bookItem(menu, book->id())) {
        // removeAction() takes the entry out at once, while deleteLater() waits for the event
        // loop, because the entry may be the very one whose signal is being delivered.
        menu->removeAction(old);
        old->deleteLater();
    }
    auto *item = new QAction(book->title(), menu);
    item->setProperty(bookIdProperty, book->id());
    const QString fqid = book->id();
    // The lambda keeps the id, not the book, so an entry doesn't hold the book in memory.
    connect(item, &QAction::triggered, this, [this, fqid, source] {
        m_manager.router().open(OpenRequest::book(fqid, source, OpenRequest::Download::ask));
    });
    const QList<QAction *> actions = menu->actions();
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), item);
}

// Used for a book that becomes the most recent one: it moves to the top if listed already, else it
// is added and the overflow goes. Without a submenu or a book nothing happens.
void WindowMenus::addToRecentSubmenu(const std::shared_ptr<tessellor::Book> &book)
{
    QMenu *menu = recentMenu();
    if (!menu || !book)
        return;
    insertBookItem(menu, book, OpenSource::recentMenu);
    // Twenty books at most: the oldest goes from the menu and from the history.
    while (menu->actions().size() > recentLimit + 3) {
        // Counting from 0, the entry at the limit is the first book too many. With a limit of 20,
        // a new book makes 21 books and 3 fixed entries, 24 in all; 24 is over 23, so entry 20,
        // the lowest book, goes.
        QAction *oldest = menu->actions().at(recentLimit);
        const QString gone = oldest->property(bookIdProperty).toString();
        if (!gone.isEmpty() && m_manager.restore().recentHistory())
            m_manager.restore().recentHistory()->remove(gone);
        menu->removeAction(oldest);
        oldest->deleteLater();
    }
    // Clear and Open All depend on how many entries there are, so the menu is asked again after
    // the change.
    m_manager.mainMenu()->validate();
}

// Empties the submenu down to its two fixed entries and fills it from the library's favourites.
// While signed out, or without library books, it stays emptied.
void WindowMenus::rebuildFavoritesSubmenu()
{
    QMenu *menu = favoritesMenu();
    if (!menu)
        return;
    // Books stand above the fixed entries, so taking the first entry until two are left removes
    // exactly the books. The loop ends because removeAction() shortens the list at once.
    while (menu->actions().size() > 2) {
        QAction *item = menu->actions().first();
        menu->removeAction(item);
        item->deleteLater();
    }
    LibraryBooks *books = m_manager.libraryBooks();
    if (!books || !m_manager.isSignedIn())
        return;
    for (const auto &book : books->favorites()) {
        if (!book)
            continue;
        // Every book goes on top, so the submenu shows the favourites in reverse: A, B, C become
        // C, B, A. Over the limit, the lowest entry goes, which is the one inserted earliest.
        insertBookItem(menu, book, OpenSource::favoritesMenu);
        while (menu->actions().size() > recentLimit + 2) {
            QAction *extra = menu->actions().at(recentLimit);
            menu->removeAction(extra);
            extra->deleteLater();
        }
    }
    m_manager.mainMenu()->validate();
}

void WindowMenus::clearRecent()
{
    // The history and the submenu are separate stores, so both are emptied. The history may be
    // null, and the submenu is trimmed all the same.
    if (BookHistory *history = m_manager.restore().recentHistory())
        history->clear();
    trimRecentMenu();
}

// Takes the books out of the submenu down to its three fixed entries and leaves the history as it
// is.
void WindowMenus::trimRecentMenu()
{
    if (QMenu *menu = recentMenu()) {
        while (menu->actions().size() > 3) {
            QAction *item = menu->actions().first();
            menu->removeAction(item);
            item->deleteLater();
        }
    }
    m_manager.mainMenu()->validate();
}

// Opens the submenu's books one after another, from top to bottom, each asking about a download
// where needed.
QCoro::Task<> WindowMenus::openAllFromMenu(QMenu *menu, OpenSource source)
{
    if (!menu)
        co_return;
    // The ids are copied before the first wait, since the submenu can be changed and its actions
    // deleted while a book opens.
    QStringList ids;
    for (QAction *item : menu->actions()) {
        const QString fqid = item->property(bookIdProperty).toString();
        if (!fqid.isEmpty())
            ids << fqid;
    }
    QPointer<WindowMenus> self(this);
    for (const QString &fqid : std::as_const(ids)) {
        co_await m_manager.router().open(OpenRequest::book(fqid, source, OpenRequest::Download::ask));
        // This object may be destroyed during the wait, so the guard is checked before the loop
        // touches m_manager again.
        if (!self)
            co_return;
    }
}

void WindowMenus::showKeyboardShortcuts()
{
    // On the window in front: the library's, a book's or a window of its own.
    QWidget *window = QApplication::activeWindow();
    // A popup, such as an open menu, is about to close and can't carry the sheet; the library
    // window takes it then, and also when no window is active.
    if (!window || window->windowType() == Qt::Popup)
        window = m_manager.window();
    if (m_keyboardShortcuts)
        m_keyboardShortcuts->deleteLater();
    // A fresh sheet is made each time, so its list matches the menu bar's present shortcuts. The
    // list comes from the library window's bar whichever window shows the sheet.
    m_keyboardShortcuts = new KeyboardShortcutsViewController(this);
    m_keyboardShortcuts->populate(keyboardShortcuts(m_manager.window()->menuBar()));
    m_keyboardShortcuts->showSheet(window);
}

void WindowMenus::chooseFilesToOpen()
{
    // Checked here as well as in update(), because the action's enabled state may date from before
    // a sign-out.
    if (!m_manager.isSignedIn())
        return;
    auto *panel = new QFileDialog(m_manager.window(), tr("Open"));
    panel->setObjectName(QStringLiteral("openPanel"));
    // The panel frees itself on closing, whether files were chosen or not, so no pointer to it is
    // kept.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // Name filters are case-sensitive here: EPUB in any case is offered.
    panel->setNameFilter(tr("EPUB books (*.epub *.EPUB *.Epub)"));
    // The panel belongs to the library window, not to this object, so the handler checks that this
    // object is still there.
    QPointer<WindowMenus> self(this);
    connect(panel, &QFileDialog::filesSelected, this, [self](const QStringList &files) {
        if (!self || files.isEmpty())
            return;
        PM_LOG("_open");
        self->m_manager.router().open(OpenRequest::files(files, OpenSource::openPanel));
    });
    // open() returns at once and the choice arrives later through filesSelected; cancelling sends
    // no such signal, and nothing is opened.
    panel->open();
    panel->activateWindow();
}

} // namespace pagemoor

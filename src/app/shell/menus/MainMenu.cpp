/*
 * Builds the main window's menu bar and routes its commands to two functions supplied by the
 * owner. add() creates an item, stores its action code in the item's data and connects it, so that
 * a trigger asks the validator first and then calls the performer. The same stored code lets
 * item() find a command and validateMenu() decide which entries to check. Menus are validated as
 * they open, or all together through validate().
 */
#include "app/shell/menus/MainMenu.h"

#include "app/config/logging/LogFunction.h"

#include <QCoreApplication>
#include <utility>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace pagemoor {

MainMenu::MainMenu(QMainWindow *window, Validator validator, Performer performer, QObject *parent)
    : QObject(parent), m_validator(std::move(validator)), m_performer(std::move(performer))
{
    // The bar belongs to the window and may be destroyed before this object, so it is held in a
    // guarded pointer that item() and validate() test first.
    m_menuBar = window->menuBar();
    m_menuBar->setObjectName(QStringLiteral("mainMenu"));

    // The titles with the brand are written by the application coordinator.
    QMenu *app = m_menuBar->addMenu(QCoreApplication::applicationName());
    app->setObjectName(QStringLiteral("applicationMenu"));
    m_items.aboutProduct = add(app, tr("About"), MainMenuAction::about);
    // The two version lines bypass add() and so carry no action code. Validation skips entries
    // without one, which keeps these lines disabled.
    m_items.mainVersion = app->addAction(tr("Version"));
    m_items.mainVersion->setEnabled(false);
    m_items.tessellorVersion = app->addAction(tr("Tessellor Version"));
    m_items.tessellorVersion->setEnabled(false);
    add(app, tr("Check for Updates…"), MainMenuAction::checkForSoftwareUpdate);
    app->addSeparator();
    QMenu *appearance = app->addMenu(tr("Appearance"));
    appearance->setObjectName(QStringLiteral("appearanceMenu"));
    // The code sits on the entry that opens the submenu, so the validator can switch the whole
    // submenu off when the application menu opens. That entry is not connected to the performer.
    setMainMenuAction(appearance->menuAction(), MainMenuAction::appearanceSupported);
    // The three choices are checkable but share no exclusive action group, so Qt does not clear
    // one mark when another is set.
    for (const auto &[title, action] : { std::pair { tr("Light"), MainMenuAction::selectLightAppearance },
                                         std::pair { tr("Dark"), MainMenuAction::selectDarkAppearance },
                                         std::pair { tr("Auto"), MainMenuAction::selectAutoAppearance } })
        add(appearance, title, action)->setCheckable(true);
    // Qt flips the mark of a checkable item before it emits triggered, so the performer sees the
    // new state.
    add(app, tr("Confirm Before Quitting"), MainMenuAction::toggleConfirmOnQuit)
        ->setCheckable(true);
    add(app, tr("Check for Updates Automatically"), MainMenuAction::toggleCheckForUpdates)
        ->setCheckable(true);
    add(app, tr("Download Updates Automatically"),
        MainMenuAction::toggleAutomaticallyDownloadUpdates)
        ->setCheckable(true);
    app->addSeparator();
    add(app, tr("&My Account"), MainMenuAction::myAccount);
    m_items.signOutUser = add(app, tr("Sign Out"), MainMenuAction::signOut);
    m_items.hideProduct = add(app, tr("Hide"), MainMenuAction::hide);
    m_items.hideProduct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_items.quitProduct = add(app, tr("Quit"), MainMenuAction::quit);
    m_items.quitProduct->setShortcut(QKeySequence::Quit);
    // On macOS, Qt uses the role to place the item in the system's application menu.
    m_items.quitProduct->setMenuRole(QAction::QuitRole);

    QMenu *file = m_menuBar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QMenu *recent = file->addMenu(tr("Open Recent"));
    recent->setObjectName(QStringLiteral("recentMenu"));
    // This is the entry in File that opens the submenu. It has no action code, so validation
    // leaves it alone.
    m_items.openRecent = recent->menuAction();
    recent->addSeparator();
    m_items.openAll = add(recent, tr("Open All"), MainMenuAction::openAll);
    add(recent, tr("Clear Menu"), MainMenuAction::clearRecent);
    QMenu *favorites = file->addMenu(tr("Open Favorite"));
    favorites->setObjectName(QStringLiteral("favoritesMenu"));
    m_items.openFavorite = favorites->menuAction();
    favorites->addSeparator();
    m_items.openAllFavorites = add(favorites, tr("Open All"), MainMenuAction::openAllFavorites);
    file->addSeparator();
    add(file, tr("&Update Library"), MainMenuAction::updateBookList);
    add(file, tr("Shop"), MainMenuAction::shop);

    QMenu *edit = m_menuBar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    add(edit, tr("Find"), MainMenuAction::find)->setShortcut(QKeySequence::Find);

    QMenu *book = m_menuBar->addMenu(tr("&Book"));
    book->setObjectName(QStringLiteral("bookMenu"));
    // This text and the one for favorites are only starting titles: LibraryMenuTarget offers
    // others for both, such as "Open book" or "Remove from Favorites".
    add(book, tr("Download Book"), MainMenuAction::downloadOrOpenBook);
    add(book, tr("Book Details"), MainMenuAction::bookDetails);
    add(book, tr("Accessibility Claims"), MainMenuAction::bookAccessibilityClaims);
    add(book, tr("Add to Favorites"), MainMenuAction::toggleFavorites);
    add(book, tr("Check for Book Update"), MainMenuAction::checkForBookUpdate);
    add(book, tr("Remove Download"), MainMenuAction::removeDownload);

    QMenu *help = m_menuBar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    add(help, tr("Support Articles"), MainMenuAction::supportArticles);
    add(help, tr("Email Support"), MainMenuAction::emailSupport);
    add(help, tr("Accessibility Commitment"), MainMenuAction::accessibilityCommitment);
    add(help, tr("Send Feedback"), MainMenuAction::sendFeedback);
    help->addSeparator();
    add(help, tr("&Keyboard Shortcuts"), MainMenuAction::keyboardShortcuts)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));

    // A new menu has to be added to this list. Otherwise its items are not checked when it opens
    // and hovering over them is not logged, though validate() would still reach them.
    for (QMenu *menu : { app, appearance, file, recent, favorites, edit, book, help }) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
        // Which item the keys or the pointer are on, for a session driven by
        // keys, as the reader's menus tell it: by the menu that holds it.
        connect(menu, &QMenu::hovered, this, [menu](QAction *action) {
            // Qt also emits hovered on the parent menus of a submenu, so this test keeps one move
            // from being logged several times.
            if (menu->actions().contains(action))
                PM_LOG(QStringLiteral("menu item: ") + action->text().remove(QLatin1Char('&')));
        });
    }
}

QAction *MainMenu::add(QMenu *menu, const QString &title, MainMenuAction action)
{
    QAction *item = menu->addAction(title);
    setMainMenuAction(item, action);
    connect(item, &QAction::triggered, this, [this, item] {
        // A shortcut fires without its menu opening: the command is checked
        // again first, so one that leads nowhere now does nothing.
        if (m_validator && !m_validator(item)) {
            // Disabling the refused item also stops its shortcut from firing until a later
            // validation enables it again.
            item->setEnabled(false);
            return;
        }
        // Either function may be empty. Without a validator the command goes straight to the
        // performer, and without a performer nothing happens.
        if (m_performer)
            m_performer(item);
    });
    return item;
}

QAction *MainMenu::item(MainMenuAction action) const
{
    if (!m_menuBar)
        return nullptr;
    // The search is recursive, so items in submenus are found too, and the first match wins.
    // Asking for none does not give null: items without data read as 0, which is none, so some
    // separator or version line would be returned.
    for (QAction *candidate : m_menuBar->findChildren<QAction *>()) {
        if (mainMenuAction(candidate) == action)
            return candidate;
    }
    return nullptr;
}

void MainMenu::validateMenu(QMenu *menu)
{
    for (QAction *item : menu->actions()) {
        // Separators, version lines and plain submenu entries read as none and keep the state they
        // have. Without a validator no item changes.
        if (mainMenuAction(item) != MainMenuAction::none && m_validator)
            item->setEnabled(m_validator(item));
    }
}

void MainMenu::validate()
{
    if (!m_menuBar)
        return;
    // Submenus are children of their parent menus, so the recursive search covers Appearance, Open
    // Recent and Open Favorite as well.
    for (QMenu *menu : m_menuBar->findChildren<QMenu *>())
        validateMenu(menu);
}

void MainMenu::localizeMenuItem(QAction *item)
{
    if (!item || item->isSeparator())
        return;
    // The text on display is the lookup key, so the item must still carry its source text.
    // translate() returns the key unchanged when it finds no translation.
    item->setText(QCoreApplication::translate("MainMenu", item->text().toUtf8().constData()));
    if (QMenu *submenu = item->menu()) {
        submenu->setTitle(
            QCoreApplication::translate("MainMenu", submenu->title().toUtf8().constData()));
        // The recursion ends at items without a submenu. Entries added to a submenu at run time
        // are looked up as well and keep their text when no translation matches.
        for (QAction *child : submenu->actions())
            localizeMenuItem(child);
    }
}

} // namespace pagemoor

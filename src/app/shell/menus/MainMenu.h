#pragma once

#include "app/shell/menus/AppMenuItems.h"
#include "app/shell/menus/MainMenuAction.h"

#include <QMenuBar>
#include <QObject>
#include <QPointer>

#include <functional>

class QMainWindow;
class QMenu;

namespace pagemoor {

// The library window's menu bar: the application menu (About, the version
// lines, Appearance, the confirm-on-quit and update switches, My Account,
// Sign Out, Hide, Quit), File (Open Recent, Open Favorite, Update Library,
// Shop), Edit (Find), Book (the library commands) and Help (Support
// Articles, Email Support, Accessibility Commitment, Send Feedback). Items carry a MainMenuAction; a menu
// asks the validator about each of its items just before it opens, and
// validate() does the same for every item (keyboard shortcuts act on the
// last answer).
class MainMenu : public QObject
{
    Q_OBJECT

public:
    using Validator = std::function<bool(QAction *item)>;
    using Performer = std::function<void(QAction *item)>;

    MainMenu(QMainWindow *window, Validator validator, Performer performer,
             QObject *parent = nullptr);

    QMenuBar *menuBar() const { return m_menuBar; }
    const AppMenuItems &items() const { return m_items; }
    // The item of an action, or null.
    QAction *item(MainMenuAction action) const;

    // Validates every item.
    void validate();

    // Gives an item and, to any depth, its submenu the translated texts of
    // their current titles; separators stay as they are.
    static void localizeMenuItem(QAction *item);

private:
    QAction *add(QMenu *menu, const QString &title, MainMenuAction action);
    void validateMenu(QMenu *menu);

    QPointer<QMenuBar> m_menuBar;
    AppMenuItems m_items;
    Validator m_validator;
    Performer m_performer;
};

} // namespace pagemoor

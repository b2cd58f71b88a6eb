#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;

namespace pagemoor {

// A menu item's keys when they are not its own shortcuts (a QList of
// QKeySequence in this property): the reader's commands, whose keys the
// reader window answers itself, show them in their items' titles.
inline constexpr const char *keyboardHelpKeysProperty = "pagemoorKeyboardHelpKeys";

// One command of the menus that has keys, as the Keyboard Shortcuts sheet lists it.
struct KeyboardShortcut
{
    QString menu;
    QString command;
    QList<QKeySequence> keys;
    friend bool operator==(const KeyboardShortcut &, const KeyboardShortcut &) = default;
};

// The commands of the menu bar that have keys, menu by menu in the bar's
// order (a submenu's items under "Menu > Submenu"): their keys from the
// property above, else their own shortcuts. Hidden items and separators are
// left out.
QList<KeyboardShortcut> keyboardShortcuts(const QMenuBar *menuBar);

// The keys as the sheet writes them ("Ctrl+G, F11").
QString keysText(const QList<QKeySequence> &keys);

} // namespace pagemoor

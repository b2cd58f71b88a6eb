/*
 * Walks a menu bar depth first and lists the visible commands that have keys, each with the
 * cleaned titles of the menus leading to it. Keys come from a property on the action or from its
 * shortcuts, and keysText joins one command's keys into a single text.
 */
#include "app/help/KeyboardShortcuts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace pagemoor {

namespace {

QString plainTitle(QString title)
{
    // Without its mnemonic mark, its keys after a tab, and the ellipsis.
    title = title.section(QLatin1Char('\t'), 0, 0);
    // Removes an & that no other & follows: "&Open" gives "Open", and "Save && Close" gives "Save
    // & Close".
    title.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (title.endsWith(QStringLiteral("…")))
        title.chop(1);
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    return title.trimmed();
}

QList<QKeySequence> keysOf(const QAction *action)
{
    // A property that is set wins even when its list is empty, which leaves the command out.
    const QVariant own = action->property(keyboardHelpKeysProperty);
    QList<QKeySequence> keys = own.isValid() ? own.value<QList<QKeySequence>>() : action->shortcuts();
    keys.removeIf([](const QKeySequence &key) { return key.isEmpty(); });
    return keys;
}

void collect(const QMenu *menu, const QString &path, QList<KeyboardShortcut> &into)
{
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // An item with a submenu only adds to the path; keys of its own are not read.
        if (const QMenu *submenu = action->menu()) {
            collect(submenu, path + QStringLiteral(" > ") + plainTitle(submenu->title()), into);
            continue;
        }
        const QList<QKeySequence> keys = keysOf(action);
        if (!keys.isEmpty())
            into.append({ path, plainTitle(action->text()), keys });
    }
}

} // namespace

QList<KeyboardShortcut> keyboardShortcuts(const QMenuBar *menuBar)
{
    QList<KeyboardShortcut> shortcuts;
    if (!menuBar)
        return shortcuts;
    for (const QAction *top : menuBar->actions()) {
        // An entry that stands in the bar without a menu is passed over.
        if (const QMenu *menu = top->menu(); menu && top->isVisible())
            collect(menu, plainTitle(menu->title()), shortcuts);
    }
    return shortcuts;
}

QString keysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

} // namespace pagemoor

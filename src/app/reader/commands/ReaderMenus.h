#pragma once

#include "app/reader/commands/ReaderMenuAction.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>

class QMenuBar;

namespace pagemoor {

class BookMenuViewController;

// The reader's menus of a menu bar ("View" and "Go"): each item carries a
// ReaderMenuAction and shows its keys; the reader in front (the resolver's
// answer) validates the items when a menu opens and carries out the one
// chosen. With no reader in front every item is disabled. The keys
// themselves act through the reader's own shortcuts and page keys.
class ReaderMenus : public QObject
{
    Q_OBJECT
public:
    using Resolver = std::function<BookMenuViewController *()>;

    ReaderMenus(QMenuBar *menuBar, Resolver resolver, QObject *parent = nullptr);

    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *goMenu() const { return m_goMenu; }
    // The Go menu's submenu of the book's contents entries.
    QMenu *contentsMenu() const { return m_contentsMenu; }
    QAction *item(ReaderMenuAction action) const;
    // Validates every item against the reader in front.
    void validate();

private:
    QAction *add(QMenu *menu, ReaderMenuAction action);
    void validateMenu(QMenu *menu);

    Resolver m_resolver;
    QPointer<QMenu> m_viewMenu;
    QPointer<QMenu> m_goMenu;
    QPointer<QMenu> m_helpMenu;
    QPointer<QMenu> m_contentsMenu;
    QPointer<QMenu> m_colorsMenu;
    QList<QPointer<QAction>> m_items;
};

} // namespace pagemoor

#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"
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
// themselves act through the reader's own shortcuts and page keys. The View
// menu's "Read Aloud" submenu carries the read-aloud tags, answered by the
// read-aloud resolver's target (the read-aloud window in front, else the
// reader in front).
class ReaderMenus : public QObject
{
    Q_OBJECT
public:
    using Resolver = std::function<BookMenuViewController *()>;
    using ReadAloudResolver = std::function<ReadAloudMenuTarget *()>;

    ReaderMenus(QMenuBar *menuBar, Resolver resolver, QObject *parent = nullptr);

    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *goMenu() const { return m_goMenu; }
    // The Go menu's submenu of the book's contents entries.
    QMenu *contentsMenu() const { return m_contentsMenu; }
    QMenu *readAloudMenu() const { return m_readAloudMenu; }
    // The read-aloud item of a tag.
    QAction *readAloudItem(ReadAloudMenuTag tag) const;
    void setReadAloudResolver(ReadAloudResolver resolver) { m_readAloudResolver = std::move(resolver); }
    QAction *item(ReaderMenuAction action) const;
    // Validates every item against the reader in front.
    void validate();

private:
    QAction *add(QMenu *menu, ReaderMenuAction action);
    void addReadAloudItems();
    void validateMenu(QMenu *menu);
    ReadAloudMenuTarget *readAloudTarget() const;

    Resolver m_resolver;
    ReadAloudResolver m_readAloudResolver;
    QPointer<QMenu> m_readAloudMenu;
    QPointer<QMenu> m_viewMenu;
    QPointer<QMenu> m_goMenu;
    QPointer<QMenu> m_helpMenu;
    QPointer<QMenu> m_contentsMenu;
    QPointer<QMenu> m_colorsMenu;
    QList<QPointer<QAction>> m_items;
};

} // namespace pagemoor

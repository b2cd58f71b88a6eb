/*
 * Builds the View and Go menus, puts them into a given menu bar, and keeps their items in step
 * with the reader in front. Items are made once and start disabled; the resolvers are asked anew
 * when a menu opens and when an item is chosen, so one set of menus serves whichever reader is in
 * front at that moment. What an item does is kept in the item, as an action or a read-aloud tag,
 * and validation and lookup go by that.
 */
#include "app/reader/commands/ReaderMenus.h"

#include "app/config/logging/LogFunction.h"
#include "app/help/KeyboardShortcuts.h"
#include "app/reader/commands/BookMenuViewController.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace pagemoor {

ReaderMenus::ReaderMenus(QMenuBar *menuBar, Resolver resolver, QObject *parent)
    : QObject(parent)
    , m_resolver(std::move(resolver))
{
    // The menu bar is the menus' parent and deletes them, so the members are QPointers, which turn
    // null if the bar goes first.
    m_viewMenu = new QMenu(tr("&View"), menuBar);
    m_viewMenu->setObjectName(QStringLiteral("readerViewMenu"));
    m_goMenu = new QMenu(tr("&Go"), menuBar);
    m_goMenu->setObjectName(QStringLiteral("readerGoMenu"));
    using A = ReaderMenuAction;
    for (A action : { A::showTOC, A::showSearchPanel, A::showWorkbookPanel, A::showDrillwisePanel, A::showMarginNotes,
                      A::closePanels })
        add(m_viewMenu, action);
    m_viewMenu->addSeparator();
    for (A action : { A::increaseTextSizeOrZoom, A::decreaseTextSizeOrZoom, A::actualSize, A::toggleFastHighlights,
                      A::toggleFitWidth, A::toggleFitHeight, A::toggleDoublePage, A::toggleContinuousScrolling })
        add(m_viewMenu, action);
    QMenu *colors = m_viewMenu->addMenu(tr("Page Color"));
    colors->setObjectName(QStringLiteral("readerPageColorMenu"));
    m_colorsMenu = colors;
    for (A action : { A::pageColorLight, A::pageColorSepia, A::pageColorDark, A::pageColorCyan,
                      A::pageColorFollowAppearance })
        add(colors, action);
    m_viewMenu->addSeparator();
    addReadAloudItems();
    add(m_viewMenu, A::showReaderPreferences);
    add(m_viewMenu, A::toggleFullScreen);
    for (A action : { A::previousPage, A::nextPage, A::backToPreviousPage, A::bookHome, A::bookEnd, A::gotoPage })
        add(m_goMenu, action);
    m_contentsMenu = m_goMenu->addMenu(tr("Table of Contents"));
    m_contentsMenu->setObjectName(QStringLiteral("readerContentsMenu"));
    // Disabled until validateMenu finds a reader that fills it with contents entries, which is
    // tried when the Go menu opens.
    m_contentsMenu->menuAction()->setEnabled(false);
    m_goMenu->addSeparator();
    add(m_goMenu, A::find);
    add(m_goMenu, A::createBookmark);
    add(m_goMenu, A::showCitations);
    add(m_goMenu, A::showCopyURL);
    add(m_goMenu, A::printBook);
    add(m_goMenu, A::close);

    // Before the Window and Help menus.
    const QList<QAction *> menus = menuBar->actions();
    // insertMenu with a null action appends, so a bar with neither menu gets View and Go at its
    // end. Both go before the same action, which leaves View ahead of Go.
    QAction *before = nullptr;
    for (QAction *candidate : menus) {
        const QString name = candidate->menu() ? candidate->menu()->objectName() : QString();
        if (name == QLatin1String("windowMenu") || name == QLatin1String("helpMenu")) {
            before = candidate;
            break;
        }
    }
    menuBar->insertMenu(before, m_viewMenu);
    menuBar->insertMenu(before, m_goMenu);
    // The reader's own help heads the Help menu.
    if (auto *help = menuBar->findChild<QMenu *>(QStringLiteral("helpMenu"))) {
        m_helpMenu = help;
        // The list is taken before add() puts the new item at the end, so first() is still the old
        // head. removeAction does not delete the item. A menu of Guide and About becomes the
        // reader's help, a separator, Guide, About.
        const QList<QAction *> items = help->actions();
        QAction *readerHelp = add(help, A::showHelp);
        help->removeAction(readerHelp);
        help->insertAction(items.isEmpty() ? nullptr : items.first(), readerHelp);
        if (!items.isEmpty())
            help->insertSeparator(items.first());
    }
    for (QMenu *menu : { m_viewMenu.data(), m_goMenu.data(), colors, m_helpMenu.data(), m_readAloudMenu.data() }) {
        if (!menu)
            continue;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
        // Which item the keys or the pointer are on, for a session driven by
        // keys: told once, by the menu that holds it (the menus a submenu
        // opened from hear of its items too). The Help menu is the main
        // menu's, which tells of its items itself.
        if (menu == m_helpMenu)
            continue;
        connect(menu, &QMenu::hovered, this, [menu](QAction *action) {
            if (menu->actions().contains(action))
                PM_LOG(QStringLiteral("menu item: ") + action->text().remove(QLatin1Char('&')));
        });
    }
}

QAction *ReaderMenus::add(QMenu *menu, ReaderMenuAction action)
{
    QString text = BookMenuViewController::defaultTitle(action);
    const QList<QKeySequence> keys = BookMenuViewController::defaultKeys(action);
    // Qt shows text after a tab in the shortcut column without registering a shortcut, as
    // setShortcut would.
    if (!keys.isEmpty())
        text += QLatin1Char('\t') + keys.first().toString(QKeySequence::NativeText);
    QAction *item = menu->addAction(text);
    setReaderMenuAction(item, action);
    // The reader window answers the keys itself; the keyboard help lists them all.
    if (!keys.isEmpty())
        item->setProperty(keyboardHelpKeysProperty, QVariant::fromValue(keys));
    item->setEnabled(false);
    // The reader is looked up on the click, so one that came to the front after the menu was built
    // is the one that performs the action.
    connect(item, &QAction::triggered, this, [this, action] {
        if (BookMenuViewController *reader = m_resolver ? m_resolver() : nullptr)
            reader->perform(action);
    });
    m_items.append(item);
    return item;
}

void ReaderMenus::addReadAloudItems()
{
    m_readAloudMenu = m_viewMenu->addMenu(tr("Read Aloud"));
    m_readAloudMenu->setObjectName(QStringLiteral("readerReadAloudMenu"));
    const std::pair<ReadAloudMenuTag, QString> items[] = {
        { ReadAloudMenuTag::openReadAloud, tr("Read Aloud") },
        { ReadAloudMenuTag::playPause, tr("Play Read Aloud") },
        { ReadAloudMenuTag::skipBack, tr("Skip Back") },
        { ReadAloudMenuTag::skipForward, tr("Skip Forward") },
        { ReadAloudMenuTag::recenter, tr("Recenter") },
        { ReadAloudMenuTag::increaseSpeed, tr("Read Faster") },
        { ReadAloudMenuTag::decreaseSpeed, tr("Read Slower") },
        { ReadAloudMenuTag::settings, tr("Read Aloud Settings...") },
        { ReadAloudMenuTag::close, tr("Close Read Aloud") },
    };
    // These items get a tag and no ReaderMenuAction, which is how validateMenu tells the two kinds
    // apart. The target is handed the whole item, tag included.
    for (const auto &[tag, title] : items) {
        QAction *item = m_readAloudMenu->addAction(title);
        setReadAloudMenuTag(item, int(tag));
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, item] {
            if (ReadAloudMenuTarget *target = readAloudTarget())
                target->handleReadAloudMenu(item);
        });
        m_items.append(item);
    }
}

QAction *ReaderMenus::readAloudItem(ReadAloudMenuTag tag) const
{
    // Items belong to their menus, so one may be gone while the list still has its entry; such an
    // entry is null and is passed over.
    for (const QPointer<QAction> &candidate : m_items) {
        if (candidate && readAloudMenuItemTag(candidate) == int(tag))
            return candidate;
    }
    return nullptr;
}

ReadAloudMenuTarget *ReaderMenus::readAloudTarget() const
{
    // A read-aloud resolver that is set has the last word: its null is not replaced by the reader
    // in front.
    if (m_readAloudResolver)
        return m_readAloudResolver();
    return m_resolver ? m_resolver() : nullptr;
}

QAction *ReaderMenus::item(ReaderMenuAction action) const
{
    for (const QPointer<QAction> &candidate : m_items) {
        if (candidate && readerMenuAction(candidate) == action)
            return candidate;
    }
    return nullptr;
}

void ReaderMenus::validateMenu(QMenu *menu)
{
    BookMenuViewController *reader = m_resolver ? m_resolver() : nullptr;
    // populateTOCMenu fills the submenu and also answers whether it can be opened. With no reader
    // it is not called, so the title is disabled and the entries stay as they were.
    if (menu == m_goMenu && m_contentsMenu)
        m_contentsMenu->menuAction()->setEnabled(reader && reader->populateTOCMenu(m_contentsMenu));
    for (QAction *item : menu->actions()) {
        if (readAloudMenuItemTag(item)) {
            ReadAloudMenuTarget *target = readAloudTarget();
            item->setEnabled(target && target->validateReadAloudMenu(item));
            continue;
        }
        // Separators and submenu titles carry no action, so their state is not touched here; in
        // the Help menu this also leaves alone the items without the property.
        if (readerMenuAction(item) == ReaderMenuAction::none)
            continue;
        item->setEnabled(reader && reader->validateMenuItem(item));
    }
    // Page Color opens only onto colours that a book in front can take.
    if (menu == m_viewMenu && m_colorsMenu) {
        // The submenu's own aboutToShow comes too late, as its title must be enabled before it can
        // be opened. Its items are therefore validated along with the View menu, and one enabled
        // colour is enough to enable the title.
        validateMenu(m_colorsMenu);
        const QList<QAction *> colours = m_colorsMenu->actions();
        m_colorsMenu->menuAction()->setEnabled(
            std::any_of(colours.cbegin(), colours.cend(), [](const QAction *item) { return item->isEnabled(); }));
    }
}

void ReaderMenus::validate()
{
    for (QMenu *menu : { m_viewMenu.data(), m_goMenu.data(), m_helpMenu.data() }) {
        if (!menu)
            continue;
        validateMenu(menu);
        // findChildren goes down through all levels, so submenus are validated without having been
        // opened.
        for (QMenu *submenu : menu->findChildren<QMenu *>())
            validateMenu(submenu);
    }
}

} // namespace pagemoor

/*
 * Runs the contents panel of an open book and the menus and sheets that belong to it. start()
 * wires everything: it begins loading labels and cover and subscribes to the contents model, the
 * reader's places and the panel's visibility. When the contents arrive, contentsArrived builds the
 * outline on a worker, installs the panel and hands the tree to the page labels. Places flow the
 * other way through lastLocation into the panel's mark, and choices in the panel or a menu go to
 * the reader as navigation. Handlers and coroutines hold the coordinator through a QPointer,
 * because it can go away before they run.
 */
#include "app/contents/TOCCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/contents/CopyURLViewController.h"
#include "app/contents/TOCViewController.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/contents/TableOfContentsViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/StageTrace.h"

#include <QAction>
#include <QCoroFuture>
#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// Lets a QVariant carry the entry pointer, which the menu items need. It has to stand outside the
// namespace and before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(std::shared_ptr<pagemoor::TableOfContentsItemViewModel>)

namespace pagemoor {

namespace {

// The key under which addEntryItem stores an entry on its action and entryOf finds it again; both
// have to use this one.
constexpr const char *entryProperty = "tocEntry";

} // namespace

TOCCoordinator::TOCCoordinator(TOCCoordinatorContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    // Scroll places are the page settling on a chosen entry for a second after a go-to.
    m_resetPageLabelChange.setSingleShot(true);
    m_resetPageLabelChange.setInterval(1000);
    // Ends the time in which scroll places are ignored; goToPage starts it.
    connect(&m_resetPageLabelChange, &QTimer::timeout, this, [this] { m_isPagelabelChange = false; });
}

TOCCoordinator::~TOCCoordinator() = default;

// Made on first use, with its view loaded at once, and owned here. Any method may be the first to
// call it.
TOCViewController *TOCCoordinator::tocViewController()
{
    if (!m_tocViewController) {
        m_tocViewController = std::make_unique<TOCViewController>();
        m_tocViewController->view();
    }
    return m_tocViewController.get();
}

// Does nothing without a book. The page labels coordinator is made before the subscriptions
// because one of them listens to it.
void TOCCoordinator::start()
{
    if (!m_context.book)
        return;
    m_started = true;
    // Lets the first sync after a start expand the outline to the current entry; syncTOCToLocation
    // clears it again.
    m_expandOnSync = true;
    QPointer<TOCCoordinator> self(this);
    m_pageLabelsCoordinator = std::make_unique<PageLabelsCoordinator>(m_context.book);
    // Not awaited: the task runs on by itself, and its labels come through the pageLabels
    // subscription below.
    m_pageLabelsCoordinator->loadPageLabels();
    tocViewController()->populate(m_context.book, this, [self](const tessellor::BookViewLocation &location) {
        if (self)
            self->goToPage(location);
    });
    loadCover();
    // Drops the handlers of an earlier start, which would otherwise answer each event a second
    // time.
    m_subscriptions.clear();
    subscribeToTableOfContents();
    subscribeToLocationChanges();
    m_pageLabelsCoordinator->pageLabels.publisher().sink([self](const QList<PageLabelPair> &labels) {
        if (self)
            self->pageLabels.send(labels);
    }).store(m_subscriptions);
    // Ignored while the visibility is unknown or the contents have not arrived, as there are no
    // entries to show or focus yet.
    m_context.panelVisible.sink([self](const std::optional<bool> &visible) {
        if (!self || !visible || !self->m_tocViewController || !self->m_tocItemViewModel)
            return;
        TOCViewController *panel = self->m_tocViewController.get();
        // Counts as opened by the person only after installation. If the panel comes up open while
        // being installed, m_installed is still false, so the keyboard stays where it is;
        // m_panelShown is set all the same, and a later hide counts as closing.
        const bool opened = *visible && self->m_installed && !self->m_panelShown;
        const bool closed = !*visible && self->m_panelShown;
        self->m_panelShown = *visible;
        // Hiding the entries hands the keyboard on to the window's next
        // widget (a toolbar button, or the tab bar, whose arrows change the
        // tab): where it was is read before the panel hides.
        QWidget *focused = QApplication::focusWidget();
        // True only if the focus is inside the panel. If the person was typing elsewhere, closing
        // the panel does not move the focus.
        const bool hadKeyboard = focused && panel->view()->isAncestorOf(focused);
        panel->showPanel(*visible);
        // Opened by the person: the keyboard goes to the entries; closed
        // while it was there: back to the page.
        if (opened)
            panel->focusOutline();
        if (closed && hadKeyboard && self->m_context.tessellorBookVC && self->m_context.tessellorBookVC->view())
            self->m_context.tessellorBookVC->view()->setFocus(Qt::OtherFocusReason);
    }).store(m_subscriptions);
}

// Jumps to a place chosen in the panel. Scroll places are ignored for the next second; navigated
// places still come through and move the mark.
void TOCCoordinator::goToPage(const tessellor::BookViewLocation &location)
{
    m_isPagelabelChange = true;
    // Restarts a running timer: with go-tos at 0 and 600 ms, scroll places count again at 1600 ms
    // and not at 1000. The flag is set before navigate so that the first scroll is already
    // covered.
    m_resetPageLabelChange.start();
    PM_LOG(QStringLiteral("contents: go to %1").arg(location.getCFI()));
    if (m_context.tessellorBookVC)
        m_context.tessellorBookVC->navigate(location);
}

// Checks only that there is a callback for the online address, not that it has one to give; the
// sheet can fall back to the application's own link.
bool TOCCoordinator::canShowCopyURL() const
{
    return m_context.book && !m_context.book->isSideLoaded() && m_context.onlineURL;
}

bool TOCCoordinator::canShowCitation() const
{
    return m_context.book && !m_context.book->isSideLoaded() && m_context.showCitation;
}

// The missing callback is checked before the selection is cleared, so a call that can show nothing
// leaves the reader's selection alone.
void TOCCoordinator::showCitation()
{
    if (!m_context.showCitation)
        return;
    if (m_context.tessellorBookVC)
        m_context.tessellorBookVC->clearTextSelection();
    PM_LOG(QStringLiteral("contents: citation sheet"));
    m_context.showCitation();
}

// Shows the link for the last known place, with a fresh controller each time. Without a place it
// reports an error and leaves an open sheet as it is.
void TOCCoordinator::showCopyURL()
{
    QWidget *parent = m_context.parentWindow ? m_context.parentWindow() : nullptr;
    const auto location = lastLocation.value();
    if (!location) {
        presentError(parent, tr("Show copy url window"), tr("Error: Can't get book location."));
        return;
    }
    if (m_context.tessellorBookVC)
        m_context.tessellorBookVC->clearTextSelection();
    // The old sheet has to be ended before its controller is replaced below, since the replacement
    // destroys the controller.
    if (m_copyURLVC)
        m_copyURLVC->closeSheet();
    m_copyURLVC = std::make_unique<CopyURLViewController>();
    m_copyURLVC->book = m_context.book;
    m_copyURLVC->onlineURL = m_context.onlineURL;
    std::optional<QString> pageLabel;
    if (m_context.book) {
        // The place is turned into a location of the book first, because the book looks up page
        // labels by its own location type.
        const auto at = m_context.book->createLocation(location->getCFI());
        const QString label = m_context.book->pageLabel(at.get());
        if (!label.isEmpty())
            pageLabel = label;
    }
    // Comes before show, so the sheet appears with its text and with Copy already shown or hidden.
    m_copyURLVC->configure(*location, pageLabel);
    PM_LOG(QStringLiteral("contents: page URL sheet for %1").arg(location->getCFI()));
    // The title bar may call back after a newer sheet has replaced this controller; the guarded
    // pointer is null then.
    QPointer<CopyURLViewController> sheet(m_copyURLVC.get());
    m_copyURLVC->sheetTitlebarViewController()->show(parent, m_copyURLVC.get(), [sheet] {
        if (sheet)
            sheet->closeSheet();
    });
}

// Replaces the reader's place by the book's own form of it. The place is returned unchanged when
// there is no book, when the book makes no location of it, when both forms are equal or when the
// book's form cannot be read back.
tessellor::BookViewLocation TOCCoordinator::placeInBook(const tessellor::BookViewLocation &location) const
{
    if (!m_context.book)
        return location;
    const auto at = m_context.book->createLocation(location.getCFI());
    if (!at || at->getCFI() == location.getCFI())
        return location;
    return tessellor::BookViewLocation::fromCfi(at->getCFI()).value_or(location);
}

// Both streams end in the same two steps, but only scroll places are held back after a go-to.
void TOCCoordinator::subscribeToLocationChanges()
{
    QPointer<TOCCoordinator> self(this);
    m_context.scrolledLocations.sink([self](const tessellor::BookViewLocation &location) {
        if (!self || self->m_isPagelabelChange)
            return;
        // Sent before the sync, which reads the place back from lastLocation; the other way round
        // the panel would mark the previous place.
        self->lastLocation.send(self->placeInBook(location));
        self->syncTOCToLocation();
    }).store(m_subscriptions);
    m_context.navigatedLocations.sink([self](const tessellor::BookViewLocation &location) {
        if (!self)
            return;
        self->lastLocation.send(self->placeInBook(location));
        self->syncTOCToLocation();
    }).store(m_subscriptions);
}

// Copies the reader's state into the panel without redrawing the mark; callers follow it with
// markCurrentPage.
void TOCCoordinator::placePanel(TOCViewController *panel) const
{
    panel->maybeLocation = lastLocation.value();
    // Where the location slider goes by the contents (a book without page
    // labels), the panel marks the entry its knob stands at: the last one on
    // the book's last screen.
    const auto *engine = m_context.tessellorBookVC.data();
    // All of these have to hold: a reader, its last screen showing, a book, and no page labels in
    // that book.
    panel->showsLastScreen = engine && engine->showsLastScreen() && m_context.book
        && !m_context.book->containsPageLabels();
}

void TOCCoordinator::syncTOCToLocation()
{
    TOCViewController *panel = tocViewController();
    placePanel(panel);
    PM_LOG(QStringLiteral("contents: the reader is at %1")
               .arg(panel->maybeLocation ? panel->maybeLocation->getCFI() : QStringLiteral("no place")));
    // Before the outline is loaded there is nothing to mark; contentsArrived marks the place once
    // it is.
    if (!panel->topTOCData().empty())
        panel->markCurrentPage(m_expandOnSync);
    // Cleared even if the outline was still empty. Nothing is lost by that, as contentsArrived
    // asks for the expansion itself.
    m_expandOnSync = false;
}

// Waits for the contents, and for the end of a load that brought none, then asks for the book's
// online address.
void TOCCoordinator::subscribeToTableOfContents()
{
    // The model from the context is preferred; one is made and owned here only if none was given.
    // A later start keeps the model already chosen.
    if (!m_tableOfContentsViewModel) {
        m_tableOfContentsViewModel = m_context.tableOfContentsViewModel;
        if (!m_tableOfContentsViewModel) {
            m_ownTableOfContentsViewModel = std::make_unique<TableOfContentsViewModel>(m_context.book);
            m_tableOfContentsViewModel = m_ownTableOfContentsViewModel.get();
        }
    }
    QPointer<TOCCoordinator> self(this);
    // Skips the empty value before the contents are there, then takes a single root, so the panel
    // is installed once per subscription.
    m_tableOfContentsViewModel->rootItemSubject()
        .filter([](const std::shared_ptr<TableOfContentsItemViewModel> &root) { return root != nullptr; })
        .first()
        .sink([self](const std::shared_ptr<TableOfContentsItemViewModel> &root) {
            if (self)
                self->contentsArrived(root);
        })
        .store(m_subscriptions);
    // A book whose contents never come gives back the width kept for them.
    m_tableOfContentsViewModel->isLoading()
        .filter([](bool loading) { return !loading; })
        .sink([self](bool) {
            // Gives up the reserved width only if loading has ended without a root and there is a
            // callback for it. The flag keeps later loading changes from releasing it again.
            if (!self || !self->m_tableOfContentsViewModel || self->m_tableOfContentsViewModel->rootItem()
                || self->m_releasedIndexPanel || !self->m_context.releaseIndexPanel)
                return;
            self->m_releasedIndexPanel = true;
            PM_LOG(QStringLiteral("contents panel: the book has no contents"));
            self->m_context.releaseIndexPanel();
        })
        .store(m_subscriptions);
    // The book's web address, ready for the page URL sheet.
    if (m_context.loadOnlineURL)
        m_context.loadOnlineURL();
}

// Takes the root by value: the coroutine outlives the handler that calls it, and a reference could
// dangle after the first suspension.
QCoro::Task<> TOCCoordinator::contentsArrived(std::shared_ptr<TableOfContentsItemViewModel> root)
{
    QPointer<TOCCoordinator> self(this);
    // Set before the first wait, so that visibility changes during the installation are handled
    // and the menus can be filled already.
    m_tocItemViewModel = root;
    TOCViewController *panel = tocViewController();
    // The outline is made and measured off the GUI thread, so that contents
    // of any size reach the panel without holding the window. The tree
    // comes whole from the contents model: the worker only reads it.
    // GCC 12 mishandles temporaries inside co_await full-expressions: await named values.
    QFuture<std::shared_ptr<TOCViewController::Outline>> making
        = QtConcurrent::run([root, titleFont = panel->titleFont(), labelFont = panel->labelFont()] {
              // Runs on a worker thread and uses only the captured root and fonts. The fonts were
              // read from the panel on the GUI thread when the lambda was made; the panel itself
              // must not be touched here.
              return TOCViewController::outlineOf(*root, titleFont, labelFont);
          });
    std::shared_ptr<TOCViewController::Outline> outline = co_await making;
    if (!self)
        co_return;
    panel = tocViewController();
    // The outline goes in first, then the place, then the mark: marking needs both the entries and
    // the place.
    panel->loadOutline(std::move(outline));
    placePanel(panel);
    if (!panel->topTOCData().empty())
        panel->markCurrentPage(true);
    // Closed is the default, both without a callback and when the callback has no answer.
    const bool show = m_context.showTOCOnOpen ? m_context.showTOCOnOpen().value_or(false) : false;
    if (m_context.installIndexPanel) {
        co_await m_context.installIndexPanel(panel, tr("Contents"), show);
        // Installing suspends as well, so the coordinator is checked again before its members are
        // used.
        if (!self)
            co_return;
    }
    // Set only after the installation, which is how the visibility handler tells the panel's first
    // appearance from a later opening.
    m_installed = true;
    TESSELLOR_STAGE << "contents panel installed";
    PM_LOG(QStringLiteral("contents panel installed with %1 top-level entries, %2")
               .arg(panel->topTOCData().size())
               .arg(show ? QStringLiteral("open") : QStringLiteral("closed")));
    // Receivers run at once and may destroy the coordinator, hence the check of self on the next
    // step.
    tocReady.send(base::Unit {});
    if (self && self->m_pageLabelsCoordinator)
        self->m_pageLabelsCoordinator->updatePageLabels(self->m_tocItemViewModel);
}

// The header's cover: the book's own, the default cover for a book without
// one, none for data that makes no image.
QCoro::Task<> TOCCoordinator::loadCover()
{
    // Without a callback the header's cover is left untouched, not set to the default.
    if (!m_context.loadCover)
        co_return;
    QPointer<TOCCoordinator> self(this);
    const std::optional<QByteArray> data = co_await m_context.loadCover();
    if (!self)
        co_return;
    self->tocViewController()->setCover(data ? QImage::fromData(*data) : TOCViewController::defaultCover());
}

// Makes the menu item of one entry. A leaf navigates when chosen; an entry with children gets a
// submenu that starts with a "Go to" item and is filled when it is about to open.
QAction *TOCCoordinator::addEntryItem(QMenu *menu, const std::shared_ptr<TableOfContentsItemViewModel> &entry)
{
    QString title = entry->title;
    // A single "&" in a menu text marks a shortcut letter and is not shown, so "Q&A" is passed as
    // "Q&&A" to appear as written.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction *item = menu->addAction(title);
    item->setProperty(entryProperty, QVariant::fromValue(entry));
    QPointer<TOCCoordinator> self(this);
    if (!entry->hasChildren()) {
        // The handler holds the entry itself, so a menu left open still navigates after the
        // contents have been replaced.
        connect(item, &QAction::triggered, this, [self, entry] {
            if (self)
                self->navigateToEntry(entry);
        });
        return item;
    }
    auto *submenu = new QMenu(menu);
    item->setMenu(submenu);
    // An item with a submenu opens it instead of acting, so the parent's own place needs an item
    // of its own. It is also the one item that populateTOCSubLevel expects to find.
    QAction *goTo = submenu->addAction(tr("Go to: %1").arg(title));
    goTo->setProperty(entryProperty, QVariant::fromValue(entry));
    connect(goTo, &QAction::triggered, this, [self, entry] {
        if (self)
            self->navigateToEntry(entry);
    });
    // Filling on opening keeps a deep tree cheap: only levels the person looks at get items.
    connect(submenu, &QMenu::aboutToShow, this, [self, item] {
        if (self)
            self->populateTOCSubLevel(item);
    });
    return item;
}

// Adds the entries from begin up to but not including end. Too many for one menu are split into
// submenus by range, each filled by this same method, so a range that is still too long is split
// again.
void TOCCoordinator::addEntryItems(QMenu *menu, const QList<std::shared_ptr<TableOfContentsItemViewModel>> &entries,
                                   qsizetype begin, qsizetype end)
{
    const qsizetype count = end - begin;
    if (count <= menuItemLimit) {
        for (qsizetype i = begin; i < end; ++i)
            addEntryItem(menu, entries.at(i));
        return;
    }
    // Ranges of a size that gives at most menuItemLimit of them.
    qsizetype span = menuItemLimit;
    // The division rounds up to count a last, shorter range. If the limit were 10, 250 entries
    // would need 25 ranges of 10, so the span grows to 100 and gives three: 1 to 100, 101 to 200
    // and 201 to 250. Opening the first gives ten ranges of 10, whose entries are then listed
    // directly.
    while ((count + span - 1) / span > menuItemLimit)
        span *= menuItemLimit;
    QPointer<TOCCoordinator> self(this);
    for (qsizetype from = begin; from < end; from += span) {
        const qsizetype to = std::min(from + span, end);
        auto *submenu = new QMenu(menu);
        // Indexes start at 0 and the end is exclusive, so only the lower number is raised: from
        // 100 and to 200 read "Entries 101 to 200".
        QAction *item = menu->addAction(tr("Entries %1 to %2").arg(QLocale().toString(qlonglong(from + 1)),
                                                                   QLocale().toString(qlonglong(to))));
        item->setMenu(submenu);
        // The list is captured by value, since the caller's list may be gone by the time the
        // submenu opens. QList shares its data, so the copy is cheap.
        connect(submenu, &QMenu::aboutToShow, this, [self, submenu, entries, from, to] {
            // A submenu opened before already has its items; without this check each opening would
            // add them again.
            if (self && submenu->isEmpty())
                self->addEntryItems(submenu, entries, from, to);
        });
    }
}

// Refills the menu from the top level of the contents. It returns false without a menu or before
// the contents arrive; in the second case the old items are removed all the same.
bool TOCCoordinator::populateTOCMenu(QMenu *menu)
{
    if (!menu)
        return false;
    // The submenus of the items it held go with them.
    for (QAction *item : menu->actions()) {
        // Goes before clear(), which deletes the items but not their submenus. Only submenus that
        // are children of this menu are removed; one owned elsewhere is left to its owner.
        if (QMenu *submenu = item->menu(); submenu && submenu->parent() == menu)
            submenu->deleteLater();
    }
    menu->clear();
    if (!m_tocItemViewModel)
        return false;
    const auto &entries = m_tocItemViewModel->children();
    addEntryItems(menu, entries, 0, entries.size());
    return true;
}

// Returns whether the item stands for an entry, not whether items were added: a leaf, or a submenu
// that is already filled, also gives true.
bool TOCCoordinator::populateTOCSubLevel(QAction *item)
{
    const auto entry = entryOf(item);
    if (!entry)
        return false;
    QMenu *submenu = item->menu();
    if (!entry->hasChildren() || !submenu)
        return true;
    // One action means that only "Go to" is there. Once filled, the submenu holds at least two, so
    // reopening it adds nothing.
    if (submenu->actions().size() <= 1) {
        const auto &children = entry->children();
        addEntryItems(submenu, children, 0, children.size());
    }
    return true;
}

// Null for no item, and also for an item without the property, such as a range item: an empty
// QVariant converts to a null pointer.
std::shared_ptr<TableOfContentsItemViewModel> TOCCoordinator::entryOf(const QAction *item)
{
    if (!item)
        return nullptr;
    return item->property(entryProperty).value<std::shared_ptr<TableOfContentsItemViewModel>>();
}

// Used by the menus. An entry without a location, or with one that cannot be read as a place, does
// nothing. The hold on scroll places belongs to goToPage and is not started here.
void TOCCoordinator::navigateToEntry(const std::shared_ptr<TableOfContentsItemViewModel> &entry)
{
    const auto location = entry ? entry->bookLocation() : nullptr;
    if (!location)
        return;
    const auto at = tessellor::BookViewLocation::fromCfi(location->getCFI());
    if (!at)
        return;
    PM_LOG(QStringLiteral("BookMenuViewController:handleTOCSubLevel navigate to %1").arg(location->getCFI()));
    if (m_context.tessellorBookVC)
        m_context.tessellorBookVC->navigate(*at);
}

} // namespace pagemoor

#pragma once

#include "app/contents/PageLabelsCoordinator.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "base/Reactive.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace tessellor {
class Book;
class ViewerBookViewController;
}

namespace pagemoor {

class TableOfContentsItemViewModel;
class CopyURLViewController;
class TOCViewController;
class ViewController;

// What the reader window hands its contents coordinator.
struct TOCCoordinatorContext
{
    std::shared_ptr<tessellor::Book> book;
    // The book's contents, shared with the rest of the reader (none: the
    // coordinator loads its own).
    QPointer<TableOfContentsViewModel> tableOfContentsViewModel;
    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    // The places the book view navigated to, and those it scrolled to.
    base::Publisher<tessellor::BookViewLocation> navigatedLocations;
    base::Publisher<tessellor::BookViewLocation> scrolledLocations;
    // Whether the panel opened or closed in the window.
    base::Publisher<std::optional<bool>> panelVisible;
    // The book's stored choice of showing the contents on open (none: no book state).
    std::function<std::optional<bool>()> showTOCOnOpen;
    // The book's web address (none while unknown), and its load.
    std::function<std::optional<QString>()> onlineURL;
    std::function<QCoro::Task<>()> loadOnlineURL;
    // The reader's window, for the sheets.
    std::function<QWidget *()> parentWindow;
    // The book's cover as PNG data (none: the book has no cover).
    std::function<QCoro::Task<std::optional<QByteArray>>()> loadCover;
    // Opens the book's citation sheet (none: the window has no citations).
    std::function<void()> showCitation;
    // Puts the panel into the window's index side, open or closed, under the title.
    std::function<QCoro::Task<>(ViewController *panel, QString title, bool visible)> installIndexPanel;
    // Gives up the width kept for the panel at open: the book has no contents.
    std::function<QCoro::Task<>()> releaseIndexPanel;
};

// Runs the table of contents of one reader window: it makes the contents
// panel, installs it once the book's contents arrived (open or closed as the
// book last had it), tells it every move of the reader so that it marks the
// current entry, and moves the reader to an entry chosen in the panel or in
// the Go menu. Scroll positions reported during the second after a go-to
// from the panel are ignored, so the mark stays on the chosen entry while
// the page settles. It also runs the book's page labels, merged with those of
// the contents entries once the contents arrived, and publishes them. GUI
// thread only.
class TOCCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit TOCCoordinator(TOCCoordinatorContext context, QObject *parent = nullptr);
    ~TOCCoordinator() override;

    void start();

    // The book's page labels as last produced by its page-label coordinator.
    base::CurrentValueSubject<QList<PageLabelPair>> pageLabels { {} };
    // The reader's current place.
    base::CurrentValueSubject<std::optional<tessellor::BookViewLocation>> lastLocation { std::nullopt };
    // Sent once the panel was set up for the arrived contents.
    base::PassthroughSubject<base::Unit> tocReady;

    TOCViewController *tocViewController();
    TableOfContentsViewModel *tableOfContentsViewModel() const { return m_tableOfContentsViewModel; }
    PageLabelsCoordinator *pageLabelsCoordinator() const { return m_pageLabelsCoordinator.get(); }
    const std::shared_ptr<TableOfContentsItemViewModel> &tocItemViewModel() const { return m_tocItemViewModel; }
    // The reader closed: the menus offer no contents any more.
    void clearTocItemViewModel() { m_tocItemViewModel.reset(); }
    bool isPagelabelChange() const { return m_isPagelabelChange; }

    // A menu of entries holds at most this many items: a longer list comes
    // in submenus of consecutive entries (of submenus again, for a list too
    // long for that), each made as it opens.
    static constexpr int menuItemLimit = 400;
    // Fills `menu` with the top-level entries; false while there are none.
    bool populateTOCMenu(QMenu *menu);
    // Fills the submenu of an entry item with the entry's children.
    bool populateTOCSubLevel(QAction *item);
    // The entry an item of those menus stands for.
    static std::shared_ptr<TableOfContentsItemViewModel> entryOf(const QAction *item);
    // Moves the reader to an entry of the menus.
    void navigateToEntry(const std::shared_ptr<TableOfContentsItemViewModel> &entry);

    // Moves the reader to a place chosen in the panel.
    void goToPage(const tessellor::BookViewLocation &location);
    // The sheet with the web address of the reader's place; an error
    // without a place. A book of the user's own files has no such address.
    bool canShowCopyURL() const;
    void showCopyURL();
    // The book's citation sheet, opened with the page's selection cleared.
    bool canShowCitation() const;
    void showCitation();
    CopyURLViewController *copyURLViewController() const { return m_copyURLVC.get(); }

private:
    void subscribeToLocationChanges();
    // The reader's place as the entries have their places: one under a
    // repeated reference of the reading order at the file's first.
    tessellor::BookViewLocation placeInBook(const tessellor::BookViewLocation &location) const;
    void subscribeToTableOfContents();
    void syncTOCToLocation();
    // Hands the panel the reader's place, before it marks the current entry.
    void placePanel(TOCViewController *panel) const;
    QCoro::Task<> contentsArrived(std::shared_ptr<TableOfContentsItemViewModel> root);
    QCoro::Task<> loadCover();
    QAction *addEntryItem(QMenu *menu, const std::shared_ptr<TableOfContentsItemViewModel> &entry);
    // The entries [begin, end) of `entries` into `menu`, in submenus of ranges
    // when there are more than menuItemLimit.
    void addEntryItems(QMenu *menu, const QList<std::shared_ptr<TableOfContentsItemViewModel>> &entries,
                       qsizetype begin, qsizetype end);

    TOCCoordinatorContext m_context;
    std::unique_ptr<TableOfContentsViewModel> m_ownTableOfContentsViewModel;
    QPointer<TableOfContentsViewModel> m_tableOfContentsViewModel;
    std::unique_ptr<PageLabelsCoordinator> m_pageLabelsCoordinator;
    std::unique_ptr<CopyURLViewController> m_copyURLVC;
    std::unique_ptr<TOCViewController> m_tocViewController;
    std::shared_ptr<TableOfContentsItemViewModel> m_tocItemViewModel;
    bool m_isPagelabelChange = false;
    bool m_expandOnSync = true;
    bool m_started = false;
    bool m_installed = false;
    bool m_panelShown = false;
    bool m_releasedIndexPanel = false;
    QTimer m_resetPageLabelChange;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

#pragma once

#include "app/views/containers/ViewController.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QStandardItem;
class QStandardItemModel;

namespace tessellor {
class Book;
}

namespace pagemoor {

class TableOfContentsItemViewModel;

// The contents panel of a reader window: a header with the book's title and
// author and the Expand and Collapse buttons, and below it the book's
// outline with each entry's page label, indented by level. The entry that
// holds the reader's current place is drawn in bold. Activating an entry,
// or the title, moves the reader there. A book without usable contents shows
// "The Table of Contents is unavailable for this book" instead. GUI thread only.
class TOCViewController : public ViewController
{
    Q_OBJECT
public:
    using Location = tessellor::BookViewLocation;

    // One outline entry, fixed when the outline is built.
    struct Entry
    {
        QString title;
        std::optional<Location> location;
        QString pageLabel;
        // 1 for the top level, 2 to 4 below, 5 for every entry deeper than 4.
        int level = 1;
        std::vector<std::unique_ptr<Entry>> children;
        QStandardItem *item = nullptr;
    };

    TOCViewController();
    ~TOCViewController() override;

    // Fills the header and keeps the navigation; once per panel.
    void populate(std::shared_ptr<tessellor::Book> book, std::function<void(const Location &)> goToPageMethod);
    // Builds the outline from the contents root; the first call only counts.
    void loadContents(const std::shared_ptr<TableOfContentsItemViewModel> &root);

    // The reader's current place, written by the coordinator before it marks.
    std::optional<Location> maybeLocation;
    // Marks the entry that holds `maybeLocation`; with `expand`, the entries
    // on the way to it open.
    void markCurrentPage(bool expand);

    const std::vector<std::unique_ptr<Entry>> &topTOCData() const { return m_topTOCData; }
    const Entry *markedCurrentPage() const { return m_markedCurrentPage; }
    const std::optional<Location> &titleLocation() const { return m_titleLocation; }
    QTreeView *outlineView() const { return m_outlineView; }

    // The row of an entry as 1-based row numbers from the top level ("2.1").
    static QString rowPath(const Entry *entry);
    // The outline takes the keyboard on the marked entry, else on its first row.
    void focusOutline();

    void expandAll();
    void collapseAll();
    // The panel takes the reader's dark or light look.
    void setSurfacesDark(bool dark);
    // The split view opened (true) or closed the panel.
    void panelVisibilityChanged(bool visible);

    // The book's cover in the header (a null image: none shown), and the
    // cover of a book that has none.
    void setCover(const QImage &image);
    static QImage defaultCover();
    // The box the cover is drawn into, keeping its proportions.
    static constexpr QSize coverBox { 72, 108 };
    QPushButton *bookCover() const { return m_bookCover; }

    // The rows of the "More book options" menu: the book's citation and the
    // page's web address, each left out without an action behind it. The
    // button shows only while a row is there.
    void setMenuRows(std::function<void()> showCitation, std::function<void()> showCopyURL);
    QToolButton *menuButton() const { return m_menuButton; }
    // The menu as the button opens it (made on each opening).
    QMenu *makeMoreOptionsMenu(QWidget *parent);

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Entry> makeEntry(const TableOfContentsItemViewModel &item, int level) const;
    void flattenedEntries(const TableOfContentsItemViewModel &item, std::vector<std::unique_ptr<Entry>> &into) const;
    void addRows(QStandardItem *parent, std::vector<std::unique_ptr<Entry>> &entries);
    Entry *findCurrentEntry(const Location &location, const std::vector<std::unique_ptr<Entry>> &entries, bool expand);
    void setMarked(Entry *entry, bool marked);
    void activate(const Entry *entry);
    Entry *entryOf(QStandardItem *item) const;
    void updateExpandCollapseButtons();
    static void applyLook(QWidget *root, bool dark);
    void showOutline(bool shown);

    std::shared_ptr<tessellor::Book> m_book;
    std::function<void(const Location &)> m_goToPageMethod;
    std::vector<std::unique_ptr<Entry>> m_topTOCData;
    Entry *m_markedCurrentPage = nullptr;
    std::optional<Location> m_titleLocation;
    bool m_loaded = false;
    // Expansions made by marking or by Expand and Collapse are no person's toggles.
    bool m_marking = false;
    // The outline takes the keyboard once it shows.
    bool m_focusWhenShown = false;
    bool m_dark = false;

    QPointer<QWidget> m_headerView;
    QPointer<QPushButton> m_bookCover;
    QPointer<QPushButton> m_bookTitle;
    QPointer<QToolButton> m_menuButton;
    std::function<void()> m_showCitation;
    std::function<void()> m_showCopyURL;
    QPointer<QLabel> m_bookAuthor;
    QPointer<QPushButton> m_expandButton;
    QPointer<QPushButton> m_collapseButton;
    QPointer<QLabel> m_noTOCLabel;
    QPointer<QTreeView> m_outlineView;
    QStandardItemModel *m_model = nullptr;
};

} // namespace pagemoor

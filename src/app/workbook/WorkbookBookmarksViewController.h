#pragma once

#include "app/reader/navigation/BookmarksViewModel.h"
#include "base/Reactive.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace pagemoor {

class BookmarksNullViewController;

// One bookmark of the My Bookmarks list: its chapter as a button that moves
// the book there, its page label, the current-page line and a delete button.
class BookmarkItemCellView : public QFrame
{
    Q_OBJECT
public:
    BookmarkItemCellView(const BookmarkViewModel &bookmark, QWidget *parent = nullptr);

    std::function<void()> action;
    std::function<void()> deleteMethod;

    void showCurrentPage();
    void hideCurrentPage();
    bool isCurrentPage() const;
    QPushButton *titleButton() const { return m_title; }
    QToolButton *deleteButton() const { return m_delete; }

private:
    QString m_pageLabel;
    QString m_titleText;
    QPushButton *m_title = nullptr;
    QLabel *m_page = nullptr;
    QWidget *m_currentLine = nullptr;
    QToolButton *m_delete = nullptr;
};

// The My Bookmarks tab: the book's bookmarks in the framework's order, each
// visited by a click (or Return or Space) and deleted by its button; the add
// button bookmarks the page the reader shows after asking. An empty list
// shows the bookmark instructions; a book that cannot have bookmarks says so.
class WorkbookBookmarksViewController : public QWidget
{
    Q_OBJECT
public:
    explicit WorkbookBookmarksViewController(QWidget *parent = nullptr);
    ~WorkbookBookmarksViewController() override;

    struct Links
    {
        QPointer<BookmarksViewModel> bookmarksViewModel;
        std::function<void(const tessellor::QNBookLocation &)> navigate;
        // The page label of the reader's page when it has no bookmark yet;
        // none when it has one or no page is known.
        std::function<std::optional<QString>()> currentPageBookmark;
        // Whether the reader's page has a bookmark.
        std::function<bool()> currentPageHasBookmark;
        std::function<void()> makeUserBookmark;
        QString bookId;
        bool unavailable = false;
    };
    void configure(Links links, base::Publisher<base::Unit> clearCurrentPage);

    void addBookmark();
    void clearCurrentPageMark();
    void choose(int row);
    void deleteBookmark(int row);

    QPushButton *headerButton() const { return m_addButton; }
    int rowCount() const { return int(m_rows.size()); }
    BookmarkItemCellView *rowView(int row) const { return m_rows.value(row); }
    // The screen shown in place of the list, or none while the list shows.
    QWidget *shownEmptyState() const;

private:
    void setData(const QList<BookmarkViewModel> &items);
    void showNullView();

    Links m_links;
    QWidget *m_headerView = nullptr;
    QPushButton *m_addButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    BookmarksNullViewController *m_bookmarksNullVC = nullptr;
    QLabel *m_unavailable = nullptr;
    QList<BookmarkViewModel> m_items;
    QList<BookmarkItemCellView *> m_rows;
    std::optional<int> m_currentSelectedRow;
    std::optional<int> m_rowToSelect;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
